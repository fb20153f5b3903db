// The match selection as a user drives it: the day sections and their loading, the finished
// days, choosing and counting, clearing, confirming, leaving, and the faults of its replies.
#include "lottery/football/WinViewController.h"

#include <gtest/gtest.h>

#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/football/FootBallController.h"
#include "lottery/football/testing/FootballScreenFixture.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery::football {
namespace {

using standin::LotteryStandin;

class RecordingMatchDays : public WinControllerDelegate {
 public:
  void refresh() override { ++refreshes; }
  int refreshes = 0;
};

class WinViewControllerTest : public testing::FootballScreenFixture {
 protected:
  void SetUp() override {
    FootballScreenFixture::SetUp();
    server->script([](LotteryStandin::Script& s) { s.sports.dayText = "20131101:12;20131102:3"; });
  }
  // The selection of a play pushed over a plain screen with the days, its first day answered.
  std::shared_ptr<WinViewController> open(int32_t style, std::vector<std::string> days = {"20131101:12", "20131102:3"},
                                          bool answer = true) {
    auto selection = WinViewController::create();
    selection->setWinControllerDelegate(matchDays);
    selection->setPeriodArray(std::make_shared<std::vector<std::string>>(std::move(days)));
    selection->setTitles(std::string(FootBallModel::playName(style)));
    selection->setFootballStyle(style);
    host->navigation->push(selection, false);
    if (answer) {
      EXPECT_TRUE(loaded(*selection, 1));
    }
    return selection;
  }
  // Until the stand-in has answered count days and the screen has read the last answer.
  bool loaded(const WinViewController& screen, size_t count) {
    return answered(1351, count) && await([&] { return !screen.loadingView(); });
  }
  void tapHeader(WinViewController& screen, int section) {
    auto header = std::dynamic_pointer_cast<SectionHeaderView>(screen.tableView()->headerViewForSection(section));
    ASSERT_TRUE(header);
    ASSERT_TRUE(inspector().tapControl(*header->disclosureButton()).isOk()) << inspector().render();
  }
  std::shared_ptr<WinViewTableCell> matchRow(WinViewController& screen, int section, int row) {
    return std::dynamic_pointer_cast<WinViewTableCell>(screen.tableView()->cellForRow({section, row}));
  }

  std::shared_ptr<RecordingMatchDays> matchDays = std::make_shared<RecordingMatchDays>();
};

// A match row of each play: the win-or-fail row has a separator over its three buttons and one
// under them; the other plays' rows one separator and a rounded choice button.
TEST_F(WinViewControllerTest, EachPlaysRowHasItsSeparatorsAndItsChoiceButton) {
  for (int32_t style : {FootBallModel::kWinOrFail, FootBallModel::kScore, FootBallModel::kGoals}) {
    SCOPED_TRACE(style);
    auto screen = open(style);
    auto row = matchRow(*screen, 0, 0);
    ASSERT_TRUE(row);
    std::vector<platform::ui::Rect> separators;
    for (const auto& view : row->contentView()->subviews()) {
      auto image = std::dynamic_pointer_cast<platform::ui::ImageView>(view);
      if (image && image->image() && image->image()->name == "content_line.png") separators.push_back(image->frame());
    }
    if (style == FootBallModel::kWinOrFail) {
      ASSERT_EQ(separators.size(), 2u);
      EXPECT_LE(separators[0].maxY(), row->winBtn()->frame().y);
      EXPECT_GE(separators[1].y, row->winBtn()->frame().maxY());
      EXPECT_FALSE(row->selectBtn());
    } else {
      EXPECT_EQ(separators.size(), 1u);
      ASSERT_TRUE(row->selectBtn());
      EXPECT_EQ(row->selectBtn()->buttonType(), platform::ui::ButtonType::RoundedRect);
    }
    host->navigation->popToRoot(false);
    settle();
  }
}

TEST_F(WinViewControllerTest, TheFirstDayLoadsAndOpensOnceAndOthersOnTheirHeader) {
  auto screen = open(FootBallModel::kWinOrFail);
  EXPECT_EQ(screen->tableView()->numberOfSections(), 2);
  EXPECT_EQ(screen->sectionInfoArray()[0].title(), "2013-11-01 星期五 12场比赛可以投注");
  EXPECT_EQ(screen->tableView()->numberOfRows(0), 12);
  EXPECT_EQ(screen->tableView()->numberOfRows(1), 0);
  EXPECT_EQ(screen->selectNumberLabel()->text(), "已选择0场");
  EXPECT_FALSE(screen->loadingView());
  auto asked = server->messages(1351);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].fields[3], "20131101");
  EXPECT_EQ(asked[0].fields[1], "01");
  EXPECT_EQ(asked[0].fields[7], "0");

  tapHeader(*screen, 1);
  ASSERT_TRUE(loaded(*screen, 2));
  EXPECT_EQ(server->messages(1351)[1].fields[3], "20131102");
  EXPECT_EQ(screen->tableView()->numberOfRows(1), 3);
  // Closing and opening a loaded day asks nothing again.
  tapHeader(*screen, 0);
  EXPECT_EQ(screen->tableView()->numberOfRows(0), 0);
  tapHeader(*screen, 0);
  settle();
  EXPECT_EQ(screen->tableView()->numberOfRows(0), 12);
  EXPECT_EQ(server->messages(1351).size(), 2u);

  // A play-0 row: the handicap between the teams, the odds on the buttons.
  auto row = matchRow(*screen, 0, 0);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->letBallLabel()->text(), "-1");
  EXPECT_EQ(row->winBtn()->currentTitle(), "胜1.85");
  EXPECT_EQ(row->stopTimeLabel()->text(), "2013-11-01 19:00");
  EXPECT_EQ(row->compensateWinLabel()->text(), "1.90");
}

