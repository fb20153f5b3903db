/*
 * Supplies what sets the bill-number form apart from the shared form in its base class: its texts,
 * its input checks, its inquiry and the order built from the reply. The inquiry's serial number
 * ties the two requests together, as paymentOrder() puts it into the commit. The typed values are
 * read again from the form at that point.
 */
#include "bills/BillNumberRemittanceVeiwController.h"

#include "core/text/StringsTool.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"

namespace nvx {

using Row = TransactionInfoLabelSource;

BillRoadViewController::Texts BillNumberRemittanceVeiwController::texts() const {
  return {.title = "BillNumberRemittance",
          .numberLabel = "PaymenBillNumber",
          .numberPlaceholder = "EnterPaymenBillNumber",
          .moneyLabel = "PaymentAmount",
          .moneyPlaceholder = "EnterPaymentAmount",
          .isNeedPhoneNumber = true,
          .header0 = "BillInfoMessage1",
          .header1 = "BillInfoMessage2",
          .introduction = "BillInfoMessage3"};
}

// Ordered as the fields are filled in: number, amount, phone. The first check that fails decides
// the prompt, so moving an entry changes what the user is told.
std::vector<FormCheck> BillNumberRemittanceVeiwController::formChecks() const {
  return {check("EnterPaymenBillNumber", [this] { return !paymentNumber().empty(); }),
          check("EnterPaymentAmount", [this] { return amountIsPositive(); }),
          check("Error_EnterMobileNumber", [this] { return StringsTool::isPhoneNumber(phoneNumber()); })};
}

MainApiRequest BillNumberRemittanceVeiwController::inquiry() const {
  return BillsOperations::inquiry(IdentityShape::billInquiry(), "M50005");
}

// Turns the inquiry's reply and the form's values into the commit, the summary and the receipt
// settings. The commit goes out under its own business code, M20013, not the inquiry's M50005.
PaymentOrder BillNumberRemittanceVeiwController::paymentOrder(const InquiredBill& bill) {
  PaymentOrder order(BillsOperations::commit(IdentityShape::billCommit(), "M20013")
                         .field("srcsid", bill.sid)
                         .field("billno", paymentNumber())
                         .field("amount", payMoneys())
                         .field("issms", "1")
                         .field("mobileno", phoneNumber()));
  // Amounts are kept in fen for the summary, while the commit carries the yuan text: 120.50 there
  // is 12050 here. The zero is only a fallback, since formChecks() demands a positive amount.
  order.amountFen = amountFen().value_or(0);
  order.summary = {Row::sourceWithLeftValue(localized("BillInfo"), bill.content),
                   Row::sourceWithLeftValue(localized("BillNumber"), paymentNumber()),
                   Row::sourceWithLeftValue(localized("PaymentAmount"), order.amountFen),
                   Row::sourceWithLeftValue(localized("PayCardAmount"), bill.priceFen, true),
                   Row::sourceWithLeftValue(localized("MobileNumber"), StringsTool::handlePhoneNumber(phoneNumber()))};
  order.texts = PaymentTexts::card("付款银行卡及密码", false);
  order.traits.businessType = 2;
  ReceiptRows::billNumberPayment(order.traits);
  result_pages::homeOnly(order.traits);
  order.display = {{"K_TRANSACTION_TARGET", paymentNumber()}, {"K_TRANSACTION_AMOUNT", payMoneys()}};
  // The bill's description is optional, so the key is left out rather than stored empty.
  if (bill.content) order.display["K_TRANSACTION_INFO"] = *bill.content;
  return order;
}

}  // namespace nvx
