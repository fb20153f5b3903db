// The swipe picture's cycle on the virtual clock, and its touch.
#include <gtest/gtest.h>

#include "app/ui/SwipeAnimationView.h"
#include "app/ui/testing/TestPictureBundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Window.h"

namespace nvx {
namespace {

using platform::RunLoop;
using platform::ui::Inspector;
using platform::ui::Rect;

// Eleven names, "001.png" to "011.png": the ten frames and the still picture that build() looks
// up.
std::vector<std::string> pictureNames() {
  std::vector<std::string> names;
  for (int i = 1; i <= 11; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.png", i);
    names.push_back(name);
  }
  return names;
}

class AnimationHost : public SwipeAnimationViewDelegate {
 public:
  void swipeAnimationViewDidPressed(SwipeAnimationView&) override { ++presses; }
  int presses = 0;
};

class SwipeAnimationViewTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, so the pictures and the host must come
  // before view_, whose create() looks the pictures up at once.
  testing::TestPictureBundle pictures_{pictureNames()};
  std::shared_ptr<AnimationHost> host_ = std::make_shared<AnimationHost>();
  std::shared_ptr<SwipeAnimationView> view_ = SwipeAnimationView::create(Rect{40, 100, 240, 120}, host_);
};

TEST_F(SwipeAnimationViewTest, TenFramesThenTheStillPicture) {
  auto imageView = view_->imageView();
  // The picture fills the view's bounds, so its origin is 0, 0 although the view itself sits at
  // 40, 100.
  EXPECT_EQ(imageView->frame(), (Rect{0, 0, 240, 120}));
  ASSERT_TRUE(imageView->image());
  EXPECT_EQ(imageView->image()->name, "011.png");
  std::vector<std::string> frames;
  for (const auto& frame : imageView->animationImages()) frames.push_back(frame.name);
  EXPECT_EQ(frames, (std::vector<std::string>{"001.png", "002.png", "003.png", "004.png", "005.png", "006.png",
                                              "007.png", "008.png", "009.png", "010.png"}));
  EXPECT_EQ(imageView->animationDuration(), 0.6);
  EXPECT_EQ(imageView->animationRepeatCount(), 1);
  EXPECT_FALSE(view_->isAnimating());

  // Changing the still picture needs no run: the image view's own image is replaced at once and
  // the frames are left alone.
  view_->setOneStartImage();
  EXPECT_EQ(imageView->image()->name, "001.png");
}

TEST_F(SwipeAnimationViewTest, PlaysFor06sEverySecondUntilStopped) {
  view_->startAnimating();
  // (time since start, playing): 0.6 s of frames, then the still picture until the next second.
  const std::pair<double, bool> timeline[] = {
      {0.0, true}, {0.59, true}, {0.61, false}, {0.99, false}, {1.0, true}, {1.59, true},
      {1.61, false}, {2.0, true}, {2.61, false}, {3.0, true},
  };
  double now = 0;
  for (auto [at, playing] : timeline) {
    // The clock moves by differences, so the step from 0.61 to 0.99 advances it by 0.38. The
    // samples lie just either side of the end of a run, while the whole seconds fall exactly on a
    // restart.
    RunLoop::main().advance(at - now);
    now = at;
    EXPECT_EQ(view_->isAnimating(), playing) << at;
  }
  view_->stopAnimating();
  EXPECT_FALSE(view_->isAnimating());
  // Five seconds is long enough for several restarts, so one left pending by stopAnimating would
  // have set the pictures going again.
  RunLoop::main().advance(5.0);
  EXPECT_FALSE(view_->isAnimating());

  // Started twice, it still runs one cycle, and one stop ends it.
  view_->startAnimating();
  // The second start cancels the restart queued by the first and queues its own. After one second
  // that restart has fired and queued the next, which the single stop below must remove.
  view_->startAnimating();
  RunLoop::main().advance(1.0);
  EXPECT_TRUE(view_->isAnimating());
  view_->stopAnimating();
  RunLoop::main().advance(3.0);
  EXPECT_FALSE(view_->isAnimating());
}

TEST_F(SwipeAnimationViewTest, ReleasingTheViewEndsTheCycle) {
  view_->startAnimating();
  // Only weak references are taken here, since a strong one to the view or its image view would
  // keep it alive and defeat the checks below.
  std::weak_ptr<SwipeAnimationView> weak = view_;
  std::weak_ptr<platform::ui::ImageView> imageView = view_->imageView();
  view_.reset();
  EXPECT_TRUE(weak.expired());   // the pending restart does not keep it
  // Time passes the moment the restart was due, so a task still queued would run now and find its
  // weak reference empty.
  RunLoop::main().advance(3.0);
  EXPECT_TRUE(imageView.expired());
}

TEST_F(SwipeAnimationViewTest, ATouchOnThePictureTellsTheHost) {
  auto window = platform::ui::Window::create();
  window->makeKeyAndVisible();
  window->addSubview(view_);
  Inspector inspector;
  ASSERT_TRUE(inspector.tapControl(*view_->button()).isOk());
  EXPECT_EQ(host_->presses, 1);
  EXPECT_EQ(view_->button()->frame(), (Rect{0, 0, 240, 120}));
  // An empty title leaves nothing drawn over the picture.
  EXPECT_EQ(view_->button()->currentTitle(), "");

  host_.reset();   // not kept by the view
  // With the host gone, buttonPressed fails to lock its delegate and does nothing, while the tap
  // itself still succeeds.
  ASSERT_TRUE(inspector.tapControl(*view_->button()).isOk());
}

}  // namespace
}  // namespace nvx
