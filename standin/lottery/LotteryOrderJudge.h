// What the lottery server checks the same way in every game's bet order (1524): the order's ten
// fields (uid, game, play, bets, total, stop after win, chase, multiple, period, payment), the
// lottery user it issued, the multiple, the chase, the total against the bets and the ceiling, the
// current period, and the wallet payment (its sixteen keys, the amount, the lottery busid, the MAC
// under the terminal's key, a series used once). A game's rule says only how its plays and bets
// read; the judge records every order it reads and answers 2524.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/LotteryStandin.h"

namespace standin::lottery {

// The parts of text between separators (one empty part for an empty text).
std::vector<std::string> splitLotteryText(std::string_view text, char separator);
// A decimal of 1 to 12 digits, nothing else.
std::optional<int64_t> lotteryDecimal(std::string_view text);
// The current period of the game in the hall's reply; empty when the hall has none.
std::string lotteryPeriodOf(const LotteryStandin::Script& script, std::string_view lotteryId);

struct LotteryOrderRules {
  std::string_view lotteryId;
  // The bets' count for the play code, or nothing with why filled in.
  std::function<std::optional<int64_t>(const std::string& play, const std::string& bets, std::string& why)> countBets;
  // The most periods an order may chase; nothing: no limit besides the ceiling.
  std::optional<int64_t> mostChase;
  int64_t betYuan = 2;
  int64_t ceilingYuan = 20000;
  // The result byte of an order that passes every check.
  int acceptedResult = 1;
};

// Judges, records and answers the order m as the rules say.
std::string answerLotteryOrder(const LotteryStandin::Message& m, const LotteryStandin::Script& script,
                               const LotteryOrderRules& rules);

}  // namespace standin::lottery
