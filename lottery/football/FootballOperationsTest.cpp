// The football messages: their request bytes, the readers of their replies (three row layouts),
// and the operations against the lottery stand-in.
#include "lottery/football/FootballOperations.h"

#include <gtest/gtest.h>

#include "lottery/core/LotteryServerConfig.h"
#include "lottery/core/testing/LotteryCipherOracle.h"
#include "lottery/football/testing/FootballScreenFixture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/HangGuard.h"
#include "standin/LotteryStandin.h"
#include "standin/lottery/SportsRoutes.h"

namespace nvx::lottery::football {
namespace {

using standin::LotteryStandin;

// The shipped salt, written out so that the expected bytes do not come from the code under test.
constexpr std::string_view kFootballSalt = "user@example.com";

// Each value becomes one byte, so it should lie between 0 and 255; a higher one would lose its
// upper bits.
std::string footballBytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}
// A text behind a one-byte length, so it can hold at most 255 bytes. The empty text is the single
// byte 0.
std::string fb1(std::string_view text) { return footballBytes({static_cast<int>(text.size())}) + std::string(text); }
// The two-byte length has its high byte first: 303 bytes of text are announced as 1 and 47, since
// 256 + 47 is 303.
std::string fb2(std::string_view text) {
  return footballBytes({static_cast<int>(text.size() >> 8), static_cast<int>(text.size() & 255)}) + std::string(text);
}
// The same with a four-byte length, high byte first. The size is made unsigned and 32 bits wide
// before the shifts, so the top byte comes out between 0 and 255.
std::string fb4(std::string_view text) {
  const auto n = static_cast<uint32_t>(text.size());
  return footballBytes({int(n >> 24), int((n >> 16) & 255), int((n >> 8) & 255), int(n & 255)}) + std::string(text);
}
// The digest covers the body and the length-prefixed salt, but the salt itself is not part of the
// message. What follows the body is the length 16 and the 16 raw MD5 bytes.
std::string footballSealed(const std::string& body) {
  return body + footballBytes({16}) + lottery::testing::md5Raw(body + fb1(kFootballSalt));
}

class FootballTimeZone : public ::testing::Test {
 protected:
  // The expected times are eight hours ahead of UTC, so 0 milliseconds reads 08:00. Tests that
  // compare formatted times need this member, or their result would depend on the machine's zone.
  testing::ShanghaiTime shanghai_;
};

TEST(FootballRequestTest, MatchDaysAndMatchesAreByteExact) {
  // The first two bytes are the message number, high byte first: 0x05 0x46 is 5 * 256 + 70 = 1350,
  // and 0x05 0x47 below is 1351.
  EXPECT_EQ(FootballOperations::sjData().value(),
            footballSealed(footballBytes({0x05, 0x46}) + fb1("00001000000") + fb1("200")));
  struct Case {
    int32_t style;
    bool finished;
    const char* play;
    const char* state;
  } cases[] = {{0, false, "01", "0"}, {1, true, "04", "1"}, {2, false, "02", "0"}, {0, true, "01", "1"}};
  // The cases cover the three plays and both states. Play 1 has code 04 and play 2 has code 02, so
  // sending the style number itself would fail here.
  for (const auto& c : cases) {
    const std::string body = footballBytes({0x05, 0x47}) + fb1("00001000000") + fb1("200") + fb1(c.play) + fb1("02") +
                             fb1("20131105") + fb1("") + footballBytes({2}) + fb1("") + fb1(c.state) +
                             footballBytes({1, 99});
    EXPECT_EQ(FootballOperations::MakeDataWithPeriodStr("20131105", c.style, c.finished).value(), footballSealed(body))
        << c.play << " " << c.state;
  }
}

// A reply of rows, each row's own fields after the six every play shares.
std::string matchReply(std::string_view day, const std::vector<std::string>& playFields, int count = -1) {
  // The "x" and the 7 fill the two fields that the reader skips. Without a count the number of
  // rows given is announced; a larger count makes a reply that promises rows it does not hold.
  std::string out = footballBytes({0x09, 0x2F}) + fb1("") + fb1(day) + fb1("x") +
                    footballBytes({count < 0 ? static_cast<int>(playFields.size()) : count, 7});
  int n = 0;
  for (const auto& fields : playFields) {
    // The rows are numbered from 001, which lets a test tell which row a model came from. The
    // number has three digits up to nine rows.
    out += fb1("00" + std::to_string(++n)) + fb1("英超") + fb1("/360/logo/1.png") + fb1("主队") + fb1("客队") +
           fb1("1383649200000") + fields;
  }
  return out;
}

TEST_F(FootballTimeZone, TheRowLayoutFollowsThePlay) {
  // Play 0: odds, averages, handicap; plays 1 and 2 put the averages first, and play 1's odds
  // come behind a 4-byte length, longer than one byte can count.
  const std::string scoreOdds = standin::lottery::sportsScoreOdds(0);
  // With 255 bytes or fewer, a one-byte length would be enough and the case for play 1 would not
  // show why it needs the wider one.
  ASSERT_GT(scoreOdds.size(), 255u);
  struct Case {
    int32_t style;
    std::string fields;
    std::string currentSP;
    std::optional<std::string> letBall;
  } cases[] = {
      {0, fb1("1.85#3.20#3.75") + fb1("1.90#3.10#3.80") + fb1("-1") + fb1("2:1") + fb1("3") + fb1("1.85"),
       "1.85#3.20#3.75", "-1"},
      {1, fb1("1.90#3.10#3.80") + fb4(scoreOdds) + fb1("2:1") + fb1("3") + fb1("1.85"), scoreOdds, std::nullopt},
      {2, fb1("1.90#3.10#3.80") + fb1("9.50#6.50") + fb1("2:1") + fb1("3") + fb1("1.85"), "9.50#6.50", std::nullopt},
  };
  for (const auto& c : cases) {
    // The same fields are sent twice and the second row is checked below. A reader that took too
    // many or too few bytes from the first row would find the second one out of place.
    auto list = FootballMatchList::read(matchReply("20131105", {c.fields, c.fields}), c.style, "https://lottery.test");
    ASSERT_TRUE(list.isOk()) << c.style << ": " << list.error();
    EXPECT_EQ(list->day, "20131105");
    ASSERT_EQ(list->matches.size(), 2u);
    const auto& m = *list->matches[1];
    EXPECT_EQ(m.period(), "20131105");
    EXPECT_EQ(m.matchNumber(), "002");
    EXPECT_EQ(m.leagueName(), "英超");
    EXPECT_EQ(m.iconImageUrl(), std::optional<std::string>("https://lottery.test/360/logo/1.png"));
    EXPECT_EQ(m.homeTeamName(), "主队");
    EXPECT_EQ(m.awayTeamName(), "客队");
    EXPECT_EQ(m.stopTime(), "2013-11-05 19:00");
    EXPECT_EQ(m.currentSP(), c.currentSP) << c.style;
    // The averages are the same text in each case although they stand second in play 0 and first
    // in the other plays, so mixing up the two orders shows here and in currentSP.
    EXPECT_EQ(m.compensate(), "1.90#3.10#3.80") << c.style;
    EXPECT_EQ(m.letBall(), c.letBall) << c.style;
    EXPECT_EQ(m.finalScore(), "2:1");
    EXPECT_EQ(m.finalResult(), "3");
    EXPECT_EQ(m.finalSP(), "1.85");
    EXPECT_EQ(m.style(), c.style);
    // Reading a row sets its data and style but makes no choice, so flags and selectString must
    // still be at their defaults.
    EXPECT_FALSE(m.isSelected());
  }
}

TEST_F(FootballTimeZone, EndOfSalesIsFlooredToTheMinute) {
  struct Case {
    const char* ms;
    const char* shown;
  } cases[] = {
      {"1383649200000", "2013-11-05 19:00"},
      {"1383649259999", "2013-11-05 19:00"},  // 59.999 s past the minute is still that minute
      {"1383649260000", "2013-11-05 19:01"},
      {"1383649200999", "2013-11-05 19:00"},
      {"-1", "1970-01-01 07:59"},               // before 1970: the second before, not after
      {"abc", "1970-01-01 08:00"},              // no number: 0
      {"99999999999999999999999", "2255-03-15 00:00"},  // far out of range: held at the clock's edge
  };
  // 1383649200 seconds is 11:00 UTC on 5 November 2013, hence 19:00. The oversized number is held
  // at 9000000000 seconds, 16:00 UTC on 14 March 2255, which is midnight of the 15th eight hours
  // ahead.
  for (const auto& c : cases) {
    EXPECT_EQ(FootballOperations::stopTimeText(c.ms), c.shown) << c.ms;
  }
}

TEST(FootballLogoTest, OnlyAPathOfTheServersOwnHostIsAPicture) {
  struct Case {
    const char* path;
    std::optional<std::string> address;
  } cases[] = {
      {"/360/logo/1.png", "https://l.test/360/logo/1.png"},
      {"//evil.test/x.png", std::nullopt},
      {"/\\evil.test/x.png", std::nullopt},
      {"@evil.test/x.png", std::nullopt},  // would make the base a user name of another host
      {"360/logo/1.png", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FootballOperations::logoAddress("https://l.test", c.path), c.address) << c.path;
  }
}

TEST(FootballReaderTest, ShortRepliesAndEmptyLists) {
  // No rows: an empty list of its day.
  auto none = FootballMatchList::read(matchReply("20131101", {}), 0, "https://l.test");
  // An empty list is a success and keeps its day, so a day without matches can be told from a
  // reply that could not be read.
  ASSERT_TRUE(none.isOk());
  EXPECT_EQ(none->day, "20131101");
  EXPECT_TRUE(none->matches.empty());
  // A count that promises more rows than follow, and a row cut in its middle: nothing is used.
  const std::string row = fb1("1.85#3.20#3.75") + fb1("1.90#3.10#3.80") + fb1("-1") + fb1("") + fb1("") + fb1("");
  // Three rows are announced and one follows, so the reads of the second row run out of bytes.
  EXPECT_FALSE(FootballMatchList::read(matchReply("20131105", {row}, 3), 0, "https://l.test").isOk());
  const std::string whole = matchReply("20131105", {row});
  // The row ends in three empty texts of one zero byte each. Cutting three bytes therefore removes
  // exactly the final score, result and odds, and leaves the fields before them whole.
  EXPECT_FALSE(FootballMatchList::read(whole.substr(0, whole.size() - 3), 0, "https://l.test").isOk());
  // A play-1 row whose 4-byte length claims more than the reply holds.
  const std::string lying = fb1("a#b#c") + footballBytes({0x7F, 0xFF, 0xFF, 0xFF}) + "1.0";
  // The length 0x7FFFFFFF claims 2147483647 bytes while three follow, so the read has to fail
  // instead of returning a shortened text.
  EXPECT_FALSE(FootballMatchList::read(matchReply("20131105", {lying}), 1, "https://l.test").isOk());

  // The match days: an empty day text names no day; notices behind 2-byte lengths.
  const std::string longNotice = "g3#" + std::string(300, 'n');
  // The pair 0 and 3 is the number of matches on sale and the number of notices. The third notice
  // is 303 bytes long, more than a one-byte length could announce.
  auto days = FootballMatchDays::read(footballBytes({0x09, 0x2E}) + fb1("") + fb1("") + fb1("") +
                                      footballBytes({0, 3}) + fb2("g1#a") + fb2("g2#b") + fb2(longNotice));
  ASSERT_TRUE(days.isOk());
  EXPECT_TRUE(days->days.empty());
  EXPECT_EQ(days->matchesOnSale, 0);
  EXPECT_EQ(days->notices, (std::vector<std::string>{"g1#a", "g2#b", longNotice}));
  // Two notices are announced and one follows. The day text before them is complete, yet the whole
  // reply counts as an error.
  EXPECT_FALSE(FootballMatchDays::read(footballBytes({0x09, 0x2E}) + fb1("") + fb1("") + fb1("20131105:2") +
                                       footballBytes({2, 2}) + fb2("g1#a"))
                   .isOk());
}

class FootballOperationsTest : public FootballTimeZone {
 protected:
  // A failed ASSERT here keeps the test body from running. The base is set in the shared
  // configuration because matches() takes the logo base from there when it is called.
  void SetUp() override {
    server = std::make_unique<LotteryStandin>();
    ASSERT_TRUE(server->start().isOk());
    LotteryServerConfig::current().setBase(server->baseAddress());
  }
  // Runs the main loop until the callback has filled the slot. The result can still be empty if
  // the wait ends without a reply, so callers test it before they look inside.
  template <class T>
  static std::optional<Reply<T>> awaitFootball(std::optional<Reply<T>>& slot) {
    platform::RunLoop::main().drainIoUntil([&] { return slot.has_value(); }, platform::testing::kHangGuard);
    return slot;
  }
  // The callback writes to a local variable by reference, so the wait has to take place before
  // this function returns.
  std::optional<Reply<FootballMatchList>> matches(const std::string& day, int32_t style, bool finished) {
    std::optional<Reply<FootballMatchList>> out;
    FootballOperations::matches(day, style, finished, [&](Reply<FootballMatchList> r) { out = std::move(r); });
    return awaitFootball(out);
  }
  std::optional<Reply<FootballMatchDays>> days() {
    std::optional<Reply<FootballMatchDays>> out;
    FootballOperations::matchDays([&](Reply<FootballMatchDays> r) { out = std::move(r); });
    return awaitFootball(out);
  }

