/*
 * Drives the receipts from the outside: a test picks a kind, lets it fill a fresh PaymentTraits,
 * calls the receipt it set with display data and a reply, and compares the result. Rows are
 * flattened to short strings first, so one comparison covers label, value, redness and wrapping,
 * and often order as well. The shared form and reply are constants that tests copy before
 * changing, so no test depends on another having run. A few tests call the static helpers for
 * amounts and wallet rows directly, to reach inputs a whole receipt would hide.
 */
#include "pay/ReceiptRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "app/ui/TransactionInfoLabelSource.h"
#include "core/text/MoneyFormat.h"
#include "pay/ResultRows.h"
#include "platform/foundation/Strings.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;

// Expected labels go through the same lookup as the receipt's own, so these checks hold whatever
// text the lookup returns. Labels written out in the tests are compared literally.
std::string L(const char* key) { return Strings::localized(key); }

// A row as "label=value", amounts as "label=<fen>f", red ones "label=<fen>f!", wrapping "label~value".
std::vector<std::string> describe(const TransactionInfoSource::Rows& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) {
    // Number rows are compared in fen, before any formatting. An amount that could not be read is
    // a text row, so it takes the other branch and its redness is not reported.
    if (row->isNumber()) {
      out.push_back(row->leftValue() + "=" + std::to_string(row->amount()) + "f" + (row->isRed() ? "!" : ""));
    } else {
      out.push_back(row->leftValue() + (row->mutiLined() ? "~" : "=") + row->rightValue().value_or("<none>"));
    }
  }
  return out;
}

// The receipt a business of this kind shows.
using ReceiptKind = void (*)(PaymentTraits&);
ReceiptContent receiptOf(ReceiptKind kind, const Json& form, const Json& reply) {
  // New traits for each call, so nothing set by one kind can reach the receipt of the next.
  PaymentTraits traits;
  kind(traits);
  return traits.receipt(form, reply);
}
ReceiptContent instalmentReceipt(void (*kind)(PaymentTraits&, std::optional<std::string>), const Json& form,
                                 const Json& reply, std::optional<std::string> card) {
  PaymentTraits traits;
  // The card is handed over when the kind is stated, not when the receipt is built, so the receipt
  // function has to keep it until the call below.
  kind(traits, std::move(card));
  return traits.receipt(form, reply);
}

bool hasLabel(const TransactionInfoSource::Rows& rows, const std::string& label) {
  for (const auto& row : rows) {
    if (row->leftValue() == label) return true;
  }
  return false;
}

// The form's 100.50 yuan is 10050 fen, and the reply's price of 10250 is that plus the fee of 200.
// The three differ, so a row that reads the wrong source fails its test.
const Json kForm = {{"K_TRANSACTION_TARGET", "T-1"}, {"K_TRANSACTION_INFO", "I-1"}, {"K_TRANSACTION_AMOUNT", "100.50"}};
const Json kReply = {{"sysref", "REF9"}, {"pan", "6222****0123"}, {"price", "10250"}, {"fee", "200"},
                     {"sytm", "2014-03-15 09:30:00"}, {"amount", "123456"}};

TEST(ReceiptRowsTest, BillPaymentShowsTheFormAmountAsGivenAndTheReplyInYuan) {
  // Reply fen become yuan (price 10250 fen, fee 200 fen); the form's amount stays what the user typed.
  ReceiptContent c = receiptOf(ReceiptRows::billNumberPayment, kForm, kReply);
  EXPECT_EQ(c.title, L("TransationSuccess"));
  EXPECT_EQ(c.successText, "账单号付款成功");
  // The whole list is compared, so a reordered, missing or extra row fails too. The form's
  // "100.50" arrives here as 10050 fen.
  EXPECT_EQ(describe(c.rows), (std::vector<std::string>{
                                  L("TransationSerialNumber") + "=REF9", L("BillInfo") + "=I-1", L("BillNumber") + "=T-1",
                                  L("PaymentBankCard") + "=6222****0123", L("PaymentAmount") + "=10050f",
                                  L("Fee") + "=200f", L("PayCardAmount") + "=10250f"}));
}

TEST(ReceiptRowsTest, BalanceInquiryClearsTheReferenceRowAndDividesTheBalance) {
  ReceiptContent c = receiptOf(ReceiptRows::balanceInquiry, kForm, kReply);
  EXPECT_EQ(c.title, "查询结果");
  // The reply does carry a reference, yet no row shows it. The balance row holds the reply's
  // 123456 fen undivided.
  EXPECT_EQ(describe(c.rows), (std::vector<std::string>{L("QueryCardNumber") + "=6222****0123",
                                                        "查询时间=2014-03-15 09:30:00", L("Balance") + "=123456f"}));
}

