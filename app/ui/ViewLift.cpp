#include "app/ui/ViewLift.h"

#include "platform/ui/Animation.h"

namespace nvx {

void ViewLift::raise(platform::ui::View& view, double by, std::optional<platform::ui::Size> size) {
  if (!rest_) rest_ = view.frame();
  platform::ui::Rect frame = rest_->offsetBy(0, -by);
  if (size) {
    frame.width = size->width;
    frame.height = size->height;
  }
  moveTo(view, frame);
}

void ViewLift::lower(platform::ui::View& view) {
  if (!rest_) return;
  const platform::ui::Rect frame = *rest_;
  rest_.reset();
  moveTo(view, frame);
}

void ViewLift::moveTo(platform::ui::View& view, platform::ui::Rect frame) const {
  // The changes take effect inside the call: the reference does not outlive it.
  platform::ui::animate(seconds_, [&view, frame] { view.setFrame(frame); });
}

}  // namespace nvx