  std::unique_ptr<LotteryStandin> server;
};

TEST_F(FootballOperationsTest, DaysAndMatchesOfTheStandIn) {
  auto d = days();
  ASSERT_TRUE(d && d->isOk());
  EXPECT_EQ(d->data().days, (std::vector<std::string>{"20131105:12", "20131106:3"}));
  EXPECT_EQ(d->data().matchesOnSale, 15);
  EXPECT_EQ(d->data().notices.size(), 2u);

  // The rows cover each play, both states and a day with no matches. The order matters, because
  // the requests are looked up by position at the end.
  struct Case {
    const char* day;
    int32_t style;
    bool finished;
    size_t rows;
  } cases[] = {{"20131105", 0, false, 12}, {"20131106", 1, false, 3}, {"20131101", 2, true, 8}, {"20131107", 0, false, 0}};
  for (const auto& c : cases) {
    auto list = matches(c.day, c.style, c.finished);
    ASSERT_TRUE(list && list->isOk()) << c.day;
    EXPECT_EQ(list->data().day, c.day);
    ASSERT_EQ(list->data().matches.size(), c.rows) << c.day;
    // The last case has no first row to look at; its day and its row count have been checked by
    // now.
    if (c.rows == 0) continue;
    const auto& first = *list->data().matches[0];
    // Puts the day into the form of stopTime: "20131105" gives "2013", "11" and "05", and so
    // "2013-11-05 19:00".
    EXPECT_EQ(first.stopTime(), std::string(c.day).substr(0, 4) + "-" + std::string(c.day).substr(4, 2) + "-" +
                                    std::string(c.day).substr(6, 2) + " 19:00");
    EXPECT_EQ(first.iconImageUrl(), server->baseAddress() + "/360/logo/1.png");
    EXPECT_EQ(componentsSeparatedBy(first.currentSP(), "#").size(), c.style == 0 ? 3u : c.style == 1 ? 31u : 8u);
    // The final score must be filled exactly when finished matches were asked for.
    EXPECT_EQ(first.finalScore().empty(), !c.finished);
  }
  // What the server read: the play and the state asked for.
  auto asked = server->messages(1351);
  ASSERT_EQ(asked.size(), 4u);
  // Fields count from 0 at the lottery number, single-byte values included. Index 1 is the play
  // code and index 7 the finished flag; asked[1] is the request for play 1, hence "04".
  EXPECT_EQ(asked[1].fields[1], "04");
  EXPECT_EQ(asked[2].fields[7], "1");
  EXPECT_EQ(asked[3].fields[7], "0");
}

// A refusal stated by the server must stay distinct from an answer that cannot be read: the first
// is Refused, and the empty, cut and wrongly measured ones are OutcomeUnknown.
TEST_F(FootballOperationsTest, FaultsEndInTheirReply) {
  struct Case {
    standin::ScriptedAnswer fault;
    ReplyKind kind;
  } cases[] = {{standin::ScriptedAnswer::error("3000", "请求被拒绝"), ReplyKind::Refused},
               {standin::ScriptedAnswer::empty(), ReplyKind::OutcomeUnknown},
               {standin::ScriptedAnswer::cut(), ReplyKind::OutcomeUnknown},
               {standin::ScriptedAnswer::lyingLength(), ReplyKind::OutcomeUnknown}};
  for (const auto& c : cases) {
    // Both messages get the same fault, so the two operations are shown to report it alike.
    server->setFault(1350, c.fault);
    server->setFault(1351, c.fault);
    auto d = days();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->kind(), c.kind) << replyKindName(d->kind());
    auto list = matches("20131105", 0, false);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->kind(), c.kind) << replyKindName(list->kind());
  }
  // Another day's rows are read as that day's.
  server->setFault(1351, standin::ScriptedAnswer::normal());
  // The answer names 20131106 although 20131105 is asked for. The list's day and the period of its
  // matches must both follow the answer.
  server->script([](LotteryStandin::Script& s) { s.sports.replyDay = "20131106"; });
  auto other = matches("20131105", 0, false);
  ASSERT_TRUE(other && other->isOk());
  EXPECT_EQ(other->data().day, "20131106");
  EXPECT_EQ(other->data().matches.at(0)->period(), "20131106");
}

}  // namespace
}  // namespace nvx::lottery::football