TEST(ReceiptRowsTest, TheServersTimeIsWrittenAsTheOtherReceiptsWriteTimes) {
  // The server sends "yyyyMMddHHmmss"; a text of another shape is shown as it came.
  for (const auto& [sent, shown] : {std::pair{"20261211130000", "2026-12-11 13:00"}, std::pair{"2026121113", "2026121113"}}) {
    Json reply = kReply;
    reply["sytm"] = sent;
    for (const auto& [kind, label] : {std::pair{&ReceiptRows::balanceInquiry, "查询时间="},
                                      std::pair{&ReceiptRows::lotteryAccountTopUp, "交易时间="}}) {
      const auto rows = describe(receiptOf(kind, kForm, reply).rows);
      // The row is searched for by its full text because the two kinds need not place the time at
      // the same position.
      EXPECT_NE(std::find(rows.begin(), rows.end(), std::string(label) + shown), rows.end()) << label << " " << sent;
    }
  }
}

TEST(ReceiptRowsTest, ReferenceRowOnlyWhenTheReplyHasOne) {
  Json reply = kReply;
  reply.erase("sysref");
  EXPECT_FALSE(hasLabel(receiptOf(ReceiptRows::alipayPayment, kForm, reply).rows, L("TransationSerialNumber")));
  EXPECT_EQ(receiptOf(ReceiptRows::alipayPayment, kForm, kReply).rows.front()->leftValue(),
            L("TransationSerialNumber"));
  // Type 30 clears it but names the reference itself.
  ReceiptContent wallet = receiptOf(ReceiptRows::walletRecharge, kForm, kReply);
  EXPECT_EQ(describe(wallet.rows).front(), "交易流水号=REF9");
  // The success text quotes the form's amount as typed, not the reply's price of 10250 fen.
  EXPECT_EQ(wallet.successText, "成功向钱包充值:100.50元");
}

TEST(ReceiptRowsTest, InstalmentRemarkCarriesThePriceWithTwoDecimals) {
  Json reply = {{"price", "98765"}, {"pan", "P"}};
  ReceiptContent c = instalmentReceipt(ReceiptRows::billInstalment, kForm, reply, std::string("4367****1111"));
  // This reply has no reference, so the list starts with the kind's own first row. The remark
  // wraps, hence "~", and writes 98765 fen as 987.65 inside its sentence.
  EXPECT_EQ(describe(c.rows), (std::vector<std::string>{"交易项目=信用卡账单分期", "信用卡卡号=4367****1111",
                                                        "还贷金额=98765f", "付款借记卡=P",
                                                        "备注~账单分期办理成功，并成功还款987.65元"}));
  // Without a card number only the last row is checked, so this pins the remark and not how the
  // missing card is shown.
  EXPECT_EQ(describe(instalmentReceipt(ReceiptRows::instalmentRepayment, kForm, reply, std::nullopt).rows).back(),
            "备注~账单分期办理成功，并成功还款987.65元");
}

TEST(ReceiptRowsTest, QrBillReformatsTheOrderTimeAndRoundsTheAmount) {
  Json form = {{"NVX_SCAN_BILLINFO", {{"bn", "B1"}, {"oid", "O1"}, {"ot", "20140315093000"}, {"mn", "店"}, {"am", 1999}}}};
  auto rows = describe(receiptOf(ReceiptRows::scannedBill, form, kReply).rows);
  // Index 0 is the reference row from the reply, so the bill's own rows are taken from 1 to 5. The
  // nested amount is a JSON number of fen, not a text.
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 1, rows.begin() + 6),
            (std::vector<std::string>{"诺维萨账单号=B1", "订单号码=O1", "订购时间=2014-03-15 09:30", "商户名称=店",
                                      "订单金额=1999f"}));
  form["NVX_SCAN_BILLINFO"]["ot"] = "2014-03-15";
  // An order time of another shape gives an empty value, unlike the reply's time, which is then
  // shown as it came.
  EXPECT_EQ(describe(receiptOf(ReceiptRows::scannedBill, form, kReply).rows)[3], "订购时间=");
  // Missing or non-text nested values are empty texts.
  auto bare = describe(receiptOf(ReceiptRows::scannedPayee, Json{{"NVX_SCAN_BANKCARD", "not an object"}}, kReply).rows);
  // The nested data is a text instead of an object, and the four rows still appear with empty
  // values rather than being left out.
  EXPECT_EQ(std::vector<std::string>(bare.begin() + 1, bare.begin() + 5),
            (std::vector<std::string>{"收款人姓名=", "收款银行=", "收款银行卡=", "付款人姓名="}));
}

