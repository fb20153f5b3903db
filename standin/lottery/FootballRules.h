// The football pool ("200") as the lottery server answers its bet orders (1524): it reads the
// bets text (the matches with their outcomes and bankers, the pass types, the count), counts the
// bets again by listing every combination, and checks the total, the multiple, that nothing is
// chased or stopped, the period (the last match's day) and the payment before it takes the order.
#pragma once

namespace standin::lottery {

// Adds the pool's rules to LotteryIdRules (once per process; later calls do nothing).
void registerFootballRules();

}  // namespace standin::lottery
