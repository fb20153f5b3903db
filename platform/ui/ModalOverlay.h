// The application's one modal overlay: a panel (any view) shown over everything in a window of
// its own, on a dimmed background, until it is hidden. Each showing makes the window (main-screen
// bounds, not opaque), a root screen holding the dimming view, and on top of it a container that
// holds the panel; hiding ends in a clean-up that removes the container and drops the window. The
// window that was key before becomes key again as soon as a hide begins: a leaving panel takes no
// touches, and the screen below is in front while the panel animates away.
//
// Three presentations:
//   ordinary   showWithContentView: the container (the panel grown by 10 points on each side,
//              radius 20, fill alpha 0.55) pops in at the window's centre; it pops out on hide
//   picker     showPickerWithContentView: the container, as large as the panel, slides up from
//              the bottom edge and comes to rest 22 points above it; it slides down on hide
//   play-way   showPlayWayWithView: the play-way container (radius 5, fill alpha 0.7), the panel
//              grown by 10 points, centred across and 40 points from the top, pops in with a
//              bounce; it pops out on hide
// The shows queue their work on the main loop, so they return before anything moves; the queued
// steps run in the order they were asked for. Animations change the views at once and end after
// their duration of run-loop time.
//
// Settings that stay from one showing to the next: the close button in the container (on at
// first), a tap on the dimmed area hides the overlay (on at first), the hide after that tap is
// animated (on at first), the dimming's look (a radial gradient at first, or solid).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {
class Process;
}

namespace platform::ui {

class ViewController;

// The container of a showing: a background layer inset 12 points from its bounds (border 1 point
// white, black shadow of opacity 0.5 at offset 0,0, the kind's corner radius and black fill).
class ModalContainerView : public View {
 public:
  enum class Style { Ordinary, PlayWay };
  static std::shared_ptr<ModalContainerView> initWithFrame(Rect frame);
  static std::shared_ptr<ModalContainerView> initPlayWayWithFrame(Rect frame);
  ModalContainerView(Rect frame, Style style);

  Style style() const { return style_; }
  const std::shared_ptr<View>& styleView() const { return styleView_; }
  double fillAlpha() const { return style_ == Style::PlayWay ? 0.7 : 0.55; }
  double shadowOpacity() const { return 0.5; }
  // The layer's scale and rasterisation while it pops (kept for the tests; nothing draws here).
  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale; }
  bool shouldRasterize() const { return rasterize_; }
  void setShouldRasterize(bool on) { rasterize_ = on; }
  std::string kind() const override { return "ModalContainerView"; }

 private:
  Style style_;
  std::shared_ptr<View> styleView_;
  double scale_ = 1.0;
  bool rasterize_ = false;
};

// The dimmed background: a tap on it hides the overlay when the overlay says so.
class ModalDimmingView : public Control {
 public:
  using Control::Control;
  std::string kind() const override { return "ModalDimmingView"; }
};

class ModalOverlay {
 public:
  enum class BackgroundDisplayStyle { Gradient = 0, Solid = 1 };

  // The overlay of the application, made on first use.
  static ModalOverlay& shared();

  bool showCloseButton() const { return showCloseButton_; }
  void setShowCloseButton(bool on) { showCloseButton_ = on; }
  bool tapOutsideToDismiss() const { return tapOutsideToDismiss_; }
  void setTapOutsideToDismiss(bool on) { tapOutsideToDismiss_ = on; }
  bool animateWhenDismissed() const { return animateWhenDismissed_; }
  void setAnimateWhenDismissed(bool on) { animateWhenDismissed_ = on; }
  BackgroundDisplayStyle backgroundDisplayStyle() const { return backgroundStyle_; }
  void setBackgroundDisplayStyle(BackgroundDisplayStyle style) { backgroundStyle_ = style; }
  // True while the current (or last) presentation is a picker sheet: the picker show sets it, the
  // ordinary and the play-way shows clear it.
  bool showPicker() const { return showPicker_; }

  // A showing in place of any other (the earlier one is cleaned up first).
  void showWithContentView(std::shared_ptr<View> content, bool animated = true);
  void showPickerWithContentView(std::shared_ptr<View> content, bool animated);
  void showPlayWayWithView(std::shared_ptr<View> content);
  // Animated: a picker sheet slides down (hidePicker), any other pops out; then the clean-up. Not
  // animated: the clean-up at once. Nothing while nothing is shown.
  void hide(bool animated = true);
  // Slides the container down to 20 points above the bottom edge while the dimming fades (0.3 s),
  // then cleans up.
  void hidePicker();

  bool isShown() const { return window_ != nullptr; }
  const std::shared_ptr<Window>& window() const { return window_; }
  const std::shared_ptr<ModalContainerView>& containerView() const { return container_; }
  const std::shared_ptr<ModalDimmingView>& dimmingView() const { return dimming_; }
  const std::shared_ptr<Button>& closeButton() const { return closeButton_; }

 private:
  friend class platform::Process;
  ModalOverlay() = default;

  // Window, root screen and dimming view of a new showing; the showing's number.
  uint64_t makeWindow();
  // The container on the root screen with the content at inset, the close button, the taps.
  void placeContainer(std::shared_ptr<ModalContainerView> container, const std::shared_ptr<View>& content, double inset);
  // Un-hides the window and makes it key (queued work of the shows).
  bool reveal(uint64_t showing);
  void popIn(uint64_t showing);
  void popOut();
  // The start of an animated hide: the leaving panel takes no more touches and the window that
  // was key before is key again at once; the overlay's window goes only when the animation ends.
  void letGo();
  // Gives the key back to the window that had it before the showing, if the overlay holds it.
  void restoreKey();
  void cleanUp();
  double windowHeight() const;

  bool showCloseButton_ = true;
  bool tapOutsideToDismiss_ = true;
  bool animateWhenDismissed_ = true;
  BackgroundDisplayStyle backgroundStyle_ = BackgroundDisplayStyle::Gradient;
  bool showPicker_ = false;

  uint64_t showing_ = 0;   // counts the showings: queued work of an earlier one does nothing
  std::shared_ptr<Window> window_;
  std::shared_ptr<ViewController> rootScreen_;
  std::shared_ptr<ModalDimmingView> dimming_;
  std::shared_ptr<ModalContainerView> container_;
  std::shared_ptr<Button> closeButton_;
  std::weak_ptr<Window> previousKey_;
};

}  // namespace platform::ui
