// The 11-choose-5 picking screen and bet list, presented as an opener presents them and driven
// through the Inspector as a user drives them.
#include <gtest/gtest.h>

#include "core/shell/ScreenRegistry.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "lottery/elevenfive/ElevenChiFiveBuyController.h"
#include "lottery/elevenfive/ElevenChoiceFiveController.h"
#include "lottery/elevenfive/ElevenFiveCell.h"
#include "lottery/elevenfive/ElevenFiveScreens.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery::elevenfive {
namespace {

// Starts each test on the picking screen, opened as a modal over the host's home screen. The
// helpers act through the Inspector, so a tap reaches a control the way a touch would, and they
// read the results from the picker and its bet list.
class ElevenFiveScreensTest : public lottery::testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    // Registration has to come first: the next statement creates the picker from its class name
    // alone.
    elevenfive::registerScreens();
    picker = std::dynamic_pointer_cast<ElevenChoiceFiveController>(
        ScreenRegistry::shared().create(ElevenChoiceFiveController::kClassName));
    ASSERT_TRUE(picker);
    auto navigation = lotteryNavigation(picker);
    navigation->setNavigationBarHidden(true, false);
    // Being modal over home, the picker gives way to home when its own back button is tapped,
    // which the last test relies on.
    host->home->presentModal(navigation, false);
    pass();
    ASSERT_EQ(top(), picker);
  }
  // These screens ask no server: only the virtual clock runs, to end the transitions.
  static void pass() { platform::RunLoop::main().advance(0.5); }
  // Takes the numbers printed on the balls, while ball() counts from 0, so number 11 taps
  // ball(10). A tap toggles: a number given again is released.
  void tapBalls(std::initializer_list<int> numbers) {
    for (int n : numbers) ASSERT_TRUE(inspector().tapControl(*picker->ball(n - 1)).isOk()) << n;
  }
  // The row text must be the whole line of the play list, prize included. The button toggles the
  // list, so the list has to be closed when this is called; choosing a row closes it again.
  void choosePlay(const char* listRow) {
    tap("选择玩法");
    auto status = inspector().tapCellWithText(listRow);
    ASSERT_TRUE(status.isOk()) << status.message();
  }
  // A bottom-bar zone: its caption lies under the clear button that takes the touch.
  void tapZone(std::string_view caption) {
    auto label = inspector().byText(caption);
    ASSERT_TRUE(label) << caption;
    // Taps the middle of the caption by position, so whichever control lies on top there receives
    // the touch.
    const auto frame = label->frameInWindow();
    auto status = inspector().tapAt({frame.midX(), frame.midY()});
    ASSERT_TRUE(status.isOk()) << caption << ": " << status.message();
  }
  std::shared_ptr<ElevenChiFiveBuyController> list() const { return picker->buyList(); }
  // The rows' texts, top first: numbers, play, bets.
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    auto& table = *list()->tableView();
    for (int r = 0; r < list()->numberOfRows(table, 0); ++r) {
      // Asks the list for its cells directly instead of reading the screen, so rows scrolled out
      // of view are included.
      auto cell = std::dynamic_pointer_cast<ElevenFiveCell>(list()->cellForRow(table, {0, r}));
      out.push_back(cell->nameLabel()->text() + " " + cell->betStyle()->text() + " " + cell->zhuShuLabel()->text());
    }
    return out;
  }

  std::shared_ptr<ElevenChoiceFiveController> picker;
};

TEST_F(ElevenFiveScreensTest, BallElevenCountsAndTheFirstPickOpensTheList) {
  EXPECT_EQ(picker->bar()->title(), "11选5-前一");
  EXPECT_EQ(picker->prize()->text(), "奖金:0元");
  tapBalls({11, 3, 7});
  // The last ball has index 10, and isSelectedAt takes that same index.
  EXPECT_TRUE(picker->ball(10)->isSelectedAt(10));
  tapZone("确认");
  pass();
  ASSERT_EQ(top(), list());
  // Three balls under 前一 are three bets, and at 2 yuan a bet the list totals 6 yuan.
  EXPECT_EQ(rows(), std::vector<std::string>{"03,07,11 前一 3注"});
  EXPECT_EQ(list()->countLabel()->text(), "共3注,");
  EXPECT_EQ(list()->moneyLabel()->text(), "共6元");
  // Back on the picking screen the balls are free again.
  tap("返回");
  pass();
  EXPECT_EQ(top(), picker);
  EXPECT_TRUE(picker->selection().empty());
  EXPECT_FALSE(picker->ball(10)->isSelectedAt(10));
}

