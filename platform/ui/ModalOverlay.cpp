/*
 * Shows one panel at a time in a window above the others and takes it away again, at once or
 * animated. A show builds the window and its views before it returns, then queues the reveal and
 * any animation on the main loop. An animated hide is queued too, and its completion ends in
 * cleanUp. The counter showing_ ties the steps together: makeWindow and cleanUp both raise it, and
 * a queued step that carries an older number gives up. This lets a new show replace one that is
 * still appearing or leaving.
 */
#include "platform/ui/ModalOverlay.h"

#include <cmath>

#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

namespace {

constexpr double kOverlayFadeSeconds = 0.3;
constexpr double kOverlayPopSeconds = 0.2;
constexpr double kOverlaySettleSeconds = 0.1;
constexpr double kOverlayPanelMargin = 10;
constexpr double kOverlayPlayWayTop = 40;
// This counts from the window's bottom up to the sheet's lower edge, while kOverlaySheetStart
// counts up to its upper edge, so a sheet starts and ends its slide with 20 points inside the
// window.
constexpr double kOverlaySheetRest = 22;
constexpr double kOverlaySheetStart = 20;

// The overlay window's root screen: a plain view that fills the window.
class ModalOverlayRootScreen : public ViewController {
 public:
  std::string className() const override { return "ModalOverlayRootScreen"; }
};

constexpr int kOverlayFlexibleSize = 2 | 16;              // width and height
constexpr int kOverlayFlexibleMargins = 1 | 4 | 8 | 32;   // left, right, top and bottom

}  // namespace

// The fill is the first subview, so the panel and the close button added later stand above it, and
// it takes no touches of its own. A container 220 wide gets a fill 220 - 24 = 196 wide. The
// flexible margins leave the size alone when the window changes.
ModalContainerView::ModalContainerView(Rect frame, Style style) : View(frame), style_(style) {
  setBackgroundColor(Color::clear());
  setAutoresizingMask(kOverlayFlexibleMargins);
  styleView_ = View::create(Rect{12, 12, frame.width - 24, frame.height - 24});
  styleView_->setBackgroundColor(Color{0, 0, 0, fillAlpha()});
  styleView_->setUserInteractionEnabled(false);
  styleView_->layer().borderWidth = 1;
  styleView_->layer().borderColor = Color::white();
  styleView_->layer().cornerRadius = style == Style::PlayWay ? 5 : 20;
  addSubview(styleView_);
}

std::shared_ptr<ModalContainerView> ModalContainerView::initWithFrame(Rect frame) {
  return std::make_shared<ModalContainerView>(frame, Style::Ordinary);
}

std::shared_ptr<ModalContainerView> ModalContainerView::initPlayWayWithFrame(Rect frame) {
  return std::make_shared<ModalContainerView>(frame, Style::PlayWay);
}

ModalOverlay& ModalOverlay::shared() { return Process::current().shared<ModalOverlay>(); }

double ModalOverlay::windowHeight() const { return window_ ? window_->frame().height : 0; }

// Any earlier showing is cleaned up before the key window is recorded, since otherwise the
// overlay's own old window could be remembered as the one to return to. Replacing showing 1 raises
// the counter to 2 in cleanUp and to 3 here, so steps queued for 1 no longer match.
uint64_t ModalOverlay::makeWindow() {
  assertMainThread();
  if (window_) cleanUp();
  previousKey_ = Window::keyWindow();
  window_ = Window::create();
  window_->setBackgroundColor(std::nullopt);
  window_->setAutoresizingMask(kOverlayFlexibleSize);
  window_->setWindowLevel(WindowLevel::Modal);
  rootScreen_ = std::make_shared<ModalOverlayRootScreen>();
  window_->setRootViewController(rootScreen_);
  auto root = rootScreen_->view();
  root->setBackgroundColor(Color::clear());
  dimming_ = std::make_shared<ModalDimmingView>(Rect{0, 0, root->frame().width, root->frame().height});
  dimming_->setAutoresizingMask(kOverlayFlexibleSize);
  // The style is read only here, so a change made during a showing takes effect with the next one.
  dimming_->setBackgroundColor(backgroundStyle_ == BackgroundDisplayStyle::Solid ? Color{0, 0, 0, 0.5}
                                                                                 : Color{0, 0, 0, 0.35});
  root->addSubview(dimming_);
  return ++showing_;
}

