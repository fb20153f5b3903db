/*
 * Builds the texts and rows that result pages show for each kind of payment. A kind's method
 * stores two functions in the payment's traits through setKind(), one for the receipt and one for
 * the failure page. When called, receiptWith() and failureWith() first read the common fields into
 * Paid or Failed and then run the kind's own body, which sets the texts and adds rows in display
 * order. Amounts travel as optional fen, so that one that cannot be read stays apart from a real 0
 * until its row is made.
 */
#include "pay/ReceiptRows.h"

#include <cstdlib>
#include <functional>

#include "app/ui/TransactionInfoLabelSource.h"
#include "core/text/DateFormats.h"
#include "core/text/MoneyFormat.h"
#include "pay/PayMoney.h"
#include "pay/ResultRows.h"
#include "platform/foundation/Strings.h"

namespace nvx {

using platform::Json;
using ReceiptRow = std::shared_ptr<TransactionInfoLabelSource>;
using Rows = TransactionInfoSource::Rows;

namespace {

namespace keys = transaction_keys;

std::string L(std::string_view key) { return platform::Strings::localized(key); }
ReceiptRow textRow(std::string_view label, std::string value) {
  return TransactionInfoLabelSource::sourceWithLeftValue(label, std::optional<std::string>(std::move(value)));
}
ReceiptRow amountRow(std::string_view label, std::optional<int64_t> fen) { return ReceiptRows::amountRow(label, fen); }
// For long texts, which need more than one line.
ReceiptRow wrapRow(std::string_view label, std::string value) {
  return TransactionInfoLabelSource::mutiLinedSourceWithLeftValue(label, std::move(value));
}

// "%@元" of a yuan text of the display data; the words for an amount that could not be read stand
// alone.
std::string withYuanUnit(const std::string& yuan) { return yuan == text::kUnreadableAmount ? yuan : yuan + "元"; }

// The output pattern has no seconds, so they are dropped.
std::string serverTime(const std::string& sent) {
  return text::formatDateWithSrc(sent, "yyyyMMddHHmmss", "yyyy-MM-dd HH:mm").value_or(sent);
}

// The fields a receipt reads, worked out once.
struct Paid {
  // A reference to the caller's display data, good only while the body runs; a body must not store
  // it.
  const Json& data;
  // The display data's target, info and amount as text. What they mean depends on the kind: the
  // target is a card number for a transfer and an order number for a mall order.
  std::string T, I, A;
  std::string pan, sysref, sytm, policyId;
  // The amount from the display data, in fen: what the user asked to pay or recharge. The price
  // below is what the reply says was charged, and the two can differ.
  std::optional<int64_t> amt;
  std::optional<int64_t> price, fee, balance;
  // Set from the display data's paytype; a body that looks at it shows the wallet's rows in place
  // of the card row.
  bool wallet = false;
};

// The fields a failure page reads.
struct Failed {
  // There is no reply to read on a failure page, so the fields all come from the display data. The
  // reference lasts only for the call, as in Paid.
  const Json& data;
  std::string T, I, A;
  std::optional<int64_t> amt;
};

// The rows of one kind after the common start (title, reference row), and its failure page.
using Body = std::function<void(ReceiptContent& content, const Paid& paid)>;
using FailBody = std::function<ReceiptContent(const Failed& failed)>;

// Without a reply object the result is receiptStart()'s error text alone, and the body does not
// run. With a null body it is the common start: the title and, if the reply has a reference, its
// row.
ReceiptContent receiptWith(const Json& data, const Json& retData, const Body& body) {
  ReceiptContent content = ReceiptRows::receiptStart(retData);
  if (!retData.is_object() || !body) return content;
  // The values below are matched to Paid's members by position. Many neighbours have the same
  // type, so a member moved in the struct and not here would still compile and show one field
  // under another's label.
  Paid paid{data,
            ResultRows::text(data, keys::kTarget),
            ResultRows::text(data, keys::kInfo),
            ResultRows::text(data, keys::kAmount),
            ResultRows::text(retData, "pan"),
            ResultRows::text(retData, "sysref"),
            // The server's time ("yyyyMMddHHmmss") as the other receipts write times; anything else as sent.
            serverTime(ResultRows::text(retData, "sytm")),
            ResultRows::text(retData, "policyId"),
            ResultRows::yuanAmountFen(data, keys::kAmount),
            ReceiptRows::replyAmountFen(retData, "price"),
            ReceiptRows::replyAmountFen(retData, "fee"),
            // The balance is what the inquiry is for: a reply without it states no balance of 0.
            text::shownFen(retData, "amount", 1),
            ReceiptRows::isAdaptWalletPay(data)};
  // The body runs last and may add to the common start or replace it: some kinds assign rows anew
  // and so drop the reference row, and some set their own title.
  body(content, paid);
  return content;
}

// Missing display data is checked first, so it gives the server error text even for a kind without
// a failure body. With data and no body the content is left empty.
ReceiptContent failureWith(const Json& data, const FailBody& body) {
  if (!data.is_object()) return {{}, ReceiptRows::kServerError, {}};
  if (!body) return {};
  return body(Failed{data, ResultRows::text(data, keys::kTarget), ResultRows::text(data, keys::kInfo),
                     ResultRows::text(data, keys::kAmount), ResultRows::yuanAmountFen(data, keys::kAmount)});
}

// Both functions are moved into the closures, so the traits own them after the kind's method has
// returned. Either may be null: that is tested when the page asks for its content, not here.
void setKind(PaymentTraits& traits, Body body, FailBody fail) {
  traits.receipt = [body = std::move(body)](const Json& data, const Json& retData) {
    return receiptWith(data, retData, body);
  };
  traits.failReceipt = [fail = std::move(fail)](const Json& data) { return failureWith(data, fail); };
}

// The title stays empty on each failure page built here; the text and the rows are all a kind
// supplies.
ReceiptContent failure(std::string text, Rows rows) { return {{}, std::move(text), std::move(rows)}; }

// The closing rows most card payments share.
void feeAndCard(Rows& rows, const Paid& p) {
  // Both amounts come from the reply. A reply that leaves the fee out shows a fee of 0, one with
  // an unreadable fee shows the words for it.
  rows.push_back(amountRow(L("Fee"), p.fee));
  rows.push_back(amountRow(L("PayCardAmount"), p.price));
}

// A payment the wallet may have made: the wallet's rows, else the card and the amount paid by it.
void cardOrWallet(Rows& rows, const Paid& p) {
  // The early return keeps the card row off a wallet payment. On that path the price becomes the
  // total that adaptWalletPay() splits into its parts.
  if (p.wallet) {
    ReceiptRows::adaptWalletPay(rows, p.price, "支付金额", p.data);
    return;
  }
  rows.push_back(textRow(L("PaymentBankCard"), p.pan));
  rows.push_back(amountRow(L("PayCardAmount"), p.price));
}

ReceiptRow instalmentRemark(const Paid& p) {
  // The price is converted from fen, so 10000 is stated as 100 yuan. An unreadable price puts the
  // words in place of the number and leaves out the unit.
  const std::string paid = p.price ? PayMoney::yuanFromFen(*p.price) + "元" : text::kUnreadableAmount;
  return wrapRow("备注", "账单分期办理成功，并成功还款" + paid);
}

// A recharge of an account named by the display data's target, paid by card.
void accountTopUp(PaymentTraits& traits, std::string success, std::string account, std::string failText) {
  // The closures copy the texts, because they run long after this call's parameters are gone.
  setKind(
      traits,
      [success, account](ReceiptContent& c, const Paid& p) {
        c.successText = success;
        c.rows.push_back(textRow(account, p.T));
        c.rows.push_back(textRow(L("PaymentBankCard"), p.pan));
        // This is the amount asked for, from the display data; feeAndCard() then adds the fee and
        // the amount the card paid.
        c.rows.push_back(amountRow(L("RechargeAmount"), p.amt));
        feeAndCard(c.rows, p);
      },
      [account, failText](const Failed& f) {
        return failure(failText, {textRow(account, f.T), amountRow(L("RechargeAmount"), f.amt)});
      });
}

const Json& objectOf(const Json& data, const char* key) { return ResultRows::object(data, key); }

}  // namespace

// Three results: data that is not an object gives nothing, a missing or null field gives 0, and
// any other value is read as fen. So a "price" of "1000" is 1000 fen, or 10.00 yuan, and a value
// that cannot be read gives nothing again.
std::optional<int64_t> ReceiptRows::replyAmountFen(const Json& retData, std::string_view key) {
  if (!retData.is_object()) return std::nullopt;
  auto it = retData.find(key);
  // A reply that leaves a fee or a price out states none, as the receipts have always read it.
  if (it == retData.end() || it->is_null()) return 0;
  return text::shownFen(*it, 1);
}

std::shared_ptr<TransactionInfoLabelSource> ReceiptRows::amountRow(std::string_view label, std::optional<int64_t> fen,
                                                                   bool isRed) {
  // A missing value becomes words instead of 0, since the user would take a 0 for a real amount.
  if (!fen) return textRow(label, text::kUnreadableAmount);
  return TransactionInfoLabelSource::sourceWithLeftValue(label, *fen, isRed);
}

bool ReceiptRows::isAdaptWalletPay(const Json& data) {
  // The paytype key has to be there and differ from "PR". Display data without the key, or with
  // "PR", is a card payment; "ZX", "ZH" and "XH" are wallet payments.
  return data.is_object() && data.contains("paytype") && ResultRows::text(data, "paytype") != "PR";
}

// Adds the wallet's rows: the method, the total and then the parts it was paid from. The paytype
// decides the parts: "ZX" shows the balance, "ZH" the red packets and "XH" both. With "XH", a
// total of 10000 fen and a famount of "20.00", the red packets are 2000 fen and the balance part
// is 10000 - 2000 = 8000 fen, or 80.00 yuan.
void ReceiptRows::adaptWalletPay(Rows& rows, std::optional<int64_t> amountFen, std::string_view amountLabel,
                                 const Json& data) {
  // The red-packet part is a yuan text in the display data while the total comes in as fen; it is
  // converted here so that the two can be subtracted.
  const std::optional<int64_t> redPackets = ResultRows::yuanAmountFen(data, "famount");
  const std::string payType = ResultRows::text(data, "paytype");
  rows.push_back(textRow("支付方式", "钱包支付"));
  rows.push_back(amountRow(amountLabel, amountFen, true));
  if (payType == "ZX" || payType == "XH") {
    // The balance part is a difference, so it needs both numbers. If either cannot be read the row
    // shows the words, and the other rows are still made.
    rows.push_back(textRow("余额支付", amountFen && redPackets ? ResultRows::moneyText(*amountFen - *redPackets)
                                                              : text::kUnreadableAmount));
  }
  if (payType == "ZH" || payType == "XH") {
    rows.push_back(textRow("红包支付", redPackets ? ResultRows::moneyText(*redPackets) : text::kUnreadableAmount));
  }
}

// The part all receipts begin with. The success text is left empty for the kind's body to fill,
// except when there is no reply object: then it holds the server error text and no body follows.
ReceiptContent ReceiptRows::receiptStart(const Json& retData) {
  ReceiptContent content{L("TransationSuccess"), std::nullopt, {}};
  if (!retData.is_object()) {
    content.successText = kServerError;
    return content;
  }
  // A reply without a reference, or with a null one, gets no row at all instead of an empty one.
  if (retData.contains("sysref") && !retData["sysref"].is_null()) {
    content.rows.push_back(textRow(L("TransationSerialNumber"), ResultRows::text(retData, "sysref")));
  }
  return content;
}

ReceiptContent ReceiptRows::commonReceipt(const Json& data, const Json& retData) {
  // The null body stops receiptWith() after the common start.
  return receiptWith(data, retData, nullptr);
}

// With display data this is empty content; without it, the server error text.
ReceiptContent ReceiptRows::commonFailure(const Json& data) { return failureWith(data, nullptr); }

// --- the kinds -------------------------------------------------------------------------------------

void ReceiptRows::balanceInquiry(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.title = "查询结果";
        c.successText = L("QuerySuccess");
        // Assigning the rows drops the reference row. The balance, unlike the fee, is not taken as
        // 0 when the reply lacks it: its row then shows the words. The null failure body below
        // leaves this kind's failure page without text or rows of its own.
        c.rows = {textRow(L("QueryCardNumber"), p.pan), textRow("查询时间", p.sytm), amountRow(L("Balance"), p.balance)};
      },
      nullptr);
}

