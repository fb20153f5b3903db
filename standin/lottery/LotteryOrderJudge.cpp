/*
 * Judges a bet order of any game against the game's rules and its payment, records it in the
 * script's book and builds the 2524 answer. The order's fields are copied out first, then checked
 * one after another, the payment last. A check answers with a text saying why the order fails, and
 * an empty text means it passed; the first failure ends the judging. That text becomes the verdict
 * in the book and the message in the reply, so refused orders are recorded as well.
 */
#include "standin/lottery/LotteryOrderJudge.h"

#include <cstdio>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

namespace {

// The payment fields the client hands over with every order, in their order.
constexpr std::string_view kOrderPaymentKeys[] = {"busid", "termid", "pinkey", "amount", "type",  "series",
                                                  "tdtm",  "pan",    "pan2",   "giftno", "famount", "mac",
                                                  "rnd",   "ver",    "custid", "custlev"};

// Gives the reason the payment fails, or an empty text. The keys are read in the order of
// kOrderPaymentKeys and reach macInputOf in that order, so reordering the table changes what the
// MAC is computed from.
std::string judgeOrderPayment(const std::string& json, int64_t totalYuan, const LotteryStandin::Script& script,
                              LotteryStandin::BetOrder& order) {
  auto payment = platform::json::parse(json);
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
  // Set before the amount, busid and MAC checks, so an order refused by one of them is still
  // recorded with its series.
  order.series = field("series");
  char amount[24];
  // The amount is compared as text, in fen and padded to twelve digits: 60 yuan must read
  // "000000006000", and "6000" is refused.
  std::snprintf(amount, sizeof amount, "%012lld", static_cast<long long>(totalYuan * 100));
  if (field("amount") != amount) return "the payment's amount is not the order's";
  if (field("busid") != "17K") return "the payment is not a lottery payment";
  const std::string key = script.terminalMacKey ? script.terminalMacKey(field("termid")) : std::string();
  // The MAC is compared only when the script yields a key for the terminal. It must be exactly
  // eight characters, the first eight of the computed one.
  if (!key.empty()) {
    const std::string mac = MainApiStandin::retailMac(MainApiStandin::macInputOf(fields, true), key);
    if (field("mac").size() != 8 || field("mac") != mac.substr(0, 8)) return "the payment's MAC is wrong";
  }
  // Asked last, so an order that fails an earlier check never presents its series to the book.
  // Without a book no payment passes.
  if (!script.betOrderBook || !script.betOrderBook->firstUseOfSeries(order.series)) return "the series was used before";
  return {};
}

// Why the order cannot be taken; empty when it can.
std::string judgeLotteryOrder(const LotteryStandin::Message& m, const LotteryStandin::Script& script,
                              const LotteryOrderRules& rules, LotteryStandin::BetOrder& order) {
  // Must stay first: the checks below index the fields up to 9.
  if (m.fields.size() != 10) return "the order's fields are wrong";
  if (m.fields[0] != script.account.secondUid) return "unknown lottery user";
  std::string why;
  auto count = rules.countBets(m.fields[2], m.fields[3], why);
  if (!count) return why;
  auto multiple = lotteryDecimal(m.fields[7]);
  auto chase = lotteryDecimal(m.fields[6]);
  if (!multiple || *multiple < 1 || *multiple > 999 || !chase) return "bad multiple or chase";
  if (rules.mostChase && *chase > *rules.mostChase) return "more periods chased than can be";
  if (m.fields[5] != "0" && m.fields[5] != "1") return "bad stop-after-win";
  // The current period counts besides the chased ones. With 3 bets, multiple 2, chase 4 and 2 yuan
  // a bet the total is 3 * 2 * 5 * 2 = 60.
  const int64_t total = *count * *multiple * (*chase + 1) * rules.betYuan;
  // A total that is not a number reads as nullopt, which differs from every number, so it is
  // refused here too.
  if (lotteryDecimal(m.fields[4]) != total) return "the total is not " + std::to_string(total);
  if (total > rules.ceilingYuan) return "the total is above the ceiling";
  // The empty test matters: lotteryPeriodOf gives an empty text for a game the hall lacks, which
  // an empty field would otherwise match.
  if (m.fields[8].empty() || m.fields[8] != lotteryPeriodOf(script, rules.lotteryId)) return "not the current period";
  return judgeOrderPayment(m.fields[9], total, script, order);
}

}  // namespace

std::vector<std::string> splitLotteryText(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    // An empty part is kept, so "1,,2" gives three parts and the result always has at least one.
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

std::optional<int64_t> lotteryDecimal(std::string_view text) {
  // Twelve digits stay far below the int64_t limit, so the loop cannot overflow. Leading zeros are
  // accepted: "007" is 7.
  if (text.empty() || text.size() > 12) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string lotteryPeriodOf(const LotteryStandin::Script& script, std::string_view lotteryId) {
  for (const auto& game : script.hallGames) {
    if (game.id == lotteryId) return game.period;
  }
  return {};
}

std::string answerLotteryOrder(const LotteryStandin::Message& m, const LotteryStandin::Script& script,
                               const LotteryOrderRules& rules) {
  LotteryStandin::BetOrder order;
  order.lotteryId = std::string(rules.lotteryId);
  order.uid = m.fields.empty() ? std::string() : m.fields[0];
  // An order with another number of fields is recorded too, but with only its game, uid, verdict
  // and result.
  if (m.fields.size() == 10) {
    order.play = m.fields[2];
    order.bets = m.fields[3];
    order.totalYuan = m.fields[4];
    order.period = m.fields[8];
  }
  const std::string why = judgeLotteryOrder(m, script, rules, order);
  order.verdict = why.empty() ? "ok" : why;
  order.result = why.empty() ? rules.acceptedResult : 0;
  // Kept aside because the order is moved into the book before the reply is built.
  const int result = order.result;
  if (script.betOrderBook) script.betOrderBook->record(std::move(order));
  return be(2524, 2) + s1(why.empty() ? "投注成功" : why) + be(static_cast<uint64_t>(result), 1);
}

}  // namespace standin::lottery
