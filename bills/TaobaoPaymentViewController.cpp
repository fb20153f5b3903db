#include "bills/TaobaoPaymentViewController.h"

#include "pay/SwipeViewController.h"
#include "platform/foundation/Text16.h"

namespace nvx {

using Row = TransactionInfoLabelSource;

namespace {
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
  return {check("Error_AlipayTransactionNumberNotNull", [this] { return !paymentNumber().empty(); }),
          check("Error_AlipayTransactionNumberLen",
                [this] { return platform::u16len(paymentNumber()) <= kTradeNumberLimit; }),
          check("EnterPaymentAmount", [this] { return amountIsPositive(); })};
}

MainApiRequest TaobaoPaymentViewController::inquiry() const {
  return BillsOperations::inquiry(IdentityShape::billInquiry(), "M50002");
}

BillPayScreen TaobaoPaymentViewController::payScreen() const {
  const TradeInquiryReturnData& inquiry = *inquiryData();
  BillPayScreen pay;
  pay.className = SwipeViewController::kClassName;
  pay.rows = {Row::sourceWithLeftValue(localized("AlipayTransactionNumber"), paymentNumber()),
              Row::sourceWithLeftValue(localized("PaymentAmount"), amountFen().value_or(0)),
              Row::sourceWithLeftValue(localized("Fee"), fenOfYuan(inquiry.fee()).value_or(0)),
              Row::sourceWithLeftValue(localized("PayCardAmount"), fenOfYuan(inquiry.price()).value_or(0), true)};
  pay.cardTexts("付款银行卡及密码", false);
  pay.businessType = 3;
  pay.transactionData = {{"K_TRANSACTION_TARGET", paymentNumber()}, {"K_TRANSACTION_AMOUNT", payMoneys()}};
  pay.commit = BillsOperations::commit(IdentityShape::billCommit(), "M20010")
                   .field("srcsid", inquiry.sid().value_or(""))
                   .field("billno", paymentNumber())
                   .field("amount", payMoneys())
                   .field("issms", "0");
  return pay;
}

}  // namespace nvx