// The count over the bottom bar follows each ball, as the other games' counts do: the bets the
// balls make under the play shown, 2 yuan each. A ball tapped again leaves the count; another
// play or a confirmed pick starts it again from nothing.
TEST_F(ElevenFiveScreensTest, TheCountFollowsTheBallsUnderThePlayShown) {
  // withoutTheLast is the count after the last ball is tapped a second time. For 任选八, ten balls
  // make C(10,8) = 45 bets and 90 yuan; without the tenth, C(9,8) = 9 bets and 18 yuan. Four balls
  // under 任选五 are too few and count 0 both times.
  struct Case {
    const char* listRow;
    std::vector<int> balls;
    const char* count;
    const char* withoutTheLast;
  } cases[] = {{"前一:奖金13元", {2, 5, 8, 11}, "您选择了4注,共8元", "您选择了3注,共6元"},
               {"任选二:奖金6元", {1, 2, 3}, "您选择了3注,共6元", "您选择了1注,共2元"},
               {"任选五:奖金540元", {1, 2, 3, 4}, "您选择了0注,共0元", "您选择了0注,共0元"},
               {"任选五:奖金540元", {1, 2, 3, 4, 5, 6}, "您选择了6注,共12元", "您选择了1注,共2元"},
               {"任选八:奖金9元", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "您选择了45注,共90元", "您选择了9注,共18元"}};
  EXPECT_EQ(picker->selectionCount()->text(), "您选择了0注,共0元");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listRow + (" " + std::string(c.count)));
    // This toggles ball 1, which may still be chosen from the case before. Either way some ball is
    // chosen when the play changes, so the reset to zero has something to clear.
    tapBalls({1});
    choosePlay(c.listRow);
    EXPECT_EQ(picker->selectionCount()->text(), "您选择了0注,共0元") << "a new play starts again";
    for (int n : c.balls) tapBalls({n});
    EXPECT_TRUE(inspector().byText(c.count)) << inspector().render();
    tapBalls({c.balls.back()});
    EXPECT_EQ(picker->selectionCount()->text(), c.withoutTheLast);
  }
  // A confirmed pick empties the balls and the count.
  choosePlay("前一:奖金13元");
  tapBalls({2, 5, 8, 11});
  tapZone("确认");
  pass();
  ASSERT_EQ(top(), list());
  EXPECT_EQ(list()->moneyLabel()->text(), "共8元");
  tap("返回");
  pass();
  EXPECT_EQ(picker->selectionCount()->text(), "您选择了0注,共0元");
}

// The alert depends on both the play and the number of balls: 任选二 tells an empty selection from a
// single ball, while 任选三 gives the same text for none and for two.
TEST_F(ElevenFiveScreensTest, TooFewBallsAlertAndLeaveSelectionAndListAsTheyWere) {
  struct Case {
    const char* listRow;
    std::vector<int> balls;
    std::string alert;
  } cases[] = {{"任选三:奖金19元", {2, 9}, "您最少选3个号码"},
               {"任选三:奖金19元", {}, "您最少选3个号码"},
               {"任选八:奖金9元", {1, 2, 3, 4, 5, 6, 7}, "您最少选8个号码"},
               {"任选二:奖金6元", {4}, "请至少选择两个号码"},
               {"任选二:奖金6元", {}, "至少选择一注号码"},
               {"前一:奖金13元", {}, "至少选择一注号码"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listRow + (" " + c.alert));
    // Choosing the play empties the selection, so the balls of one case do not carry over to the
    // next, even when the play stays the same.
    choosePlay(c.listRow);
    for (int n : c.balls) tapBalls({n});
    tapZone("确认");
    EXPECT_EQ(alertText(), c.alert);
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    pass();
    EXPECT_EQ(top(), picker);
    // The refused selection stays, so the user can add the missing balls instead of starting
    // again.
    EXPECT_EQ(picker->selection().size(), c.balls.size());
    EXPECT_EQ(picker->picks().size(), 0u);
  }
}