void ReceiptRows::creditCardRepayment(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.successText = "信用卡还款成功";
        // Two cards are shown: the target is the credit card being repaid, and the reply's pan is
        // the debit card that pays. The price has its own label here, which is why feeAndCard() is
        // not used.
        c.rows.push_back(textRow(L("RepaymentCreditCard"), p.T));
        c.rows.push_back(textRow(L("PaymentDebitCard"), p.pan));
        c.rows.push_back(amountRow(L("RepaymentAmount"), p.amt));
        c.rows.push_back(amountRow(L("Fee"), p.fee));
        c.rows.push_back(amountRow("付款金额", p.price));
      },
      [](const Failed& f) {
        return failure("信用卡还款失败", {textRow("还款信用卡", f.T), amountRow(L("RepaymentAmount"), f.amt)});
      });
}

void ReceiptRows::billNumberPayment(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.successText = "账单号付款成功";
        c.rows.push_back(textRow(L("BillInfo"), p.I));
        c.rows.push_back(textRow(L("BillNumber"), p.T));
        c.rows.push_back(textRow(L("PaymentBankCard"), p.pan));
        c.rows.push_back(amountRow(L("PaymentAmount"), p.amt));
        feeAndCard(c.rows, p);
      },
      [](const Failed& f) {
        return failure("账单号付款失败", {textRow(L("BillInfo"), f.I), textRow(L("BillNumber"), f.T),
                                          amountRow(L("PaymentAmount"), f.amt)});
      });
}

