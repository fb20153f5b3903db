#include "bills/BillNumberRemittanceVeiwController.h"

#include "core/text/StringsTool.h"
#include "pay/SwipeViewController.h"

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

std::vector<FormCheck> BillNumberRemittanceVeiwController::formChecks() const {
  return {check("EnterPaymenBillNumber", [this] { return !paymentNumber().empty(); }),
          check("EnterPaymentAmount", [this] { return amountIsPositive(); }),
          check("Error_EnterMobileNumber", [this] { return StringsTool::isPhoneNumber(phoneNumber()); })};
}

MainApiRequest BillNumberRemittanceVeiwController::inquiry() const {
  return BillsOperations::inquiry(IdentityShape::billInquiry(), "M50005");
}

BillPayScreen BillNumberRemittanceVeiwController::payScreen() const {
  const TradeInquiryReturnData& inquiry = *inquiryData();
  BillPayScreen pay;
  pay.className = SwipeViewController::kClassName;
  pay.rows = {Row::sourceWithLeftValue(localized("BillInfo"), inquiry.content()),
              Row::sourceWithLeftValue(localized("BillNumber"), paymentNumber()),
              Row::sourceWithLeftValue(localized("PaymentAmount"), amountFen().value_or(0)),
              Row::sourceWithLeftValue(localized("PayCardAmount"), fenOfYuan(inquiry.price()).value_or(0), true),
              Row::sourceWithLeftValue(localized("MobileNumber"), StringsTool::handlePhoneNumber(phoneNumber()))};
  pay.cardTexts("付款银行卡及密码", false);
  pay.businessType = 2;
  pay.transactionData = {{"K_TRANSACTION_TARGET", paymentNumber()}, {"K_TRANSACTION_AMOUNT", payMoneys()}};
  if (inquiry.content()) pay.transactionData["K_TRANSACTION_INFO"] = *inquiry.content();
  pay.commit = BillsOperations::commit(IdentityShape::billCommit(), "M20013")
                   .field("srcsid", inquiry.sid().value_or(""))
                   .field("billno", paymentNumber())
                   .field("amount", payMoneys())
                   .field("issms", "1")
                   .field("mobileno", phoneNumber());
  return pay;
}

}  // namespace nvx
