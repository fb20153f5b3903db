#include "standin/lottery/ColorBallRules.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/lottery/LotteryIdRules.h"
#include "standin/lottery/LotteryOrderPayment.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

namespace {

constexpr std::string_view kColorBallId = "001";
constexpr int64_t kColorBallOrderCeilingYuan = 20000;

// Two-digit numbers of 1 to highest, strictly ascending; their count, or nothing.
std::optional<int64_t> colorBallBalls(std::string_view text, int highest) {
  int last = 0;
  int64_t count = 0;
  for (const auto& ball : lotteryOrderParts(text, ',')) {
    auto n = ball.size() == 2 ? lotteryOrderNumber(ball) : std::nullopt;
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

// The bets' count, or why the text is not a list of the game's bets.
std::optional<int64_t> colorBallBetCount(const TwoZoneOrderRules& game, std::string_view bets, std::string& why) {
  int64_t total = 0;
  for (const auto& part : lotteryOrderParts(bets, 'a')) {
    const auto hash = part.find('#');
    const auto fields = lotteryOrderParts(hash == std::string::npos ? std::string() : part.substr(hash + 1), '-');
    if (hash == std::string::npos || fields.size() != 3) {
      why = "bet \"" + part + "\" is not red#blue-type-count";
      return std::nullopt;
    }
    auto red = colorBallBalls(std::string_view(part).substr(0, hash), game.frontHighest);
    auto blue = colorBallBalls(fields[0], game.backHighest);
    if (!red || !blue || *red < game.minFront || *blue < game.minBack) {
      why = "bet \"" + part + "\" has wrong balls";
      return std::nullopt;
    }
    const bool single = *red == game.minFront && *blue == game.minBack;
    if (fields[1] != (single ? "01" : "02")) {
      why = "bet \"" + part + "\" has the wrong type";
      return std::nullopt;
    }
    const int64_t count = colorBallCombinations(game.minFront, *red) * colorBallCombinations(game.minBack, *blue);
    if (lotteryOrderNumber(fields[2]) != count) {
      why = "bet \"" + part + "\" counts " + fields[2] + ", not " + std::to_string(count);
      return std::nullopt;
    }
    total += count;
  }
  return total;
}

std::string colorBallPeriodOf(std::string_view lotteryId, const LotteryStandin::Script& script) {
  for (const auto& game : script.hallGames) {
    if (game.id == lotteryId) return game.period;
  }
  return {};
}

// Why the order cannot be taken; empty when it can. Fills the record's payment part.
std::string judgeColorBallOrder(const TwoZoneOrderRules& game, const LotteryStandin::Message& m,
                                const LotteryStandin::Script& script, LotteryStandin::BetOrder& order) {
  // uid, game, play, bets, total, stop after win, chase, multiple, period, payment.
  if (m.fields.size() != 10) return "the order's fields are wrong";
  if (m.fields[0] != script.account.secondUid) return "unknown lottery user";
  const auto play = game.yuanByPlay.find(m.fields[2]);
  if (play == game.yuanByPlay.end()) return "unknown play " + m.fields[2];
  std::string why;
  auto count = colorBallBetCount(game, m.fields[3], why);
  if (!count) return why;
  auto multiple = lotteryOrderNumber(m.fields[7]);
  auto chase = lotteryOrderNumber(m.fields[6]);
  // A chase beyond 10,000 periods is above the ceiling with any bet (and would not stay in 64 bits).
  if (!multiple || *multiple < 1 || *multiple > 999 || !chase || *chase > 10000) return "bad multiple or chase";
  // The periods the game's 1336 offers to chase.
  if (game.chaseText && *chase > lotteryOrderNumber(game.chaseText(script)).value_or(0)) {
    return "more periods chased than can be";
  }
  if (m.fields[5] != "0" && m.fields[5] != "1") return "bad stop-after-win";
  const int64_t total = *count * *multiple * (*chase + 1) * play->second;
  if (lotteryOrderNumber(m.fields[4]) != total) return "the total is not " + std::to_string(total);
  if (total > kColorBallOrderCeilingYuan) return "the total is above the ceiling";
  if (m.fields[8].empty() || m.fields[8] != colorBallPeriodOf(game.lotteryId, script)) return "not the current period";

  return judgeLotteryOrderPayment(m.fields[9], total, script, order);
}

}  // namespace

std::string answerTwoZoneOrder(const TwoZoneOrderRules& game, const LotteryStandin::Message& m,
                               const LotteryStandin::Script& script) {
  return answerJudgedLotteryOrder(m, script, game.lotteryId, game.result ? game.result(script) : 1,
                                  [&](LotteryStandin::BetOrder& order) { return judgeColorBallOrder(game, m, script, order); });
}

void registerColorBallRules() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto& rules = LotteryIdRules::shared();
    rules.periods[std::string(kColorBallId)] = [](const LotteryStandin::Message&, const LotteryStandin::Script& s) {
      return be(2336, 2) + s1(s.colorBallChaseText);
    };
    TwoZoneOrderRules game;
    game.lotteryId = std::string(kColorBallId);
    game.chaseText = [](const LotteryStandin::Script& s) { return s.colorBallChaseText; };
    game.result = [](const LotteryStandin::Script& s) { return s.colorBallOrderResult; };
    rules.betOrders[game.lotteryId] = [game](const LotteryStandin::Message& m, const LotteryStandin::Script& s) {
      return answerTwoZoneOrder(game, m, s);
    };
  });
}

}  // namespace standin::lottery
