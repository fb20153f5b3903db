#include "bills/CaiFutongRechargeViewController.h"

#include "bills/BillsIdentityShapes.h"
#include "pay/SwipeViewController.h"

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

void CaiFutongRechargeViewController::viewDidLoad() {
  BillRoadViewController::viewDidLoad();
  accountName_.clear();
}

std::vector<FormCheck> CaiFutongRechargeViewController::formChecks() const {
  return {check("Error_TenpayRechargeNotNull", [this] { return !paymentNumber().empty(); }),
          check("Error_AmountNotNull", [this] { return amountIsPositive(); })};
}

MainApiRequest CaiFutongRechargeViewController::inquiry() const {
  return BillsOperations::inquiry(BillsIdentityShapes::rechargeForm(), "M50004");
}

void CaiFutongRechargeViewController::inquiryReplied(const platform::Json& data) {
  // Without a holder's name in the reply the row stays empty rather than naming someone else.
  accountName_ = replyText(data, "username").value_or("");
}

BillPayScreen CaiFutongRechargeViewController::payScreen() const {
  const TradeInquiryReturnData& inquiry = *inquiryData();
  BillPayScreen pay;
  pay.className = SwipeViewController::kClassName;
  pay.rows = {Row::sourceWithLeftValue(localized("TenpayRechargeAccount"), paymentNumber()),
              Row::sourceWithLeftValue(localized("RechargeAmount"), amountFen().value_or(0)),
              Row::sourceWithLeftValue("账号姓名", accountName_),
              Row::sourceWithLeftValue(localized("Fee"), fenOfYuan(inquiry.fee()).value_or(0)),
              Row::sourceWithLeftValue(localized("PayCardAmount"), fenOfYuan(inquiry.price()).value_or(0), true)};
  pay.cardTexts("付款借记卡及密码", true);
  pay.businessType = 7;
  pay.transactionData = {{"K_TRANSACTION_TARGET", paymentNumber()}, {"K_TRANSACTION_AMOUNT", payMoneys()}};
  pay.commit = BillsOperations::commit(BillsIdentityShapes::rechargeForm(), "M20012")
                   .field("billno", paymentNumber())
                   .field("srcsid", inquiry.sid().value_or(""))
                   .field("amount", payMoneys());
  return pay;
}

}  // namespace nvx