// Two balls are chosen first, too few for this play, to show that a random pick neither uses them
// nor is refused because of them.
TEST_F(ElevenFiveScreensTest, RandomOnChooseFiveClearsTheSelectionAndAddsOneBet) {
  choosePlay("任选五:奖金540元");
  tapBalls({1, 2});
  tapZone("机选");
  pass();
  ASSERT_EQ(top(), list());
  EXPECT_TRUE(picker->selection().empty());
  EXPECT_FALSE(picker->ball(0)->isSelectedAt(0));
  ASSERT_EQ(picker->picks().size(), 1u);
  const auto pick = picker->picks().pick(0);
  EXPECT_EQ(pick.name, "任选5");
  EXPECT_EQ(pick.count, "1");
  // Five two-digit numbers and four commas.
  ASSERT_EQ(pick.numbers.size(), 14u) << pick.numbers;
  for (size_t at = 3; at < pick.numbers.size(); at += 3) {
    // The numbers are padded to two digits, so comparing them as text orders them as numbers.
    EXPECT_LT(pick.numbers.substr(at - 3, 2), pick.numbers.substr(at, 2)) << pick.numbers;
  }
  EXPECT_EQ(list()->countLabel()->text(), "共1注,");
}

// The first two taps on 选择玩法 show that it opens and closes the list without a choice. A play whose
// rule needs two lines then pushes the prize and the balls down by 10 points, and going on to a
// one-line play must bring them back up.
TEST_F(ElevenFiveScreensTest, ChoosingAPlayEmptiesTheSelectionAndMovesTheBallsForTwoLineRules) {
  tapBalls({5, 6});
  tap("选择玩法");
  EXPECT_FALSE(picker->playList()->isHidden());
  tap("选择玩法");
  EXPECT_TRUE(picker->playList()->isHidden());
  choosePlay("任选八:奖金9元");
  EXPECT_TRUE(picker->playList()->isHidden());
  EXPECT_TRUE(picker->selection().empty());
  EXPECT_FALSE(picker->ball(4)->isSelectedAt(4));
  EXPECT_EQ(picker->bar()->title(), "11选5-任选八");
  EXPECT_EQ(picker->explanation()->text(), "选择8个号码投注,选号中任意5位与开奖号码一致即中奖!");
  EXPECT_EQ(picker->explanation()->numberOfLines(), 2);
  EXPECT_EQ(picker->ballRow()->frame().y, 145);
  EXPECT_EQ(picker->prize()->frame().y, 120);
  EXPECT_EQ(picker->prize()->text(), "奖金:9元");
  // Back to a one-line rule: the balls return from 145 to 135 and the prize from 120 to 110.
  choosePlay("任选四:奖金78元");
  EXPECT_EQ(picker->ballRow()->frame().y, 135);
  EXPECT_EQ(picker->prize()->frame().y, 110);
  EXPECT_EQ(picker->explanation()->numberOfLines(), 1);
}

// The list shows the newest pick first while the picks are stored oldest first, so a row must be
// turned round before its pick is removed. With four picks, row 0 is the pick at index 3.
TEST_F(ElevenFiveScreensTest, DeletingTheFirstRowRemovesTheNewestPick) {
  for (int n : {1, 2, 3}) {
    tapBalls({n});
    tapZone("确认");
    pass();
    tap("返回");
    pass();
  }
  tapBalls({4});
  tapZone("确认");
  pass();
  ASSERT_EQ(rows().size(), 4u);
  EXPECT_EQ(rows().front(), "04 前一 1注");
  // The cell comes from the table this time, since its buttons have to be on screen to be tapped.
  auto cell = std::dynamic_pointer_cast<ElevenFiveCell>(list()->tableView()->cellForRow(platform::ui::IndexPath{0, 0}));
  ASSERT_TRUE(cell);
  ASSERT_TRUE(inspector().tapControl(*cell->btn()).isOk());
  // The first button only uncovers the second; the pick goes when that one is tapped.
  EXPECT_FALSE(cell->btn1()->isHidden());
  ASSERT_TRUE(inspector().tapControl(*cell->btn1()).isOk());
  EXPECT_EQ(rows(), (std::vector<std::string>{"03 前一 1注", "02 前一 1注", "01 前一 1注"}));
  // A swipe removes its row's pick the same way.
  EXPECT_TRUE(list()->tableView()->swipeToDelete({0, 2}));
  // Of the three rows left, row 2 is the oldest pick, 01. Had the swipe taken the row as an index
  // into the picks, 03 would have gone instead.
  EXPECT_EQ(rows(), (std::vector<std::string>{"03 前一 1注", "02 前一 1注"}));
  EXPECT_EQ(list()->countLabel()->text(), "共2注,");
}

