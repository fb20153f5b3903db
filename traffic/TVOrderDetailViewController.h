// One fine order: its violations, the plate and the totals; an unpaid order's pay button runs the
// reader gate, inquires the order's bill behind the spinner and opens the card pay screen with the
// order's commit (business type 25). An inquiry without the serial the commit needs stops with the
// data-error prompt: no pay screen opens without it. An order whose amount is not money of whole
// fen is shown as the server wrote it and not paid: the pay button prompts the data-error text and
// sends nothing.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "pay/PaymentFormViewController.h"
#include "platform/ui/TableView.h"
#include "traffic/TrafficOperations.h"

namespace nvx {

class TVOrderDetailViewController : public PaymentForm<FineOrderQuote> {
 public:
  static constexpr const char* kClassName = "TVOrderDetailViewController";
  static constexpr const char* kTitle = "订单详情";
  static constexpr const char* kNoOrderId = "数据为空";
  static constexpr const char* kEmptyOrder = "订单数据为空";
  static constexpr const char* kPay = "缴纳罚金";
  static constexpr int kBusinessType = 25;

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setOrderId(std::string orderId) { orderId_ = std::move(orderId); }
  // Opened from the paid tab: no pay button.
  void setHasPay(bool paid) { hasPay_ = paid; }
  void setOrderCityId(std::string cityId) { orderCityId_ = std::move(cityId); }

  const std::optional<FineOrderDetail>& detailDic() const { return detailDic_; }
  const std::shared_ptr<platform::ui::TableView>& detailTableView() const { return detailTableView_; }
  const std::shared_ptr<platform::ui::Button>& payButton() const { return payButton_; }

  // --- the violations (the form's own table stays hidden) ---
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  std::optional<int> numberOfSections(platform::ui::TableView& table) override;

 protected:
  std::string formTitle() const override { return kTitle; }
  std::vector<FormSection> formSections() override { return {}; }
  std::vector<FormCheck> formChecks() const override;
  void promptUser(const std::string& text) override { showPrompt(text, kFollowSeconds); }
  void sendInquiry(ReplyCallback<FineOrderQuote> done) override;
  PaymentOrder paymentOrder(const FineOrderQuote& quote) override;

 private:
  void getOrderDetail();
  void detailReplied(const Reply<FineOrderDetail>& reply);
  void buildTableHeaderView();
  bool holdsViolations() const { return detailDic_ && !detailDic_->violations.empty(); }

  std::string orderId_;
  bool hasPay_ = false;
  std::string orderCityId_;
  std::optional<FineOrderDetail> detailDic_;
  std::shared_ptr<platform::ui::TableView> detailTableView_;
  std::shared_ptr<platform::ui::Button> payButton_;
};

}  // namespace nvx
