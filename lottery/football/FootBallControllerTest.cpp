// The football match days as a user sees them: the days and counts of 1350, the running notice
// line, refreshing, the three plays, and what the screen does with a refused, empty or late reply.
#include "lottery/football/FootBallController.h"

#include <gtest/gtest.h>

#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/football/testing/FootballScreenFixture.h"
#include "lottery/football/WinViewController.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery::football {
namespace {

using standin::LotteryStandin;

class FootBallControllerTest : public testing::FootballScreenFixture {
 protected:
  // The hall's way in: the screen as the root of a new navigation, presented.
  std::shared_ptr<FootBallController> open(size_t answers = 1) {
    auto screen = std::dynamic_pointer_cast<FootBallController>(ScreenRegistry::shared().create("FootBallController"));
    EXPECT_TRUE(screen);
    host->navigation->presentModal(lotteryNavigation(screen), false);
    EXPECT_TRUE(answered(1350, answers) && await([&] { return !screen->loadingView(); }));
    return screen;
  }
  std::string dayRow(const FootBallController& screen, int row) {
    auto cell = std::dynamic_pointer_cast<FootBallTableCell>(screen.tableView()->cellForRow({0, row}));
    return cell ? cell->nameLabel()->text() + "|" + cell->numLabel()->text() : "<none>";
  }
};

TEST_F(FootBallControllerTest, DaysCountsAndNoticesOfTheReply) {
  server->script([](LotteryStandin::Script& s) {
    s.sports.dayText = "20131105:12;20131106:3;abc:3;20131108;日期ab:3";
    s.sports.notices = {"A#first", "B#second"};
  });
  auto screen = open();
  EXPECT_EQ(screen->numGame()->text(), "15场");
  EXPECT_EQ(screen->tableView()->numberOfRows(0), 5);
  EXPECT_EQ(dayRow(*screen, 0), "2013-11-05|12场");
  EXPECT_EQ(dayRow(*screen, 1), "2013-11-06|3场");
  EXPECT_EQ(dayRow(*screen, 2), "abc|3场");
  EXPECT_EQ(dayRow(*screen, 3), "|");  // no ":": the row's labels stay as they were
  EXPECT_EQ(dayRow(*screen, 4), "日期ab|3场");  // eight bytes, but four characters: not a day
  EXPECT_EQ(screen->showNews()->text(), "first  second");
  EXPECT_EQ(screen->gg_Array(), (std::vector<std::string>{"A#first", "B#second"}));
  EXPECT_FALSE(screen->loadingView());
  EXPECT_TRUE(screen->rightBtn()->isEnabled());
  EXPECT_EQ(server->messages(1350).size(), 1u);
}

// The line moves on the clock: from the bar's right edge (300) to minus its width in width / 23
// seconds, then again from the right. It moves a tenth of a second at a time.
TEST_F(FootBallControllerTest, TheNoticeLineRunsThroughItsBarAPassEveryWidthOverTwentyThreeSeconds) {
  // Twelve wide characters, two spaces and five narrow ones: 230 points in the line's font.
  server->script([](LotteryStandin::Script& s) { s.sports.notices = {"A#竞彩足球周末精彩赛事开售", "B#10:30"}; });
  auto screen = open();
  const auto& line = *screen->showNews();
  EXPECT_EQ(line.frame().width, 230);
  EXPECT_EQ(line.frame().x, 300);
  constexpr double kTick = 0.1 * (300 + 230) / 10;
  struct Step {
    double seconds;
    double x;
  } steps[] = {{1, 247}, {4, 35}, {4.9, -224.7}, {0.1, 300} /* the next pass */, {2.5, 167.5}};
  double at = 0;
  for (const auto& step : steps) {
    platform::RunLoop::main().advance(step.seconds);
    at += step.seconds;
    EXPECT_NEAR(line.frame().x, step.x, kTick + 1e-6) << "after " << at << " s";
  }
  // Inside the bar that clips it, the line is what the screen shows.
  EXPECT_NE(inspector().render().find("Label (167.5,6,230,"), std::string::npos) << inspector().render();

  // No notices: the greeting stands still at its resting place.
  server->script([](LotteryStandin::Script& s) { s.sports.notices.clear(); });
  tap("刷新");
  ASSERT_TRUE(answered(1350, 2) && await([&] { return !screen->loadingView(); }));
  EXPECT_EQ(screen->showNews()->text(), FootBallController::kGreeting);
  for (int n = 0; n < 2; ++n) {
    EXPECT_EQ(screen->showNews()->frame().x, 40);
    EXPECT_EQ(screen->showNews()->frame().y, 6);
    platform::RunLoop::main().advance(3);
  }
}

TEST_F(FootBallControllerTest, RefreshIsUsableAgainAfterEveryReply) {
  auto screen = open();
  // Before the reply: the line is empty, the days are gone and "刷新" is off.
  server->setFault(1350, standin::ScriptedAnswer::heldReply());
  tap("刷新");
  EXPECT_TRUE(await([&] { return server->messages(1350).size() == 2; }));
  EXPECT_EQ(screen->showNews()->text(), "");
  EXPECT_TRUE(screen->periodArray()->empty());
  EXPECT_FALSE(screen->rightBtn()->isEnabled());
  EXPECT_TRUE(screen->loadingView());
  server->http().releaseHeld();
  ASSERT_TRUE(answered(1350, 2) && await([&] { return !screen->loadingView(); }));
  EXPECT_TRUE(screen->rightBtn()->isEnabled());

  struct Case {
    standin::ScriptedAnswer fault;
    const char* alert;
  } cases[] = {{standin::ScriptedAnswer::error("3000", "请求被拒绝"), "请求被拒绝"},
               {standin::ScriptedAnswer::empty(), "连接超时，请检查网络"}};
  size_t asked = 2;
  for (const auto& c : cases) {
    server->setFault(1350, c.fault);
    tap("刷新");
    ASSERT_TRUE(answered(1350, ++asked) && await([&] { return !screen->loadingView(); }));
    EXPECT_TRUE(screen->rightBtn()->isEnabled()) << c.alert;
    EXPECT_FALSE(screen->loadingView());
    EXPECT_EQ(alertText(), c.alert);
    platform::ui::AlertView::dismissAll();
    EXPECT_TRUE(screen->periodArray()->empty());
    EXPECT_EQ(screen->showNews()->text(), FootBallController::kGreeting);
    EXPECT_EQ(screen->showNews()->frame().x, 40);
  }
}

TEST_F(FootBallControllerTest, APlayOpensTheSelectionWithTheSameDayList) {
  auto screen = open();
  ASSERT_TRUE(inspector().tapImage("bdbf.png").isOk());
  settle();
  auto selection = std::dynamic_pointer_cast<WinViewController>(top());
  ASSERT_TRUE(selection) << inspector().render();
  EXPECT_EQ(selection->titles(), "全场比分");
  EXPECT_EQ(selection->footballStyle(), 1);
  EXPECT_EQ(selection->navigationItem().title(), "全场比分");
  EXPECT_EQ(selection->sectionInfoArray().size(), 2u);
  // Back without choices: the notice line starts its pass again from the right.
  const auto& line = *screen->showNews();
  platform::RunLoop::main().advance(3);
  ASSERT_LT(line.frame().x, 250);
  tap("返回");
  settle();
  EXPECT_EQ(top(), screen);
  EXPECT_GT(line.frame().x, 250);
}

TEST_F(FootBallControllerTest, NoDaysOffersNoPlay) {
  // An empty day text names no day: the plays answer instead of opening a selection that
  // would need one.
  server->script([](LotteryStandin::Script& s) {
    s.sports.dayText = "";
    s.sports.matchesOnSale = 0;
  });
  auto screen = open();
  EXPECT_EQ(screen->numGame()->text(), "0场");
  EXPECT_EQ(screen->tableView()->numberOfRows(0), 0);
  for (const char* play : {"bdrq.png", "bdbf.png", "bdjq.png"}) {
    ASSERT_TRUE(inspector().tapImage(play).isOk());
    EXPECT_EQ(alertText(), "网络错误，请刷新页面后重试");
    platform::ui::AlertView::dismissAll();
    EXPECT_EQ(top(), screen);
  }
}

TEST_F(FootBallControllerTest, LeavingWhileTheDaysAreAskedForTakesTheOverlayAndTheReplyAway) {
  server->setFault(1350, standin::ScriptedAnswer::heldReply());
  auto screen = std::dynamic_pointer_cast<FootBallController>(ScreenRegistry::shared().create("FootBallController"));
  host->navigation->presentModal(lotteryNavigation(screen), false);
  ASSERT_TRUE(await([&] { return server->messages(1350).size() == 1; }));
  ASSERT_TRUE(inspector().byKind("LoadingView").size() == 1);
  std::weak_ptr<FootBallController> weak = screen;
  screen->back();
  screen.reset();
  settle();
  EXPECT_TRUE(inspector().byKind("LoadingView").empty());
  server->setFault(1350, standin::ScriptedAnswer::normal());
  server->http().releaseHeld();
  settle();
  EXPECT_FALSE(weak.lock());
  EXPECT_EQ(alertText(), "<none>");
  EXPECT_EQ(top(), host->home);
}

}  // namespace
}  // namespace nvx::lottery::football
