// A plain view whose background colour is a picture repeated as a pattern: tiles of the picture's
// own size from the view's top-left corner, never stretched to the view.
#pragma once
#include <memory>
#include <optional>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform::ui {

class PatternColorView : public View {
 public:
  explicit PatternColorView(Rect frame = {}) : View(frame) {}

  // A screen's background made of a picture: a pattern view over the whole of view, behind all
  // of its subviews, taking no touches. Without a picture (none in the bundle) it shows no colour.
  static std::shared_ptr<PatternColorView> addBehind(View& view, std::optional<Image> pattern);

  const std::optional<Image>& pattern() const { return pattern_; }
  void setPattern(std::optional<Image> pattern) { pattern_ = std::move(pattern); }

 protected:
  // " pattern=NAME" after the view's own description.
  void describeExtras(std::string& out) const override;

 private:
  std::optional<Image> pattern_;
};

}  // namespace platform::ui
