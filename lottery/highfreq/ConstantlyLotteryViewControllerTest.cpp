// The high-frequency picking screen as a user drives it: balls tapped per play, "确认" with its
// checks, the bet list it opens over the shared entries (one play a list), and an entry brought
// back from the list and replaced in place.
#include <gtest/gtest.h>

#include "lottery/core/HelpsView.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "lottery/highfreq/ConstantlyLotteryViewController.h"
#include "lottery/highfreq/DigitalLotteryBetViewController.h"
#include "lottery/highfreq/HighFreqPlays.h"
#include "lottery/highfreq/HighFreqScreens.h"
#include "platform/device/Accelerometer.h"
#include "platform/foundation/Random.h"

namespace nvx::lottery::highfreq {
namespace {

class ConstantlyLotteryViewControllerTest : public lottery::testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    highfreq::registerScreens();
    root = enter();
    EXPECT_TRUE(answered(1505, 1));
    screen = std::dynamic_pointer_cast<ConstantlyLotteryViewController>(
        ScreenRegistry::shared().create(ConstantlyLotteryViewController::kClassName));
    ASSERT_TRUE(screen);
    host->navigation->push(screen, false);
    settle();
  }
  void tapBall(TenBallView& row, int32_t ball) {
    ASSERT_FALSE(row.isHidden());
    auto status = inspector().tapControl(*row.buttonArray().at(static_cast<size_t>(ball)));
    ASSERT_TRUE(status.isOk()) << status.message();
  }
  void tapDigits(int32_t row, std::initializer_list<int32_t> balls) {
    for (int32_t b : balls) tapBall(*screen->digitRow(row), b);
  }
  void confirm() {
    screen->comfirmSelectNumber();
    settle();
  }
  void backToPicker() {
    tap("增加普通投注");
    settle();
    ASSERT_EQ(top(), screen);
  }

  // The picker's refusals are message alerts: no title, the text as the message, one "确认".
  static void expectMessageAlert(const char* text) {
    auto alert = platform::ui::AlertView::top();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), text);
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确认");
  }

  std::shared_ptr<TabBarController> root;
  std::shared_ptr<ConstantlyLotteryViewController> screen;
};

TEST_F(ConstantlyLotteryViewControllerTest, ConfirmedSelectionsOpenTheListOnePlayAtATime) {
  screen->selectPlayWay(kTwoStarDirect);
  EXPECT_TRUE(screen->digitRow(2)->isHidden());
  tapDigits(3, {2, 1});
  tapDigits(4, {3});
  EXPECT_EQ(screen->betCountLabel()->text(), "您选择了2注,共4元");
  confirm();
  auto list = std::dynamic_pointer_cast<DigitalLotteryBetViewController>(top());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "时时彩投注列表");
  EXPECT_EQ(list->subStateIndex(), kTwoStarDirect);
  EXPECT_EQ(*screen->lotteryBetArray(), std::vector<std::string>{"1,2#3-02-2"});
  EXPECT_TRUE(screen->selectNumberArray().empty());

  // Another play's entry empties the list first.
  backToPicker();
  screen->selectPlayWay(kThreeStarDirect);
  tapDigits(2, {1, 2});
  tapDigits(3, {3});
  tapDigits(4, {4});
  confirm();
  EXPECT_EQ(*screen->lotteryBetArray(), std::vector<std::string>{"1,2#3#4-02-2"});
  EXPECT_EQ(std::dynamic_pointer_cast<DigitalLotteryBetViewController>(top())->subStateIndex(), kThreeStarDirect);
}

// The rows scroll in a 370-point area on every screen: on a 4-inch one only the bet bar and the
// menu sit 88 points lower, and the five rows of 五星直选 still need scrolling.
TEST_F(ConstantlyLotteryViewControllerTest, TheRowsScrollInTheSameAreaOnATallerScreen) {
  ASSERT_TRUE(isTallScreen());
  EXPECT_EQ(screen->scrollView()->frame(), (platform::ui::Rect{0, 0, 320, 370}));
  EXPECT_EQ(screen->betCountLabel()->frame().y, 355 + 88);
  screen->selectPlayWay(kFiveStarDirect);
  EXPECT_EQ(screen->scrollView()->contentSize().height, 600);
}

TEST_F(ConstantlyLotteryViewControllerTest, AttributeRowsKeepTheLastAttributeTapped) {
  tapBall(*screen->attributeRow(0), 0);  // 大
  tapBall(*screen->attributeRow(0), 1);  // 小
  tapBall(*screen->attributeRow(1), 2);  // 单
  EXPECT_FALSE(screen->attributeRow(0)->buttonArray()[0]->isSelected());
  EXPECT_EQ(screen->attributeRow(0)->getSelectBallNumber(), 1);
  confirm();
  EXPECT_EQ(*screen->lotteryBetArray(), std::vector<std::string>{"2#3-01-1"});
}

