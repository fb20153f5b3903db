/*
 * Checks the movie ticket's success and failure pages without a screen or a server. The traits are
 * filled once per use, their functions are called directly with hand-made data, and the resulting
 * rows are flattened to text so that label, value, kind and order are compared together.
 */
#include "movie/MovieReceipt.h"

#include <gtest/gtest.h>

#include "app/ui/TransactionInfoLabelSource.h"
#include "platform/foundation/Strings.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;

std::string L(const char* key) { return Strings::localized(key); }

// "label=value", amounts "label=<fen>f", wrapping rows "label~value".
std::vector<std::string> movieRows(const TransactionInfoSource::Rows& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) {
    // Amount rows are told apart first because their value is a number of fen, not a right-hand
    // text; a text row without a value prints as empty after its sign.
    if (row->isNumber()) {
      out.push_back(row->leftValue() + "=" + std::to_string(row->amount()) + "f");
    } else {
      out.push_back(row->leftValue() + (row->mutiLined() ? "~" : "=") + row->rightValue().value_or(""));
    }
  }
  return out;
}

// "price" is already in fen, so "7000" here and the display data's "70.00" yuan name the same sum.
const Json kTicketReply = {{"sysref", "REF9"}, {"pan", "6222****0123"}, {"price", "7000"}};

PaymentTraits ticketTraits() {
  PaymentTraits traits;
  MovieReceipt::ticket(traits);
  return traits;
}

// The card's receipt is compared row by row; the wallet's is checked only where it differs.
TEST(MovieReceiptTest, TheSeatsAndThePartnersRemarkByChannel) {
  const Json card = {{"seatsinfo", "1号厅 5排6座"}, {"channel", "1"}, {"K_TRANSACTION_AMOUNT", "70.00"}};
  auto receipt = ticketTraits().receipt(card, kTicketReply);
  EXPECT_EQ(receipt.successText, L("Film_Pay_Success"));
  EXPECT_EQ(movieRows(receipt.rows),
            (std::vector<std::string>{L("TransationSerialNumber") + "=REF9", L("TransactionName") + "=" + L("Movie"),
                                      L("PaymentBankCard") + "=6222****0123", L("Seat_Number1") + "=1号厅 5排6座",
                                      L("PayCardAmount") + "=7000f", L("Film_PS") + "~" + L("Film_PS1")}));

  // The remark by the channel's integer value; the wallet's rows in place of the card's.
  for (const auto& [channel, remark] : {std::pair{Json(1), "Film_PS1"}, std::pair{Json("01"), "Film_PS1"},
                                        std::pair{Json(2), "Film_PS2"}, std::pair{Json("x"), "Film_PS2"},
                                        std::pair{Json(), "Film_PS2"}}) {
    Json wallet = {{"seatsinfo", "1号厅 5排6座"}, {"paytype", "ZX"}};
    // The null entry stands for display data with no "channel" key at all.
    if (!channel.is_null()) wallet["channel"] = channel;
    const auto rows = movieRows(ticketTraits().receipt(wallet, kTicketReply).rows);
    EXPECT_EQ(rows.back(), L("Film_PS") + "~" + L(remark)) << channel.dump();
    // The serial number and the business take rows 0 and 1. With no card row the seats move up to
    // row 2, where the card's receipt has them in row 3.
    EXPECT_EQ(rows[2], L("Seat_Number1") + "=1号厅 5排6座");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), L("PaymentBankCard") + "=6222****0123"), 0);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "支付方式=钱包支付"), rows.end());
  }

  // A reply that is not an object: no rows.
  EXPECT_TRUE(ticketTraits().receipt(card, Json("x")).rows.empty());
}

TEST(MovieReceiptTest, TheFailurePageNamesTheBill) {
  const auto failed = ticketTraits().failReceipt(
      Json{{"K_TRANSACTION_TARGET", "MB700001"}, {"K_TRANSACTION_INFO", "电影票"}, {"K_TRANSACTION_AMOUNT", "70.00"}});
  EXPECT_EQ(failed.successText, MovieReceipt::kFailure);
  EXPECT_EQ(movieRows(failed.rows), (std::vector<std::string>{"交易项目=电影票", "账单号=MB700001",
                                                               L("PayCardAmount") + "=7000f"}));
  // An array is not an object, so the page falls back to its message without rows.
  EXPECT_TRUE(ticketTraits().failReceipt(Json::array()).rows.empty());
}

}  // namespace
}  // namespace nvx
