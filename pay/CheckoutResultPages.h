// The result pages of a merchant checkout, shown by the pay screens after a successful commit:
// the summary box, a white card with the outcome ("支付成功" with the card, amount, time and
// reference rows; a reply without data still paid: the amount and the query number) and the
// "Redirect" button that answers the merchant "Completion" and leads home. When the reply names no
// serial, the query number the client sent stands in the reference row's place, as 交易查询号. The
// payment's journal record stays until the user takes that button, the page's one way on.
//
// NVXCheckoutResultViewController follows the wallet road (business type 35),
// CheckoutResultViewControllerViewController the card road (business type 14) of both checkouts.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXViewController.h"
#include "app/ui/TransactionInfoSource.h"
#include "pay/PayResultScreen.h"
#include "pay/PaymentRecordPage.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"

namespace nvx {

class CheckoutResultPage : public PaymentRecordPage<NVXViewController>, public PayResultScreen {
 public:
  static constexpr const char* kSucceeded = "支付成功";

  void viewDidLoad() override;

  void setBusinessType(int type) override { businessType_ = type; }
  void setTallRows(bool tall) override { tallRows_ = tall; }
  void setTransactionData(platform::Json data) override { transactionData_ = std::move(data); }
  void setRetData(platform::Json data) override { retData_ = std::move(data); }
  void setInfo(std::shared_ptr<TransactionInfoSource> info) override { info_ = std::move(info); }
  void setQueryNumber(std::optional<std::string> number) override { queryNumber_ = std::move(number); }

  // The heading and rows of the reply (handleDatas).
  void handleDatas();
  const std::string& prompt() const { return prompt_; }
  const TransactionInfoSource::Rows& source() const { return source_; }
  const std::shared_ptr<platform::ui::Button>& redirectButton() const { return redirectButton_; }

  // Answers the merchant "Completion" and leads home.
  void doneButtonPressed();

 private:
  int businessType_ = 0;
  bool tallRows_ = false;
  platform::Json transactionData_ = platform::Json::object();
  platform::Json retData_;
  std::shared_ptr<TransactionInfoSource> info_;
  std::optional<std::string> queryNumber_;
  std::string prompt_;
  TransactionInfoSource::Rows source_;
  std::shared_ptr<platform::ui::Button> redirectButton_;
};

class NVXCheckoutResultViewController : public CheckoutResultPage {
 public:
  static constexpr const char* kClassName = "NVXCheckoutResultViewController";
  std::string className() const override { return kClassName; }
};

class CheckoutResultViewControllerViewController : public CheckoutResultPage {
 public:
  static constexpr const char* kClassName = PayResultScreen::kCheckoutResultClassName;
  std::string className() const override { return kClassName; }
};

}  // namespace nvx
