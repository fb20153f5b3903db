// The double-colour ball ("001") as the lottery server answers it: its chaseable periods (1336)
// and its bet orders (1524), which the server checks as a real one would before it takes them.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "standin/LotteryStandin.h"

namespace standin::lottery {

// How the server judges the orders of a game of two zones of numbers (the double-colour ball's
// red and blue, the super lotto's front and back): each zone's numbers two digits, ascending,
// within the zone and at least its minimum; each bet's type ("01" for exactly the minimums, else
// "02") and count C(f, minFront) x C(b, minBack); the play with its price of a bet; the chase
// within the periods offered; the total, the ceiling, the current period and the payment.
struct TwoZoneOrderRules {
  std::string lotteryId;
  int frontHighest = 33;
  int backHighest = 16;
  int minFront = 6;
  int minBack = 1;
  std::map<std::string, int64_t, std::less<>> yuanByPlay{{"01", 2}};
  // The count of periods the game's 1336 offers to chase: no order chases more.
  std::function<std::string(const LotteryStandin::Script&)> chaseText;
  // The result byte of an order that passes every check (1 when unset).
  std::function<int(const LotteryStandin::Script&)> result;
};

// Judges, records and answers a 1524 of the game; the reply says why an order was refused.
std::string answerTwoZoneOrder(const TwoZoneOrderRules& game, const LotteryStandin::Message& m,
                               const LotteryStandin::Script& script);

// Adds the game's rules to LotteryIdRules (once per process; later calls do nothing).
void registerColorBallRules();

}  // namespace standin::lottery
