// The fine order: the priced violations (the bill tab, whose rules box starts ticked), whether the
// receipts and the invoice are mailed and to which address (the mail tab), and the pay button:
// the checks, the reader gate, the order saved, its bill inquired, and the card pay screen with the
// order's commit (business type 24, whose Back asks before it returns to the fines' menu).
//
// One order per choice: a saved order is kept while the mail choice is the one it was saved
// with, so a second tap (after a failed inquiry, or back from the pay screen) inquires the same
// order again instead of saving another; another mail choice saves a new one. A save whose
// outcome is unknown (a time-out, a lost connection) may have made the order: the screen then
// saves nothing more and sends the user to the orders, where an unpaid order is paid.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pay/PaymentFormViewController.h"
#include "traffic/TVBillInfoView.h"
#include "traffic/TVEmailInfoView.h"
#include "traffic/TVSegmentControl.h"
#include "traffic/TrafficOperations.h"

namespace nvx {

class TVAddEmailViewController;

// A saved fine order and what its inquiry asks to be paid.
struct NewFineBill {
  SavedFineBill bill;
  FineQuote quote;
};

class TVBillCreateViewController : public PaymentForm<NewFineBill>,
                                   public TVBillInfoViewDelegate,
                                   public TVEmailInfoViewDelegate {
 public:
  static constexpr const char* kClassName = "TVBillCreateViewController";
  static constexpr int kTipsTag = 30001;
  static constexpr int kBusinessType = 24;
  static constexpr const char* kOrderMayExist = "订单可能已经提交，请到“我的订单”中查看并缴费";
  static constexpr const char* kTips =
      "提示：\n请留意您提交的订单是否包括现场单或已出具处罚决定书的罚单，以上罚单请您通过其它方式办理。";

  static std::shared_ptr<TVBillCreateViewController> initWithBillToDeal(std::vector<Violation> bills,
                                                                         std::string carNumber);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void setCityInfo(TrafficCity city) { cityInfo_ = std::move(city); }
  void setChargeDictionary(ViolationFees fees) { fees_ = std::move(fees); }
  void setViolationNo(std::optional<std::string> number) { violationNo_ = std::move(number); }
  void setViolationType(std::string type) { violationType_ = std::move(type); }
  void setEnginNo(std::optional<std::string> number) { enginNo_ = std::move(number); }
  // The address editor changed an address: the list is fetched again when the screen shows.
  void setNeedRefreshEmail(bool on) { needRefreshEmail_ = on; }

  void leftSelected();
  void rightSelected();

  const std::shared_ptr<TVBillInfoView>& billInfoView() const { return billInfoView_; }
  const std::shared_ptr<TVEmailInfoView>& emailInfoView() const { return emailInfoView_; }
  const std::shared_ptr<TVSegmentControl>& segmentControl() const { return segment_; }
  const std::shared_ptr<platform::ui::Button>& payButton() const { return payButton_; }
  const std::vector<MailAddress>& emailArray() const { return emailArray_; }
  // The order saved for the present mail choice, if any.
  const std::optional<SavedFineBill>& savedBill() const { return saved_; }

  // --- the tabs ---
  void didCheckButtonClicked(TVBillInfoView& view, bool checked) override;
  void didAddButtonSelect(TVEmailInfoView& view) override;
  void didEditButtonSelect(TVEmailInfoView& view, const MailAddress& address) override;
  void didPostButtonSelect(TVEmailInfoView& view, bool checked) override;

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override { return {}; }
  std::vector<FormCheck> formChecks() const override;
  void sendInquiry(ReplyCallback<NewFineBill> done) override;
  PaymentOrder paymentOrder(const NewFineBill& bill) override;

 private:
  TrafficOperations::FineOrder fineOrder() const;
  void getEmailList();
  void showTotals(bool mailed);
  void inquireBill(SavedFineBill saved, ReplyCallback<NewFineBill> done);
  void openRules();
  void openEditor(const std::shared_ptr<TVAddEmailViewController>& editor);

  std::vector<Violation> billArray_;
  std::string carNumber_;
  TrafficCity cityInfo_;
  ViolationFees fees_;
  std::optional<std::string> violationNo_;
  std::string violationType_;
  std::optional<std::string> enginNo_;
  std::vector<MailAddress> emailArray_;
  bool needRefreshEmail_ = true;
  std::optional<SavedFineBill> saved_;
  // The mail choice the saved order was made with (none: nothing mailed).
  std::optional<MailAddress> savedMail_;
  bool saveMayExist_ = false;
  std::shared_ptr<TVBillInfoView> billInfoView_;
  std::shared_ptr<TVEmailInfoView> emailInfoView_;
  std::shared_ptr<TVSegmentControl> segment_;
  std::shared_ptr<platform::ui::Button> payButton_;
};

}  // namespace nvx
