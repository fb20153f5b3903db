// The lottery account's record lists, the withdrawals (1202) and the statement (1200), a page of
// 15 at a time, and the top-up order through the pay service (1208).
#include <algorithm>

#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

namespace {
// Both lists refuse a request that names another page size, so this also fixes what a client has
// to send.
constexpr size_t kRecordsPageSize = 15;
}

// Newest first, with a different outcome text in each of the three rows. They fill a single page.
std::vector<LotteryStandin::WithdrawalRecord> defaultWithdrawalRecords() {
  return {
      {"1334217939000", "5", "150.00", "中国工商银行", "提款成功"},
      {"1333953600000", "5", "1000.00", "招商银行", "处理中"},
      {"1333000000999", "5", "20.00", "中国建设银行", "提款失败"},
  };
}

// Eighteen rows are three more than a page holds, so page 2 exists and is short. Row i is i hours
// older than the first, its amount runs from 10.00 to 27.00, and the six codes come round three
// times.
std::vector<LotteryStandin::StatementRow> defaultStatementRows() {
  static const char* const kCodes[] = {"000", "100", "002", "004", "102", "103"};
  std::vector<LotteryStandin::StatementRow> rows;
  for (int i = 0; i < 18; ++i) {
    rows.push_back({std::to_string(1334217939000LL - 3600000LL * i), kCodes[i % 6], std::to_string(10 + i) + ".00",
                    "明细" + std::to_string(i), "D" + std::to_string(1000 + i), "1"});
  }
  return rows;
}

namespace {

// The rows [first, last) of a page, with the number of pages in all.
struct PageSpan {
  // Half-open, so first == last is an empty page.
  size_t pages, first, last;
};

// With 18 rows, page 2 gives first 15, last 18 and 2 pages. Page 3 starts at min(18, 30) = 18 and
// is empty, not an error.
PageSpan pageOf(size_t total, const std::string& pageText) {
  const int page = std::stoi(pageText);
  // A page below 1 is sent to the end of the list, which also gives an empty span, and is kept
  // away from the unsigned subtraction.
  const size_t first = page < 1 ? total : std::min(total, (static_cast<size_t>(page) - 1) * kRecordsPageSize);
  // Rounds the page count up: 18 rows give 32 / 15 = 2, and no rows give 0.
  return {(total + kRecordsPageSize - 1) / kRecordsPageSize, first, std::min(total, first + kRecordsPageSize)};
}

}  // namespace

std::string answerStatement(const Message& m, const Script& script, std::string_view) {
  // uid, the type filter, a zero byte, the page size, the page.
  if (m.fields.size() != 5 || m.fields[0].empty()) return refusedReply("未登录");
  if (m.fields[1] != "999" || m.fields[3] != std::to_string(kRecordsPageSize)) return refusedReply("filter");
  const auto& all = script.statementRows;
  const auto span = pageOf(all.size(), m.fields[4]);
  // The page count and the row count describe the whole list; the last byte counts just the rows
  // that follow, at most 15.
  std::string out = be(2200, 2) + s1("成功") + s1("") + be(span.pages, 2) + be(all.size() & 0xFFFF, 2) +
                    be(span.last - span.first, 1);
  for (size_t i = span.first; i < span.last; ++i) {
    const auto& r = all[i];
    out += s1(r.createTime) + s1(r.eventCode) + s1(r.changeAmount) + s1(r.memo) + s1(r.orderId) + s1(r.state) + s1("") +
           s1("");
  }
  return out;
}

// Without a type filter the page size and page sit one field earlier than in the statement
// request, and the reply has no empty text after its status.
std::string answerWithdrawalRecords(const Message& m, const Script& script, std::string_view) {
  // uid, a zero byte, the page size, the page.
  if (m.fields.size() != 4 || m.fields[0].empty()) return refusedReply("未登录");
  if (m.fields[2] != std::to_string(kRecordsPageSize)) return refusedReply("page size " + m.fields[2]);
  const auto& all = script.withdrawalRecords;
  const auto span = pageOf(all.size(), m.fields[3]);
  const size_t first = span.first, last = span.last, pages = span.pages;
  std::string out = be(2202, 2) + s1("成功") + be(pages, 2) + be(all.size() & 0xFFFF, 2) + be(last - first, 1);
  for (size_t i = first; i < last; ++i) {
    const auto& r = all[i];
    // The bank is the one text in the row with a two-byte length; a reader that takes one byte
    // there loses its place for the rest of the reply.
    out += s1(r.tradeTime) + s1(r.fundType) + s1(r.amount) + s1("6") + s1("") + s2(r.bank) + s1("1") + s1(r.memo);
  }
  return out;
}

std::string answerPayServiceTopUp(const Message& m, const Script& script, std::string_view) {
  // uid, the kind 3, the amount in whole yuan.
  if (m.fields.size() != 3 || m.fields[0].empty()) return refusedReply("未登录");
  if (m.fields[1] != "3") return refusedReply("kind " + m.fields[1]);
  // The counter lies behind a pointer, so it advances although the script is const. It moves on
  // after the uid and kind checks, but before the amount is judged, so a bad amount still uses up
  // a number.
  const int order = ++*script.payServiceOrders;
  const std::string& amount = m.fields[2];
  // Nine digits at most keep std::stol in range even where long has 32 bits. A text such as 12.50
  // fails on its point.
  const bool whole = !amount.empty() && amount.size() <= 9 &&
                     std::all_of(amount.begin(), amount.end(), [](char c) { return c >= '0' && c <= '9'; });
  int result = script.payServiceTopUpResult;
  // A negative scripted result leaves the verdict to the amount: 100 gives 1, while 0 or an
  // unreadable text gives 2. Testing whole first keeps std::stol from an empty or non-numeric
  // text.
  if (result < 0) result = whole && std::stol(amount) > 0 ? 1 : 2;
  // Order 1 becomes ZFB20120406001. For a result other than 1 the number is empty but its length
  // byte is still sent.
  const std::string orderNo = result == 1 ? "ZFB" + std::to_string(20120406000 + order) : "";
  return be(2208, 2) + s1("充值") + be(result & 0xFF, 1) + s1(orderNo);
}

}  // namespace standin::lottery