void ReceiptRows::alipayPayment(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.successText = "支付宝付款成功";
        // The target is the transaction number for this kind, on the receipt and on the failure
        // page alike.
        c.rows.push_back(textRow(L("AlipayTransactionNumber"), p.T));
        c.rows.push_back(textRow(L("PaymentBankCard"), p.pan));
        c.rows.push_back(amountRow(L("TransactionAmount"), p.amt));
        feeAndCard(c.rows, p);
      },
      [](const Failed& f) {
        return failure("支付宝付款失败",
                       {textRow(L("AlipayTransactionNumber"), f.T), amountRow(L("TransactionAmount"), f.amt)});
      });
}

void ReceiptRows::gameCard(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.successText = "游戏充值卡购买成功";
        c.rows.push_back(textRow(L("GameCardRecharge"), p.T));
        // The denomination is shown as the display data's own text; no conversion to fen takes
        // place and no unit is added, here or on the failure page.
        c.rows.push_back(textRow(L("CardDenomination"), p.A));
        c.rows.push_back(textRow(L("ReceivePhoneNumber"), p.I));
        cardOrWallet(c.rows, p);
      },
      [](const Failed& f) {
        return failure("游戏充值卡购买失败", {textRow(L("GameCardRecharge"), f.T), textRow(L("CardDenomination"), f.A),
                                              textRow(L("ReceivePhoneNumber"), f.I)});
      });
}

