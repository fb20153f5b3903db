/*
 * Checks the receipt callbacks through the traits, the way the pay flow gets them, with no server
 * or screen involved. Each test lets fine or fineOrder fill a fresh PaymentTraits, calls receipt
 * or failReceipt with hand-made JSON and inspects the rows and the title text.
 */
#include "traffic/TrafficReceipts.h"

#include <gtest/gtest.h>

#include "app/ui/TransactionInfoLabelSource.h"
#include "pay/ReceiptRows.h"

namespace nvx {
namespace {

using platform::Json;

bool hasLabel(const TransactionInfoSource::Rows& rows, std::string_view label) {
  for (const auto& row : rows) {
    if (row->leftValue() == label) return true;
  }
  return false;
}

PaymentTraits traitsOf(void (*kind)(PaymentTraits&)) {
  PaymentTraits traits;
  kind(traits);
  return traits;
}

// The price is text in whole fen, and sysref is the reference that must come out as the first row.
const Json kReply = {{"sysref", "R1"}, {"pan", "6222****0001"}, {"price", "21500"}};

TEST(TrafficReceiptsTest, APaidFineNamesItsPlateOnlyWhenTheDisplayDataHasOne) {
  // Missing, empty and null plates must all be treated as no plate.
  for (const Json& form : {Json::object(), Json{{"CarNumber", ""}}, Json{{"CarNumber", Json()}}}) {
    EXPECT_FALSE(hasLabel(traitsOf(TrafficReceipts::fine).receipt(form, kReply).rows, "车牌号码")) << form.dump();
  }
  const ReceiptContent paid = traitsOf(TrafficReceipts::fineOrder).receipt(Json{{"CarNumber", "沪A12345"}}, kReply);
  EXPECT_TRUE(hasLabel(paid.rows, "车牌号码"));
  EXPECT_EQ(paid.successText, TrafficReceipts::kSuccess);
  // Stops the test here on an empty list, since front() and back() below need at least one row.
  ASSERT_FALSE(paid.rows.empty());
  EXPECT_EQ(paid.rows.front()->rightValue(), "R1");
  EXPECT_EQ(paid.rows.back()->amount(), 21500);
}

TEST(TrafficReceiptsTest, AReplyThatIsNoObjectAndDisplayDataThatIsNoneShowTheServerError) {
  for (auto kind : {TrafficReceipts::fine, TrafficReceipts::fineOrder}) {
    const PaymentTraits traits = traitsOf(kind);
    // The display data is a valid object here, so the server error can come only from the reply
    // being an array.
    const ReceiptContent paid = traits.receipt(Json::object(), Json::array());
    EXPECT_TRUE(paid.rows.empty());
    EXPECT_EQ(paid.successText, ReceiptRows::kServerError);
    const ReceiptContent failed = traits.failReceipt(Json("x"));
    EXPECT_TRUE(failed.rows.empty());
    EXPECT_EQ(failed.successText, ReceiptRows::kServerError);
  }
}

TEST(TrafficReceiptsTest, AFailedOrderPaymentNamesTheOrderAndItsAmount) {
  const ReceiptContent failed = traitsOf(TrafficReceipts::fineOrder)
                                    .failReceipt(Json{{"K_TRANSACTION_TARGET", "JF0001"}, {"K_TRANSACTION_AMOUNT", "215"}});
  EXPECT_EQ(failed.successText, TrafficReceipts::kFailure);
  ASSERT_EQ(failed.rows.size(), 2u);
  EXPECT_EQ(failed.rows[0]->rightValue(), "JF0001");
  // 215 yuan times 100; the amount in the display data is in yuan, unlike the price in kReply.
  EXPECT_EQ(failed.rows[1]->amount(), 21500);
}

}  // namespace
}  // namespace nvx
