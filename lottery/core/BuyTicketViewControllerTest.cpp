// The hall against the lottery stand-in: the games' periods and count-downs on the server's clock,
// the high-frequency period's turnover, the notices, pulling the list, opening the games.
#include "lottery/core/BuyTicketViewController.h"

#include <gtest/gtest.h>

#include "lottery/core/BuyTicketCell.h"
#include "lottery/core/LotteryGameScreens.h"
#include "lottery/core/LotteryModel.h"
#include "lottery/core/testing/LotteryScreenFixture.h"

namespace nvx::lottery {
namespace {

using Fault = standin::ScriptedAnswer;
using HallGame = standin::LotteryStandin::HallGame;

// A game screen that records the hall it was given.
class RecordingGameScreen : public testing::NamedLotteryTestScreen, public LotteryGameScreen {
 public:
  using NamedLotteryTestScreen::NamedLotteryTestScreen;
  void set_buyTicketViewController(std::weak_ptr<BuyTicketViewController> h) override { hall = std::move(h); }
  std::weak_ptr<BuyTicketViewController> hall;
};

class BuyTicketViewControllerTest : public testing::LotteryScreenFixture {
 protected:
  static constexpr int64_t kServerNow = 1800000000000;
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    for (const char* name : {"ColorBallViewController", "DaLeTouViewController", "ThreeDViewController",
                             "FootBallController", "BroadCastViewController"}) {
      std::string screen = name;
      ScreenRegistry::shared().add(screen, [this, screen] {
        auto made = std::make_shared<RecordingGameScreen>(screen);
        opened.push_back(made);
        return made;
      });
    }
  }
  void hallAnswers(std::vector<HallGame> games, std::vector<std::string> notices) {
    server->script([&](standin::LotteryStandin::Script& s) {
      s.hallGames = std::move(games);
      s.notices = std::move(notices);
    });
  }
  // The root entered and its login and first hall reply read.
  std::shared_ptr<BuyTicketViewController> enterHall() {
    root = enter();
    EXPECT_TRUE(answered(1505, 1));
    EXPECT_TRUE(answered(1301, 1));
    return root ? root->buyTicketController() : nullptr;
  }
  static std::string at(int64_t ms) { return std::to_string(kServerNow + ms); }