TEST_F(WinViewControllerTest, FinishedDaysCrossTheMonthWithTheirWeekdays) {
  auto screen = open(FootBallModel::kWinOrFail);
  EXPECT_EQ(screen->completePeriodArray(),
            (std::vector<std::string>{"20131101", "20131031", "20131030", "20131029", "20131028"}));
  const char* titles[] = {"2013-11-01 星期五 ", "2013-10-31 星期四 ", "2013-10-30 星期三 ", "2013-10-29 星期二 ",
                          "2013-10-28 星期一 "};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(screen->completeSectionInfoArray()[static_cast<size_t>(i)].title(), titles[i]);

  ASSERT_TRUE(inspector().tapSegment("完成赛事").isOk());
  ASSERT_TRUE(loaded(*screen, 2));
  auto finished = server->messages(1351)[1];
  EXPECT_EQ(finished.fields[3], "20131101");
  EXPECT_EQ(finished.fields[7], "1");
  EXPECT_EQ(screen->viewState(), 1);
  EXPECT_EQ(screen->tableView()->numberOfSections(), 5);
  EXPECT_EQ(screen->completeSectionInfoArray()[0].title(), "2013-11-01 星期五  已结束8场");
  EXPECT_EQ(screen->tableView()->numberOfRows(0), 8);
  auto row = std::dynamic_pointer_cast<WinViewTwoTableCell>(screen->tableView()->cellForRow({0, 0}));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->bh_label()->text(), "1.北城联vs南港队");
  EXPECT_EQ(row->pointLabel()->text(), "0:1");
  EXPECT_EQ(row->frame().height, 36);
  // Back to the matches on sale: their sections kept their state.
  ASSERT_TRUE(inspector().tapSegment("可售赛事").isOk());
  EXPECT_EQ(screen->tableView()->numberOfRows(0), 12);
  EXPECT_EQ(server->messages(1351).size(), 2u);
}

TEST_F(WinViewControllerTest, ChoosingCountsMatchesAndConfirmingNeedsTwo) {
  auto screen = open(FootBallModel::kWinOrFail);
  auto first = matchRow(*screen, 0, 0);
  ASSERT_TRUE(inspector().tapControl(*first->winBtn()).isOk());
  ASSERT_TRUE(inspector().tapControl(*first->drawBtn()).isOk());
  EXPECT_EQ(screen->selectNumberLabel()->text(), "已选择1场");
  EXPECT_TRUE(first->football()->selectWin() && first->football()->selectDraw());
  ASSERT_TRUE(inspector().tapImage("shuangseqiu_queren.png").isOk());
  EXPECT_EQ(alertText(), "至少选择2场比赛");
  platform::ui::AlertView::dismissAll();

  // A second match on another day is enough.
  tapHeader(*screen, 1);
  ASSERT_TRUE(loaded(*screen, 2));
  ASSERT_TRUE(inspector().tapControl(*matchRow(*screen, 1, 2)->failBtn()).isOk());
  EXPECT_EQ(screen->selectNumberLabel()->text(), "已选择2场");
  ASSERT_TRUE(inspector().tapImage("shuangseqiu_queren.png").isOk());
  settle();
  EXPECT_EQ(top()->className(), "AthleticsBetViewController");
  // Back on the selection the rows show the choices the models keep.
  host->navigation->pop(false);
  settle();
  EXPECT_TRUE(matchRow(*screen, 0, 0)->winBtn()->isSelected());
}

