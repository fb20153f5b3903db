// The lottery operations against the lottery stand-in: each fault a server or the way to it can
// give ends in the one Reply a screen reads.
#include "lottery/core/LotteryOperations.h"

#include <gtest/gtest.h>

#include "lottery/core/LotteryServerConfig.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/HangGuard.h"
#include "platform/testing/Settle.h"
#include "standin/LotteryStandin.h"

namespace nvx::lottery {
namespace {

using standin::LotteryStandin;
using Fault = standin::ScriptedAnswer;

class LotteryOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<LotteryStandin>();
    ASSERT_TRUE(server->start().isOk());
    LotteryServerConfig::current().setBase(server->baseAddress());
  }
  // The slot is taken by reference because the reply callback fills it while the loop runs here.
  // If it is still empty when the wait ends, the empty optional comes back, so callers must assert
  // it before they dereference it.
  template <class T>
  static std::optional<Reply<T>> await(std::optional<Reply<T>>& slot) {
    platform::RunLoop::main().drainIoUntil([&] { return slot.has_value(); }, platform::testing::kHangGuard);
    return slot;
  }
  std::optional<Reply<LotteryLoginReply>> login(const std::string& password = "390857") {
    std::optional<Reply<LotteryLoginReply>> out;
    // The callback writes to the local out by reference, so this function must stay in await until
    // the reply has come.
    LotteryOperations::login("m1;42;T9", password, "tok", [&](Reply<LotteryLoginReply> r) { out = std::move(r); });
    return await(out);
  }
  std::optional<Reply<LotteryHallData>> hall() {
    std::optional<Reply<LotteryHallData>> out;
    LotteryOperations::hall([&](Reply<LotteryHallData> r) { out = std::move(r); });
    return await(out);
  }
  std::optional<Reply<LotteryBetRecordsPage>> records(int page) {
    std::optional<Reply<LotteryBetRecordsPage>> out;
    LotteryOperations::betRecords(std::string("70001"), page, [&](Reply<LotteryBetRecordsPage> r) { out = std::move(r); });
    return await(out);
  }

  std::unique_ptr<LotteryStandin> server;
};

TEST_F(LotteryOperationsTest, EveryFaultEndsInItsReply) {
  struct Case {
    const char* name;
    Fault fault;
    ReplyKind hall;
    ReplyKind records;
    ReplyKind login;
    // Compared only when the login's reply is Ok, the one case in which there is data to ask.
    bool loginAccepted;
  } cases[] = {
      {"normal", Fault::normal(), ReplyKind::Ok, ReplyKind::Ok, ReplyKind::Ok, true},
      {"empty", Fault::empty(), ReplyKind::OutcomeUnknown, ReplyKind::OutcomeUnknown, ReplyKind::OutcomeUnknown, false},
      {"3000", Fault::error("3000", "请求被拒绝"), ReplyKind::Refused, ReplyKind::Refused, ReplyKind::Refused, false},
      // A reply cut short: no page, no login; a connection that broke, never a refusal. The hall's
      // reply cut in its middle ends inside its notices: its games came whole, and it reads.
      {"cut", Fault::cut(), ReplyKind::Ok, ReplyKind::OutcomeUnknown, ReplyKind::OutcomeUnknown, false},
      {"500 page", Fault::httpStatus(500), ReplyKind::OutcomeUnknown, ReplyKind::OutcomeUnknown,
       ReplyKind::OutcomeUnknown, false},
      {"504 page", Fault::httpStatus(504), ReplyKind::OutcomeUnknown, ReplyKind::OutcomeUnknown,
       ReplyKind::OutcomeUnknown, false},
      {"dropped", Fault::dropAfterProcessing(), ReplyKind::OutcomeUnknown, ReplyKind::OutcomeUnknown,
       ReplyKind::OutcomeUnknown, false},
  };
  for (const auto& c : cases) {
    for (int code : {1301, 1314, 1505}) server->setFault(code, c.fault);
    auto h = hall();
    ASSERT_TRUE(h) << c.name;
    EXPECT_EQ(h->kind(), c.hall) << c.name << ": " << replyKindName(h->kind());
    auto r = records(1);
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r->kind(), c.records) << c.name << ": " << replyKindName(r->kind());
    auto l = login();
    ASSERT_TRUE(l) << c.name;
    EXPECT_EQ(l->kind(), c.login) << c.name << ": " << replyKindName(l->kind());
    if (l->isOk()) {
      EXPECT_EQ(l->data().accepted(), c.loginAccepted) << c.name;
    } else {
      // Only a refusal carries the server's own words. Every other failed login in the table, such
      // as the "500 page" row, reads as the connection text.
      EXPECT_EQ(l->text(), c.fault == Fault::error("3000", "请求被拒绝") ? "请求被拒绝" : "连接超时") << c.name;
    }
  }
}

TEST_F(LotteryOperationsTest, NoServerIsNotSent) {
  // The base address stays set but nothing answers there. The text is the same as for an unknown
  // outcome, so only the kind tells a request that never left from one the server may have
  // handled.
  server->stop();
  auto h = hall();
  ASSERT_TRUE(h);
  EXPECT_TRUE(h->isNotSent());
  EXPECT_EQ(h->text(), "连接超时");
}

