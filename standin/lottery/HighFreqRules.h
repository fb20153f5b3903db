// The high-frequency game ("006") as the lottery server answers its bet orders (1524): each
// entry read for the order's play, its kind and bets recomputed, the total recomputed, and the
// order's period the game's current one.
#pragma once

namespace standin::lottery {

// Adds the game's rule to LotteryIdRules (once per process; later calls do nothing).
void registerHighFreqRules();

}  // namespace standin::lottery
