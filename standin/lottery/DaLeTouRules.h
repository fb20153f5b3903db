// The super lotto ("113") as the lottery server answers it: its chaseable periods (1336) and its
// bet orders (1524): front numbers 01-35 (at least 5), back numbers 01-12 (at least 2), a bet of
// 2 yuan on the play "01" or 3 yuan on the play "02" (the additional bet).
#pragma once

namespace standin::lottery {

// Adds the game's rules to LotteryIdRules (once per process; later calls do nothing).
void registerDaLeTouRules();

}  // namespace standin::lottery
