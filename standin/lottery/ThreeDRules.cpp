#include "standin/lottery/ThreeDRules.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "standin/lottery/LotteryIdRules.h"
#include "standin/lottery/LotteryOrderJudge.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

namespace {

constexpr std::string_view kThreeDId = "002";
constexpr std::string_view kPickThreeId = "108";

enum class ThreeDPlay { Direct, GroupThree, GroupSix };

// The play of an order's code in the game: 3D 01/02/03, pick-3 01/03/04.
std::optional<ThreeDPlay> threeDPlayOfCode(std::string_view game, std::string_view code) {
  if (code == "01") return ThreeDPlay::Direct;
  if (code == (game == kPickThreeId ? "03" : "02")) return ThreeDPlay::GroupThree;
  if (code == (game == kPickThreeId ? "04" : "03")) return ThreeDPlay::GroupSix;
  return std::nullopt;
}

// Single digits, strictly ascending; their count, or nothing.
std::optional<int64_t> threeDDigits(std::string_view text) {
  int last = -1;
  int64_t count = 0;
  for (const auto& digit : splitLotteryText(text, ',')) {
    if (digit.size() != 1 || digit[0] < '0' || digit[0] > '9' || digit[0] - '0' <= last) return std::nullopt;
    last = digit[0] - '0';
    ++count;
  }
  return count;
}

// The bets of one row's numbers in the play, or nothing when they are not the play's.
std::optional<int64_t> threeDRowBets(ThreeDPlay play, std::string_view numbers) {
  if (play == ThreeDPlay::Direct) {
    const auto places = splitLotteryText(numbers, '#');
    if (places.size() != 3) return std::nullopt;
    int64_t bets = 1;
    for (const auto& place : places) {
      auto n = threeDDigits(place);
      if (!n) return std::nullopt;
      bets *= *n;
    }
    return bets;
  }
  auto n = threeDDigits(numbers);
  const int64_t fewest = play == ThreeDPlay::GroupThree ? 2 : 3;
  if (!n || *n < fewest || *n > 9) return std::nullopt;
  return play == ThreeDPlay::GroupThree ? *n * (*n - 1) : *n * (*n - 1) * (*n - 2) / 6;
}

std::optional<int64_t> threeDBetCount(std::string_view game, const std::string& code, const std::string& bets,
                                      std::string& why) {
  auto play = threeDPlayOfCode(game, code);
  if (!play) {
    why = "unknown play " + code;
    return std::nullopt;
  }
  int64_t total = 0;
  for (const auto& row : splitLotteryText(bets, 'a')) {
    const auto fields = splitLotteryText(row, '-');
    auto count = fields.size() == 3 ? threeDRowBets(*play, fields[0]) : std::nullopt;
    if (!count) {
      why = "bet \"" + row + "\" is not a row of play " + code;
      return std::nullopt;
    }
    const bool single = *count == 1;
    if (fields[1] != (single ? "01" : "02")) {
      why = "bet \"" + row + "\" has the wrong type";
      return std::nullopt;
    }
    if (lotteryDecimal(fields[2]) != *count) {
      why = "bet \"" + row + "\" counts " + fields[2] + ", not " + std::to_string(*count);
      return std::nullopt;
    }
    total += *count;
  }
  return total;
}

std::string answerThreeDOrder(std::string_view game, const LotteryStandin::Message& m, const LotteryStandin::Script& script) {
  LotteryOrderRules rules;
  rules.lotteryId = game;
  rules.countBets = [game](const std::string& code, const std::string& bets, std::string& why) {
    return threeDBetCount(game, code, bets, why);
  };
  rules.mostChase = lotteryDecimal(script.threeDChaseText).value_or(0);
  rules.acceptedResult = script.threeDOrderResult;
  return answerLotteryOrder(m, script, rules);
}

}  // namespace

void registerThreeDRules() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto& rules = LotteryIdRules::shared();
    for (std::string_view game : {kThreeDId, kPickThreeId}) {
      rules.periods[std::string(game)] = [](const LotteryStandin::Message&, const LotteryStandin::Script& s) {
        return be(2336, 2) + s1(s.threeDChaseText);
      };
      rules.betOrders[std::string(game)] = [game](const LotteryStandin::Message& m, const LotteryStandin::Script& s) {
        return answerThreeDOrder(game, m, s);
      };
    }
  });
}

}  // namespace standin::lottery