  std::shared_ptr<TabBarController> root;
  std::vector<std::shared_ptr<RecordingGameScreen>> opened;
};

TEST_F(BuyTicketViewControllerTest, TheRowsCountDownOnTheServersClock) {
  hallAnswers({{"001", "2024001", at(90061000), "90061000"}, {"200", "", at(0), "0"}}, {"a#x"});
  auto hall = enterHall();
  ASSERT_TRUE(hall);
  auto cells = hall->tableView()->visibleCells();
  ASSERT_EQ(cells.size(), 5u);
  auto ssq = std::dynamic_pointer_cast<BuyTicketCell>(cells[0]);
  EXPECT_EQ(ssq->periodLabel()->text(), "距离2024001期结束还剩");
  // The device's clock is far from the server's: the first record tells the difference.
  EXPECT_EQ(ssq->countDownLabel()->text(), "1天1小时1分钟1秒");
  platform::RunLoop::main().advance(1.0);
  EXPECT_EQ(ssq->countDownLabel()->text(), "1天1小时1分钟0秒");
  auto football = std::dynamic_pointer_cast<BuyTicketCell>(cells[2]);
  EXPECT_EQ(football->periodLabel()->text(), "固定赔率，最高返奖");
  EXPECT_EQ(football->countDownLabel()->text(), "返奖率高达69%");
  auto noPeriod = std::dynamic_pointer_cast<BuyTicketCell>(cells[1]);
  EXPECT_EQ(noPeriod->periodLabel()->text(), "暂无彩期");
  EXPECT_EQ(noPeriod->countDownLabel()->text(), "0天0小时0分钟0秒");
}

TEST_F(BuyTicketViewControllerTest, TheHighFrequencyPeriodDrivesTheReRequests) {
  hallAnswers({{"001", "2024001", at(7200000), "7200000"}, {"006", "88", at(1000), "-5000"}}, {});
  auto hall = enterHall();
  ASSERT_TRUE(hall);
  // Closed: the next period ten minutes on, a new request a minute later.
  ASSERT_TRUE(hall->minuteTimerSeconds());
  EXPECT_NEAR(*hall->minuteTimerSeconds(), 60.0, 1.0);
  EXPECT_FALSE(hall->nextPeriodTimerSeconds());
  platform::RunLoop::main().advance(*hall->minuteTimerSeconds() - 0.5);
  EXPECT_EQ(server->messages(1301).size(), 1u);
  hallAnswers({{"001", "2024001", at(7200000), "7200000"}, {"006", "89", at(125400), "125400"}}, {});
  platform::RunLoop::main().advance(1.0);
  ASSERT_TRUE(answered(1301, 2));
  EXPECT_FALSE(hall->minuteTimerSeconds());
  ASSERT_TRUE(hall->nextPeriodTimerSeconds());
  EXPECT_NEAR(*hall->nextPeriodTimerSeconds(), 135.0, 1.0);
  // A reply without "006" leaves the timer as it is; each kind has one timer at most.
  hallAnswers({{"001", "2024001", at(7200000), "7200000"}}, {});
  hall->loadData();
  ASSERT_TRUE(answered(1301, 3));
  EXPECT_TRUE(hall->nextPeriodTimerSeconds());
  EXPECT_FALSE(hall->minuteTimerSeconds());
}

// A high-frequency period whose remaining time is no number the hall can wait for (an infinity,
// not a number, one beyond any period) asks again after ten seconds or at most a day: never at
// once and on and on, never never.
TEST_F(BuyTicketViewControllerTest, AnUnusableRemainingTimeAsksAgainWithinADay) {
  const struct {
    const char* remaining;
    double seconds;
  } cases[] = {{"inf", 10}, {"nan", 10}, {"1e300", 86410}, {"99999999999999999999", 86410}};
  hallAnswers({{"001", "2024001", at(7200000), "7200000"}}, {});
  auto hall = enterHall();
  ASSERT_TRUE(hall);
  size_t asked = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remaining);
    hallAnswers({{"001", "2024001", at(7200000), "7200000"}, {"006", "88", at(1000), c.remaining}}, {});
    hall->loadData();
    ASSERT_TRUE(answered(1301, ++asked));
    ASSERT_TRUE(hall->nextPeriodTimerSeconds());
    EXPECT_NEAR(*hall->nextPeriodTimerSeconds(), c.seconds, 1.0);
    EXPECT_FALSE(hall->minuteTimerSeconds());
  }
}

TEST_F(BuyTicketViewControllerTest, AClosedHighFrequencyPeriodIsStoredAsTheNextOne) {
  hallAnswers({{"006", "88", at(1000), "-5000"}}, {});
  auto hall = enterHall();
  ASSERT_TRUE(hall);
  ASSERT_TRUE(hall->minuteTimerSeconds());
  EXPECT_NEAR(*hall->minuteTimerSeconds(), 60.0, 1.0);
  ASSERT_TRUE(hall->highFrequencyGame());
  EXPECT_EQ(hall->highFrequencyGame()->currentPeriod, "89");
  EXPECT_EQ(hall->highFrequencyGame()->endTime, std::to_string(kServerNow + 1000 + 600000) + ".000000");
  // The server's now came from the first record, "006", with its times as received.
  const RemainingTime left = StaticVariable::shared().remainingTimeWithEndString(at(6000));
  EXPECT_EQ(left, (RemainingTime{0, 0, 0, 0}));
}

TEST_F(BuyTicketViewControllerTest, NoticesScrollNumberedAndTheirKeysGoToTheSession) {
  hallAnswers({{"001", "1", at(1000), "1000"}}, {"a#x", "b#y", "c#z"});
  auto hall = enterHall();
  ASSERT_TRUE(hall);
  EXPECT_EQ(hall->noticeLable()->text(), "1: x       2: y       3: z");
  EXPECT_EQ(StaticVariable::shared().broadString(), "a#b#c");
  EXPECT_TRUE(hall->pushBool());
  // No notices: the line stays, the bar still opens the announcements.
  hallAnswers({{"001", "1", at(1000), "1000"}}, {});
  hall->loadData();
  ASSERT_TRUE(answered(1301, 2));
  EXPECT_EQ(hall->noticeLable()->text(), "1: x       2: y       3: z");
  ASSERT_TRUE(inspector().tapTag(BuyTicketViewController::kNoticeBarTag).isOk());
  settle();
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back()->className(), "BroadCastViewController");
}

