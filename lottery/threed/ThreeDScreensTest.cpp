// The 3D and pick-3 picking screen from the hall, against the lottery stand-in, driven as a user
// drives it (segments, balls, the bottom bar) through the Inspector.
#include <gtest/gtest.h>

#include "lottery/core/BuyTicketViewController.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryModel.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "lottery/threed/ThreeDBetList.h"
#include "lottery/threed/ThreeDBuyController.h"
#include "lottery/threed/ThreeDScreens.h"
#include "lottery/threed/ThreeDViewController.h"

namespace nvx::lottery::threed {
namespace {

using Fault = standin::ScriptedAnswer;

// A bet list standing in for "ThreeDBuyController": what it tells the picker is set by the test.
class FakeBetList : public lottery::testing::NamedLotteryTestScreen, public ThreeDBetList {
 public:
  FakeBetList() : NamedLotteryTestScreen(ThreeDBetList::kClassName) {}
  void set_threeDViewController(std::weak_ptr<ThreeDViewController> p) override { picker = std::move(p); }
  bool popBool() const override { return hasRows; }
  bool popBool_P() const override { return editing; }
  int32_t zuHeNum() const override { return play; }
  int32_t zhuShu_int() const override { return editedRow; }
  std::string choiceBall_Str() const override { return editedNumbers; }

  std::weak_ptr<ThreeDViewController> picker;
  bool hasRows = false, editing = false;
  int32_t play = kDirect, editedRow = -1;
  std::string editedNumbers;
};

class ThreeDScreensTest : public lottery::testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    threed::registerScreens();
  }
  // From the hall (style 6 3D, 5 pick-3), the picking screen; its 1336 answered unless told not.
  std::shared_ptr<ThreeDViewController> openPicker(int style, bool awaitPeriods = true) {
    root = enter();
    EXPECT_TRUE(answered(1505, 1));
    EXPECT_TRUE(answered(1301, 1));
    const size_t asked = server->messages(1336).size();
    if (root) root->buyTicketController()->pushLotteryViewControllerWithLotteryStyle(style);
    if (awaitPeriods) {
      EXPECT_TRUE(answered(1336, asked + 1));
    }
    settle();
    return std::dynamic_pointer_cast<ThreeDViewController>(top());
  }
  void tapBalls(ThreeDViewController& screen, int row, std::initializer_list<int> digits) {
    for (int d : digits) ASSERT_TRUE(inspector().tapControl(*screen.ball(row, d)).isOk()) << row << "/" << d;
  }
  bool overlayShown() const { return inspector().first<LoadingView>() != nullptr; }
  // 3D's picker with a fake bet list in place of the real one; list is the fake once it is made.
  std::shared_ptr<ThreeDViewController> openPickerWithFakeList(std::shared_ptr<FakeBetList>& list) {
    ScreenRegistry::shared().add(ThreeDBetList::kClassName, [&list] {
      list = std::make_shared<FakeBetList>();
      return list;
    });
    return openPicker(6);
  }

  std::shared_ptr<TabBarController> root;
};

TEST_F(ThreeDScreensTest, TheHallsChoiceNamesTheGameAndItsPeriodQuery) {
  struct Case {
    int style;
    std::string title, lotteryId;
    int zero;
  } cases[] = {{6, "福彩3D", "002", 108}, {5, "排列3", "108", 107}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto screen = openPicker(c.style);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), c.title);
    EXPECT_EQ(screen->zhuiQiShu(), 11);   // the stand-in's "10"
    EXPECT_FALSE(overlayShown());
    auto sent = server->messages(1336);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().fields.at(0), c.lotteryId);
    EXPECT_EQ(screen->caiQiShu(),
              StaticVariable::shared().currentLotteryWithLotteryStyle(c.style)->currentPeriod());
    EXPECT_EQ(sent.back().fields.at(1), screen->caiQiShu().value_or(""));
    tap("帮助");
    settle();
    EXPECT_EQ(screen->zero(), c.zero);
    EXPECT_EQ(top()->title(), c.zero == 108 ? "3D玩法帮助" : "排列3玩法帮助");
    tap("返回");
    settle();
    screen->deleteAll();
    EXPECT_EQ(alertText(), "您没有投注过");
    platform::ui::AlertView::dismissAll();
    // No rows: back leaves at once, and the query ran once for the screen's life.
    screen->back();
    settle();
    EXPECT_EQ(platform::ui::AlertView::top(), nullptr);
    EXPECT_NE(top(), screen);
    host->navigation->popToRoot(false);
    settle();
  }
  EXPECT_EQ(server->messages(1336).size(), 2u);
}