// Three picks are made first, 01, 02 and a random one, so the tapped row 02 lies in the middle.
// Replacing the wrong end of the list, or adding a row, would show.
TEST_F(ElevenFiveScreensTest, ATappedRowIsReplacedByTheNextConfirmedPick) {
  for (int n : {1, 2}) {
    tapBalls({n});
    tapZone("确认");
    pass();
    tap("返回");
    pass();
  }
  choosePlay("任选三:奖金19元");
  tapZone("机选");
  pass();
  ASSERT_TRUE(inspector().tapCellWithText("02").isOk()) << inspector().render();
  pass();
  ASSERT_EQ(top(), picker);
  // The list remembers the numbers of the tapped row while the user is back on the picking screen.
  EXPECT_EQ(list()->choiceBall_Str(), "02");
  tapBalls({9, 10, 11});
  tapZone("确认");
  pass();
  ASSERT_EQ(rows().size(), 3u);
  // The new pick takes the place of 02 and the number of rows stays three. Balls 9, 10 and 11 are
  // just enough for 任选3 and make one bet.
  EXPECT_EQ(rows()[1], "09,10,11 任选3 1注");
  EXPECT_EQ(rows()[2], "01 前一 1注");
  EXPECT_FALSE(list()->popBool_P());
  // The mark is used once: the next pick is added.
  tap("返回");
  pass();
  tapBalls({5, 6, 7, 8});
  tapZone("确认");
  pass();
  EXPECT_EQ(rows().size(), 4u);
  // Four balls under 任选3 make C(4,3) = 4 bets, and the pick goes on top as a fourth row.
  EXPECT_EQ(rows().front(), "05,06,07,08 任选3 4注");
}

// One pick is in the list before its controls are tapped, so a control that cleared, added or
// ordered something would show in the rows, in an alert or at the server.
TEST_F(ElevenFiveScreensTest, ControlsWithoutAnActionChangeNothingAndNothingIsOrdered) {
  tapZone("投注列表");
  pass();
  EXPECT_EQ(top(), picker);
  tapBalls({1});
  tapZone("确认");
  pass();
  ASSERT_EQ(top(), list());
  for (const char* zone : {"清空列表", "发起合买", "确认购买"}) {
    SCOPED_TRACE(zone);
    tapZone(zone);
    pass();
    EXPECT_EQ(top(), list());
    // alertText gives this text when no alert is up.
    EXPECT_EQ(alertText(), "<none>");
    EXPECT_EQ(rows(), std::vector<std::string>{"01 前一 1注"});
  }
  for (const char* control : {"增加普通投注", "增加机选号码", "倍数", "追号"}) {
    SCOPED_TRACE(control);
    tap(control);
    pass();
    EXPECT_EQ(top(), list());
    EXPECT_EQ(alertText(), "<none>");
    EXPECT_EQ(rows(), std::vector<std::string>{"01 前一 1注"});
  }
  EXPECT_TRUE(server->messages(1524).empty());
  EXPECT_TRUE(server->messages(1505).empty());
}

// The way back has two steps: from the bet list to the picking screen, then from there to home.
TEST_F(ElevenFiveScreensTest, BackEndsThePresentation) {
  tapBalls({1});
  tapZone("确认");
  pass();
  tap("返回");
  pass();
  tap("返回");
  pass();
  EXPECT_EQ(top(), host->home);
}

}  // namespace
}  // namespace nvx::lottery::elevenfive
