// A screen's view raised while one of its fields is edited, so that the field stays clear of the
// keyboard. The raise is counted from where the view rests (where its navigation stack put it,
// under the bars, taken when the first raise starts), and lowering puts the view back exactly
// there, size and all: a raise to a fixed place would leave the view under the navigation bar,
// its fields beyond a tap, once the keyboard is gone.
#pragma once
#include <optional>

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace nvx {

class ViewLift {
 public:
  explicit ViewLift(double seconds = 0.2) : seconds_(seconds) {}

  // Moves the view `by` points above its resting place (a second raise while raised is counted
  // from the same place); with a size, the raised view takes that size.
  void raise(platform::ui::View& view, double by, std::optional<platform::ui::Size> size = std::nullopt);
  // Back to the resting frame; nothing when the view is not raised.
  void lower(platform::ui::View& view);
  bool isRaised() const { return rest_.has_value(); }

 private:
  void moveTo(platform::ui::View& view, platform::ui::Rect frame) const;

  double seconds_;
  std::optional<platform::ui::Rect> rest_;
};

}  // namespace nvx
