// The chase plans' and announcements' requests byte for byte, and their readers on whole, cut
// and lying replies.
#include "lottery/core/LotteryChasePlans.h"

#include <gtest/gtest.h>

#include "lottery/core/LotteryOperations.h"
#include "lottery/core/testing/LotteryCipherOracle.h"

namespace nvx::lottery {
namespace {

// The shipped settings' salt, written out so that the expected digests do not come from the codec.
constexpr std::string_view kChaseSalt = "user@example.com";

// The lowest width bytes of value, highest first: chaseBe(1315, 2) gives 05 23. Bytes above the
// width are dropped, so the value must fit; chaseBe(256, 1) would give 00. The index is tested
// before it is lowered, which lets an unsigned one end the loop at zero.
std::string chaseBe(uint64_t value, size_t width) {
  std::string out;
  for (size_t i = width; i-- > 0;) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}
// A text behind its length in one byte. The length counts bytes, not characters, so "拒绝" is
// preceded by 6, and the text may have at most 255 bytes.
std::string chaseS1(std::string_view text) { return chaseBe(text.size(), 1) + std::string(text); }
// The same with a four-byte length; an empty text is four zero bytes.
std::string chaseS4(std::string_view text) { return chaseBe(text.size(), 4) + std::string(text); }
// Closes a request: the body, a length byte of 16, then the raw MD5 digest. The digest covers the
// body followed by the salt with its own length byte, but the salt is not part of the request.
std::string chaseSealed(const std::string& body) {
  return body + chaseBe(16, 1) + testing::md5Raw(body + chaseS1(kChaseSalt));
}
// Twelve bytes, the length 11 and the digits, which stand between the message code and the first
// field in each expected request below.
const std::string kChaseHeader = chaseS1("00001000000");

// Compares whole requests with bytes put together here, so a field that is missing, misplaced or
// of the wrong width shows up. In the 1315 case page 2 is the two bytes 00 02 after 00 FF 0F; in
// the case without a user a single zero byte stands in the user's place.
TEST(LotteryChasePlansTest, RequestsAreByteExact) {
  struct Case {
    const char* name;
    platform::Result<Bytes> written;
    std::string expected;
  } cases[] = {
      {"1315 page 2", LotteryOperations::chasePlansRequest(std::string("70001"), 2),
       chaseSealed(chaseBe(1315, 2) + kChaseHeader + chaseS1("70001") + chaseS1("000") + chaseBe(0, 1) +
                   chaseBe(0xFF, 1) + chaseBe(15, 1) + chaseBe(2, 2) + chaseBe(0, 4))},
      {"1317", LotteryOperations::chasePlanRequest(std::string("70001"), "ZH1000"),
       chaseSealed(chaseBe(1317, 2) + kChaseHeader + chaseS1("70001") + chaseS1("ZH1000") + chaseS4(""))},
      {"1335", LotteryOperations::cancelChaseIssueRequest(std::string("70001"), "ZH1000-4"),
       chaseSealed(chaseBe(1335, 2) + kChaseHeader + chaseS1("70001") + chaseS1("ZH1000-4"))},
      {"1335 without a user", LotteryOperations::cancelChaseIssueRequest(std::nullopt, "ZH1000-4"),
       chaseSealed(chaseBe(1335, 2) + kChaseHeader + chaseS1("") + chaseS1("ZH1000-4"))},
      {"1402", LotteryOperations::announcementsRequest("n1#n2"),
       chaseSealed(chaseBe(1402, 2) + kChaseHeader + chaseS1("1") + chaseS1("n1#n2") + chaseS4(""))},
  };
  for (const auto& c : cases) {
    // Ends the test at a request that was not written, since value() has nothing to compare then.
    ASSERT_TRUE(c.written) << c.name << ": " << c.written.error();
    EXPECT_EQ(c.written.value(), c.expected) << c.name;
  }
  // Notice keys longer than a length byte can count are refused, not cut.
  EXPECT_FALSE(LotteryOperations::announcementsRequest(std::string(256, 'k')));
}

// One row in the order the page reader takes it. The closing text is not empty, so a reader that
// stepped over its length alone would start the next row in the wrong place.
std::string planRow(std::string_view id, std::string_view state) {
  return chaseS1(id) + chaseS1("1400000000999") + chaseS1("3") + chaseS1("10") + chaseS1("6.00") + chaseS1("20.00") +
         chaseS1(state) + chaseS1("ZH1") + chaseS4("unused");
}

TEST(LotteryChasePlansTest, PlansPagesAreReadWithinTheReply) {
  // The page count 3 is followed by 40, which the reader passes over. As the two differ, allPage
  // shows which of them was taken.
  const std::string head = chaseBe(2315, 2) + chaseS1("ok") + chaseBe(3, 2) + chaseBe(40, 2);
  auto page = LotteryChasePlansPage::read(head + chaseBe(2, 1) + planRow("001", "0") + planRow("113", "1"));
  ASSERT_TRUE(page) << page.error();
  EXPECT_EQ(page->allPage, 3);
  ASSERT_EQ(page->rows.size(), 2u);
  EXPECT_EQ(page->rows[0].createTime, "1400000000999");
  EXPECT_EQ(page->rows[1].lotteryId, "113");
  EXPECT_EQ(page->rows[1].state, "1");
  EXPECT_EQ(page->rows[1].programId, "ZH1");
  // Another status is still a page; 3000, an empty reply and a row count the bytes do not hold
  // are not.
  EXPECT_TRUE(LotteryChasePlansPage::read(chaseBe(2999, 2) + chaseS1("") + chaseBe(1, 2) + chaseBe(0, 2) + chaseBe(0, 1)));
  EXPECT_FALSE(LotteryChasePlansPage::read(chaseBe(3000, 2) + chaseS1("拒绝")));
  EXPECT_FALSE(LotteryChasePlansPage::read(""));
  // Two whole rows under a count of 3: the rows that could be read are not handed out either.
  EXPECT_FALSE(LotteryChasePlansPage::read(head + chaseBe(3, 1) + planRow("001", "0") + planRow("113", "1")));
  const std::string whole = head + chaseBe(1, 1) + planRow("001", "0");
  // The missing byte belongs to the text the reader discards, so even a discarded field has to be
  // complete.
  EXPECT_FALSE(LotteryChasePlansPage::read(whole.substr(0, whole.size() - 1)));
}

// One issue in reading order: seven short texts, then the long one that the reader discards.
std::string issueRecord(std::string_view id, std::string_view drawn) {
  return chaseS1(id) + chaseS1("2024061") + chaseS1(drawn) + chaseS1("0.00") + chaseS1("0") + chaseS1("-1") +
         chaseS1("0") + chaseS4("");
}

// A plan answer with any records appended. The count is passed as a text and not taken from the
// records, so a case can make the two disagree. The empty seventh field is the one the reader
// skips between the initiator and the amount.
std::string planReply(std::string_view count, const std::string& records, int status = 2317) {
  std::string out = chaseBe(static_cast<uint64_t>(status), 2) + chaseS1("ok");
  for (const char* field : {"001", "ZH1000", "普通投注", "01", "1400000000999", "发起人", "", "20.00", "2", "1", "0",
                            "5.00", "5.00", "1"}) {
    out += chaseS1(field);
  }
  return out + chaseS4("01,02,03,04,05,06#07a04,05,06,07,08,09#10") + chaseS1(count) + chaseS4("") + records;
}

TEST(LotteryChasePlansTest, APlanHoldsAsManyIssuesAsItsCountAndTheBytesSay) {
  auto plan = LotteryChasePlan::read(planReply("2", issueRecord("ZH1000-1", "_") + issueRecord("ZH1000-2", "")));
  ASSERT_TRUE(plan) << plan.error();
  EXPECT_TRUE(plan->answered());
  EXPECT_EQ(plan->lotteryId, "001");
  EXPECT_EQ(plan->initiator, "发起人");
  EXPECT_EQ(plan->content, "01,02,03,04,05,06#07a04,05,06,07,08,09#10");
  EXPECT_EQ(plan->issueCount, "2");
  // Has to hold before the entries are indexed below.
  ASSERT_EQ(plan->issues.size(), 2u);
  EXPECT_EQ(plan->issues[0].drawNumbers, "_");
  EXPECT_EQ(plan->issues[1].programId, "ZH1000-2");
  struct Case {
    const char* name;
    std::string reply;
    bool read;
    size_t issues;
  } cases[] = {
      {"a count that is no number announces none", planReply("abc", ""), true, 0},
      {"a negative count announces none", planReply("-3", ""), true, 0},
      {"a count above the records", planReply("3", issueRecord("a", "") + issueRecord("b", "")), false, 0},
      {"a huge count", planReply("99999999999", issueRecord("a", "")), false, 0},
      {"cut inside the content", planReply("0", "").substr(0, 60), false, 0},
      {"refused", chaseBe(3000, 2) + chaseS1("拒绝"), false, 0},
      {"empty", "", false, 0},
  };
  for (const auto& c : cases) {
    auto read = LotteryChasePlan::read(c.reply);
    ASSERT_EQ(static_cast<bool>(read), c.read) << c.name;
    // The issues column means something only for replies that read; the failing cases just leave
    // it at 0.
    if (read) {
      EXPECT_EQ(read->issues.size(), c.issues) << c.name;
    }
  }
  // Another status is kept as such, with nothing read after it.
  auto other = LotteryChasePlan::read(planReply("2", "", 2999));
  // The reply promises two issues and holds none, yet it reads, because the reader returns at
  // status 2999 before it reaches the count.
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->answered());
  EXPECT_TRUE(other->lotteryId.empty());
}

// Tells apart whether the reply reads, whether it is the answer 2335 and whether its result is
// "0000". A result of "1001" is answered but not cancelled. The cut case announces four result
// bytes and holds two.
TEST(LotteryChasePlansTest, ACancelIsJudgedByItsResultCode) {
  struct Case {
    const char* name;
    std::string reply;
    bool read;
    bool answered;
    bool cancelled;
  } cases[] = {
      {"cancelled", chaseBe(2335, 2) + chaseS1("撤销成功") + chaseS1("0000") + chaseS1(""), true, true, true},
      {"not cancellable", chaseBe(2335, 2) + chaseS1("撤销失败") + chaseS1("1001") + chaseS1(""), true, true, false},
      {"another status", chaseBe(2336, 2) + chaseS1("?"), true, false, false},
      {"cut before the result", chaseBe(2335, 2) + chaseS1("撤销成功") + chaseBe(4, 1) + "00", false, false, false},
      {"refused", chaseBe(3000, 2) + chaseS1("拒绝"), false, false, false},
      {"empty", "", false, false, false},
  };
  for (const auto& c : cases) {
    auto cancel = LotteryChaseCancel::read(c.reply);
    ASSERT_EQ(static_cast<bool>(cancel), c.read) << c.name;
    // An error has no value to look into, so the last two columns go unused for it.
    if (!cancel) continue;
    EXPECT_EQ(cancel->answered(), c.answered) << c.name;
    EXPECT_EQ(cancel->cancelled(), c.cancelled) << c.name;
  }
}

TEST(LotteryChasePlansTest, AnnouncementsAreReadOnlyFromTheirAnswer) {
  const std::string one = chaseS1("标题") + chaseS1("1704067200000") + chaseS4("正文") + chaseS4(R"({"u":"https://h/p"})");
  // The same item twice: the second comes out right only if the first was read to its exact end.
  auto read = LotteryAnnouncements::read(chaseBe(2402, 2) + chaseS1("") + chaseBe(2, 1) + one + one);
  ASSERT_TRUE(read) << read.error();
  ASSERT_EQ(read->items.size(), 2u);
  EXPECT_EQ(read->items[1].text, "正文");
  EXPECT_EQ(read->items[1].link, R"({"u":"https://h/p"})");
  EXPECT_TRUE(LotteryAnnouncements::read(chaseBe(2402, 2) + chaseS1("") + chaseBe(0, 1)));
  // Differs from the good empty answer above only in its status, so the status alone must cause
  // the error.
  EXPECT_FALSE(LotteryAnnouncements::read(chaseBe(3000, 2) + chaseS1("") + chaseBe(0, 1)));
  EXPECT_FALSE(LotteryAnnouncements::read(chaseBe(2401, 2) + chaseS1("") + chaseBe(0, 1)));
  EXPECT_FALSE(LotteryAnnouncements::read(chaseBe(2402, 2) + chaseS1("") + chaseBe(3, 1) + one + one));
  // A text length that claims more than the reply holds.
  EXPECT_FALSE(LotteryAnnouncements::read(chaseBe(2402, 2) + chaseS1("") + chaseBe(1, 1) + chaseS1("t") + chaseS1("0") +
                                          chaseBe(1000, 4) + "short"));
}

}  // namespace
}  // namespace nvx::lottery
