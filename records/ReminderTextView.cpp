/*
 * Filters what is typed and keeps a placeholder in step with the text, with the view acting as its
 * own delegate. A change is first checked against the allowed characters, and an accepted one then
 * shows or hides the placeholder. Text set by the screen goes through setShownText, which updates
 * the placeholder itself.
 */
#include "records/ReminderTextView.h"

#include "core/text/StringsTool.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace nvx {

std::shared_ptr<ReminderTextView> ReminderTextView::create(platform::ui::Rect frame, std::string placeholder) {
  auto view = std::make_shared<ReminderTextView>(frame);
  view->placeholder_ = platform::ui::Label::create(platform::ui::Rect{8, 6, frame.width - 16, 20}, std::move(placeholder));
  view->placeholder_->setFont(platform::ui::Font::system(15));
  view->placeholder_->setTextColor(platform::ui::Color::gray(0.7));
  view->placeholder_->setBackgroundColor(platform::ui::Color::clear());
  view->addSubview(view->placeholder_);
  // Needs the finished shared pointer, which a constructor doesn't have, so views are made through
  // create.
  view->setDelegate(std::static_pointer_cast<platform::ui::TextViewDelegate>(view));
  return view;
}

void ReminderTextView::setShownText(std::string shown) {
  setText(std::move(shown));
  placeholder_->setHidden(!text().empty());
}

std::optional<bool> ReminderTextView::shouldChangeText(platform::ui::TextView&, platform::Range16,
                                                       const std::string& replacement) {
  return StringsTool::isAllowInputlCharacters(replacement);
}

void ReminderTextView::didChange(platform::ui::TextView&) { placeholder_->setHidden(!text().empty()); }

void ReminderTextView::didEndEditing(platform::ui::TextView&) {
  if (onEndEditing) onEndEditing();
}

}  // namespace nvx