void ReceiptRows::donation(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.successText = "公益捐款交易成功";
        c.rows.push_back(textRow(L("DonorAgencies"), p.T));
        c.rows.push_back(textRow(L("DonorProject"), p.I));
        c.rows.push_back(textRow(L("PaymentBankCard"), p.pan));
        c.rows.push_back(amountRow(L("DonationAmount"), p.amt));
        // There is no fee row for a donation, so the price is added directly instead of through
        // feeAndCard().
        c.rows.push_back(amountRow(L("PayCardAmount"), p.price));
      },
      [](const Failed& f) {
        return failure("公益捐款交易失败", {textRow(L("DonorAgencies"), f.T), textRow(L("DonorProject"), f.I),
                                            amountRow(L("DonationAmount"), f.amt)});
      });
}

void ReceiptRows::mobileRecharge(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.successText = "手机充值成功";
        c.rows.push_back(textRow(L("MobileRechargeNumber"), p.T));
        if (p.wallet) {
          // For a wallet payment the recharge amount is the reply's price, the same number
          // adaptWalletPay() uses as its total. The card branch shows the amount asked for and the
          // price as separate rows.
          c.rows.push_back(amountRow(L("RechargeAmount"), p.price));
          adaptWalletPay(c.rows, p.price, "支付金额", p.data);
        } else {
          c.rows.push_back(textRow(L("PaymentBankCard"), p.pan));
          c.rows.push_back(amountRow(L("RechargeAmount"), p.amt));
          c.rows.push_back(amountRow(L("PayCardAmount"), p.price));
        }
      },
      [](const Failed& f) {
        return failure("手机充值失败", {textRow(L("MobileRechargeNumber"), f.T), amountRow(L("RechargeAmount"), f.amt)});
      });
}