TEST_F(ThreeDScreensTest, BallsCountPerPlayAndConfirmMakesTheRow) {
  auto screen = openPicker(6);
  ASSERT_TRUE(screen);
  // 直选 1,2 | 3 | 4: two bets.
  tapBalls(*screen, 0, {2, 1});
  tapBalls(*screen, 1, {3});
  EXPECT_EQ(screen->countLabel()->text(), "您选择了0注，共0元");
  tapBalls(*screen, 2, {4});
  EXPECT_EQ(screen->countLabel()->text(), "您选择了2注，共4元");
  // A second tap removes the digit and the count falls.
  tapBalls(*screen, 0, {2});
  EXPECT_EQ(screen->hundred_array(), std::vector<std::string>{"1"});
  EXPECT_EQ(screen->countLabel()->text(), "您选择了1注，共2元");
  tapBalls(*screen, 0, {2});

  // A play switch empties the selection and shows the play's rule.
  ASSERT_TRUE(inspector().tapSegment("组 三").isOk());
  EXPECT_EQ(screen->zuThree(), 3);
  EXPECT_TRUE(screen->hundred_array().empty() && screen->ten_array().empty() && screen->oneBit_array().empty());
  EXPECT_EQ(screen->countLabel()->text(), "您选择了0注，共0元");
  EXPECT_TRUE(screen->ruleLabel()->text().starts_with("选择2个或更多号码")) << screen->ruleLabel()->text();
  tapBalls(*screen, 0, {7});
  // The bottom bar's zones are clear buttons under their captions.
  screen->add();
  EXPECT_EQ(alertText(), "请至少选择2个号码");
  platform::ui::AlertView::dismissAll();
  tapBalls(*screen, 0, {1, 4});
  EXPECT_EQ(screen->countLabel()->text(), "您选择了6注，共12元");
  screen->add();
  settle();
  ASSERT_EQ(screen->bets().size(), 1u);
  EXPECT_EQ(screen->bets().row(0), (ThreeDRow{"组三", "1,4,7", "02", 6}));
  EXPECT_EQ(screen->okOrBack(), 2);
  EXPECT_TRUE(screen->hundred_array().empty());
  EXPECT_FALSE(screen->ball(0, 7)->isSelectedAt(7));
  EXPECT_EQ(screen->countLabel()->text(), "您选择了0注，共0元");

  // The bet list came; back to the balls.
  ASSERT_TRUE(std::dynamic_pointer_cast<ThreeDBuyController>(top()));
  tap("增加普通投注");
  settle();
  // 组六 with all ten digits shows 120 bets and is refused.
  ASSERT_TRUE(inspector().tapSegment("组 六").isOk());
  tapBalls(*screen, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(screen->countLabel()->text(), "您选择了120注，共240元");
  screen->add();
  EXPECT_EQ(alertText(), "请最多选择9个号码");
  platform::ui::AlertView::dismissAll();
  EXPECT_EQ(screen->bets().size(), 1u);
  // 机选 makes a row of the play shown, which takes the place of the list's rows of another play.
  screen->random();
  settle();
  ASSERT_EQ(screen->bets().size(), 1u);
  EXPECT_EQ(screen->bets()._mutableArray.back(), "组六");
  EXPECT_EQ(screen->bets().betType_Array.back(), "01");
}

TEST_F(ThreeDScreensTest, PeriodQueryFailuresOnlyAlert) {
  struct Case {
    Fault fault;
    std::string alert;
    int tag;
  } cases[] = {{Fault::error("3000", "请求被拒绝"), "登录已超时", 999}, {Fault::empty(), "连接超时", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alert);
    server->setFault(1336, c.fault);
    auto screen = openPicker(6);
    ASSERT_TRUE(screen);
    EXPECT_EQ(alertText(), c.alert);
    ASSERT_TRUE(platform::ui::AlertView::top());
    EXPECT_EQ(platform::ui::AlertView::top()->tag(), c.tag);
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(screen->zhuiQiShu(), 0);
    tap("确定");
    settle();
    // Nothing else: the screen stays, no way back through the host login.
    EXPECT_EQ(top(), screen);
    EXPECT_TRUE(host->businessCodes.empty());
    screen->back();
    settle();
    host->navigation->popToRoot(false);
    settle();
  }
}

// A screen closed while its query runs takes the overlay with it; the reply released later
// reaches nobody.
TEST_F(ThreeDScreensTest, LeavingWhileThePeriodQueryRunsRemovesTheOverlay) {
  server->setFault(1336, Fault::heldReply());
  std::weak_ptr<ThreeDViewController> weak;
  {
    auto screen = openPicker(6, false);
    ASSERT_TRUE(screen);
    weak = screen;
    ASSERT_TRUE(await([&] { return server->messages(1336).size() == 1; }));
    EXPECT_TRUE(overlayShown());
    screen->back();
  }
  settle();
  EXPECT_FALSE(overlayShown());
  server->http().releaseHeld();
  settle();
  EXPECT_EQ(platform::ui::AlertView::top(), nullptr);
  EXPECT_FALSE(overlayShown());
}

// With a bet list: rows go where it says, a row chosen there comes back as the selection and 确认
// replaces it, and leaving with rows asks first.
TEST_F(ThreeDScreensTest, TheBetListSaysWhereRowsGoAndLeavingAsks) {
  std::shared_ptr<FakeBetList> list;
  auto screen = openPickerWithFakeList(list);
  ASSERT_TRUE(screen && list);
  EXPECT_EQ(list->picker.lock(), screen);
  tapBalls(*screen, 0, {1});
  tapBalls(*screen, 1, {3});
  tapBalls(*screen, 2, {4});
  screen->add();
  settle();
  EXPECT_EQ(top(), list);
  EXPECT_EQ(screen->bets().pin_Array, std::vector<std::string>{"1| 3| 4"});

  // The user chose row 0 in the list and comes back: its digits are the selection again.
  list->hasRows = true;
  list->editing = true;
  list->editedRow = 0;
  list->editedNumbers = "1| 3| 4";
  list->navigationController()->pop(false);
  settle();
  ASSERT_EQ(top(), screen);
  EXPECT_EQ(screen->hundred_array(), std::vector<std::string>{"1"});
  EXPECT_EQ(screen->oneBit_array(), std::vector<std::string>{"4"});
  EXPECT_TRUE(screen->ball(1, 3)->isSelectedAt(3));
  EXPECT_EQ(screen->countLabel()->text(), "您选择了1注，共2元");
  tapBalls(*screen, 0, {2});
  screen->add();
  settle();
  EXPECT_EQ(screen->bets().pin_Array, std::vector<std::string>{"1,2| 3| 4"});
  EXPECT_EQ(screen->bets().betType_Array, std::vector<std::string>{"02"});

  // A random 组三 row over 直选 rows leaves that one row.
  list->editing = false;
  list->navigationController()->pop(false);
  settle();
  ASSERT_TRUE(inspector().tapSegment("组 三").isOk());
  screen->random();
  settle();
  EXPECT_EQ(screen->bets()._mutableArray, std::vector<std::string>{"组三"});
  list->navigationController()->pop(false);
  settle();

  // "投注列表" opens the list now; back asks, and 确定 dismisses the game.
  screen->deleteAll();
  settle();
  EXPECT_EQ(top(), list);
  EXPECT_EQ(screen->okOrBack(), 1);
  list->navigationController()->pop(false);
  settle();
  screen->back();
  EXPECT_EQ(alertText(), "您确定退出投注么？一旦退出，您的投注将被清空。");
  EXPECT_EQ(platform::ui::AlertView::top()->tag(), 2001);
  tap("确定");
  settle();
  EXPECT_NE(top(), screen);
  EXPECT_FALSE(root->presentedViewController() || host->navigation->presentedViewController());
}

// 机选 and "投注列表" empty the selection: the count bar must not go on showing its bets and price.
TEST_F(ThreeDScreensTest, TheCountBarFollowsASelectionTheBottomBarEmpties) {
  std::shared_ptr<FakeBetList> list;
  auto screen = openPickerWithFakeList(list);
  ASSERT_TRUE(screen && list);
  list->hasRows = true;
  struct Case {
    const char* zone;
    void (ThreeDViewController::*action)();
  } cases[] = {{"机选", &ThreeDViewController::random}, {"投注列表", &ThreeDViewController::deleteAll}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    tapBalls(*screen, 0, {1, 2, 3});
    tapBalls(*screen, 1, {4});
    tapBalls(*screen, 2, {5});
    EXPECT_EQ(screen->countLabel()->text(), "您选择了3注，共6元");
    ((*screen).*c.action)();
    settle();
    EXPECT_EQ(top(), list);
    EXPECT_TRUE(screen->hundred_array().empty());
    EXPECT_EQ(screen->countLabel()->text(), "您选择了0注，共0元");
    list->navigationController()->pop(false);
    settle();
    ASSERT_EQ(top(), screen);
    EXPECT_EQ(screen->countLabel()->text(), "您选择了0注，共0元");
  }
}

}  // namespace
}  // namespace nvx::lottery::threed
