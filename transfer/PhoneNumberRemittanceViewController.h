// Remittance to a mobile number ("手机号汇款"): the money goes into the service's wallet of that
// number. The user types (or picks from the address book) the number, confirms it, types the
// amount within the server's limits and accepts the agreement; the server's bill (business 199)
// and its prepared commit (19A) go to the multi-pay screen, where the user pays by card or from
// the wallet.
//
// The limits come from the server when the screen first appears; a screen whose limits cannot be
// read closes after its prompt (it cannot judge any amount). Limits and amounts are fen. A paying
// form on the form base (its own group-cell look): the checks, the bill, the order.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/ui/AgreeSubView.h"
#include "pay/PaymentFormViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "transfer/TransferOperations.h"

namespace nvx {

class PhoneNumberRemittanceViewController : public PaymentForm<RemitBill> {
 public:
  static constexpr const char* kClassName = "PhoneNumberRemittanceViewController";
  static constexpr const char* kTitle = "手机号汇款";
  static constexpr const char* kAgreementTitle = "诺维萨手机号汇款服务协议";
  static constexpr const char* kAgreementPath = "/nvxmbl/html/mobile_transfer.html";
  static constexpr const char* kMoreTitle = "手机汇款业务说明";
  static constexpr const char* kMorePath = "/nvxmbl/html/mobile_more.html";
  static constexpr const char* kMoreStep = "M50010_5";
  static constexpr size_t kMoreFromLength = 80;
  static constexpr int kBusinessType = 37;
  // The prompts of the checks, in their order.
  static constexpr const char* kBadPhone = "手机号输入错误";
  static constexpr const char* kNoRepeat = "请再次输入收款手机号";
  static constexpr const char* kRepeatDiffers = "两次收款手机号输入不一致";
  static constexpr const char* kNoAmount = "请输入收款金额";
  static constexpr const char* kBelowMin = "手机号汇款单笔最低不少于%0.2f元";
  static constexpr const char* kAboveMax = "手机号汇款单笔限额%0.2f元";
  static constexpr const char* kNotAgreed = "请勾选诺维萨手机号收款服务协议";

  static std::shared_ptr<PhoneNumberRemittanceViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The fields' keyboards close, then the form's road: the seven checks, the bill, the order.
  void theNextStep() override;
  void getPhoneNumberSuccess(const std::string& phoneNumber) override;
  void showAgreement();
  void showMore();

  // The rows in the group-cell look.
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;

  // --- fields ---
  std::optional<bool> shouldBeginEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;

  const std::shared_ptr<platform::ui::TextField>& phoneTf() const { return phoneTf_; }
  const std::shared_ptr<platform::ui::TextField>& rePhoneTf() const { return rePhoneTf_; }
  const std::shared_ptr<platform::ui::TextField>& moneyTf() const { return moneyTf_; }
  const std::shared_ptr<AgreeSubView>& agreeView() const { return agreeView_; }
  bool isPhonePicked() const { return isPhonePicked_; }
  const std::string& phoneNumber() const { return phoneNumber_; }
  const std::optional<RemitLimits>& limits() const { return limits_; }
  // The footer's "*每笔最多%d元" text.
  std::string maximumText() const;

 protected:
  std::string formTitle() const override { return localized(kTitle); }
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  // The multi-pay screen has the reader.
  bool needsReaderGate() const override { return false; }
  void sendInquiry(ReplyCallback<RemitBill> done) override;
  // The pay order of a queried bill.
  PaymentOrder paymentOrder(const RemitBill& bill) override;
  void promptUser(const std::string& text) override;

 private:
  void requestLimits();
  void closeFields();
  // The number and the amount as the fields hold them now.
  std::string typedNumber() const;
  std::string typedAmount() const;
  std::shared_ptr<platform::ui::View> limitsFooter();

  std::shared_ptr<platform::ui::TextField> phoneTf_;
  std::shared_ptr<platform::ui::TextField> rePhoneTf_;
  std::shared_ptr<platform::ui::TextField> moneyTf_;
  std::shared_ptr<AgreeSubView> agreeView_;
  bool isPhonePicked_ = false;
  bool limitsAsked_ = false;
  std::string phoneNumber_;
  // The amount of the last inquiry: in fen, and as the field wrote it (shown on the receipt).
  int64_t amountFen_ = 0;
  std::string amountYuan_;
  std::shared_ptr<platform::ui::Button> pickTel_;
  std::optional<RemitLimits> limits_;
};

}  // namespace nvx
