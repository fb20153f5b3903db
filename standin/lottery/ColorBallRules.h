// The double-colour ball ("001") as the lottery server answers it: its chaseable periods (1336)
// and its bet orders (1524), which the server checks as a real one would before it takes them.
#pragma once

namespace standin::lottery {

// Adds the game's rules to LotteryIdRules (once per process; later calls do nothing).
void registerColorBallRules();

}  // namespace standin::lottery
