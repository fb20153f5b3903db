// The lottery's side of what the host asks of it (LotteryEntry): the host's session copied into
// the lottery's and its account screen marked for a refresh, both through StaticVariable. The
// client registers it at start-up.
#pragma once

namespace nvx::lottery {

// Registers the lottery's LotteryEntry (FeatureRegistry).
void registerHostEntry();

}  // namespace nvx::lottery