void ReceiptRows::tenpayRecharge(PaymentTraits& traits) {
  accountTopUp(traits, "财付通账户充值成功", "财付通账户", "财付通账户充值失败");
}

void ReceiptRows::accountRecharge(PaymentTraits& traits) {
  accountTopUp(traits, "账户充值成功", "充值账户", "账户充值失败");
}

// Both pages name the purchase by the phone number in the info; the target is not shown.
void ReceiptRows::alipayCode(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.successText = "支付宝充值码交易成功";
        c.rows.push_back(textRow(L("ReceivePhoneNumber"), p.I));
        c.rows.push_back(textRow(L("PaymentBankCard"), p.pan));
        c.rows.push_back(amountRow(L("TransactionAmount"), p.amt));
        feeAndCard(c.rows, p);
      },
      [](const Failed& f) {
        return failure("支付宝充值码交易失败",
                       {textRow(L("ReceivePhoneNumber"), f.I), amountRow(L("TransactionAmount"), f.amt)});
      });
}

void ReceiptRows::transfer(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        // Replaces the common title: it says the transfer was accepted, and the success text below
        // speaks of the transfer itself.
        c.title = "受理成功";
        c.successText = "转账成功";
        c.rows.push_back(textRow("转账借记卡", p.T));
        c.rows.push_back(textRow(L("PaymentDebitCard"), p.pan));
        c.rows.push_back(amountRow(L("TransferAmount"), p.amt));
        feeAndCard(c.rows, p);
      },
      [](const Failed& f) {
        return failure("转账失败", {textRow("转账借记卡", f.T), amountRow(L("TransferAmount"), f.amt)});
      });
}

void ReceiptRows::collection(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.successText = "收账成功";
        // The target is the card that receives the money and the pan the card that pays, as in
        // transfer().
        c.rows.push_back(textRow("收账借记卡", p.T));
        c.rows.push_back(textRow(L("PaymentDebitCard"), p.pan));
        c.rows.push_back(amountRow(L("ReceivableMoneys"), p.amt));
        feeAndCard(c.rows, p);
      },
      [](const Failed& f) {
        return failure("收账失败", {textRow("收账借记卡", f.T), amountRow(L("ReceivableMoneys"), f.amt)});
      });
}

void ReceiptRows::utilityBill(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.successText = "缴费成功";
        // The info names what is paid for and the target holds the number it is paid under; the
        // failure page keeps the same order.
        c.rows.push_back(textRow("缴费项目", p.I));
        c.rows.push_back(textRow("缴费号码", p.T));
        c.rows.push_back(textRow("付款卡号", p.pan));
        c.rows.push_back(amountRow("缴费金额", p.amt));
        feeAndCard(c.rows, p);
      },
      [](const Failed& f) {
        return failure("缴费失败", {textRow("缴费项目", f.I), textRow("缴费号码", f.T), amountRow("缴费金额", f.amt)});
      });
}