TEST_F(WinViewControllerTest, ClearingAsksFirstAndClearsEveryPlaysChoices) {
  auto screen = open(FootBallModel::kScore);
  ASSERT_TRUE(inspector().tapImage("shuangseqiu_delete.png").isOk());
  EXPECT_EQ(alertText(), "您还没选择任何场次");
  platform::ui::AlertView::dismissAll();

  // A play-1 row keeps "vs" and takes the pop-up's texts.
  auto row = matchRow(*screen, 0, 1);
  EXPECT_EQ(row->letBallLabel()->text(), "vs");
  EXPECT_EQ(row->selectBtn()->currentTitle(), "请点击选择投注选项");
  ASSERT_TRUE(inspector().tapControl(*row->selectBtn()).isOk());
  // The pop-up lies over the window in the shared overlay.
  platform::RunLoop::main().advance(0.5);
  for (const char* option : {"胜其他", "1:0", "确认"}) {
    ASSERT_TRUE(platform::ui::Inspector().tap(option).isOk()) << platform::ui::Inspector().render();
  }
  platform::RunLoop::main().advance(0.5);
  EXPECT_EQ(row->selectBtn()->currentTitle(), "1:0,胜其他");
  EXPECT_EQ(row->football()->getRequestSelectString(), std::optional<std::string>("10,90"));
  EXPECT_EQ(screen->selectNumberLabel()->text(), "已选择1场");
  ASSERT_TRUE(inspector().tapImage("shuangseqiu_delete.png").isOk());
  EXPECT_EQ(platform::ui::AlertView::top()->tag(), WinViewController::kClearAlertTag);
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  EXPECT_FALSE(row->football()->selectString());
  EXPECT_EQ(screen->selectNumberLabel()->text(), "已选择0场");
  EXPECT_EQ(matchRow(*screen, 0, 1)->selectBtn()->currentTitle(), "请点击选择投注选项");
}

TEST_F(WinViewControllerTest, BackAsksWithChoicesAndTellsTheDaysWithout) {
  auto screen = open(FootBallModel::kWinOrFail);
  ASSERT_TRUE(inspector().tapControl(*matchRow(*screen, 0, 0)->winBtn()).isOk());
  tap("返回");
  EXPECT_EQ(platform::ui::AlertView::top()->tag(), WinViewController::kLeaveAlertTag);
  ASSERT_TRUE(inspector().answerAlert("取消").isOk());
  EXPECT_EQ(top(), screen);
  tap("返回");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_EQ(top(), host->home);
  EXPECT_EQ(matchDays->refreshes, 0);

  auto second = open(FootBallModel::kGoals);
  tap("返回");
  settle();
  EXPECT_EQ(top(), host->home);
  EXPECT_EQ(matchDays->refreshes, 1);
}

TEST_F(WinViewControllerTest, ARefusedDayLeavesTheScreen) {
  server->setFault(1351, standin::ScriptedAnswer::error("3000", "请求被拒绝"));
  auto screen = open(FootBallModel::kWinOrFail);
  EXPECT_EQ(alertText(), "服务器繁忙,请稍后再试");
  EXPECT_EQ(platform::ui::AlertView::top()->tag(), kLeaveLotteryAlertTag);
  EXPECT_FALSE(screen->loadingView());
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_EQ(top(), host->home);
}

TEST_F(WinViewControllerTest, RepliesThatFitNoSectionOrNoReply) {
  // No reply bytes: the network alert; the day stays unloaded and asks again on its header.
  server->setFault(1351, standin::ScriptedAnswer::empty());
  auto screen = open(FootBallModel::kWinOrFail);
  EXPECT_EQ(alertText(), "连接超时，请检查网络");
  platform::ui::AlertView::dismissAll();
  EXPECT_FALSE(screen->sectionInfoArray()[0].requestFinished());
  EXPECT_FALSE(screen->loadingView());

  // Rows of a day the screen has no section for are dropped.
  server->setFault(1351, standin::ScriptedAnswer::normal());
  server->script([](LotteryStandin::Script& s) { s.sports.replyDay = "20991231"; });
  tapHeader(*screen, 1);
  ASSERT_TRUE(loaded(*screen, 2));
  EXPECT_EQ(alertText(), "<none>");
  EXPECT_FALSE(screen->sectionInfoArray()[1].requestFinished());
  EXPECT_EQ(screen->tableView()->numberOfRows(1), 0);

  // Another day's rows fill that day's section.
  server->script([](LotteryStandin::Script& s) { s.sports.replyDay = "20131102"; });
  tapHeader(*screen, 0);
  ASSERT_TRUE(loaded(*screen, 3));
  EXPECT_TRUE(screen->sectionInfoArray()[1].requestFinished());
  EXPECT_FALSE(screen->sectionInfoArray()[0].requestFinished());
}