TEST(ReceiptRowsTest, WalletPaymentsShowNoCardRow) {
  const Json wallet = {{"K_TRANSACTION_TARGET", "T-1"}, {"K_TRANSACTION_AMOUNT", "100.50"}, {"paytype", "ZX"}};
  for (ReceiptKind kind : {ReceiptRows::gameCard, ReceiptRows::mobileRecharge, ReceiptRows::mallOrderPaid}) {
    auto rows = receiptOf(kind, wallet, kReply).rows;
    // Both labels are checked because the kinds do not all name the card row alike.
    EXPECT_FALSE(hasLabel(rows, L("PaymentBankCard"))) << describe(rows).front();
    EXPECT_FALSE(hasLabel(rows, "付款银行卡")) << describe(rows).front();
    EXPECT_TRUE(hasLabel(rows, "支付方式")) << describe(rows).front();
  }
  // Mobile recharge from the wallet shows the price as the recharge amount, not the form's amount.
  auto six = describe(receiptOf(ReceiptRows::mobileRecharge, wallet, kReply).rows);
  // 10250 is the reply's price; the form's amount would have given 10050.
  EXPECT_EQ(six[2], L("RechargeAmount") + "=10250f");
  // "PR" is a card payment.
  Json card = wallet;
  card["paytype"] = "PR";
  EXPECT_TRUE(hasLabel(receiptOf(ReceiptRows::mobileRecharge, card, kReply).rows, L("PaymentBankCard")));
}