void ModalOverlay::placeContainer(std::shared_ptr<ModalContainerView> container, const std::shared_ptr<View>& content,
                                  double inset) {
  container_ = std::move(container);
  container_->setShouldRasterize(false);
  const Rect size = content->frame();
  // The content keeps its size, but its origin is overwritten with the inset.
  content->setFrame(Rect{inset, inset, size.width, size.height});
  container_->addSubview(content);
  rootScreen_->view()->addSubview(container_);

  closeButton_ = Button::create(Rect{0, 0, 44, 44});
  closeButton_->setTitle("×");
  // The setting is read once per showing, whereas tapOutsideToDismiss_ and animateWhenDismissed_
  // are read at the moment of the tap. The button's own hide is animated whatever
  // animateWhenDismissed_ says.
  closeButton_->setHidden(!showCloseButton_);
  closeButton_->addTarget(this, ControlEvent::TouchUpInside, [this](Control&) { hide(true); });
  container_->addSubview(closeButton_);

  // The overlay lives for the run: its taps need not hold it.
  dimming_->addTarget(this, ControlEvent::TouchUpInside, [this](Control&) {
    if (tapOutsideToDismiss_) hide(animateWhenDismissed_);
  });
}

bool ModalOverlay::reveal(uint64_t showing) {
  // A show followed by hide(false) before the main loop runs ends here: cleanUp has raised the
  // counter and dropped the window, so the panel never appears.
  if (showing != showing_ || !window_) return false;
  window_->makeKeyAndVisible();
  return true;
}

// The container grows from 0.4 to 1.1 in 0.2 s and settles at 1.0 in another 0.1 s, which together
// match the 0.3 s fade of the dimming. The local copies keep both views alive for the animations
// even if cleanUp resets the members meanwhile.
void ModalOverlay::popIn(uint64_t showing) {
  auto dimming = dimming_;
  auto container = container_;
  dimming->setAlpha(0);
  animate(kOverlayFadeSeconds, [dimming] { dimming->setAlpha(1); });
  container->setAlpha(0);
  container->setShouldRasterize(true);
  container->setScale(0.4);
  animate(kOverlayPopSeconds, [container] {
    container->setAlpha(1);
    container->setScale(1.1);
  }, [this, container, showing](bool) {
    if (showing != showing_) return;
    animate(kOverlaySettleSeconds, [container] { container->setScale(1.0); },
            [container](bool) { container->setShouldRasterize(false); });
  });
}

void ModalOverlay::showWithContentView(std::shared_ptr<View> content, bool animated) {
  if (!content) return;
  const uint64_t showing = makeWindow();
  const Rect panel = content->frame();
  const Rect bounds = window_->frame();
  const double width = panel.width + 2 * kOverlayPanelMargin;
  const double height = panel.height + 2 * kOverlayPanelMargin;
  // Rounding keeps the origin on whole points. A 281 x 200 panel in a 320 x 480 window gives a 301
  // x 220 container at x = round(160 - 150.5) = 10 and y = 240 - 110 = 130.
  placeContainer(ModalContainerView::initWithFrame(Rect{std::round(bounds.width / 2 - width / 2),
                                                        std::round(bounds.height / 2 - height / 2), width, height}),
                 content, kOverlayPanelMargin);
  // isShown() is already true when the call returns, although the window becomes visible only in
  // this step.
  dispatchMain([this, showing, animated] {
    if (!reveal(showing)) return;
    showPicker_ = false;
    if (animated) popIn(showing);
  });
}

void ModalOverlay::showPickerWithContentView(std::shared_ptr<View> content, bool animated) {
  if (!content) return;
  const uint64_t showing = makeWindow();
  const Rect panel = content->frame();
  const Rect bounds = window_->frame();
  placeContainer(ModalContainerView::initWithFrame(Rect{std::round(bounds.width / 2 - panel.width / 2),
                                                        std::round(bounds.height / 2 - panel.height / 2), panel.width,
                                                        panel.height}),
                 content, 0);
  dispatchMain([this, showing, animated] {
    if (!reveal(showing)) return;
    showPicker_ = true;
    if (!animated) return;
    auto dimming = dimming_;
    auto container = container_;
    const double height = windowHeight();
    const Rect size = container->frame();
    dimming->setAlpha(0);
    container->setAlpha(1);
    // The centred frame is given up and the sheet moves to x = 0. In a window 480 high, a sheet
    // 260 high starts at y = 460 and rests at 480 - 260 - 22 = 198.
    container->setFrame(Rect{0, height - kOverlaySheetStart, size.width, size.height});
    animate(kOverlayFadeSeconds, [dimming, container, height, size] {
      dimming->setAlpha(1);
      container->setFrame(Rect{0, std::round(height - size.height) - kOverlaySheetRest, size.width, size.height});
    });
  });
}

