// The lottery operations against the lottery stand-in: each fault a server or the way to it can
// give ends in the one Reply a screen reads.
#include "lottery/core/LotteryOperations.h"

#include <gtest/gtest.h>

#include "lottery/core/LotteryServerConfig.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/Settle.h"
#include "standin/LotteryStandin.h"

namespace nvx::lottery {
namespace {

using standin::LotteryStandin;
using Fault = LotteryStandin::Fault;

class LotteryOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<LotteryStandin>();
    ASSERT_TRUE(server->start().isOk());
    LotteryServerConfig::current().setBase(server->baseAddress());
  }
  template <class T>
  static std::optional<Reply<T>> await(std::optional<Reply<T>>& slot) {
    platform::RunLoop::main().drainIoUntil([&] { return slot.has_value(); }, std::chrono::seconds(10));
    return slot;
  }
  std::optional<Reply<LotteryLoginReply>> login(const std::string& password = "390857") {
    std::optional<Reply<LotteryLoginReply>> out;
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
    bool loginAccepted;
  } cases[] = {
      {"normal", Fault::None, ReplyKind::Ok, ReplyKind::Ok, ReplyKind::Ok, true},
      {"empty", Fault::Empty, ReplyKind::OutcomeUnknown, ReplyKind::OutcomeUnknown, ReplyKind::OutcomeUnknown, false},
      {"3000", Fault::Refused, ReplyKind::Refused, ReplyKind::Refused, ReplyKind::Refused, false},
      // A reply cut short: no page, no hall; a login that cannot be read is no login.
      {"cut", Fault::Cut, ReplyKind::OutcomeUnknown, ReplyKind::OutcomeUnknown, ReplyKind::Ok, false},
      {"500 page", Fault::ErrorPage500, ReplyKind::OutcomeUnknown, ReplyKind::OutcomeUnknown, ReplyKind::OutcomeUnknown, false},
      {"504 page", Fault::GatewayTimeout, ReplyKind::OutcomeUnknown, ReplyKind::OutcomeUnknown, ReplyKind::OutcomeUnknown, false},
      {"dropped", Fault::Drop, ReplyKind::OutcomeUnknown, ReplyKind::OutcomeUnknown, ReplyKind::OutcomeUnknown, false},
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
      EXPECT_EQ(l->text(), c.fault == Fault::Refused ? "请求被拒绝" : "连接超时") << c.name;
    }
  }
}

TEST_F(LotteryOperationsTest, NoServerIsNotSent) {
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
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(sent[0].digestOk);
  EXPECT_EQ(sent[0].fields, (std::vector<std::string>{"70001", "000", "255", "255", "15", "1", ""}));
  EXPECT_EQ(sent[1].fields[5], "2");
  auto h = hall();
  ASSERT_TRUE(h && h->isOk());
  EXPECT_EQ(server->messages(1301).at(0).fields, std::vector<std::string>{"000"});
  ASSERT_EQ(h->data().notices.size(), 3u);
  EXPECT_GT(h->data().notices[2].size(), 255u);
}

}  // namespace
}  // namespace nvx::lottery
