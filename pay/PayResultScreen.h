// What the pay screens hand the result pages they open by class name (the receipt and the
// older checkout's result page): the business type, the display data, the reply's data and, for
// the receipt, the committed business code, the server's text of the reply (transfers) and the card number of
// a repayment.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/TransactionInfoSource.h"
#include "pay/PaymentOrder.h"
#include "platform/foundation/Json.h"

namespace nvx {

class PayResultScreen {
 public:
  static constexpr const char* kReceiptClassName = "SwipeResultViewController";
  static constexpr const char* kCheckoutResultClassName = "CheckoutResultViewControllerViewController";

  virtual ~PayResultScreen() = default;
  virtual void setBusinessType(int type) = 0;
  virtual void setTransactionData(platform::Json data) = 0;
  virtual void setRetData(platform::Json data) = 0;
  // A wrapping row takes three lines (the business's result rows are long).
  virtual void setTallRows(bool tall) = 0;
  // The receipt's.
  virtual void setTransactionBusId(std::string /*busid*/) {}
  // The server's own words of a successful commit (a transfer's receipt shows them).
  virtual void setServerText(std::string /*text*/) {}
  virtual void setCreditCardNumber(std::optional<std::string> /*number*/) {}
  // What the paid business states about its receipt (rows, buttons, what follows it).
  virtual void setTraits(const PaymentTraits& /*traits*/) {}
  // The checkout result's summary.
  virtual void setInfo(std::shared_ptr<TransactionInfoSource> /*info*/) {}
  // The number the user can ask about the payment with (its query number or request serial, the
  // one a page of the next start names): the page shows it when the reply carries no serial.
  virtual void setQueryNumber(std::optional<std::string> /*number*/) {}
};

}  // namespace nvx