void ModalOverlay::showPlayWayWithView(std::shared_ptr<View> content) {
  if (!content) return;
  const uint64_t showing = makeWindow();
  const Rect panel = content->frame();
  const double width = panel.width + 2 * kOverlayPanelMargin;
  const double height = panel.height + 2 * kOverlayPanelMargin;
  placeContainer(ModalContainerView::initPlayWayWithFrame(
                     Rect{std::round(window_->frame().width / 2 - width / 2), kOverlayPlayWayTop, width, height}),
                 content, kOverlayPanelMargin);
  dispatchMain([this, showing] {
    if (!reveal(showing)) return;
    showPicker_ = false;
    popIn(showing);
  });
}

// Without animation the overlay is gone on return; with it, window_ stays set until the
// animation's completion runs.
void ModalOverlay::hide(bool animated) {
  assertMainThread();
  if (!window_) return;
  if (!animated) {
    cleanUp();
    return;
  }
  if (showPicker_) {
    hidePicker();
    return;
  }
  popOut();
}

void ModalOverlay::popOut() {
  // The number is taken now, not inside the queued step, so a show made before that step runs is
  // not hidden by it.
  const uint64_t showing = showing_;
  dispatchMain([this, showing] {
    if (showing != showing_ || !window_) return;
    letGo();
    auto dimming = dimming_;
    auto container = container_;
    container->setShouldRasterize(true);
    animate(kOverlayPopSeconds, [dimming, container] {
      dimming->setAlpha(0);
      container->setAlpha(0);
      container->setScale(0.4);
    }, [this, showing](bool) {
      // When two hides overlap, the first completion cleans up and raises the counter, and the
      // second then finds its number out of date.
      if (showing == showing_) cleanUp();
    });
  });
}

// Callers may use this directly with nothing shown, because the queued step checks window_ before
// touching any view.
void ModalOverlay::hidePicker() {
  const uint64_t showing = showing_;
  dispatchMain([this, showing] {
    if (showing != showing_ || !window_) return;
    letGo();
    auto dimming = dimming_;
    auto container = container_;
    const double height = windowHeight();
    animate(kOverlayFadeSeconds, [dimming, container, height] {
      dimming->setAlpha(0);
      const Rect size = container->frame();
      container->setFrame(Rect{0, height - kOverlaySheetStart, size.width, size.height});
    }, [this, showing](bool) {
      if (showing == showing_) cleanUp();
    });
  });
}

// Requires a window, which both callers check first.
void ModalOverlay::letGo() {
  window_->setUserInteractionEnabled(false);
  restoreKey();
}

// Runs at the start of an animated hide and again in cleanUp. The second call returns early once
// the overlay has lost the key, so a window made key in between keeps it. The previous window is
// held weakly, and one that is gone or hidden is passed over.
void ModalOverlay::restoreKey() {
  if (!window_->isKeyWindow()) return;
  if (auto previous = previousKey_.lock(); previous && previous->isVisible()) previous->makeKeyWindow();
}

void ModalOverlay::cleanUp() {
  if (!window_) return;
  ++showing_;   // whatever an earlier showing still has queued does nothing now
  // A running animation may still hold the dimming view, so its target is removed rather than left
  // to call hide on a later showing.
  if (dimming_) dimming_->removeTargets(this);
  if (container_) container_->removeFromSuperview();
  // Must come before the window is hidden and reset, since it asks window_ whether it still holds
  // the key.
  restoreKey();
  window_->setHidden(true);
  window_.reset();
  rootScreen_.reset();
  dimming_.reset();
  container_.reset();
  closeButton_.reset();
}

}  // namespace platform::ui