void ReceiptRows::loanRepayment(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.successText = "还贷成功";
        c.rows.push_back(textRow("贷款项目", p.I));
        // The target is the loan's card and the pan the card that pays, so the two rows must not
        // trade values.
        c.rows.push_back(textRow("贷款银行卡", p.T));
        c.rows.push_back(textRow("付款借记卡", p.pan));
        c.rows.push_back(amountRow("还贷金额", p.amt));
        feeAndCard(c.rows, p);
      },
      [](const Failed& f) {
        return failure("还贷失败", {textRow("贷款项目", f.I), textRow("贷款银行卡", f.T), amountRow("还贷金额", f.amt)});
      });
}

// The credit card's number is passed in and kept in the closure, as the receipt does not read it
// from the display data. Without a number the row stays, with an empty value.
void ReceiptRows::billInstalment(PaymentTraits& traits, std::optional<std::string> creditCardNumber) {
  setKind(
      traits,
      [card = std::move(creditCardNumber)](ReceiptContent& c, const Paid& p) {
        c.successText = "账单分期办理成功";
        c.rows.push_back(textRow("交易项目", "信用卡账单分期"));
        c.rows.push_back(textRow("信用卡卡号", card.value_or("")));
        // This amount is the reply's price, and instalmentRemark() repeats the same price in its
        // sentence.
        c.rows.push_back(amountRow("还贷金额", p.price));
        c.rows.push_back(textRow("付款借记卡", p.pan));
        c.rows.push_back(instalmentRemark(p));
      },
      [](const Failed&) { return failure("账单分期办理失败", {textRow("交易项目", "信用卡账单分期")}); });
}

// The receipt takes the credit card's number from this argument, while the failure page takes it
// from the display data's target. A caller has to supply both for the two pages to show the same
// card.
void ReceiptRows::instalmentRepayment(PaymentTraits& traits, std::optional<std::string> creditCardNumber) {
  setKind(
      traits,
      [card = std::move(creditCardNumber)](ReceiptContent& c, const Paid& p) {
        c.successText = "信用卡还款成功";
        c.rows.push_back(textRow("交易项目", "信用卡还款"));
        c.rows.push_back(textRow("信用卡卡号", card.value_or("")));
        c.rows.push_back(textRow("付款借记卡", p.pan));
        c.rows.push_back(instalmentRemark(p));
      },
      [](const Failed& f) {
        return failure("信用卡还款失败", {textRow("交易项目", "信用卡还款"), textRow("信用卡卡号", f.T),
                                          amountRow("还款金额", f.amt)});
      });
}

void ReceiptRows::lotteryAccountTopUp(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.successText = "充值成功";
        c.rows.push_back(textRow("付款银行卡", p.pan));
        // The receipt states the reply's price as the recharge amount. The failure page has no
        // reply and states the amount asked for.
        c.rows.push_back(amountRow("充值金额", p.price));
        c.rows.push_back(textRow("交易时间", p.sytm));
      },
      [](const Failed& f) {
        return failure("充值失败", {textRow("交易项目", f.I), textRow("账单号", f.T), amountRow("充值金额", f.amt)});
      });
}

void ReceiptRows::insurance(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.successText = L("Ins_Pay_Succeed");
        c.rows.push_back(textRow(L("TransactionName"), L("Insurance_Financing")));
        // The bill number is the policyId of the reply and not the display data's target, so it is
        // known only after a success.
        c.rows.push_back(textRow(L("Ins_Bill_Number"), p.policyId));
        c.rows.push_back(textRow(L("PaymentBankCard"), p.pan));
        c.rows.push_back(amountRow(L("Ins_Swipe_Amount"), p.price));
        c.rows.push_back(wrapRow(L("PS"), L("Ins_Ps")));
      },
      [](const Failed& f) {
        // Read from a "price" of the display data, not from its usual amount key, and as yuan:
        // "10.00" there is 1000 fen. The reply's field of the same name is in fen.
        return failure("交易失败", {amountRow(L("Ins_Swipe_Amount"), ResultRows::yuanAmountFen(f.data, "price"))});
      });
}

