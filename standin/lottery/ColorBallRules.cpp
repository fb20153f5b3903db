#include "standin/lottery/ColorBallRules.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/lottery/LotteryIdRules.h"
#include "standin/lottery/LotteryOrderJudge.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

namespace {

constexpr std::string_view kColorBallId = "001";

// Two-digit numbers of 1 to highest, strictly ascending; their count, or nothing.
std::optional<int64_t> colorBallBalls(std::string_view text, int highest) {
  int last = 0;
  int64_t count = 0;
  for (const auto& ball : splitLotteryText(text, ',')) {
    auto n = ball.size() == 2 ? lotteryDecimal(ball) : std::nullopt;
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
std::optional<int64_t> colorBallBetCount(const std::string& play, const std::string& bets, std::string& why) {
  if (play != "01") {
    why = "unknown play " + play;
    return std::nullopt;
  }
  int64_t total = 0;
  for (const auto& part : splitLotteryText(bets, 'a')) {
    const auto hash = part.find('#');
    const auto fields = splitLotteryText(hash == std::string::npos ? std::string() : part.substr(hash + 1), '-');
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
    if (lotteryDecimal(fields[2]) != count) {
      why = "bet \"" + part + "\" counts " + fields[2] + ", not " + std::to_string(count);
      return std::nullopt;
    }
    total += count;
  }
  return total;
}

std::string answerColorBallOrder(const LotteryStandin::Message& m, const LotteryStandin::Script& script) {
  return answerLotteryOrder(m, script,
                            {.lotteryId = kColorBallId, .countBets = colorBallBetCount, .mostChase = std::nullopt,
                             .betYuan = 2, .ceilingYuan = 20000, .acceptedResult = script.colorBallOrderResult});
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
