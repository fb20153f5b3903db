/*
 * Plays a short picture animation over and over by pairing an image view that runs its frames a
 * single time with a delayed task on the main run loop that calls startAnimating again. The task
 * is filed under the view's address, so starting or stopping first clears whatever restart is
 * pending. Touches take a separate path: a button laid over the picture passes them to a weakly
 * held delegate.
 */
#include "app/ui/SwipeAnimationView.h"

#include <cstdio>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Control;
using platform::ui::Image;
using platform::ui::ImageView;
using platform::ui::Rect;

std::shared_ptr<SwipeAnimationView> SwipeAnimationView::create(Rect frame,
                                                               std::weak_ptr<SwipeAnimationViewDelegate> delegate) {
  // build() runs after make_shared rather than in the constructor, because its touch handler takes
  // a weak reference to the view, which needs a shared_ptr owner first.
  auto view = std::make_shared<SwipeAnimationView>(frame);
  view->delegate_ = std::move(delegate);
  view->build();
  return view;
}

void SwipeAnimationView::build() {
  imageView_ = ImageView::create(bounds());
  imageView_->setImage(Image::named("011.png"));
  std::vector<Image> frames;
  for (int i = 1; i <= 10; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.png", i);
    // A picture that is not found is left out, so the remaining frames share the same 0.6 s; with
    // all ten, each shows for 0.06 s.
    if (auto picture = Image::named(name)) frames.push_back(*picture);
  }
  imageView_->setAnimationImages(std::move(frames));
  imageView_->setAnimationDuration(kRunSeconds);
  imageView_->setAnimationRepeatCount(1);
  addSubview(imageView_);

  button_ = Button::create(bounds(), ButtonType::Custom);
  auto weak = platform::weakSelf(this);
  button_->addTarget(this, platform::ui::ControlEvent::TouchDown, [weak](Control&) {
    if (auto self = weak.lock()) self->buttonPressed();
  });
  // Added after the picture, so it lies on top and receives the touch.
  addSubview(button_);
}

void SwipeAnimationView::startAnimating() {
  // One cycle at a time: a second start replaces the pending restart.
  platform::RunLoop::main().cancelAllFor(this);
  if (imageView_) {
    imageView_->setAnimationDuration(kRunSeconds);
    imageView_->setAnimationRepeatCount(1);
    imageView_->startAnimating();
  }
  // The restart holds the view weakly: once the view is released it finds nothing to restart.
  auto weak = platform::weakSelf(this);
  // The delay counts from the start of the run, not its end: 1.0 s less 0.6 s of frames leaves 0.4
  // s of still picture. The last argument is the key that cancelAllFor(this) matches.
  platform::dispatchAfter(platform::secs(kCycleSeconds), [weak] {
    if (auto self = weak.lock()) self->startAnimating();
  }, this);
}

void SwipeAnimationView::stopAnimating() {
  if (imageView_) imageView_->stopAnimating();
  platform::RunLoop::main().cancelAllFor(this);
}

// False during the still part of each second too, although a restart is pending, so it does not
// tell whether the cycle has been stopped.
bool SwipeAnimationView::isAnimating() const { return imageView_ && imageView_->isAnimating(); }

void SwipeAnimationView::setOneStartImage() {
  if (imageView_) imageView_->setImage(Image::named("001.png"));
}

void SwipeAnimationView::buttonPressed() {
  if (auto delegate = delegate_.lock()) delegate->swipeAnimationViewDidPressed(*this);
}

}  // namespace nvx
