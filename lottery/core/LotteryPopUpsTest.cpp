// The lottery's pop-ups on the modal overlay, as a user answers them through the Inspector on the
// virtual clock: the wheel sheet, the list pop-up, the play-way grid, and the shake hint bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lottery/core/KGPickerView.h"
#include "lottery/core/KGSelectView.h"
#include "lottery/core/PlayWaySelectView.h"
#include "lottery/core/ShakeDescriptionView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/ModalOverlay.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace nvx::lottery {
namespace {

using platform::ui::ModalOverlay;
using platform::ui::Rect;

struct PopUpHostScreen : platform::ui::ViewController {
  std::string className() const override { return "PopUpHostScreen"; }
};

// Every answer a pop-up gave, as text.
struct RecordingPopUpDelegate : KGPickerViewDelegate, KGSelectViewDelegate, PlayWaySelectViewDelegate {
  // A sheet with one wheel answers here and a sheet with two answers through confirmFirst, so the
  // recorded text also tells which callback was used.
  void confirmIndex(int index) override { heard.push_back("index " + std::to_string(index) + shown()); }
  void confirmFirst(int first, int second) override {
    heard.push_back("first " + std::to_string(first) + " second " + std::to_string(second) + shown());
  }
  void selectRowWithIndex(int row) override { heard.push_back("row " + std::to_string(row)); }
  void selectPlayWay(int index) override { heard.push_back("play " + std::to_string(index)); }
  // Whether the sheet was still on the screen when the answer came.
  static std::string shown() { return ModalOverlay::shared().isShown() ? " (shown)" : ""; }
  std::vector<std::string> heard;
};

// Rows read "1" to count while answers are zero-based: index 4 is the row that shows "5".
std::vector<std::string> popUpRows(int count) {
  std::vector<std::string> rows;
  for (int i = 1; i <= count; ++i) rows.push_back(std::to_string(i));
  return rows;
}

// Gives each test a visible key window and a fresh delegate. The overlay is shared between tests,
// so it is the one thing that has to be put back by hand.
class LotteryPopUpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = platform::ui::Window::create();
    app->setRootViewController(std::make_shared<PopUpHostScreen>());
    app->makeKeyAndVisible();
    delegate = std::make_shared<RecordingPopUpDelegate>();
  }
  // Hidden without animation, because no test runs the clock after this and a sheet left up would
  // reach the next test.
  void TearDown() override { ModalOverlay::shared().hide(false); }
  // Without an argument only the work already queued is run: an animation has begun and its target
  // frame can be read, but the overlay is still up. With seconds the virtual clock moves on and
  // animations can finish.
  static void run(double seconds = 0) {
    platform::RunLoop::main().runUntilIdle();
    if (seconds > 0) platform::RunLoop::main().advance(seconds);
  }
  static platform::ui::Inspector inspector() { return platform::ui::Inspector(); }
  // A step that fails prints the rendered screen along with its status, which shows what the
  // Inspector could have found instead.
  static void act(const platform::Status& status) { ASSERT_TRUE(status.isOk()) << status.message() << "\n" << inspector().render(); }
  static double sheetY() { return ModalOverlay::shared().containerView()->frame().y; }
  static double windowHeight() { return ModalOverlay::shared().window()->frame().height; }

  std::shared_ptr<platform::ui::Window> app;
  std::shared_ptr<RecordingPopUpDelegate> delegate;
};

TEST_F(LotteryPopUpsTest, AnUntouchedWheelReportsItsPreselectedRowWhileTheSheetSlidesDown) {
  auto picker = KGPickerView::initWithStyle(0, "倍数", delegate);
  picker->setFirstList(popUpRows(99));
  picker->showInView(nullptr, 4);
  picker.reset();   // the overlay holds the panel while it is shown
  run(0.3);
  EXPECT_TRUE(ModalOverlay::shared().closeButton()->isHidden());
  // At rest the container's top edge is 260 + 22 = 282 above the window's bottom edge.
  EXPECT_EQ(sheetY(), windowHeight() - 260 - 22);
  act(inspector().tap("确定"));
  // The wheel was never turned, so the answer is the row given to showInView. The suffix shows
  // that the answer comes before the overlay has gone.
  EXPECT_EQ(delegate->heard, (std::vector<std::string>{"index 4 (shown)"}));
  run();
  // No time has passed since the tap, yet the frame already holds the end of the slide, with its
  // top edge 20 above the bottom.
  EXPECT_EQ(sheetY(), windowHeight() - 20);
  run(0.3);
  EXPECT_FALSE(ModalOverlay::shared().isShown());
  // The overlay has a window of its own; once it hides, the app's window must be key again.
  EXPECT_TRUE(app->isKeyWindow());
}

