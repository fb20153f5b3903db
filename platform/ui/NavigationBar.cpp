/*
 * Places the bar's left, right and title views by hand when they are set. Each setter takes out
 * the view it replaces, then positions the new one from its own size and the bar's frame at that
 * moment.
 */
#include "platform/ui/NavigationBar.h"

namespace platform::ui {

NavigationBar::NavigationBar(Rect frame) : View(frame) {}

void NavigationBar::setItemViews(std::shared_ptr<View> left, std::shared_ptr<View> right) {
  // The superview check spares a view that has since been added somewhere else.
  if (left_ && left_ != left && left_->superview().get() == this) left_->removeFromSuperview();
  if (right_ && right_ != right && right_->superview().get() == this) right_->removeFromSuperview();
  left_ = std::move(left);
  right_ = std::move(right);
  double h = frame().height;
  if (left_) {
    Rect f = left_->frame();
    f.x = kMargin;
    f.y = (h - f.height) / 2;
    left_->setFrame(f);
    addSubview(left_);
  }
  if (right_) {
    Rect f = right_->frame();
    // A 50 by 30 view in a 320 by 44 bar lands at x = 320 - 5 - 50 = 265, y = 7.
    f.x = frame().width - kMargin - f.width;
    f.y = (h - f.height) / 2;
    right_->setFrame(f);
    addSubview(right_);
  }
}

void NavigationBar::setTitleView(std::shared_ptr<View> view) {
  if (titleView_ && titleView_ != view && titleView_->superview().get() == this) titleView_->removeFromSuperview();
  titleView_ = std::move(view);
  if (!titleView_) return;
  Rect f = titleView_->frame();
  f.x = (frame().width - f.width) / 2;
  f.y = (frame().height - f.height) / 2;
  titleView_->setFrame(f);
  addSubview(titleView_);
}

std::optional<std::string> NavigationBar::displayText() const {
  if (title_.empty()) return std::nullopt;
  return title_;
}

}  // namespace platform::ui
