// The lottery account's record lists: the withdrawals (1202), a page of 15 at a time.
#include <algorithm>

#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

namespace {
constexpr size_t kRecordsPageSize = 15;
}

std::vector<LotteryStandin::WithdrawalRecord> defaultWithdrawalRecords() {
  return {
      {"1334217939000", "5", "150.00", "中国工商银行", "提款成功"},
      {"1333953600000", "5", "1000.00", "招商银行", "处理中"},
      {"1333000000999", "5", "20.00", "中国建设银行", "提款失败"},
  };
}

std::string answerWithdrawalRecords(const Message& m, const Script& script, std::string_view) {
  // uid, a zero byte, the page size, the page.
  if (m.fields.size() != 4 || m.fields[0].empty()) return refusedReply("未登录");
  if (m.fields[2] != std::to_string(kRecordsPageSize)) return refusedReply("page size " + m.fields[2]);
  const int page = std::stoi(m.fields[3]);
  const auto& all = script.withdrawalRecords;
  const size_t pages = (all.size() + kRecordsPageSize - 1) / kRecordsPageSize;
  const size_t first = page < 1 ? all.size() : std::min(all.size(), (static_cast<size_t>(page) - 1) * kRecordsPageSize);
  const size_t last = std::min(all.size(), first + kRecordsPageSize);
  std::string out = be(2202, 2) + s1("成功") + be(pages, 2) + be(all.size() & 0xFFFF, 2) + be(last - first, 1);
  for (size_t i = first; i < last; ++i) {
    const auto& r = all[i];
    out += s1(r.tradeTime) + s1(r.fundType) + s1(r.amount) + s1("6") + s1("") + s2(r.bank) + s1("1") + s1(r.memo);
  }
  return out;
}

}  // namespace standin::lottery
