// The rows the result pages of a payment show, as ready-made kinds a business states in its
// order's traits where it builds the order: each kind sets `traits.receipt` (the receipt after a
// successful commit) and `traits.failReceipt` (the failure page). The pay screens and the pages
// never ask which business they show.
//
// A receipt reads the display data the business handed over (yuan texts, shown as given) and the
// commit reply's data (fen, shown as yuan). Amounts are fen integers throughout; a reply amount
// that is missing, not a whole number of fen or too large counts as 0. Every receipt has the
// title "TransationSuccess" unless its kind names another, the server's reference row first when
// the reply has one, and for a reply that is not an object no rows and the text "服务器错误". A
// failure page whose display data is not an object shows no rows and "服务器错误".
//
// A business with none of these kinds (a checkout, whose result page is its own) keeps the common
// receipt: the reference row at most, no success text; and a failure page without rows.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pay/PaymentOrder.h"
#include "pay/ReceiptContent.h"
#include "platform/foundation/Json.h"

namespace nvx {

class ReceiptRows {
 public:
  ReceiptRows() = delete;

  static constexpr const char* kServerError = "服务器错误";

  // --- the kinds of payment, each setting the receipt and the failure page of traits ---
  // A balance inquiry: "查询结果", the card, the time and the balance (no reference row).
  static void balanceInquiry(PaymentTraits& traits);
  // A credit card repaid by swiping a debit card.
  static void creditCardRepayment(PaymentTraits& traits);
  // A bill paid by its number.
  static void billNumberPayment(PaymentTraits& traits);
  // An Alipay payment.
  static void alipayPayment(PaymentTraits& traits);
  // A game card bought (card or wallet).
  static void gameCard(PaymentTraits& traits);
  // A donation.
  static void donation(PaymentTraits& traits);
  // A phone recharged (card or wallet).
  static void mobileRecharge(PaymentTraits& traits);
  // A Tenpay account, or another account, topped up.
  static void tenpayRecharge(PaymentTraits& traits);
  static void accountRecharge(PaymentTraits& traits);
  // An Alipay recharge code bought.
  static void alipayCode(PaymentTraits& traits);
  // A transfer to a debit card: "受理成功".
  static void transfer(PaymentTraits& traits);
  // Money collected onto a debit card.
  static void collection(PaymentTraits& traits);
  // A utility or other public-service bill.
  static void utilityBill(PaymentTraits& traits);
  // A loan repaid.
  static void loanRepayment(PaymentTraits& traits);
  // A credit card bill taken in instalments, and a credit card repaid through them; the receipt
  // names the credit card.
  static void billInstalment(PaymentTraits& traits, std::optional<std::string> creditCardNumber);
  static void instalmentRepayment(PaymentTraits& traits, std::optional<std::string> creditCardNumber);
  // The lottery account topped up.
  static void lotteryAccountTopUp(PaymentTraits& traits);
  // An insurance premium.
  static void insurance(PaymentTraits& traits);
  // A mall order paid (card or wallet), submitted to be paid on delivery, or sent as a bill by
  // text message ("短信发送成功").
  static void mallOrderPaid(PaymentTraits& traits);
  static void mallCashOnDelivery(PaymentTraits& traits);
  static void mallTextedBill(PaymentTraits& traits);
  // Points collected onto a member card: the common receipt, a failure page of its own.
  static void memberPoints(PaymentTraits& traits);
  // The wallet topped up by card: the reference row named "交易流水号".
  static void walletRecharge(PaymentTraits& traits);
  // Money collected into the user's own card, or paid to a payee's card: "交易成功".
  static void collectionIntoOwnCard(PaymentTraits& traits);
  static void payeeTransfer(PaymentTraits& traits);
  // A payee's card scanned, or a merchant's bill scanned, and paid: "交易成功".
  static void scannedPayee(PaymentTraits& traits);
  static void scannedBill(PaymentTraits& traits);
  // A remittance to a phone number.
  static void remittance(PaymentTraits& traits);

  // The start every receipt shares, for a business's own kind: the title "TransationSuccess" and
  // the server's reference row when the reply has one; for a reply that is not an object no rows
  // and the text "服务器错误", to which nothing more is added.
  static ReceiptContent receiptStart(const platform::Json& retData);

  // The receipt and the failure page of a business that states none of the kinds.
  static ReceiptContent commonReceipt(const platform::Json& transactionData, const platform::Json& retData);
  static ReceiptContent commonFailure(const platform::Json& transactionData);

  // isAdaptWalletPay: the display data has a "paytype" other than "PR".
  static bool isAdaptWalletPay(const platform::Json& transactionData);
  // adaptWalletPay:amount:amountLabel: appends "支付方式" = "钱包支付", the red amount row, and by
  // "paytype" the balance part ("ZX"), the red-packet part ("ZH") or both ("XH"); the red-packet
  // total is "famount" (yuan).
  // An amount that cannot be read is told as such in both the amount row and the balance part.
  static void adaptWalletPay(TransactionInfoSource::Rows& rows, std::optional<int64_t> amountFen,
                             std::string_view amountLabel, const platform::Json& transactionData);

  // A yuan amount of the display data in fen, grouping commas allowed; 0 when unreadable.
  static int64_t displayAmountFen(const platform::Json& transactionData, std::string_view key);
  // A fen amount of the reply as its decimal reads (negative, leading zeros and a fraction of a fen
  // rounded allowed, text::shownFen); 0 when the reply leaves it out; nothing when it is there
  // but no amount can be read from it (or the reply is no object).
  static std::optional<int64_t> replyAmountFen(const platform::Json& retData, std::string_view key);
  // An amount row of fen, or, for an amount that could not be read, the row telling so.
  static std::shared_ptr<TransactionInfoLabelSource> amountRow(std::string_view label, std::optional<int64_t> fen,
                                                               bool isRed = false);
};

}  // namespace nvx
