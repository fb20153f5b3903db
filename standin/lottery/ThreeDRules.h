// 3D ("002") and pick-3 ("108") as the lottery server answers them: their chaseable periods (1336)
// and their bet orders (1524), which it checks as a real server would before it takes them: each
// row's digits read for the order's play, its type and bets recomputed.
#pragma once

namespace standin::lottery {

// Adds the two games' rules to LotteryIdRules (once per process; later calls do nothing).
void registerThreeDRules();

}  // namespace standin::lottery
