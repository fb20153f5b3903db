/*
 * Builds a pattern view at the back of another view's subviews. Its frame starts at 0,0 because it
 * is in the parent's own coordinates, and the size is the parent's at the time of the call.
 */
#include "platform/ui/PatternColorView.h"

namespace platform::ui {

std::shared_ptr<PatternColorView> PatternColorView::addBehind(View& view, std::optional<Image> pattern) {
  auto background = std::make_shared<PatternColorView>(Rect{0, 0, view.frame().width, view.frame().height});
  background->setPattern(std::move(pattern));
  background->setUserInteractionEnabled(false);
  view.insertSubview(background, 0);
  return background;
}

void PatternColorView::describeExtras(std::string& out) const {
  if (pattern_ && !pattern_->name.empty()) out += " pattern=" + pattern_->name;
  View::describeExtras(out);
}

}  // namespace platform::ui
