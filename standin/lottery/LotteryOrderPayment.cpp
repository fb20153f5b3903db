/*
 * Checks the wallet payment of a bet order and carries an order judged by a game's own callback
 * through to its answer. answerJudgedLotteryOrder copies the fields into a BetOrder, lets the
 * callback judge it, adds a chase plan if an accepted order chases periods, records the order and
 * replies with 2524. The payment check is a separate function that a callback can call with the
 * total it has worked out; it fills in the series and hands the checked fields to
 * takeOrderPayment. An empty text means success throughout.
 */
#include "standin/lottery/LotteryOrderPayment.h"

#include <cstdio>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"
#include "standin/lottery/LotteryChaseRoutes.h"
#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

namespace {

// The payment fields the client hands over with every order, in their order.
constexpr std::string_view kOrderPaymentKeys[] = {"busid", "termid", "pinkey", "amount", "type",  "series",
                                                  "tdtm",  "pan",    "pan2",   "giftno", "famount", "mac",
                                                  "rnd",   "ver",    "custid", "custlev"};

}  // namespace

std::optional<int64_t> lotteryOrderNumber(std::string_view text) {
  // The length limit keeps the value below 10^12, so int64_t cannot overflow. A sign, a space or a
  // decimal point gives nullopt, while leading zeros pass: "05" is 5.
  if (text.empty() || text.size() > 12) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::vector<std::string> lotteryOrderParts(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    // Neighbouring separators give an empty part, and the last part is added even when empty, so
    // callers may use front() without a test.
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// The checks run from the payment's form to its content, and the first failure is the answer.
// totalYuan has to come from the caller's own count of the bets, as nothing here compares it with
// the order's total field.
std::string judgeLotteryOrderPayment(std::string_view paymentJson, int64_t totalYuan,
                                     const LotteryStandin::Script& script, LotteryStandin::BetOrder& order) {
  auto payment = platform::json::parse(std::string(paymentJson));
  if (!payment || !payment->is_object()) return "the payment is not a JSON object";
  std::vector<HttpStandin::Field> fields;
  for (auto key : kOrderPaymentKeys) {
    auto value = platform::json::textOnly(*payment, key);
    if (!value) return "the payment lacks " + std::string(key);
    fields.emplace_back(std::string(key), *value);
  }
  auto field = [&](std::string_view key) {
    for (const auto& [k, v] : fields) {
      if (k == key) return v;
    }
    return std::string();
  };
  // Stored before the later checks so that the caller's record of a refused order shows the series
  // as well.
  order.series = field("series");
  char amount[24];
  // Fen as twelve digits with leading zeros: 20 yuan gives "000000002000". The payment's text must
  // equal this exactly.
  std::snprintf(amount, sizeof amount, "%012lld", static_cast<long long>(totalYuan * 100));
  if (field("amount") != amount) return "the payment's amount is not the order's";
  if (field("busid") != "17K") return "the payment is not a lottery payment";
  const std::string key = script.terminalMacKey ? script.terminalMacKey(field("termid")) : std::string();
  // An empty key, from a script without terminalMacKey or from the callback itself, leaves the MAC
  // uncompared.
  if (!key.empty()) {
    const std::string mac = MainApiStandin::retailMac(MainApiStandin::macInputOf(fields, true), key);
    if (field("mac").size() != 8 || field("mac") != mac.substr(0, 8)) return "the payment's MAC is wrong";
  }
  // Comes after the checks of content, so a payment with a wrong amount or MAC does not reach the
  // book's series check. A script without a book refuses here.
  if (!script.betOrderBook || !script.betOrderBook->firstUseOfSeries(order.series)) return "the series was used before";
  // The last word is takeOrderPayment's: it gets the total in fen, and the text it returns becomes
  // this function's answer.
  return takeOrderPayment(fields, totalYuan * 100, script, order);
}

std::string answerJudgedLotteryOrder(const LotteryStandin::Message& m, const LotteryStandin::Script& script,
                                     std::string_view lotteryId, int acceptedResult,
                                     const std::function<std::string(LotteryStandin::BetOrder&)>& judge) {
  LotteryStandin::BetOrder order;
  order.lotteryId = std::string(lotteryId);
  order.uid = m.fields.empty() ? std::string() : m.fields[0];
  order.timeMs = lotteryNowMs(script);
  // With another number of fields these stay unset, yet judge is still called, so the callback
  // must check the count before it indexes the message.
  if (m.fields.size() == 10) {
    order.play = m.fields[2];
    order.bets = m.fields[3];
    order.totalYuan = m.fields[4];
    order.chase = m.fields[6];
    order.multiple = m.fields[7];
    order.period = m.fields[8];
  }
  const std::string why = judge(order);
  order.verdict = why.empty() ? "ok" : why;
  order.result = why.empty() ? acceptedResult : 0;
  const int result = order.result;
  // An order that chases later periods makes its chase plan.
  if (const auto chase = lotteryOrderNumber(order.chase); why.empty() && chase && *chase > 0 && script.chaseBook) {
    // The chased periods plus the current one: a chase of 4 passes 5. This must come before the
    // record below, which moves the order away.
    script.chaseBook->addPlanOf(order, *chase + 1);
  }
  if (script.betOrderBook) script.betOrderBook->record(std::move(order));
  return be(2524, 2) + s1(why.empty() ? "投注成功" : why) + be(static_cast<uint64_t>(result), 1);
}

}  // namespace standin::lottery
