// The lottery core's screens named as text, and its side of what the host asks of it
// (LotteryEntry): the host's session copied in, a tab of the root chosen, an opened lottery
// address handled, the account marked for a refresh, a bet order left in doubt by the last run
// shown at start. The client calls registerScreens() at start.
#pragma once

namespace nvx::lottery {

void registerScreens();

}  // namespace nvx::lottery
