/*
 * Cuts the script's bet records into pages and writes one page as a 2314 reply, either for a
 * client's request or for a caller that asks for the page directly.
 */
#include <algorithm>

#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

namespace {
constexpr size_t kBetRecordsPageSize = 15;
}

std::string betRecordsReplyOf(const Script& script, int page) {
  const size_t total = script.betRecords.size();
  const size_t pages = (total + kBetRecordsPageSize - 1) / kBetRecordsPageSize;
  // A page below 1 or past the end starts at total, so the reply keeps its totals but counts 0
  // records. With 16 records there are 2 pages, and page 2 runs from 15 to 16, one record.
  const size_t first = page < 1 ? total : std::min(total, (static_cast<size_t>(page) - 1) * kBetRecordsPageSize);
  const size_t last = std::min(total, first + kBetRecordsPageSize);
  std::string out = be(2314, 2) + s1("成功") + s1("") + be(pages, 2) + be(total, 2) + be(last - first, 1);
  for (size_t i = first; i < last; ++i) {
    const auto& r = script.betRecords[i];
    out += s1(r.programId) + be(static_cast<uint64_t>(r.buyType), 1) + s1(r.period) + s1(r.lotteryId) + s1(r.buyTime) +
           s1(r.orderAmount) + s1(r.bonusAmount) + be(static_cast<uint64_t>(r.state), 1) + s1("") + s4("");
  }
  return out;
}

std::string answerBetRecords(const Message& m, const Script& script, std::string_view) {
  // uid, game filter, two filters, page size, page, an empty s4.
  if (m.fields.size() < 6 || m.fields[0].empty()) return refusedReply("未登录");
  return betRecordsReplyOf(script, std::stoi(m.fields[5]));
}

}  // namespace standin::lottery
