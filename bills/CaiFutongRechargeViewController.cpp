/*
 * Fills in what the shared bill form leaves open for a Tenpay top-up: the wording, the input
 * checks, the inquiry and the payment order. The typed account and amount and the inquiry's reply
 * meet in paymentOrder, which builds the commit request, the summary rows and the receipt settings
 * from them.
 */
#include "bills/CaiFutongRechargeViewController.h"

#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"

namespace nvx {

using Row = TransactionInfoLabelSource;

BillRoadViewController::Texts CaiFutongRechargeViewController::texts() const {
  return {.title = "TenpayRecharge",
          .numberLabel = "TenpayRechargeAccount",
          .numberPlaceholder = "EnterTenpayRechargeAccount",
          .moneyLabel = "RechargeAmount",
          .moneyPlaceholder = "EnterRechargeAmount",
          .isOptionalOfPhoneField = true,
          .header0 = "TenpayRechargeMessage1"};
}

// The tests capture this and read the fields when they run, not when the list is built, so the
// list must not outlive the screen.
std::vector<FormCheck> CaiFutongRechargeViewController::formChecks() const {
  return {check("Error_TenpayRechargeNotNull", [this] { return !paymentNumber().empty(); }),
          check("Error_AmountNotNull", [this] { return amountIsPositive(); })};
}

MainApiRequest CaiFutongRechargeViewController::inquiry() const {
  return BillsOperations::inquiry(IdentityShape::rechargeForm(), "M50004");
}

// The inquiry's sid goes back as srcsid, which ties the commit to that inquiry. The summary mixes
// two sources: account and amount are the typed ones, while holder, fee and the sum to pay come
// from the reply, a missing fee counting as 0.
PaymentOrder CaiFutongRechargeViewController::paymentOrder(const InquiredBill& bill) {
  PaymentOrder order(BillsOperations::commit(IdentityShape::rechargeForm(), "M20012")
                         .field("billno", paymentNumber())
                         .field("srcsid", bill.sid)
                         .field("amount", payMoneys()));
  order.amountFen = amountFen().value_or(0);
  // Without a holder's name in the reply the row stays empty rather than naming someone else.
  order.summary = {Row::sourceWithLeftValue(localized("TenpayRechargeAccount"), paymentNumber()),
                   Row::sourceWithLeftValue(localized("RechargeAmount"), order.amountFen),
                   Row::sourceWithLeftValue("账号姓名", bill.accountName.value_or("")),
                   Row::sourceWithLeftValue(localized("Fee"), bill.feeFen.value_or(0)),
                   Row::sourceWithLeftValue(localized("PayCardAmount"), bill.priceFen, true)};
  order.texts = PaymentTexts::card("付款借记卡及密码", true);
  order.traits.businessType = 7;
  ReceiptRows::tenpayRecharge(order.traits);
  result_pages::continueInBusiness(order.traits, "继续充值");
  order.display = {{"K_TRANSACTION_TARGET", paymentNumber()}, {"K_TRANSACTION_AMOUNT", payMoneys()}};
  return order;
}

}  // namespace nvx
