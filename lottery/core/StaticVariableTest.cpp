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

// An end or a server clock beyond any period (near the largest number a double holds) counts
// from the longest time a count-down tells, on its side of now: the whole seconds between them
// would not fit.
TEST(StaticVariableTest, ATimeBeyondAnyPeriodCountsFromTheLongest) {
  auto& session = StaticVariable::shared();
  constexpr int64_t kLongestDays = 115740;   // 1e10 seconds
  session.saveServerTime(deviceNowPlus(0));
  EXPECT_EQ(session.remainingTimeWithEndString(std::string("1e300")).days, kLongestDays);
  EXPECT_EQ(session.remainingTimeWithEndString(std::string("-1e300")).days, -kLongestDays);
  session.saveServerTime("-1e300");
  EXPECT_EQ(session.remainingTimeWithEndString(deviceNowPlus(0)).days, kLongestDays);
  session.saveServerTime(deviceNowPlus(0));
}

TEST(StaticVariableTest, TheCatalogueKnowsItsGamesAndNoOthers) {
  using Name = std::optional<std::string>;
  struct Row {
    const char* id;
    int32_t style;
    Name name, awardImage, buyImage, textImage;
  } rows[] = {
      {"004", 0, "七乐彩", "k_qlc_bg.png", "icon_qlc", std::nullopt},
      {"001", 1, "双色球", "colorBall.png", "colorBall.png", "ssq_str.png"},
      {"110", 2, "七星彩", "k_qxc_bg.png", "icon_qxc", std::nullopt},
      {"113", 3, "大乐透", "daletou.png", "daletou.png", "dlt_str.png"},
      {"109", 4, "排列五", "k_pl5_bg.png", "icon_pl5", std::nullopt},
      {"108", 5, "排列三", "icon_pailie3.png", "icon_pailie3.png", "icon_pailie3_txt.png"},
      {"002", 6, "福彩3D", "icon_fucai.png", "icon_fucai.png", "icon_fucai_txt.png"},
      {"107", 7, "11选5", "k_11x5_bg.png", "icon_11x5", std::nullopt},
      {"006", 8, "时时彩", "k_ssc_bg.png", "icon_shishicai.png", "icon_shishicai_txt.png"},
      {"303", 9, "任九", "k_r9_bg.png", std::nullopt, std::nullopt},
      {"300", 10, "胜负彩", "k_sf_bg.png", std::nullopt, std::nullopt},
      {"200", 11, "竞彩足球", std::nullopt, "icon_jczq.png", "icon_jczq_txt.png"},
      {"201", 12, "竞彩篮球", std::nullopt, "icon_jl", std::nullopt},
      // Outside the catalogue (also one that only looks like an id): the id alone, style 0.
      {"999", 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"01", 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"0010", 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& r : rows) {
    auto m = LotteryModel::initWithLotteryId(r.id);
    ASSERT_TRUE(m) << r.id;
    EXPECT_EQ(m->lotteryId(), r.id);
    EXPECT_EQ(m->lotteryStyle(), r.style) << r.id;
    EXPECT_EQ(m->lotteryName(), r.name) << r.id;
    EXPECT_EQ(m->lotteryAwardImageName(), r.awardImage) << r.id;
    EXPECT_EQ(m->lotteryBuyImageName(), r.buyImage) << r.id;
    EXPECT_EQ(m->lotteryTextName(), r.textImage) << r.id;
    EXPECT_EQ(m->lotteryAwardPeriod(), "载入中...") << r.id;
    EXPECT_FALSE(m->lotteryAwardTime() || m->lotteryAwardNumber()) << r.id;
    // Fresh: no period and no end until the hall stores them.
    EXPECT_FALSE(m->currentPeriod() || m->endTime()) << r.id;
    EXPECT_EQ(LotteryModel::isDigitalLottery(r.style), r.style < 9) << r.id;
  }
  for (int32_t style : {-1, 0, 8}) EXPECT_TRUE(LotteryModel::isDigitalLottery(style)) << style;
  for (int32_t style : {9, 12, 13}) EXPECT_FALSE(LotteryModel::isDigitalLottery(style)) << style;

  // Style 0 (七乐彩 and the unknown ids) is no game of the hall: asked for it, the hall finds none.
  auto& session = StaticVariable::shared();
  session.setUpCurrentLottery();
  EXPECT_EQ(session.currentLotteryWithLotteryStyle(0), nullptr);
  for (int32_t style : {1, 3, 5, 6, 11}) {
    ASSERT_TRUE(session.currentLotteryWithLotteryStyle(style)) << style;
    EXPECT_EQ(session.currentLotteryWithLotteryStyle(style)->lotteryStyle(), style);
  }
}

}  // namespace
}  // namespace nvx::lottery
