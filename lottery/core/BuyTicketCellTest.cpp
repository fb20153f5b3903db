// A hall row on its own, on the virtual clock: the period and count-down texts, each game's
// lettering and tag, a row filled again for another game, and its one timer.
#include "lottery/core/BuyTicketCell.h"

#include <gtest/gtest.h>

#include <chrono>

#include "lottery/core/LotteryModel.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/RunLoop.h"

namespace nvx::lottery {
namespace {

using platform::ui::Rect;

int64_t rowTestNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(platform::clock().wallNow().time_since_epoch()).count();
}

// A game with its period on sale until ms from now (on a server clock an hour ahead of the device).
std::shared_ptr<LotteryModel> gameEndingIn(const std::string& id, std::optional<int64_t> ms,
                                           std::optional<std::string> period = "2024001") {
  constexpr int64_t kServerAhead = 3600000;
  StaticVariable::shared().saveServerTime(std::to_string(rowTestNowMs() + kServerAhead));
  auto game = LotteryModel::initWithLotteryId(id);
  game->setCurrentPeriod(std::move(period));
  if (ms) game->setEndTime(std::to_string(rowTestNowMs() + kServerAhead + *ms));
  return game;
}

TEST(BuyTicketCellTest, CountsDownInDaysHoursMinutesAndSecondsNeverBelowZero) {
  struct Case {
    std::optional<int64_t> leftMs;
    std::optional<std::string> period;
    std::string periodText, now, oneSecondLater;
  } cases[] = {
      {90061000, "2024001", "距离2024001期结束还剩", "1天1小时1分钟1秒", "1天1小时1分钟0秒"},
      {1000, "2024001", "距离2024001期结束还剩", "0天0小时0分钟1秒", "0天0小时0分钟0秒"},
      {-90061000, "2024001", "距离2024001期结束还剩", "0天0小时0分钟0秒", "0天0小时0分钟0秒"},
      // No period and no end time: the end counts as the start of 1970.
      {std::nullopt, std::nullopt, "暂无彩期", "0天0小时0分钟0秒", "0天0小时0分钟0秒"},
  };
  for (const auto& c : cases) {
    auto row = BuyTicketCell::create();
    EXPECT_EQ(row->countDownLabel()->text(), "-天--小时--分钟--秒");
    EXPECT_EQ(row->periodLabel()->text(), "期号加载中...");
    row->initWithLottery(gameEndingIn("001", c.leftMs, c.period));
    EXPECT_EQ(row->periodLabel()->text(), c.periodText);
    EXPECT_EQ(row->countDownLabel()->text(), c.now);
    platform::RunLoop::main().advance(1.0);
    EXPECT_EQ(row->countDownLabel()->text(), c.oneSecondLater);
  }
}

TEST(BuyTicketCellTest, EachGameHasItsLetteringAndTagAndFootballNoCountDown) {
  struct Case {
    const char* id;
    int tag;
    Rect lettering;
  } cases[] = {
      {"001", 0, {65, 35, 55, 19}}, {"113", 1, {65, 30, 55, 38}}, {"200", 2, {65, 33, 66, 21}},
      {"002", 3, {65, 35, 55, 19}}, {"108", 4, {65, 35, 53, 18}}, {"006", 5, {65, 35, 53, 18}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto row = BuyTicketCell::create();
    auto game = gameEndingIn(c.id, 61000);
    row->initWithLottery(game);
    EXPECT_EQ(row->bgBtn()->tag(), c.tag);
    EXPECT_EQ(row->textImageView()->frame(), c.lettering);
    ASSERT_TRUE(row->logoImageView()->image());
    EXPECT_EQ(row->logoImageView()->image()->name, game->lotteryBuyImageName().value_or(""));
    platform::RunLoop::main().advance(1.0);
    if (std::string(c.id) == "200") {
      EXPECT_EQ(row->periodLabel()->text(), "固定赔率，最高返奖");
      EXPECT_EQ(row->countDownLabel()->text(), "返奖率高达69%");
    } else {
      EXPECT_EQ(row->periodLabel()->text(), "距离2024001期结束还剩");
      EXPECT_EQ(row->countDownLabel()->text(), "0天0小时1分钟0秒");
    }
  }
  // A game outside the table keeps the row's tag and lettering and counts down.
  auto row = BuyTicketCell::create();
  row->bgBtn()->setTag(7);
  row->initWithLottery(gameEndingIn("999", 2000));
  EXPECT_EQ(row->bgBtn()->tag(), 7);
  EXPECT_EQ(row->textImageView()->frame(), (Rect{65, 35, 55, 19}));
  EXPECT_EQ(row->countDownLabel()->text(), "0天0小时0分钟2秒");
  // Nothing to show: the row stays as it is.
  row->initWithLottery(nullptr);
  EXPECT_EQ(row->lottery()->lotteryId(), "999");
}

TEST(BuyTicketCellTest, ARowFilledAgainShowsTheNewGameWithOneTimerAndAGoneRowNone) {
  auto& loop = platform::RunLoop::main();
  const size_t before = loop.timerCount();
  auto row = BuyTicketCell::create();
  row->initWithLottery(gameEndingIn("200", 61000));
  EXPECT_EQ(loop.timerCount(), before + 1);
  row->initWithLottery(gameEndingIn("108", 61000, "24101"));
  row->timerStart();
  EXPECT_EQ(loop.timerCount(), before + 1);
  EXPECT_EQ(row->bgBtn()->tag(), 4);
  EXPECT_EQ(row->textImageView()->frame(), (Rect{65, 35, 53, 18}));
  EXPECT_EQ(row->periodLabel()->text(), "距离24101期结束还剩");
  EXPECT_EQ(row->countDownLabel()->text(), "0天0小时1分钟1秒");
  // The count-down reads the model's end at every tick: a new end stored in it shows a second later.
  row->lottery()->setEndTime(gameEndingIn("108", 3601000)->endTime());
  loop.advance(1.0);
  EXPECT_EQ(row->countDownLabel()->text(), "0天1小时0分钟0秒");
  EXPECT_EQ(row->periodLabel()->text(), "距离24101期结束还剩");
  row.reset();
  EXPECT_EQ(loop.timerCount(), before);
}

}  // namespace
}  // namespace nvx::lottery
