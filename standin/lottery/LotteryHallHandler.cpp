#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

std::string hallReplyOf(const Script& script) {
  std::string out = be(2301, 2) + s1("成功") + be(script.hallGames.size() & 0xFF, 1);
  for (const auto& g : script.hallGames) out += s1(g.id) + s1(g.period) + s1(g.endTime) + s1(g.remaining);
  out += be(script.notices.size() & 0xFF, 1);
  for (const auto& n : script.notices) out += s2(n);
  return out;
}

std::string answerHall(const Message&, const Script& script, std::string_view) { return hallReplyOf(script); }

}  // namespace standin::lottery