TEST_F(BuyTicketViewControllerTest, WithoutAReplyTheNoticeBarAndTheGamesSayWhy) {
  server->setFault(1301, Fault::error("3000", "请求被拒绝"));
  auto hall = enterHall();
  ASSERT_TRUE(hall);
  EXPECT_FALSE(hall->pushBool());
  EXPECT_EQ(platform::ui::AlertView::top(), nullptr) << "a failed hall request shows nothing";
  ASSERT_TRUE(inspector().tapTag(BuyTicketViewController::kNoticeStripTag).isOk());
  EXPECT_EQ(alertText(), "获取广播信息失败，请检查网络");
  platform::ui::AlertView::dismissAll();
  hall->gotoLotteryWithTag(0);
  EXPECT_EQ(alertText(), "获取当前期次失败，请刷新后重试");
  platform::ui::AlertView::dismissAll();
  // Football opens without a period.
  hall->gotoLotteryWithTag(2);
  settle();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]->className(), "FootBallController");
  EXPECT_TRUE(opened[0]->hall.expired()) << "football is not given the hall";
}

TEST_F(BuyTicketViewControllerTest, GamesOpenModallyWithTheHallAndThe3DKind) {
  hallAnswers({{"001", "1", at(1000), "1000"}, {"002", "2", at(1000), "1000"}, {"108", "3", at(1000), "1000"}}, {});
  auto hall = enterHall();
  ASSERT_TRUE(hall);
  struct Case {
    int row;
    const char* screen;
    int paiTh;
  } cases[] = {{3, "ThreeDViewController", -1}, {4, "ThreeDViewController", 30}, {0, "ColorBallViewController", 30}};
  for (const auto& c : cases) {
    auto cell = std::dynamic_pointer_cast<BuyTicketCell>(hall->tableView()->visibleCells().at(static_cast<size_t>(c.row)));
    ASSERT_TRUE(inspector().tapControl(*cell->bgBtn()).isOk());
    settle();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back()->className(), c.screen);
    EXPECT_EQ(opened.back()->hall.lock(), hall);
    EXPECT_EQ(hall->paiTh(), c.paiTh);
    EXPECT_EQ(top(), opened.back());
    opened.back()->dismissModal(false);
    settle();
  }
}

TEST_F(BuyTicketViewControllerTest, OnlyAPullPastSixtyFivePointsAsksAgain) {
  auto hall = enterHall();
  ASSERT_TRUE(hall);
  auto& table = *hall->tableView();
  table.setContentOffset({0, -60});
  table.didEndDragging(table, true);
  settle();
  EXPECT_EQ(server->messages(1301).size(), 1u);
  table.setContentOffset({0, -66});
  table.didEndDragging(table, true);
  ASSERT_TRUE(answered(1301, 2));
  EXPECT_TRUE(hall->reloading());
  platform::RunLoop::main().advance(3.0);
  EXPECT_FALSE(hall->reloading());
  // And as a user drags it.
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullDown).isOk());
  ASSERT_TRUE(answered(1301, 3));
}

// Above the games, as high as their list: what a pull does, and when the hall was last brought up
// to date. Let go beyond 65 points, the list rests 60 points down under "加载中..." for 3 s.
TEST_F(BuyTicketViewControllerTest, ThePullHeaderShowsWhatAPullDoesAndTheLastUpdate) {
  auto hall = enterHall();
  ASSERT_TRUE(hall);
  auto header = hall->refreshHeaderView();
  ASSERT_TRUE(header);
  auto& table = *hall->tableView();
  const double height = table.frame().height;
  EXPECT_EQ(header->superview().get(), &table);
  EXPECT_EQ(header->frame(), (platform::ui::Rect{0, -height, hall->view()->frame().width, height}));
  EXPECT_EQ(header->lastUpdatedLabel()->text(), lastUpdatedNow());
  const struct {
    double y;
    const char* status;
  } pulls[] = {{-30, "下拉可以刷新..."}, {-65, "下拉可以刷新..."}, {-66, "松开即可刷新..."}, {-20, "下拉可以刷新..."}};
  for (const auto& pull : pulls) {
    table.setContentOffset({0, pull.y});
    EXPECT_EQ(header->statusLabel()->text(), pull.status) << pull.y;
  }
  table.setContentOffset({0, 0});

  platform::RunLoop::main().advance(120);
  settle();
  const size_t asked = server->messages(1301).size();
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullDown).isOk());
  ASSERT_TRUE(answered(1301, asked + 1));
  EXPECT_EQ(header->statusLabel()->text(), "加载中...");
  EXPECT_EQ(table.contentOffset().y, -RefreshTableHeaderView::kLoadingInset);
  EXPECT_NE(inspector().render().find("\"加载中...\""), std::string::npos);
  // A second pull while it loads asks the server again but starts no second loading display.
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullDown).isOk());
  ASSERT_TRUE(answered(1301, asked + 2));
  EXPECT_EQ(header->statusLabel()->text(), "加载中...");
  platform::RunLoop::main().advance(3.0);
  EXPECT_FALSE(hall->reloading());
  EXPECT_EQ(header->statusLabel()->text(), "下拉可以刷新...");
  EXPECT_EQ(header->lastUpdatedLabel()->text(), lastUpdatedNow());
  EXPECT_EQ(table.contentOffset().y, 0);
  EXPECT_EQ(table.contentInset().top, 0);
}

