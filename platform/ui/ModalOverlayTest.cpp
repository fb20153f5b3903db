// The modal overlay's three presentations on the virtual clock: where the container comes to
// rest, how each hides, the settings that stay between showings, and the window it leaves.
#include "platform/ui/ModalOverlay.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {
namespace {

struct OverlayHostScreen : ViewController {
  std::string className() const override { return "OverlayHostScreen"; }
};

class ModalOverlayTest : public ::testing::Test {
 protected:
  // The app window becomes key here, before any overlay is shown, so a test can check that key
  // status comes back to it once the overlay leaves.
  void SetUp() override {
    app = Window::create();
    app->setRootViewController(std::make_shared<OverlayHostScreen>());
    app->makeKeyAndVisible();
  }
  // One shared overlay serves the whole program, so its settings outlast a test. A test sets the
  // ones its checks depend on instead of counting on defaults.
  static ModalOverlay& overlay() { return ModalOverlay::shared(); }
  // Queued work runs before the clock moves, so a show or hide that is still waiting begins first
  // and the seconds count from its start. With 0 seconds only the queue is drained, which leaves
  // an animation at its beginning.
  static void run(double seconds = 0) {
    RunLoop::main().runUntilIdle();
    if (seconds > 0) RunLoop::main().advance(seconds);
  }
  static double height() { return overlay().window()->frame().height; }
  std::shared_ptr<Window> app;
};

TEST_F(ModalOverlayTest, APickerSheetRestsAboveTheBottomAndSlidesDownWhenHidden) {
  auto panel = View::create({0, 0, 320, 260});
  overlay().setShowCloseButton(false);
  overlay().showPickerWithContentView(panel, true);
  // Queued: nothing is on the screen until the loop runs.
  ASSERT_TRUE(overlay().isShown());
  EXPECT_FALSE(overlay().window()->isVisible());
  // The flag changes when the queued show runs, not when it is asked for; after run() it reads
  // true.
  EXPECT_FALSE(overlay().showPicker());
  run();
  EXPECT_TRUE(overlay().window()->isKeyWindow());
  EXPECT_EQ(overlay().window()->windowLevel(), WindowLevel::Modal);
  EXPECT_TRUE(overlay().showPicker());
  auto container = overlay().containerView();
  // The sheet rests with its bottom edge 22 above the window's: in a window 568 high, y is 568 -
  // 260 - 22 = 286.
  EXPECT_EQ(container->frame(), (Rect{0, height() - 260 - 22, 320, 260}));
  EXPECT_EQ(container->style(), ModalContainerView::Style::Ordinary);
  EXPECT_EQ(panel->superview(), container);
  EXPECT_EQ(panel->frame(), (Rect{0, 0, 320, 260}));
  EXPECT_TRUE(overlay().closeButton()->isHidden());
  EXPECT_EQ(overlay().dimmingView()->alpha(), 1);

  overlay().hide(true);
  run();
  // The frame already holds its end value, with 20 points still inside the window, though no time
  // has passed. The window itself goes only after the 0.3 seconds below.
  EXPECT_EQ(container->frame(), (Rect{0, height() - 20, 320, 260}));
  EXPECT_EQ(overlay().dimmingView()->alpha(), 0);
  EXPECT_TRUE(overlay().isShown()) << "gone only when the slide has ended";
  run(0.3);
  EXPECT_FALSE(overlay().isShown());
  EXPECT_EQ(container->superview(), nullptr);
  EXPECT_TRUE(app->isKeyWindow());
  EXPECT_TRUE(overlay().showPicker()) << "the flag tells the last presentation until another show";
}

TEST_F(ModalOverlayTest, APickerShownWithoutAnimationStaysCentred) {
  overlay().showPickerWithContentView(View::create({0, 0, 320, 260}), false);
  run();
  const Rect window = overlay().window()->frame();
  // Half of 320 by 260 is taken from the window's centre and rounded to whole points: in a window
  // 568 high, y is 284 - 130 = 154.
  EXPECT_EQ(overlay().containerView()->frame(),
            (Rect{std::round(window.width / 2 - 160), std::round(window.height / 2 - 130), 320, 260}));
  // No run() follows: a hide without animation takes effect inside the call.
  overlay().hide(false);
  EXPECT_FALSE(overlay().isShown());
}

TEST_F(ModalOverlayTest, APlayWayPopUpBouncesInBelowTheTopAndPopsOut) {
  auto panel = View::create({0, 0, 279, 134});
  overlay().showPickerWithContentView(View::create({0, 0, 320, 260}), false);
  run();
  overlay().showPlayWayWithView(panel);   // in place of the sheet
  // Counted before the loop runs: the pop-up is still queued, so the one visible window is the
  // app's.
  EXPECT_EQ(Window::visibleInOrder().size(), 1u) << "the sheet's window is gone";
  run();
  EXPECT_FALSE(overlay().showPicker());
  auto container = overlay().containerView();
  EXPECT_EQ(container->style(), ModalContainerView::Style::PlayWay);
  // The container is the panel plus 10 on each side, 299 by 154, with its top at 40. Half of 299
  // is 149.5, so in a window 320 wide x is 10.5, rounded to 11.
  EXPECT_EQ(container->frame(), (Rect{std::round(overlay().window()->frame().width / 2 - 149.5), 40, 299, 154}));
  EXPECT_EQ(panel->frame(), (Rect{10, 10, 279, 134}));
  // An inset of 12 on each side of the container: 299 - 24 = 275 and 154 - 24 = 130.
  EXPECT_EQ(container->styleView()->frame(), (Rect{12, 12, 275, 130}));
  EXPECT_EQ(container->styleView()->layer().cornerRadius, 5);
  EXPECT_EQ(container->fillAlpha(), 0.7);
  EXPECT_EQ(container->scale(), 1.1);
  EXPECT_TRUE(container->shouldRasterize());
  // Two steps, since run() drains the queue between them: whatever the first 0.2 seconds leave
  // queued gets to run before the last 0.1.
  run(0.2);
  run(0.1);
  EXPECT_EQ(container->scale(), 1.0);
  EXPECT_FALSE(container->shouldRasterize());
  const Rect rest = container->frame();

  overlay().hide(true);
  run();
  EXPECT_EQ(container->frame(), rest) << "a pop-out, not a slide";
  EXPECT_EQ(container->alpha(), 0);
  run(0.2);
  EXPECT_FALSE(overlay().isShown());
}

// Once a hide has begun the panel is on its way out: the screen below is in front again at
// once, while the overlay's window stays up only until its animation ends.
TEST_F(ModalOverlayTest, AHidingOverlayHandsTheScreenBackAtOnce) {
  // One row for each presentation; animation is the seconds its hide takes, 0.3 for the picker's
  // slide and 0.2 for the other two.
  struct Case {
    const char* presentation;
    std::function<void(std::shared_ptr<View>)> show;
    double animation;
  } cases[] = {
      {"ordinary", [](std::shared_ptr<View> v) { overlay().showWithContentView(std::move(v)); }, 0.2},
      {"play-way", [](std::shared_ptr<View> v) { overlay().showPlayWayWithView(std::move(v)); }, 0.2},
      {"picker", [](std::shared_ptr<View> v) { overlay().showPickerWithContentView(std::move(v), true); }, 0.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.presentation);
    c.show(View::create({0, 0, 200, 100}));
    run(0.3);
    ASSERT_TRUE(overlay().window()->isKeyWindow());
    overlay().hide(true);
    // This starts the hide but leaves the clock where it is, so the checks below see the overlay
    // in the middle of leaving.
    run();
    ASSERT_TRUE(overlay().isShown()) << "the window stays while the panel leaves";
    EXPECT_TRUE(app->isKeyWindow());
    EXPECT_TRUE(Inspector().window() == app);
    EXPECT_FALSE(overlay().window()->isUserInteractionEnabled()) << "a leaving panel takes no touch";
    run(c.animation);
    EXPECT_FALSE(overlay().isShown());
    EXPECT_TRUE(app->isKeyWindow());
  }
}

TEST_F(ModalOverlayTest, ATapOnTheDimmedAreaHidesAsTheSettingsSay) {
  // With animation the overlay outlives the tap and is gone 0.2 seconds later; without it, it is
  // gone at once. In the third row tapping outside is off, so the overlay stays through both
  // checks.
  struct Case {
    bool tapOutside, animate;
    bool goneAtOnce, goneAfterPop;
  } cases[] = {{true, true, false, true}, {true, false, true, true}, {false, true, false, false}};
  for (const auto& c : cases) {
    overlay().setTapOutsideToDismiss(c.tapOutside);
    overlay().setAnimateWhenDismissed(c.animate);
    overlay().showWithContentView(View::create({0, 0, 200, 100}));
    run(0.3);
    const Rect box = overlay().containerView()->frameInWindow();
    EXPECT_EQ(box.width, 220);
    // Inside the panel nothing happens; outside it the dimmed area takes the tap.
    EXPECT_FALSE(Inspector().tapAt({box.midX(), box.midY()}).isOk());
    // The tap succeeds in the third row too: the dimmed area takes it even when the setting keeps
    // the overlay up.
    ASSERT_TRUE(Inspector().tapAt({5, box.y - 5}).isOk());
    EXPECT_EQ(overlay().isShown(), !c.goneAtOnce);
    run(0.2);
    EXPECT_EQ(overlay().isShown(), !c.goneAfterPop);
    // The third row still has its overlay up here; hiding it leaves the shared overlay down for
    // the next test.
    overlay().hide(false);
  }
}

TEST_F(ModalOverlayTest, TheCloseButtonShowsWhenOnAndHides) {
  overlay().setShowCloseButton(true);
  overlay().showWithContentView(View::create({0, 0, 200, 100}));
  run(0.3);
  ASSERT_FALSE(overlay().closeButton()->isHidden());
  ASSERT_TRUE(Inspector().tapControl(*overlay().closeButton()).isOk());
  // The animate setting is not set in this test; 0.2 seconds is long enough for the hide with or
  // without the pop.
  run(0.2);
  EXPECT_FALSE(overlay().isShown());
  EXPECT_TRUE(app->isKeyWindow());
}

}  // namespace
}  // namespace platform::ui
