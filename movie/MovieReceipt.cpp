/*
 * Gives a movie ticket's order its result pages by storing two functions in the payment traits.
 * The pay flow's display data and the server's reply meet in the success receipt; the failure page
 * is built from the display data alone. Rows appear in the order they are pushed.
 */
#include "movie/MovieReceipt.h"

#include <cstdlib>

#include "app/ui/TransactionInfoLabelSource.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "pay/ResultRows.h"
#include "platform/foundation/Strings.h"

namespace nvx {

namespace {

using platform::Json;
using MovieRow = std::shared_ptr<TransactionInfoLabelSource>;

std::string movieText(std::string_view key) { return platform::Strings::localized(key); }

MovieRow movieTextRow(std::string_view label, std::string value) {
  return TransactionInfoLabelSource::sourceWithLeftValue(label, std::optional<std::string>(std::move(value)));
}

ReceiptContent paidTicket(const Json& data, const Json& retData) {
  ReceiptContent content = ReceiptRows::receiptStart(retData);
  // Stops before any field is read, leaving the content exactly as receiptStart made it.
  if (!retData.is_object()) return content;
  content.successText = movieText("Film_Pay_Success");
  const std::string seats = ResultRows::text(data, "seatsinfo");
  const std::optional<int64_t> price = ReceiptRows::replyAmountFen(retData, "price");
  content.rows.push_back(movieTextRow(movieText("TransactionName"), movieText("Movie")));
  // The wallet's own rows replace both the card row and the plain amount row, so the seats come
  // first here and second in the card's branch.
  if (ReceiptRows::isAdaptWalletPay(data)) {
    content.rows.push_back(movieTextRow(movieText("Seat_Number1"), seats));
    ReceiptRows::adaptWalletPay(content.rows, price, "支付金额", data);
  } else {
    content.rows.push_back(movieTextRow(movieText("PaymentBankCard"), ResultRows::text(retData, "pan")));
    content.rows.push_back(movieTextRow(movieText("Seat_Number1"), seats));
    content.rows.push_back(ReceiptRows::amountRow(movieText("PayCardAmount"), price));
  }
  // Parsing as an integer makes "1" and "01" equal; a missing channel or text such as "x" gives 0
  // and so takes the second remark.
  const bool partnerOne = std::atoi(ResultRows::text(data, "channel").c_str()) == 1;
  content.rows.push_back(TransactionInfoLabelSource::mutiLinedSourceWithLeftValue(
      movieText("Film_PS"), movieText(partnerOne ? "Film_PS1" : "Film_PS2")));
  return content;
}

}  // namespace

void MovieReceipt::ticket(PaymentTraits& traits) {
  traits.receipt = paidTicket;
  // The partner's remark on collecting the tickets is long: its row takes three lines.
  traits.tallResultRows = true;
  // A ticket bought leaves one way on: home.
  result_pages::homeOnly(traits);
  traits.failReceipt = [](const Json& data) -> ReceiptContent {
    // Without display data there is no bill to name, so only the general server error is shown.
    if (!data.is_object()) return {{}, ReceiptRows::kServerError, {}};
    // The amount here is yuan text, unlike the fen of the reply's "price": "70.00" becomes 7000
    // fen.
    return {{},
            kFailure,
            {movieTextRow("交易项目", ResultRows::text(data, transaction_keys::kInfo)),
             movieTextRow("账单号", ResultRows::text(data, transaction_keys::kTarget)),
             TransactionInfoLabelSource::sourceWithLeftValue(
                 movieText("PayCardAmount"), ResultRows::yuanAmountFen(data, transaction_keys::kAmount))}};
  };
}

}  // namespace nvx
