/*
 * Stores the parts of a screen's navigation bar and runs the change callback once the new value is
 * in place, so a listener reads the item as it now is. Setting an equal value notifies too, and
 * the animation flags are ignored.
 */
#include "platform/ui/NavigationItem.h"

namespace platform::ui {

void NavigationItem::setTitle(std::string title) {
  title_ = std::move(title);
  changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
  titleView_ = std::move(view);
  changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
  left_ = std::move(item);
  changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
  right_ = std::move(item);
  changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
  hidesBack_ = hides;
  changed();
}

}  // namespace platform::ui
