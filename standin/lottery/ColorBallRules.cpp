#include "standin/lottery/ColorBallRules.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"
#include "standin/lottery/LotteryIdRules.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

namespace {

constexpr std::string_view kColorBallId = "001";
constexpr int64_t kColorBallBetYuan = 2;
constexpr int64_t kColorBallOrderCeilingYuan = 20000;
// The payment fields the client hands over with every order, in their order.
constexpr std::string_view kColorBallPaymentKeys[] = {"busid", "termid", "pinkey", "amount", "type",  "series",
                                                      "tdtm",  "pan",    "pan2",   "giftno", "famount", "mac",
                                                      "rnd",   "ver",    "custid", "custlev"};

std::vector<std::string> splitColorBall(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

std::optional<int64_t> colorBallNumber(std::string_view text) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Two-digit numbers of 1 to highest, strictly ascending; their count, or nothing.
std::optional<int64_t> colorBallBalls(std::string_view text, int highest) {
  int last = 0;
  int64_t count = 0;
  for (const auto& ball : splitColorBall(text, ',')) {
    auto n = ball.size() == 2 ? colorBallNumber(ball) : std::nullopt;
    if (!n || *n <= last || *n > highest) return std::nullopt;
    last = static_cast<int>(*n);
    ++count;
  }
  return count;
}

int64_t colorBallCombinations(int64_t k, int64_t n) {
  if (k > n) return 0;
  int64_t out = 1;
  for (int64_t i = 1; i <= k; ++i) out = out * (n - k + i) / i;
  return out;
}

// The bets' count, or why the text is not a list of double-colour ball bets.
std::optional<int64_t> colorBallBetCount(std::string_view bets, std::string& why) {
  int64_t total = 0;
  for (const auto& part : splitColorBall(bets, 'a')) {
    const auto hash = part.find('#');
    const auto fields = splitColorBall(hash == std::string::npos ? std::string() : part.substr(hash + 1), '-');
    if (hash == std::string::npos || fields.size() != 3) {
      why = "bet \"" + part + "\" is not red#blue-type-count";
      return std::nullopt;
    }
    auto red = colorBallBalls(std::string_view(part).substr(0, hash), 33);
    auto blue = colorBallBalls(fields[0], 16);
    if (!red || !blue || *red < 6 || *blue < 1) {
      why = "bet \"" + part + "\" has wrong balls";
      return std::nullopt;
    }
    const bool single = *red == 6 && *blue == 1;
    if (fields[1] != (single ? "01" : "02")) {
      why = "bet \"" + part + "\" has the wrong type";
      return std::nullopt;
    }
    const int64_t count = colorBallCombinations(6, *red) * *blue;
    if (colorBallNumber(fields[2]) != count) {
      why = "bet \"" + part + "\" counts " + fields[2] + ", not " + std::to_string(count);
      return std::nullopt;
    }
    total += count;
  }
  return total;
}

std::string colorBallPeriodOf(const LotteryStandin::Script& script) {
  for (const auto& game : script.hallGames) {
    if (game.id == kColorBallId) return game.period;
  }
  return {};
}

// Why the order cannot be taken; empty when it can. Fills the record's payment part.
std::string judgeColorBallOrder(const LotteryStandin::Message& m, const LotteryStandin::Script& script,
                                LotteryStandin::BetOrder& order) {
  // uid, game, play, bets, total, stop after win, chase, multiple, period, payment.
  if (m.fields.size() != 10) return "the order's fields are wrong";
  if (m.fields[0] != script.account.secondUid) return "unknown lottery user";
  if (m.fields[2] != "01") return "unknown play " + m.fields[2];
  std::string why;
  auto count = colorBallBetCount(m.fields[3], why);
  if (!count) return why;
  auto multiple = colorBallNumber(m.fields[7]);
  auto chase = colorBallNumber(m.fields[6]);
  if (!multiple || *multiple < 1 || *multiple > 999 || !chase) return "bad multiple or chase";
  if (m.fields[5] != "0" && m.fields[5] != "1") return "bad stop-after-win";
  const int64_t total = *count * *multiple * (*chase + 1) * kColorBallBetYuan;
  if (colorBallNumber(m.fields[4]) != total) return "the total is not " + std::to_string(total);
  if (total > kColorBallOrderCeilingYuan) return "the total is above the ceiling";
  if (m.fields[8].empty() || m.fields[8] != colorBallPeriodOf(script)) return "not the current period";

  auto payment = platform::json::parse(m.fields[9]);
  if (!payment || !payment->is_object()) return "the payment is not a JSON object";
  std::vector<HttpStandin::Field> fields;
  for (auto key : kColorBallPaymentKeys) {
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
  order.series = field("series");
  char amount[24];
  std::snprintf(amount, sizeof amount, "%012lld", static_cast<long long>(total * 100));
  if (field("amount") != amount) return "the payment's amount is not the order's";
  if (field("busid") != "17K") return "the payment is not a lottery payment";
  const std::string key = script.terminalMacKey ? script.terminalMacKey(field("termid")) : std::string();
  if (!key.empty()) {
    const std::string mac = MainApiStandin::retailMac(MainApiStandin::macInputOf(fields, true), key);
    if (field("mac").size() != 8 || field("mac") != mac.substr(0, 8)) return "the payment's MAC is wrong";
  }
  if (!script.betOrderBook || !script.betOrderBook->firstUseOfSeries(order.series)) return "the series was used before";
  return {};
}

std::string answerColorBallOrder(const LotteryStandin::Message& m, const LotteryStandin::Script& script) {
  LotteryStandin::BetOrder order;
  order.lotteryId = std::string(kColorBallId);
  order.uid = m.fields.empty() ? std::string() : m.fields[0];
  if (m.fields.size() == 10) {
    order.bets = m.fields[3];
    order.totalYuan = m.fields[4];
    order.period = m.fields[8];
  }
  const std::string why = judgeColorBallOrder(m, script, order);
  order.verdict = why.empty() ? "ok" : why;
  order.result = why.empty() ? script.colorBallOrderResult : 0;
  const int result = order.result;
  if (script.betOrderBook) script.betOrderBook->record(std::move(order));
  return be(2524, 2) + s1(why.empty() ? "投注成功" : why) + be(static_cast<uint64_t>(result), 1);
}

}  // namespace

void registerColorBallRules() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto& rules = LotteryIdRules::shared();
    rules.periods[std::string(kColorBallId)] = [](const LotteryStandin::Message&, const LotteryStandin::Script& s) {
      return be(2336, 2) + s1(s.colorBallChaseText);
    };
    rules.betOrders[std::string(kColorBallId)] = answerColorBallOrder;
  });
}

}  // namespace standin::lottery
