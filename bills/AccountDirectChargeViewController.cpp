#include "bills/AccountDirectChargeViewController.h"

#include "bills/BillsIdentityShapes.h"
#include "core/text/StringsTool.h"
#include "pay/SwipeViewController.h"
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

void AccountDirectChargeViewController::toSetSendSMSNotification() {
  BillRoadViewController::toSetSendSMSNotification();
  const bool on = SMSNotificationSwitchIsOn();
  auto button = theNextButton();
  auto label = introductionLabel();
  if (button) button->setCenter({button->center().x, on ? 292.0 : 248.0});
  if (label) label->setCenter({label->center().x, on ? 344.0 : 300.0});
}

std::vector<FormCheck> AccountDirectChargeViewController::formChecks() const {
  return {check("Error_AccountDirectChargeNumberNotNull", [this] { return !paymentNumber().empty(); }),
          check("Error_AccountDirectChargeNumberLen",
                [this] { return platform::u16len(paymentNumber()) <= kAccountLimit; }),
          check("Error_AmountNotNull", [this] { return amountIsPositive(); }),
          check("Error_EnterMobileNumber",
                [this] { return !SMSNotificationSwitchIsOn() || StringsTool::isPhoneNumber(phoneNumber()); })};
}

MainApiRequest AccountDirectChargeViewController::inquiry() const {
  return BillsOperations::inquiry(BillsIdentityShapes::rechargeForm(), "M50006");
}

BillPayScreen AccountDirectChargeViewController::payScreen() const {
  const TradeInquiryReturnData& inquiry = *inquiryData();
  BillPayScreen pay;
  pay.className = SwipeViewController::kClassName;
  pay.rows = {Row::sourceWithLeftValue(localized("BusinessName"), inquiry.content()),
              Row::sourceWithLeftValue(localized("AccountDirectChargeNumber"), paymentNumber()),
              Row::sourceWithLeftValue(localized("RechargeAmount"), amountFen().value_or(0)),
              Row::sourceWithLeftValue(localized("PayCardAmount"), fenOfYuan(inquiry.price()).value_or(0), true)};
  if (SMSNotificationSwitchIsOn()) {
    pay.rows.push_back(Row::sourceWithLeftValue(localized("MobileNumber"), StringsTool::handlePhoneNumber(phoneNumber())));
    pay.prompt = localized("TipsSMSNotification");
  }
  pay.cardTexts(std::nullopt, true);
  pay.businessType = 9;
  pay.transactionData = {{"K_TRANSACTION_TARGET", paymentNumber()}, {"K_TRANSACTION_AMOUNT", payMoneys()}};
  // The server's direct charge takes no text-message fields; the number is shown, not sent.
  pay.commit = BillsOperations::commit(BillsIdentityShapes::rechargeForm(), "M20014")
                   .field("billno", paymentNumber())
                   .field("srcsid", inquiry.sid().value_or(""))
                   .field("amount", payMoneys());
  return pay;
}

}  // namespace nvx