// The notice line runs in from the strip's right at 23 points a second and out past its left, pass
// after pass, so a notice longer than the strip is read whole.
TEST_F(BuyTicketViewControllerTest, ALongNoticeRunsThroughItsStrip) {
  std::string text;
  for (int i = 0; i < 8; ++i) text += "本期奖池滚存九亿元，";
  hallAnswers({{"001", "1", at(1000), "1000"}}, {"k#" + text});
  auto hall = enterHall();
  ASSERT_TRUE(hall);
  auto label = hall->noticeLable();
  const double width = label->frame().width;
  ASSERT_GT(width, 260) << "longer than its strip";
  hall->noticeMove();
  EXPECT_EQ(label->frame().x, 320);
  const double pass = (width + 320) / 23;
  constexpr double kTick = 2.4;  // the line moves a tenth of a second at a time
  platform::RunLoop::main().advance(10);
  EXPECT_NEAR(label->frame().x, 320 - 230, kTick);
  platform::RunLoop::main().advance(pass - 10 - 0.5);
  EXPECT_NEAR(label->frame().x, -width + 11.5, kTick) << "its end has gone past the strip's left edge";
  platform::RunLoop::main().advance(1);
  EXPECT_NEAR(label->frame().x, 320 - 11.5, kTick) << "the next pass begins at the right";
  // Away from the hall it rests; back, it starts over from the right.
  hall->viewDidDisappear(false);
  const double resting = label->frame().x;
  platform::RunLoop::main().advance(5);
  EXPECT_EQ(label->frame().x, resting);
  hall->viewWillAppear(false);
  EXPECT_EQ(label->frame().x, 320);
}

TEST_F(BuyTicketViewControllerTest, BackLeavesTheLotteryAndTheHallHearsNoLaterReply) {
  auto hall = enterHall();
  ASSERT_TRUE(hall);
  server->setFault(1301, Fault::heldReply());
  hall->loadData();
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  std::weak_ptr<BuyTicketViewController> weak = hall;
  std::vector<std::weak_ptr<platform::ui::TableViewCell>> rows;
  for (const auto& cell : hall->tableView()->visibleCells()) rows.push_back(cell);
  ASSERT_EQ(rows.size(), 5u);
  hall.reset();
  tap("返回");
  settle();
  EXPECT_EQ(host->navigation->topViewController(), host->home);
  EXPECT_FALSE(StaticVariable::shared().uid());
  root.reset();
  settle();
  EXPECT_TRUE(weak.expired());
  // The rows went with the hall, and their timers with them.
  for (const auto& row : rows) EXPECT_TRUE(row.expired());
  server->http().releaseHeld();
  settle();
  EXPECT_EQ(platform::ui::AlertView::top(), nullptr);
}

TEST(BuyTicketMakeStringTest, MillisecondsAsDaysHoursMinutesSeconds) {
  EXPECT_EQ(BuyTicketViewController::makeString("90061000"), "1天1时1分1秒");
  EXPECT_EQ(BuyTicketViewController::makeString("0"), "0天0时0分0秒");
  EXPECT_EQ(BuyTicketViewController::makeString("-5000"), "0天0时0分0秒");
}

}  // namespace
}  // namespace nvx::lottery