TEST_F(LotteryOperationsTest, RequestsCarryTheirFieldsAndPagesFollowTheRecords) {
  auto first = records(1);
  ASSERT_TRUE(first && first->isOk());
  EXPECT_EQ(first->data().allPage, 2);
  EXPECT_EQ(first->data().records.size(), 15u);
  auto second = records(2);
  ASSERT_TRUE(second && second->isOk());
  EXPECT_EQ(second->data().records.size(), LotteryStandin::defaultBetRecords().size() - 15);
  EXPECT_EQ(second->data().records.back().lotteryId, "999");
  auto sent = server->messages(1314);
  // An ASSERT, since the lines below index both messages, which stand in the order of the two
  // calls above.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(sent[0].digestOk);
  // The first field is the user id given by records() and the sixth is the page, which is why the
  // second request is checked at index 5.
  EXPECT_EQ(sent[0].fields, (std::vector<std::string>{"70001", "000", "255", "255", "15", "1", ""}));
  EXPECT_EQ(sent[1].fields[5], "2");
  auto h = hall();
  ASSERT_TRUE(h && h->isOk());
  EXPECT_EQ(server->messages(1301).at(0).fields, std::vector<std::string>{"000"});
  ASSERT_EQ(h->data().notices.size(), 3u);
  // 255 is the largest number a single byte holds, so a one-byte length could not describe this
  // notice.
  EXPECT_GT(h->data().notices[2].size(), 255u);
}

// The chaseable periods' count, as the picking screens take it: one more than the count; a text
// that is no count, a negative one or one beyond 32 bits leaves nothing to chase.
TEST(LotteryChasePeriodsTest, CountTexts) {
  struct Case {
    std::optional<std::string> text;
    // The limit applies after one is added: 2147483646 gives 2147483647, the largest int32_t,
    // while 2147483647 would pass it and falls back to 1. A count of "0" also gives 1, so the
    // result does not tell none from unreadable.
    int32_t zhuiQiShu;
  } cases[] = {{"12", 13}, {"0", 1}, {"x", 1}, {" 7期", 8}, {"-5", 1}, {"4294967296", 1},
               {"2147483647", 1}, {"2147483646", 2147483647}, {std::nullopt, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(LotteryChasePeriods{c.text}.zhuiQiShu(), c.zhuiQiShu) << c.text.value_or("<absent>");
  }
}

TEST(LotteryChasePeriodsTest, ShortRepliesAreNoAnswer) {
  // The third byte is the length of the text after it: 5 with only two bytes following is too
  // short, while 2 with "12" reads below. The literal is split because a hex escape would
  // otherwise take the digits 1 and 2 into itself.
  for (std::string bytes : {std::string(""), std::string("\x09"), std::string("\x09\x20"),
                            std::string("\x09\x20\x05" "12")}) {
    EXPECT_FALSE(LotteryChasePeriods::read(bytes)) << bytes.size();
  }
  auto ok = LotteryChasePeriods::read(std::string("\x09\x20\x02" "12"));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->zhuiQiShu(), 13);
}

TEST_F(LotteryOperationsTest, ChasePeriodsAskForTheGameAndItsPeriod) {
  std::optional<Reply<LotteryChasePeriods>> out;
  LotteryOperations::chasePeriods("001", "2026140", [&](Reply<LotteryChasePeriods> r) { out = std::move(r); });
  ASSERT_TRUE(await(out) && out->isOk());
  EXPECT_EQ(out->data().zhuiQiShu(), 11);
  auto sent = server->messages(1336);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].digestOk);
  EXPECT_EQ(sent[0].fields, (std::vector<std::string>{"001", "2026140", ""}));
}

// An order whose reply cannot be judged may have been placed: it is never a failure.
TEST_F(LotteryOperationsTest, BetOrderFaults) {
  // A game whose orders the stand-in takes without rules of its own.
  LotteryBetOrder order{.lotteryId = "110", .play = "01", .bets = "x", .totalYuan = 2, .chase = "0", .multiple = "1",
                        .period = "1", .payment = {{"busid", "17K"}, {"mac", "0011AABB"}}};
  struct Case {
    Fault fault;
    ReplyKind kind;
  } cases[] = {{Fault::normal(), ReplyKind::Ok},
               {Fault::empty(), ReplyKind::OutcomeUnknown},
               {Fault::cut(), ReplyKind::OutcomeUnknown},
               {Fault::httpStatus(504), ReplyKind::OutcomeUnknown},
               {Fault::dropAfterProcessing(), ReplyKind::OutcomeUnknown},
               {Fault::error("3000", "请求被拒绝"), ReplyKind::Refused}};
  // The order goes straight through LotteryOperations, not the order journal, so this test writes
  // no record file.
  for (const auto& c : cases) {
    server->setFault(1524, c.fault);
    std::optional<Reply<LotteryBetOrderResult>> out;
    LotteryOperations::betOrder(order, [&](Reply<LotteryBetOrderResult> r) { out = std::move(r); });
    ASSERT_TRUE(await(out));
    EXPECT_EQ(out->kind(), c.kind) << replyKindName(out->kind());
    if (out->isOk()) {
      EXPECT_TRUE(out->data().placed());
    }
  }
  auto sent = server->messages(1524);
  // One message for each of the six cases: even the cut and dropped orders reached the server, and
  // none was sent twice.
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ(sent[0].path, "/360/iosService");
  // The payment's pairs travel as one JSON object in the tenth field, in the order they were
  // given.
  EXPECT_EQ(sent[0].fields[9], R"({"busid":"17K","mac":"0011AABB"})");
}

}  // namespace
}  // namespace nvx::lottery
