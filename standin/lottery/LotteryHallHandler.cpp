/*
 * Builds the hall reply from the script: a status, the games' rows and then the notices, with the
 * "006" row shown as already closed when the script asks for it.
 */
#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryWire.h"

#include <cstdlib>

namespace standin::lottery {

namespace {

// The "006" row closed overdueMs ago: the server's now is the row's end less its remaining time.
LotteryStandin::HallGame overdueHighFrequency(LotteryStandin::HallGame game, int64_t overdueMs) {
  if (game.id != "006" || overdueMs <= 0) return game;
  // Must be worked out before either field is overwritten. With end 1000000, remaining 60000 and
  // overdueMs 5000, now is 940000, remaining becomes "-5000" and the end "935000".
  const int64_t now = std::strtoll(game.endTime.c_str(), nullptr, 10) - std::strtoll(game.remaining.c_str(), nullptr, 10);
  game.remaining = std::to_string(-overdueMs);
  game.endTime = std::to_string(now - overdueMs);
  return game;
}

}  // namespace

std::string hallReplyOf(const Script& script) {
  std::string out = be(script.hallStatus, 2) + s1("成功") + be(script.hallGames.size() & 0xFF, 1);
  for (const auto& game : script.hallGames) {
    const auto g = overdueHighFrequency(game, script.highFrequencyOverdueMs);
    out += s1(g.id) + s1(g.period) + s1(g.endTime) + s1(g.remaining);
  }
  out += be(script.notices.size() & 0xFF, 1);
  for (const auto& n : script.notices) out += s2(n);
  return out;
}

std::string answerHall(const Message&, const Script& script, std::string_view) { return hallReplyOf(script); }

}  // namespace standin::lottery