void ReceiptRows::mallOrderPaid(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.successText = "付款成功";
        // Assigned, not added, so a mall receipt starts with the order number and has no reference
        // row.
        c.rows = {textRow("订单号", p.T)};
        if (p.wallet) {
          adaptWalletPay(c.rows, p.price, "支付金额", p.data);
        } else {
          c.rows.push_back(textRow("付款银行卡", p.pan));
          c.rows.push_back(textRow("付款金额", p.A + "元"));
        }
      },
      [](const Failed& f) { return failure("付款失败", {textRow("订单号", f.T), textRow("付款金额", f.A + "元")}); });
}

void ReceiptRows::mallCashOnDelivery(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.successText = "订单提交成功";
        // The rows use the display data alone, with no card or price from the reply, because the
        // money is still to be paid on delivery.
        c.rows = {textRow("订单号", p.T), textRow("待付款金额", withYuanUnit(p.A)), textRow("支付方式", "货到付款")};
      },
      [](const Failed& f) {
        return failure("订单提交失败", {textRow("订单号", f.T), textRow("待付款金额", withYuanUnit(f.A)),
                                        textRow("支付方式", "货到付款")});
      });
}

void ReceiptRows::mallTextedBill(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.title = "短信发送成功";
        c.successText = "短信已发送";
        // Two numbers are shown: the target is the mall order's and the info is that of the bill
        // sent by text message. Neither comes from the reply.
        c.rows = {textRow("订单号", p.T), textRow("诺维萨账单号", p.I), textRow("付款金额", p.A + "元")};
      },
      [](const Failed& f) {
        return failure("短信发送失败",
                       {textRow("订单号", f.T), textRow("诺维萨账单号", f.I), textRow("付款金额", f.A + "元")});
      });
}

void ReceiptRows::memberPoints(PaymentTraits& traits) {
  // The null receipt body leaves a success with the common title, the reference row if there is
  // one, and no success text. The failure page is a fixed text and row.
  setKind(traits, nullptr, [](const Failed&) { return failure("交易失败", {textRow("交易项目", "积分归集")}); });
}

void ReceiptRows::walletRecharge(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.successText = "成功向钱包充值:" + p.A + "元";
        // The assignment drops the common reference row and puts the reference back under this
        // kind's own label. This row is there whether or not the reply has a reference. The last
        // two amounts are the recharge asked for and the price charged to the card.
        c.rows = {textRow("交易流水号", p.sysref), textRow("付款人借记卡", p.pan), amountRow("充值金额", p.amt),
                  amountRow("刷卡金额", p.price)};
      },
      [](const Failed& f) { return failure("钱包充值失败", {amountRow("充值金额", f.amt)}); });
}

void ReceiptRows::collectionIntoOwnCard(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.title = "交易成功";
        c.successText = "交易成功，请等待银行入账";
        c.rows.push_back(textRow(L("PaymentDebitCard"), p.pan));
        c.rows.push_back(amountRow("收款金额", p.amt));
        // The arrival time is a field that only this kind uses, so it is read from the display
        // data directly instead of being part of Paid.
        c.rows.push_back(textRow("到账时间", ResultRows::text(p.data, "NVX_TRANSFER")));
        feeAndCard(c.rows, p);
      },
      [](const Failed& f) {
        return failure("交易失败",
                       {amountRow("收款金额", f.amt), textRow("到账时间", ResultRows::text(f.data, "NVX_TRANSFER"))});
      });
}

void ReceiptRows::payeeTransfer(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.title = "交易成功";
        c.successText = "交易成功，请等待银行入账";
        // The payee's name and bank come from a nested object of the display data, while the card
        // number in the rows below is the target. The failure page reads the same places, so both
        // pages name the same payee.
        const Json& card = objectOf(p.data, "NVX_USERCARD");
        c.rows.push_back(textRow("收款人姓名", ResultRows::text(card, "NVX_USERNAME")));
        c.rows.push_back(textRow("收款银行", ResultRows::payeeBankName(card)));
        c.rows.push_back(textRow("收款银行卡", p.T));
        c.rows.push_back(textRow(L("PaymentDebitCard"), p.pan));
        c.rows.push_back(amountRow(L("TransferAmount"), p.amt));
        feeAndCard(c.rows, p);
      },
      [](const Failed& f) {
        const Json& card = objectOf(f.data, "NVX_USERCARD");
        return failure("交易失败", {textRow("收款人姓名", ResultRows::text(card, "NVX_USERNAME")),
                                    textRow("收款银行", ResultRows::payeeBankName(card)), textRow("收款银行卡", f.T),
                                    amountRow(L("TransferAmount"), f.amt)});
      });
}