TEST_F(WinViewControllerTest, AFirstEntryThatIsNoDayHasNoFinishedDays) {
  auto screen = open(FootBallModel::kWinOrFail, {"abc:3", "20131102:3"}, false);
  EXPECT_TRUE(screen->completePeriodArray().empty());
  screen->segmentChanged(1);
  EXPECT_EQ(screen->tableView()->numberOfSections(), 0);
  // Only the first day on sale was asked for, as the list names it: no finished day was.
  ASSERT_TRUE(loaded(*screen, 1));
  auto asked = server->messages(1351);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].fields[3], "abc:3");
  EXPECT_EQ(asked[0].fields[7], "0");
}

// Each day asked for is answered into its own section, also when the user opens another day
// before the first one's matches have come; the overlay stays until the last of them is in.
TEST_F(WinViewControllerTest, DaysOpenedOneAfterAnotherEachGetTheirMatches) {
  server->script([](LotteryStandin::Script& s) { s.sports.dayText = "20131101:12;20131102:3;20131103:5"; });
  auto screen = open(FootBallModel::kWinOrFail, {"20131101:12", "20131102:3", "20131103:5"});
  tapHeader(*screen, 0);   // closed, so that every header is in view
  settle();
  server->setFault(1351, standin::ScriptedAnswer::heldReply());
  tapHeader(*screen, 1);
  ASSERT_TRUE(await([&] { return server->messages(1351).size() == 2; }));
  // The overlay covers the middle of the screen; the header's left end is still within reach.
  auto third = std::dynamic_pointer_cast<SectionHeaderView>(screen->tableView()->headerViewForSection(2));
  ASSERT_TRUE(third);
  const auto box = third->frameInWindow();
  ASSERT_TRUE(inspector().tapAt({box.x + 20, box.midY()}).isOk()) << inspector().render();
  ASSERT_TRUE(await([&] { return server->messages(1351).size() == 3; }));
  EXPECT_EQ(inspector().byKind("LoadingView").size(), 1u);
  server->setFault(1351, standin::ScriptedAnswer::normal());
  server->http().releaseHeld();
  ASSERT_TRUE(await([&] { return screen->sectionInfoArray()[1].requestFinished() && screen->sectionInfoArray()[2].requestFinished(); }));
  settle();
  EXPECT_EQ(screen->tableView()->numberOfRows(1), 3);
  EXPECT_EQ(screen->tableView()->numberOfRows(2), 5);
  EXPECT_FALSE(screen->loadingView());
  EXPECT_TRUE(inspector().byKind("LoadingView").empty());
  EXPECT_EQ(alertText(), "<none>");
}

TEST_F(WinViewControllerTest, LeavingWhileADayIsAskedForTakesTheOverlayAndTheReplyAway) {
  server->setFault(1351, standin::ScriptedAnswer::heldReply());
  auto screen = open(FootBallModel::kWinOrFail, {"20131101:12"}, false);
  ASSERT_TRUE(await([&] { return server->messages(1351).size() == 1; }));
  EXPECT_EQ(inspector().byKind("LoadingView").size(), 1u);
  std::weak_ptr<WinViewController> weak = screen;
  host->navigation->pop(false);
  screen.reset();
  settle();
  EXPECT_FALSE(weak.lock());
  EXPECT_TRUE(inspector().byKind("LoadingView").empty());
  server->setFault(1351, standin::ScriptedAnswer::normal());
  server->http().releaseHeld();
  settle();
  EXPECT_EQ(alertText(), "<none>");
}

TEST(WinViewDaysTest, DaysBeforeAndPositions) {
  EXPECT_EQ(WinViewController::getBeforeDayWithString("20130301"), std::optional<std::string>("20130228"));
  EXPECT_EQ(WinViewController::getBeforeDayWithString("20120301"), std::optional<std::string>("20120229"));
  EXPECT_EQ(WinViewController::getBeforeDayWithString("20140101"), std::optional<std::string>("20131231"));
  EXPECT_EQ(WinViewController::getBeforeDayWithString("20131332"), std::nullopt);
  EXPECT_EQ(WinViewController::getBeforeDayWithString("2013110"), std::nullopt);
  const std::vector<std::string> days = {"20131105:12", "20131106:3"};
  EXPECT_EQ(WinViewController::indexFromArray(days, "20131106"), 1);
  EXPECT_EQ(WinViewController::indexFromArray(days, "20131107"), 2147483647);
  EXPECT_EQ(SectionInfo::getDayStrWithDayStr("20131105"), "星期二");
  EXPECT_EQ(SectionInfo::getDayStrWithDayStr("abcdefgh"), "");
}

}  // namespace
}  // namespace nvx::lottery::football