TEST_F(LotteryPopUpsTest, TwoWheelsReportTheRowsTheyWereTurnedTo) {
  auto picker = KGPickerView::initWithStyle(1, "倍数和追号", delegate);
  picker->setFirstList(popUpRows(99));
  picker->setSecondList(popUpRows(30));
  picker->showInView(nullptr, 0);
  run(0.3);
  // The Inspector takes the wheel first and the row second: wheel 0 to row 9, then wheel 1 to row
  // 3.
  act(inspector().pick(0, 9));
  act(inspector().pick(1, 3));
  act(inspector().tap("确定"));
  // A sheet whose second wheel a subclass preselected and nobody turned reports that row.
  auto preset = KGPickerView::initWithStyle(2, "", delegate);
  preset->setFirstList(popUpRows(10));
  preset->setSecondList(popUpRows(10));
  // showInView preselects the first wheel only, so the second wheel's row is set separately,
  // before the sheet is shown.
  preset->setSecondIndex(6);
  preset->showInView(nullptr, 2);
  run(0.3);
  act(inspector().tap("确定"));
  // The second sheet was shown without moving the clock after the first answer, and both answers
  // still arrive, in order and one time each.
  EXPECT_EQ(delegate->heard, (std::vector<std::string>{"first 9 second 3 (shown)", "first 2 second 6 (shown)"}));
}

TEST_F(LotteryPopUpsTest, CancelOrATapOnTheDimmedAreaClosesTheSheetAndTellsNothing) {
  for (bool tapOutside : {false, true}) {
    auto picker = KGPickerView::initWithStyle(0, "倍数", delegate);
    picker->setFirstList(popUpRows(10));
    picker->showInView(nullptr, 1);
    run(0.3);
    // The wheel is turned first, so that a close which wrongly reported a choice would leave
    // "index 7" in the record.
    act(inspector().pick(0, 7));
    act(tapOutside ? inspector().tapAt({10, 60}) : inspector().tap("取消"));
    run();
    EXPECT_EQ(sheetY(), windowHeight() - 20) << "slides down";
    run(0.3);
    EXPECT_FALSE(ModalOverlay::shared().isShown());
  }
  EXPECT_TRUE(delegate->heard.empty());
}

TEST_F(LotteryPopUpsTest, ListPopUpsAre220Or273HighAndAfterASheetPopOut) {
  // Three rows give the low panel. Four give the high one and still fit it; a fifth leaves the
  // height at 273 and makes the table scroll.
  struct Case {
    int rows;
    double height;
    bool scrolls;
  } cases[] = {{3, 220, false}, {4, 273, false}, {5, 273, true}};
  for (const auto& c : cases) {
    auto list = KGSelectView::create();
    list->setListContent(popUpRows(c.rows));
    list->setKgTitle("选择");
    list->showSelectViewWithDelegate(delegate);
    auto panel = list->panel();
    list.reset();
    run(0.3);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->frame().height, c.height);
    EXPECT_EQ(panel->frame().width, 293);
    auto table = panel->findSubview<platform::ui::TableView>();
    ASSERT_TRUE(table);
    // The content size is compared next, so the layout is brought up to date first.
    table->layoutIfNeeded();
    EXPECT_EQ(table->contentSize().height > table->frame().height, c.scrolls) << c.rows;
    // Closed at once, so that the next case does not start on top of this one.
    ModalOverlay::shared().hide(false);
  }
  // After a sheet, a list's ordinary show clears the picker flag: it pops out instead of sliding.
  auto picker = KGPickerView::initWithStyle(0, "倍数", delegate);
  picker->setFirstList(popUpRows(3));
  picker->showInView(nullptr, 0);
  run(0.3);
  act(inspector().tap("取消"));
  run(0.3);
  auto list = KGSelectView::create();
  list->setListContent({"A", "B", "C"});
  list->showSelectViewWithDelegate(delegate);
  run(0.3);
  EXPECT_FALSE(ModalOverlay::shared().showPicker());
  // Remembered before the tap: popping out must fade the container and leave its frame alone,
  // where a sheet would move it down.
  const Rect rest = ModalOverlay::shared().containerView()->frame();
  act(inspector().tapCellWithText("B"));
  // "B" is the second row, so its zero-based index is 1.
  EXPECT_EQ(delegate->heard, (std::vector<std::string>{"row 1"}));
  run();
  EXPECT_EQ(ModalOverlay::shared().containerView()->frame(), rest);
  EXPECT_EQ(ModalOverlay::shared().containerView()->alpha(), 0);
  run(0.2);
  EXPECT_FALSE(ModalOverlay::shared().isShown());
}

