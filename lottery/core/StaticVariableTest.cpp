#include "lottery/core/StaticVariable.h"

#include <gtest/gtest.h>

#include "lottery/core/LotteryModel.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

namespace nvx::lottery {
namespace {

std::string deviceNowPlus(int64_t ms) {
  using namespace std::chrono;
  const auto now = duration_cast<milliseconds>(platform::clock().wallNow().time_since_epoch()).count();
  return std::to_string(now + ms);
}

TEST(StaticVariableTest, TheHallGamesAreFiveAndOnlyTheyTakePeriods) {
  auto& session = StaticVariable::shared();
  // Before the hall built its list nothing is found and nothing is stored.
  EXPECT_EQ(session.currentLotteryWithLotteryStyle(1), nullptr);
  session.saveDataWithLotteryId("001", "1", "2");
  EXPECT_TRUE(session.lotteryArray().empty());

  session.setUpCurrentLottery();
  std::vector<std::string> ids;
  for (const auto& m : session.lotteryArray()) ids.push_back(m->lotteryId());
  EXPECT_EQ(ids, (std::vector<std::string>{"001", "113", "200", "002", "108"}));
  session.saveDataWithLotteryId("107", "9", "9");
  for (const auto& m : session.lotteryArray()) EXPECT_FALSE(m->currentPeriod()) << m->lotteryId();
  session.saveDataWithLotteryId("002", "2024101", "1700000000000");
  EXPECT_EQ(session.lotteryArray()[3]->currentPeriod(), "2024101");

  ASSERT_TRUE(session.currentLotteryWithLotteryStyle(11));
  EXPECT_EQ(session.currentLotteryWithLotteryStyle(11)->lotteryId(), "200");
  EXPECT_EQ(session.currentLotteryWithLotteryStyle(8), nullptr);
  // A new list starts over.
  session.setUpCurrentLottery();
  EXPECT_FALSE(session.lotteryArray()[3]->currentPeriod());
}

TEST(StaticVariableTest, TimeLeftIsCountedOnTheServersClock) {
  auto& session = StaticVariable::shared();
  session.saveServerTime(deviceNowPlus(5000));
  EXPECT_EQ(session.remainingTimeWithEndString(deviceNowPlus(65000)), (RemainingTime{0, 0, 1, 0}));
  EXPECT_EQ(session.remainingTimeWithEndString(deviceNowPlus(5000 + 90061000)), (RemainingTime{1, 1, 1, 1}));
  platform::RunLoop::main().advance(1.0);
  EXPECT_EQ(session.remainingTimeWithEndString(deviceNowPlus(5000 + 90061000 - 1000)), (RemainingTime{1, 1, 1, 0}));
  // A passed end gives no positive part; an unreadable one counts as 1970.
  auto passed = session.remainingTimeWithEndString(deviceNowPlus(-3000));
  EXPECT_LE(passed.seconds, 0);
  EXPECT_LT(session.remainingTimeWithEndString(std::string("not a time")).days, 0);
  EXPECT_LT(session.remainingTimeWithEndString(std::nullopt).days, 0);
}

TEST(StaticVariableTest, TheCatalogueKnowsItsGamesAndNoOthers) {
  auto ssq = LotteryModel::initWithLotteryId("001");
  EXPECT_EQ(ssq->lotteryStyle(), 1);
  EXPECT_EQ(ssq->lotteryName(), "双色球");
  EXPECT_EQ(ssq->lotteryTextName(), "ssq_str.png");
  auto unknown = LotteryModel::initWithLotteryId("999");
  EXPECT_EQ(unknown->lotteryStyle(), 0);
  EXPECT_FALSE(unknown->lotteryName());
  EXPECT_EQ(unknown->lotteryAwardPeriod(), "载入中...");
  EXPECT_TRUE(LotteryModel::isDigitalLottery(unknown->lotteryStyle()));
  EXPECT_FALSE(LotteryModel::isDigitalLottery(11));
}

}  // namespace
}  // namespace nvx::lottery