TEST(ReceiptRowsTest, WalletRowsSplitBalanceAndRedPackets) {
  struct Case {
    const char* payType;
    std::vector<std::string> tail;
  };
  // The balance part is the total less the red packets: 10000 - 3050 = 6950 fen, or 69.50. "ZX"
  // subtracts them too, although it shows no red-packet row. An unknown type such as "QQ" keeps
  // just the two common rows.
  for (const Case& c : {Case{"ZX", {"余额支付=69.50 元"}}, Case{"ZH", {"红包支付=30.50 元"}},
                        Case{"XH", {"余额支付=69.50 元", "红包支付=30.50 元"}}, Case{"QQ", {}}}) {
    TransactionInfoSource::Rows rows;
    ReceiptRows::adaptWalletPay(rows, 10000, "支付金额", Json{{"paytype", c.payType}, {"famount", "30.5"}});
    std::vector<std::string> expected = {"支付方式=钱包支付", "支付金额=10000f!"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(describe(rows), expected) << c.payType;
  }
}

TEST(ReceiptRowsTest, TypesWithoutRowsAndBadReplies) {
  // A business that states no kind (a checkout), and the member points' receipt.
  PaymentTraits points;
  ReceiptRows::memberPoints(points);
  // The member points' receipt must match the common one: the reference row alone and no success
  // text, even though the form and reply hold plenty more to show.
  for (const ReceiptContent& c : {ReceiptRows::commonReceipt(kForm, kReply), points.receipt(kForm, kReply)}) {
    EXPECT_EQ(describe(c.rows), std::vector<std::string>{L("TransationSerialNumber") + "=REF9"});
    EXPECT_FALSE(c.successText);
  }
  // Null, a text and an array are all replies that are not objects. The form is intact here, yet
  // none of its rows may appear beside the error text.
  for (const Json& reply : {Json(), Json("text"), Json::array()}) {
    ReceiptContent c = receiptOf(ReceiptRows::billNumberPayment, kForm, reply);
    EXPECT_TRUE(c.rows.empty());
    EXPECT_EQ(c.successText, "服务器错误");
  }
}

// kReply with key's value replaced; a null value leaves the key out.
Json replyWith(const char* key, const Json& value) {
  Json reply = kReply;
  if (value.is_null()) {
    reply.erase(key);
  } else {
    reply[key] = value;
  }
  return reply;
}

// A reply's amount is shown as the decimal it states; one no amount can be read from is told as
// such, never as 0.00. A reply that leaves a fee out states none.
TEST(ReceiptRowsTest, ReplyAmountsShowAsTheirDecimalAndNeverAsZeroWhenUnreadable) {
  const std::string unreadable = text::kUnreadableAmount;
  struct Case { Json fee; std::string shown; };
  // Halves round up: 1.5 gives 2 and 12.5 gives 13, where rounding to even would give 12. A fee
  // left out counts as 0, but an empty text is unreadable. The twenty-digit text and 1e300 exceed
  // 64 bits, and true is not taken as 1.
  const Case cases[] = {
      {Json(), "0f"},          {Json("-5"), "-5f"},        {Json(-5), "-5f"},
      {Json(1.5), "2f"},       {Json("12.5"), "13f"},      {Json("000200"), "200f"},
      {Json(""), unreadable},  {Json("abc"), unreadable},  {Json("12a"), unreadable},
      {Json("99999999999999999999"), unreadable},          {Json(1e300), unreadable},
      {Json::object(), unreadable},                        {Json(true), unreadable},
  };
  for (const Case& c : cases) {
    // Index 5 is the fee row of a bill payment. It stays there because just the fee changes and
    // the reference row remains in front.
    const std::string row = describe(receiptOf(ReceiptRows::billNumberPayment, kForm, replyWith("fee", c.fee)).rows)[5];
    EXPECT_EQ(row, L("Fee") + "=" + c.shown) << c.fee.dump();
  }
  EXPECT_EQ(ReceiptRows::replyAmountFen(Json{{"fee", 200}}, "fee"), 200);
  // The form's amount may carry grouping commas.
  EXPECT_EQ(ReceiptRows::displayAmountFen(Json{{"K_TRANSACTION_AMOUNT", "1,234.56"}}, "K_TRANSACTION_AMOUNT"), 123456);
  // Display amounts fall back to 0 when unreadable, whereas reply amounts yield no value.
  EXPECT_EQ(ReceiptRows::displayAmountFen(Json{{"K_TRANSACTION_AMOUNT", "abc"}}, "K_TRANSACTION_AMOUNT"), 0);
}

// The balance is the inquiry's whole answer: overdrawn, zero-padded and fractional balances show
// as what they are; a balance the reply does not state, or states unreadably, is no balance of 0.
TEST(ReceiptRowsTest, BalanceShowsSignedPaddedAndRoundedOrTellsItUnreadable) {
  const std::string unreadable = text::kUnreadableAmount;
  struct Case { Json amount; std::string shown; };
  // Unlike a fee, a balance left out is told as unreadable. A stated "0" is still a real balance
  // of 0, and 12345.5 rounds to 12346.
  const Case cases[] = {{Json("-1234"), "-1234f"},       {Json("0000001234567"), "1234567f"},
                        {Json("12345.5"), "12346f"},     {Json(-1234), "-1234f"},
                        {Json("0"), "0f"},               {Json(), unreadable},
                        {Json("abc"), unreadable},       {Json(""), unreadable}};
  for (const Case& c : cases) {
    // The balance is the last row of the inquiry, so back() finds it.
    EXPECT_EQ(describe(receiptOf(ReceiptRows::balanceInquiry, kForm, replyWith("amount", c.amount)).rows).back(),
              L("Balance") + "=" + c.shown)
        << c.amount.dump();
  }
}

// A wallet payment whose amount cannot be read tells so in its amount and balance rows.
TEST(ReceiptRowsTest, WalletRowsTellAnUnreadableAmount) {
  const std::string unreadable = text::kUnreadableAmount;
  Json reply = kReply;
  reply["price"] = "ten";
  TransactionInfoSource::Rows rows;
  // "ten" yields no amount, so there is nothing to subtract the red packets from, and the balance
  // row has to say so as well.
  ReceiptRows::adaptWalletPay(rows, ReceiptRows::replyAmountFen(reply, "price"), "支付金额",
                              Json{{"paytype", "ZX"}, {"famount", "0"}});
  EXPECT_EQ(describe(rows), (std::vector<std::string>{"支付方式=钱包支付", "支付金额=" + unreadable, "余额支付=" + unreadable}));
}

TEST(ReceiptRowsTest, MoneyTextGroupsWithTwoDecimals) {
  // -50 fen checks that the sign survives when the yuan part is 0, and 5 fen that the fraction is
  // padded to two digits. The lowest 64-bit value has no positive counterpart; its text is
  // expected to end in .07.
  for (const auto& [fen, text] : {std::pair{int64_t{0}, "0.00 元"}, std::pair{int64_t{5}, "0.05 元"},
                                  std::pair{int64_t{123456}, "1,234.56 元"}, std::pair{int64_t{100000}, "1,000.00 元"},
                                  std::pair{int64_t{99999999999}, "999,999,999.99 元"},
                                  std::pair{int64_t{-50}, "-0.50 元"},
                                  std::pair{std::numeric_limits<int64_t>::min(), "-92,233,720,368,547,758.07 元"}}) {
    EXPECT_EQ(ResultRows::moneyText(fen), text) << fen;
  }
}

TEST(ReceiptRowsTest, TitlesByKind) {
  // An empty title in a pair stands for the default one, which is looked up instead of compared
  // literally.
  for (const auto& [kind, title] : {std::pair{&ReceiptRows::transfer, "受理成功"},
                                    std::pair{&ReceiptRows::mallTextedBill, "短信发送成功"},
                                    std::pair{&ReceiptRows::collectionIntoOwnCard, "交易成功"},
                                    std::pair{&ReceiptRows::scannedBill, "交易成功"}, std::pair{&ReceiptRows::donation, ""}}) {
    EXPECT_EQ(receiptOf(kind, kForm, kReply).title, *title ? std::string(title) : L("TransationSuccess")) << title;
  }
}

}  // namespace
}  // namespace nvx
