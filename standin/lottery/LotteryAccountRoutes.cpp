// The lottery account's messages: the draw results (1302).
#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

std::string answerDrawResults(const Message&, const Script& script, std::string_view) {
  std::string out = be(2302, 2) + s1("成功") + be(script.drawRows.size() & 0xFF, 1);
  for (const auto& row : script.drawRows) out += s1(row.id) + s1(row.period) + s1(row.prize) + s1(row.numbers);
  return out;
}

}  // namespace standin::lottery
