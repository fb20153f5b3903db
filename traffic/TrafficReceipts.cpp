/*
 * Builds the result pages for a traffic fine payment and the texts of its pay screen. fine and
 * fineOrder each install two callbacks in the PaymentTraits they are given: receipt, which both
 * take from paidFine, and failReceipt, which differs between them. paidFine reads the server's
 * reply for the card and amount and the display data for the plate, while a failure page has the
 * display data alone to work from. The helpers at the top turn one label and one value into a row.
 */
#include "traffic/TrafficReceipts.h"

#include "app/ui/TransactionInfoLabelSource.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultRows.h"
#include "platform/foundation/Strings.h"

namespace nvx {

using platform::Json;

namespace {

using Rows = TransactionInfoSource::Rows;

std::string receiptText(std::string_view key) { return platform::Strings::localized(key); }

// An empty value still yields a row, because the optional is set either way; plateRow therefore
// tests for an empty plate itself.
std::shared_ptr<TransactionInfoLabelSource> receiptRow(std::string_view label, std::string value) {
  return TransactionInfoLabelSource::sourceWithLeftValue(label, std::optional<std::string>(std::move(value)));
}

void plateRow(Rows& rows, const Json& data) {
  const std::string car = ResultRows::text(data, "CarNumber");
  if (!car.empty()) rows.push_back(receiptRow("车牌号码", car));
}

// receiptStart lays down the opening rows and the text for an unusable reply, so the early return
// must come before successText is overwritten; otherwise a reply that is not an object would be
// shown as a paid fine.
ReceiptContent paidFine(const Json& data, const Json& retData) {
  ReceiptContent content = ReceiptRows::receiptStart(retData);
  if (!retData.is_object()) return content;
  content.successText = TrafficReceipts::kSuccess;
  content.rows.push_back(receiptRow("交易项目", "交通违章办理"));
  plateRow(content.rows, data);
  content.rows.push_back(receiptRow(receiptText("PaymentBankCard"), ResultRows::text(retData, "pan")));
  // The reply's "price" is already in fen: "21500" becomes 21500, which is 215 yuan.
  content.rows.push_back(ReceiptRows::amountRow(receiptText("PayCardAmount"), ReceiptRows::replyAmountFen(retData, "price")));
  return content;
}

}  // namespace

void TrafficReceipts::fine(PaymentTraits& traits) {
  traits.receipt = paidFine;
  traits.failReceipt = [](const Json& data) -> ReceiptContent {
    if (!data.is_object()) return {{}, ReceiptRows::kServerError, {}};
    Rows rows{receiptRow("交易项目", "交通违章办理")};
    plateRow(rows, data);
    return {{}, kFailure, std::move(rows)};
  };
}

// The order's amount in the display data is in yuan, so it goes through yuanAmountFen: "215"
// becomes 21500 fen. The success page still comes from paidFine and shows a plate if the display
// data has one.
void TrafficReceipts::fineOrder(PaymentTraits& traits) {
  traits.receipt = paidFine;
  traits.failReceipt = [](const Json& data) -> ReceiptContent {
    if (!data.is_object()) return {{}, ReceiptRows::kServerError, {}};
    return {{},
            kFailure,
            {receiptRow("订单号", ResultRows::text(data, transaction_keys::kTarget)),
             TransactionInfoLabelSource::sourceWithLeftValue(
                 receiptText("PayCardAmount"), ResultRows::yuanAmountFen(data, transaction_keys::kAmount))}};
  };
}

PaymentTexts TrafficReceipts::payTexts(std::string header, std::string doneButton) {
  return PaymentTexts{.navTitle = receiptText("TVTransationDetail"),
                      .swipeHeader = std::move(header),
                      .cardPlaceholder = receiptText("BankCardPlace"),
                      .passwordPlaceholder = receiptText("BankCardPasswordPlace"),
                      .tips = std::nullopt,
                      .doneButtonTitle = std::move(doneButton)};
}

}  // namespace nvx
