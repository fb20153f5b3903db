// A progress overlay over a view: a spinner, or a short text, with a label and a detail line.
// It covers the whole view it is shown on, so the view takes no touches while it is up. Fades
// are not modelled: showing and hiding take effect at once (a delayed hide after its delay of
// run-loop time).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform::ui {

class ViewController;

class Hud : public View {
 public:
  enum class Mode { Spinner, Text };

  explicit Hud(Rect frame = {});
  // A new spinner overlay added on top of the view, covering its bounds.
  static std::shared_ptr<Hud> showOn(View& view, bool animated);
  // The same, put up by a screen on a view that outlives it (its navigation controller's view,
  // the window): it goes when that screen is released, so that a reply the screen no longer
  // hears (it holds itself weakly) cannot leave it over the screens that follow.
  static std::shared_ptr<Hud> showOn(View& view, bool animated, const ViewController& owner);
  // Hides every overlay on the view (its direct subviews); how many there were.
  static int hideAll(View& view, bool animated);
  // Hides every spinner on the view or on any of its subviews, at any depth, leaving text
  // prompts to their timers; how many there were.
  static int hideSpinnersWithin(View& root, bool animated);
  // The overlays on the view, bottom first.
  static std::vector<std::shared_ptr<Hud>> on(const View& view);
  // The overlays on the view or on any of its subviews, at any depth, parents before children.
  static std::vector<std::shared_ptr<Hud>> within(const View& root);
  // Hears each text overlay (a prompt) as it goes, with the words it showed, when it was up where a
  // user could read it: a prompt that came and went between two looks at the screen is still known
  // to have been shown. Process-wide, as the screens' hooks are (a fresh process has none).
  static void addTextShownHook(std::function<void(const Hud&)> hook);

  Mode mode() const { return mode_; }
  void setMode(Mode mode) { mode_ = mode; }
  const std::string& label() const { return label_; }
  void setLabel(std::string text) { label_ = std::move(text); }
  const std::string& detail() const { return detail_; }
  void setDetail(std::string text) { detail_ = std::move(text); }
  // Offset of the panel from the centre of the view (negative is up).
  double yOffset() const { return yOffset_; }
  void setYOffset(double offset) { yOffset_ = offset; }

  // Removes the overlay from its view.
  void hide(bool animated);
  // The same after delaySeconds on the main run loop.
  void hide(bool animated, double delaySeconds);
  bool isShown() const { return superview() != nullptr; }
  // Whether the last hide asked for a fade (not modelled, but what the caller asked for).
  bool lastHideAnimated() const { return lastHideAnimated_; }

  std::string kind() const override { return "Hud"; }
  std::optional<std::string> displayText() const override;

 protected:
  void describeExtras(std::string& out) const override;

 private:
  Mode mode_ = Mode::Spinner;
  std::string label_;
  std::string detail_;
  double yOffset_ = 0;
  bool lastHideAnimated_ = false;
};

}  // namespace platform::ui