// A refused selection changes neither the selection nor the list.
TEST_F(ConstantlyLotteryViewControllerTest, RefusalsLeaveSelectionAndList) {
  struct Case {
    int32_t play;
    std::vector<std::pair<int32_t, int32_t>> balls;  // row in the screen's numbering, ball
    const char* alert;
  } cases[] = {
      {kTwoStarGroup, {{-1, 0}, {-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}, {-1, 5}, {-1, 6}, {-1, 7}}, kTooManyTwoStarGroup},
      {kFiveStarAll, {{0, 1}, {0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 6}}, kOneNumberEachPlace},
      {kThreeStarGroupSix, {{-1, 1}, {-1, 2}}, kNoBetSelected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alert);
    screen->selectPlayWay(c.play);
    for (const auto& [row, ball] : c.balls) tapBall(row < 0 ? *screen->aloneBallsView() : *screen->digitRow(row), ball);
    const auto before = screen->selectNumberArray();
    confirm();
    expectMessageAlert(c.alert);
    platform::ui::AlertView::dismissAll();
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(screen->selectNumberArray(), before);
    EXPECT_TRUE(screen->lotteryBetArray()->empty());
    screen->selectPlayWay(kOneStarDirect);
  }
  screen->pushBettingList();
  expectMessageAlert(kNoBetsCollected);
}

// An entry tapped in the list comes back selected; "确认" replaces it where it was.
// "帮助" shows the high-frequency play rules over the picker and sets the session's zero; the
// help's back returns to the picker with its selection.
TEST_F(ConstantlyLotteryViewControllerTest, HelpShowsTheHighFrequencyRules) {
  screen->selectPlayWay(kTwoStarDirect);
  tapDigits(3, {1});
  const auto& item = screen->navigationItem().rightBarButtonItem();
  auto button = item ? std::dynamic_pointer_cast<platform::ui::Button>(item->customView()) : nullptr;
  ASSERT_TRUE(button);
  EXPECT_EQ(button->title(platform::ui::ControlState::Normal), "帮助");
  // The test host's navigation shows no bar: the bar button's action as a tap sends it.
  button->sendActions(platform::ui::ControlEvent::TouchUpInside);
  settle();
  EXPECT_EQ(StaticVariable::shared().zero(), 6);
  auto help = std::dynamic_pointer_cast<HelpsView>(top());
  ASSERT_TRUE(help);
  EXPECT_EQ(help->title(), "时时彩玩法帮助");
  EXPECT_EQ(help->helpIndex(), 106);
  help->popTo();
  settle();
  EXPECT_EQ(top(), screen);
  EXPECT_EQ(screen->selectNumberArray().size(), 1u);
}

// A shake picks a random selection of the play on screen; four strong samples do nothing; the
// list over the picker and leaving stop the listening.
TEST_F(ConstantlyLotteryViewControllerTest, AShakePicksForThePlayOnScreen) {
  auto& accelerometer = platform::Accelerometer::shared();
  screen->selectPlayWay(kThreeStarDirect);
  settle();
  platform::RunLoop::main().advance(3);
  accelerometer.shake(4);
  settle();
  EXPECT_TRUE(screen->selectNumberArray().empty());
  platform::RunLoop::main().advance(3);
  accelerometer.shake(5);
  settle();
  EXPECT_EQ(screen->selectNumberArray().size(), 3u);
  EXPECT_EQ(screen->betCountLabel()->text(), "您选择了1注,共2元");

  confirm();
  ASSERT_TRUE(std::dynamic_pointer_cast<DigitalLotteryBetViewController>(top()));
  EXPECT_FALSE(screen->isShakeListener());
  backToPicker();
  EXPECT_TRUE(screen->isShakeListener());
  screen->back();
  settle();
  EXPECT_FALSE(screen->isShakeListener());
}

// The random picks are the platform's numbers: seeded alike, they repeat (a walk of the simulator
// through them replays).
TEST_F(ConstantlyLotteryViewControllerTest, ARandomPickRepeatsForItsSeed) {
  screen->selectPlayWay(kThreeStarDirect);
  settle();
  std::set<int32_t> picks[2];
  for (auto& pick : picks) {
    platform::Random::seed(93);
    platform::RunLoop::main().advance(3);
    platform::Accelerometer::shared().shake(5);
    settle();
    pick = screen->selectNumberArray();
  }
  EXPECT_EQ(picks[0].size(), 3u);
  EXPECT_EQ(picks[0], picks[1]);
}

TEST_F(ConstantlyLotteryViewControllerTest, AnEntryIsChangedInPlace) {
  screen->setRandom([](int32_t) { return 5; });
  screen->selectPlayWay(kTwoStarDirect);
  tapDigits(3, {1});
  tapDigits(4, {2});
  confirm();
  auto list = std::dynamic_pointer_cast<DigitalLotteryBetViewController>(top());
  ASSERT_TRUE(list);
  tap("增加机选号码");
  EXPECT_EQ(*screen->lotteryBetArray(), (std::vector<std::string>{"5#6-01-1", "1#2-01-1"}));

  ASSERT_TRUE(inspector().tapCell(*list->tableView(), {0, 1}).isOk());
  settle();
  ASSERT_EQ(top(), screen);
  EXPECT_EQ(screen->editBetIndex(), 1);
  EXPECT_EQ(screen->selectNumberArray(), (std::set<int32_t>{301, 402}));
  EXPECT_TRUE(screen->digitRow(3)->buttonArray()[1]->isSelected());
  tapDigits(4, {7});
  confirm();
  EXPECT_EQ(*screen->lotteryBetArray(), (std::vector<std::string>{"5#6-01-1", "1#2,7-02-2"}));
  EXPECT_EQ(screen->editBetIndex(), ConstantlyLotteryViewController::kUnset);
}

}  // namespace
}  // namespace nvx::lottery::highfreq