namespace {

// The payee's rows of a scanned card: name, bank, card, and the payer's name.
Rows scannedPayeeRows(const Json& data) {
  // Used for the receipt and the failure page, so that the two cannot differ. The payer's name is
  // a field of the display data itself, beside the payee's object and not inside it.
  const Json& payee = objectOf(data, "NVX_SCAN_BANKCARD");
  return {textRow("收款人姓名", ResultRows::text(payee, "NVX_SCAN_NAME")),
          textRow("收款银行", ResultRows::text(payee, "NVX_SCAN_BANK")),
          textRow("收款银行卡", ResultRows::text(payee, "NVX_SCAN_CARD")),
          textRow("付款人姓名", ResultRows::text(data, "NVX_SCAN_PAYNAME"))};
}

// The rows of a scanned merchant's bill: its number, the order, its time, the merchant and the
// order's amount.
Rows scannedBillRows(const Json& data) {
  const Json& bill = objectOf(data, "NVX_SCAN_BILLINFO");
  // An order time that does not fit the pattern is shown as empty, unlike serverTime(), which
  // falls back to the text as sent.
  return {textRow("诺维萨账单号", ResultRows::text(bill, "bn")), textRow("订单号码", ResultRows::text(bill, "oid")),
          textRow("订购时间", text::formatDateWithSrc(ResultRows::text(bill, "ot"), "yyyyMMddHHmmss", "yyyy-MM-dd HH:mm")
                                  .value_or("")),
          textRow("商户名称", ResultRows::text(bill, "mn")),
          amountRow("订单金额", ReceiptRows::replyAmountFen(bill, "am"))};
}

}  // namespace

void ReceiptRows::scannedPayee(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.title = "交易成功";
        c.successText = "付款成功";
        // Added after the common start, so the reference row stays on top. The rows can be moved
        // out because the list is a temporary that lives only for this loop.
        for (auto& row : scannedPayeeRows(p.data)) c.rows.push_back(std::move(row));
        c.rows.push_back(amountRow(L("TransferAmount"), p.amt));
        feeAndCard(c.rows, p);
      },
      [](const Failed& f) {
        Rows rows = scannedPayeeRows(f.data);
        // The shared payee rows end without an amount, so each page adds the transfer amount
        // itself; the fee and the price follow only on the receipt.
        rows.push_back(amountRow(L("TransferAmount"), f.amt));
        return failure("付款失败", std::move(rows));
      });
}

void ReceiptRows::scannedBill(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.title = "交易成功";
        c.successText = "付款成功";
        // These rows end with the order's own amount from the bill; the last row below is the
        // price the card was charged, which may be another number.
        for (auto& row : scannedBillRows(p.data)) c.rows.push_back(std::move(row));
        c.rows.push_back(textRow(L("PaymentDebitCard"), p.pan));
        c.rows.push_back(amountRow(L("PayCardAmount"), p.price));
      },
      [](const Failed& f) { return failure("付款失败", scannedBillRows(f.data)); });
}

void ReceiptRows::remittance(PaymentTraits& traits) {
  setKind(
      traits,
      [](ReceiptContent& c, const Paid& p) {
        c.successText = "汇款成功";
        // Three amounts in a row: the sum to remit from the display data, then the fee and the
        // total paid from the reply. No card row is shown, and the failure page knows only the
        // first of the three.
        c.rows.push_back(amountRow("汇款金额", p.amt));
        c.rows.push_back(amountRow(L("Fee"), p.fee));
        c.rows.push_back(amountRow("支付金额", p.price));
      },
      [](const Failed& f) { return failure("汇款失败", {amountRow("汇款金额", f.amt)}); });
}

}  // namespace nvx
