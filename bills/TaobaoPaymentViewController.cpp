/*
 * Supplies the texts, form checks and requests with which a bill form pays an Alipay trade by
 * card. The trade number and amount typed in the form are checked first. An inquiry then yields an
 * InquiredBill, and paymentOrder() joins its sid, fee and price with the typed values into the
 * order for the pay screen.
 */
#include "bills/TaobaoPaymentViewController.h"

#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "platform/foundation/Text16.h"

namespace nvx {

using Row = TransactionInfoLabelSource;

namespace {
// Counted in UTF-16 units and inclusive: a number of 40 units passes, one of 41 is refused.
constexpr size_t kTradeNumberLimit = 40;
}

BillRoadViewController::Texts TaobaoPaymentViewController::texts() const {
  return {.title = "AlipayPayment",
          .numberLabel = "AlipayTransactionNumber",
          .numberPlaceholder = "EnterAlipayTransactionNumber",
          .moneyLabel = "PaymentAmount",
          .moneyPlaceholder = "EnterPaymentAmount",
          .isOptionalOfPhoneField = true,
          .header0 = "AlipayTransactionMessage1"};
}

std::vector<FormCheck> TaobaoPaymentViewController::formChecks() const {
  // An empty number has length 0 and would pass the length check, so it needs a check of its own.
  return {check("Error_AlipayTransactionNumberNotNull", [this] { return !paymentNumber().empty(); }),
          check("Error_AlipayTransactionNumberLen",
                [this] { return platform::u16len(paymentNumber()) <= kTradeNumberLimit; }),
          check("EnterPaymentAmount", [this] { return amountIsPositive(); })};
}

MainApiRequest TaobaoPaymentViewController::inquiry() const {
  return BillsOperations::inquiry(IdentityShape::billInquiry(), "M50002");
}

PaymentOrder TaobaoPaymentViewController::paymentOrder(const InquiredBill& bill) {
  PaymentOrder order(BillsOperations::commit(IdentityShape::billCommit(), "M20010")
                         .field("srcsid", bill.sid)
                         .field("billno", paymentNumber())
                         .field("amount", payMoneys())
                         .field("issms", "0"));
  order.amountFen = amountFen().value_or(0);
  // A missing fee is shown as 0. The red total is the inquiry's own priceFen and is not added up
  // here from the amount and the fee.
  order.summary = {Row::sourceWithLeftValue(localized("AlipayTransactionNumber"), paymentNumber()),
                   Row::sourceWithLeftValue(localized("PaymentAmount"), order.amountFen),
                   Row::sourceWithLeftValue(localized("Fee"), bill.feeFen.value_or(0)),
                   Row::sourceWithLeftValue(localized("PayCardAmount"), bill.priceFen, true)};
  order.texts = PaymentTexts::card("付款银行卡及密码", false);
  order.traits.businessType = 3;
  ReceiptRows::alipayPayment(order.traits);
  // A card without a PIN (a credit card) goes too: the server judges.
  order.traits.pin = PaymentTraits::PinRule::DebitCardOnly;
  result_pages::homeOnly(order.traits);
  order.display = {{"K_TRANSACTION_TARGET", paymentNumber()}, {"K_TRANSACTION_AMOUNT", payMoneys()}};
  return order;
}

}  // namespace nvx
