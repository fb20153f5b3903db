/*
 * Fills in the bill form for paying money into an account: its texts, its checks, the inquiry and
 * the order to pay. The inquiry's answer comes back as an InquiredBill, whose sid ties the commit
 * to it and whose price is shown beside the amount entered. The text-message switch is the state
 * the methods share: it moves the layout, decides whether the phone number is checked, and adds a
 * row and a prompt to the order.
 */
#include "bills/AccountDirectChargeViewController.h"

#include "core/text/StringsTool.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "platform/foundation/Text16.h"

namespace nvx {

using Row = TransactionInfoLabelSource;

namespace {
constexpr size_t kAccountLimit = 40;
}

BillRoadViewController::Texts AccountDirectChargeViewController::texts() const {
  return {.title = "AccountDirectCharge",
          .numberLabel = "AccountReChargeNumber",
          .numberPlaceholder = "EnterAccountReChargeNumber",
          .moneyLabel = "RechargeAmount",
          .moneyPlaceholder = "EnterRechargeAmount",
          .isNeedPhoneNumber = true,
          .isOptionalOfPhoneField = true,
          .header0 = "AccountDirectChargeMessage1",
          .header1 = "AccountDirectChargeMessage2",
          .introduction = "AccountDirectChargeMessage3"};
}

// The switch is read after the base call, so the layout follows the state that call leaves. The
// heights are absolute, 44 points apart, so repeated calls do not add up.
void AccountDirectChargeViewController::toSetSendSMSNotification() {
  BillRoadViewController::toSetSendSMSNotification();
  const bool on = SMSNotificationSwitchIsOn();
  auto button = theNextButton();
  auto label = introductionLabel();
  if (button) button->setCenter({button->center().x, on ? 292.0 : 248.0});
  if (label) label->setCenter({label->center().x, on ? 344.0 : 300.0});
}

// An empty number would pass the length check, so it has a check of its own; 40 units pass and 41
// fail. The phone number counts only while the switch is on. The lambdas hold this, so they must
// not outlive the screen.
std::vector<FormCheck> AccountDirectChargeViewController::formChecks() const {
  return {check("Error_AccountDirectChargeNumberNotNull", [this] { return !paymentNumber().empty(); }),
          check("Error_AccountDirectChargeNumberLen",
                [this] { return platform::u16len(paymentNumber()) <= kAccountLimit; }),
          check("Error_AmountNotNull", [this] { return amountIsPositive(); }),
          check("Error_EnterMobileNumber",
                [this] { return !SMSNotificationSwitchIsOn() || StringsTool::isPhoneNumber(phoneNumber()); })};
}

MainApiRequest AccountDirectChargeViewController::inquiry() const {
  return BillsOperations::inquiry(IdentityShape::rechargeForm(), "M50006");
}

PaymentOrder AccountDirectChargeViewController::paymentOrder(const InquiredBill& bill) {
  // The server's direct charge takes no text-message fields; the number is shown, not sent.
  PaymentOrder order(BillsOperations::commit(IdentityShape::rechargeForm(), "M20014")
                         .field("billno", paymentNumber())
                         .field("srcsid", bill.sid)
                         .field("amount", payMoneys()));
  // Set before the summary, which reads it for the recharge row. An amount without a value in fen
  // becomes 0.
  order.amountFen = amountFen().value_or(0);
  order.summary = {Row::sourceWithLeftValue(localized("BusinessName"), bill.content),
                   Row::sourceWithLeftValue(localized("AccountDirectChargeNumber"), paymentNumber()),
                   Row::sourceWithLeftValue(localized("RechargeAmount"), order.amountFen),
                   Row::sourceWithLeftValue(localized("PayCardAmount"), bill.priceFen, true)};
  // The row is appended after the summary has been assigned; earlier, the assignment would wipe it
  // out.
  if (SMSNotificationSwitchIsOn()) {
    order.summary.push_back(
        Row::sourceWithLeftValue(localized("MobileNumber"), StringsTool::handlePhoneNumber(phoneNumber())));
    order.prompt = localized("TipsSMSNotification");
  }
  order.texts = PaymentTexts::card(std::nullopt, true);
  order.traits.businessType = 9;
  ReceiptRows::accountRecharge(order.traits);
  result_pages::homeOnly(order.traits);
  // The amount here is the same text the commit sends, not the figure in fen.
  order.display = {{"K_TRANSACTION_TARGET", paymentNumber()}, {"K_TRANSACTION_AMOUNT", payMoneys()}};
  return order;
}

}  // namespace nvx
