// The text views of the reminder screens: they take only letters, digits and CJK characters, or
// only the punctuation _ - , . ! ? ， 。 ！ ？ in one change (deleting always works), and show a
// grey placeholder while they hold no text. The screen that holds one hears when its editing ends.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

namespace nvx {

class ReminderTextView : public platform::ui::TextView, public platform::ui::TextViewDelegate {
 public:
  static std::shared_ptr<ReminderTextView> create(platform::ui::Rect frame, std::string placeholder);
  explicit ReminderTextView(platform::ui::Rect frame) : TextView(frame) {}

  // The text set by the screen (the placeholder follows).
  void setShownText(std::string shown);
  const std::shared_ptr<platform::ui::Label>& placeholderLabel() const { return placeholder_; }

  std::function<void()> onEndEditing;

  std::optional<bool> shouldChangeText(platform::ui::TextView&, platform::Range16 range,
                                       const std::string& replacement) override;
  void didChange(platform::ui::TextView&) override;
  void didEndEditing(platform::ui::TextView&) override;

 private:
  std::shared_ptr<platform::ui::Label> placeholder_;
};

}  // namespace nvx