TEST_F(LotteryPopUpsTest, ThePlayWayGridRunsFourARowAndReportsTheTappedPlay) {
  std::vector<std::string> plays;
  for (int i = 1; i <= 9; ++i) plays.push_back("玩法" + std::to_string(i));
  auto grid = PlayWaySelectView::initWithDelegate(delegate, plays);
  ASSERT_EQ(grid->buttons().size(), 9u);
  // Columns are 67 apart, a width of 66 and a gap of 1, from a margin of 6: the fourth button
  // starts at 6 + 3 * 67 = 207.
  EXPECT_EQ(grid->buttons()[3]->frame(), (Rect{207, 6, 66, 40}));
  // The fifth button wraps to the second row, 40 + 1 lower: 6 + 41 = 47. The ninth stands at 6 + 2
  // * 41 = 88.
  EXPECT_EQ(grid->buttons()[4]->frame(), (Rect{6, 47, 66, 40}));
  EXPECT_EQ(grid->buttons()[8]->frame(), (Rect{6, 88, 66, 40}));
  // The last column and row plus the margin of 6: 207 + 66 + 6 = 279 wide and 88 + 40 + 6 = 134
  // high.
  EXPECT_EQ(grid->frame(), (Rect{0, 0, 279, 134}));
  grid->showSelectView();
  grid.reset();
  run(0.3);
  EXPECT_EQ(ModalOverlay::shared().containerView()->style(), platform::ui::ModalContainerView::Style::PlayWay);
  act(inspector().tap("玩法9"));
  EXPECT_EQ(delegate->heard, (std::vector<std::string>{"play 8"}));
  run();
  EXPECT_EQ(ModalOverlay::shared().containerView()->frame().y, 40) << "pops out where it stood";
  run(0.2);
  EXPECT_FALSE(ModalOverlay::shared().isShown());
  EXPECT_EQ(ModalOverlay::shared().backgroundDisplayStyle(), ModalOverlay::BackgroundDisplayStyle::Solid);
  // An empty list of plays is accepted and gives a grid without buttons.
  EXPECT_TRUE(PlayWaySelectView::initWithDelegate(delegate, {})->buttons().empty());
}

TEST_F(LotteryPopUpsTest, AScreenThatWentBeforeTheChoiceHearsNothing) {
  auto list = KGSelectView::create();
  list->setListContent({"A", "B"});
  list->showSelectViewWithDelegate(delegate);
  list.reset();
  run(0.3);
  std::weak_ptr<RecordingPopUpDelegate> gone = delegate;
  // The fixture held the last owning reference, so the weak pointer expires only if neither the
  // list nor the overlay took one.
  delegate.reset();
  EXPECT_TRUE(gone.expired()) << "the list does not keep its delegate";
  // With nobody left to tell, the tap must still close the pop-up.
  act(inspector().tapCellWithText("B"));
  run(0.2);
  EXPECT_FALSE(ModalOverlay::shared().isShown());

  // The same for the grid, with a delegate of its own since the fixture's is gone by now.
  auto screen = std::make_shared<RecordingPopUpDelegate>();
  auto grid = PlayWaySelectView::initWithDelegate(screen, {"玩法1"});
  grid->showSelectView();
  run(0.3);
  screen.reset();
  act(inspector().tap("玩法1"));
  run(0.2);
  EXPECT_FALSE(ModalOverlay::shared().isShown());
}

TEST_F(LotteryPopUpsTest, TheShakeHintBarExplainsThePlay) {
  int explained = 0;
  auto bar = ShakeDescriptionView::initWithPosition({0, 100}, nullptr, [&](platform::ui::Control&) { ++explained; });
  app->rootViewController()->view()->addSubview(bar);
  EXPECT_EQ(bar->frame(), (Rect{0, 100, 320, 42}));
  // The bar lies in the app's window and not on the overlay, so the Inspector is given that
  // window.
  act(platform::ui::Inspector(app).tap("玩法说明"));
  EXPECT_EQ(explained, 1);
  EXPECT_TRUE(platform::ui::Inspector(app).findAll([](const platform::ui::View& v) {
    return v.displayText() == std::optional<std::string>("摇晃手机 ，立即帮你机选一注哦！");
  }).size() == 1);
}

}  // namespace
}  // namespace nvx::lottery
