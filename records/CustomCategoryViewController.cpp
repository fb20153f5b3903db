/*
 * Lets the user type a category and writes it straight into the shared reminder record. The text
 * view is made on loading, takes the keyboard once the screen has appeared, and is read when the
 * button is pressed, after which the screen leaves the stack.
 */
#include "records/CustomCategoryViewController.h"

#include "app/ui/ButtonExt.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "records/DetailReminderViewController.h"

namespace nvx {

using platform::ui::Rect;

std::shared_ptr<CustomCategoryViewController> CustomCategoryViewController::create() {
  return std::make_shared<CustomCategoryViewController>();
}

void CustomCategoryViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  auto label = platform::ui::Label::create(Rect{15, 15, 290, 24}, kLabel);
  label->setBackgroundColor(platform::ui::Color::clear());
  view()->addSubview(label);
  textView_ = ReminderTextView::create(Rect{15, 45, 290, 80}, kPlaceholder);
  textView_->setTag(kTextTag);
  textView_->setBackgroundColor(platform::ui::Color::white());
  textView_->layer().borderWidth = 1;
  textView_->layer().borderColor = platform::ui::Color::gray(0.5);
  textView_->layer().cornerRadius = 5;
  view()->addSubview(textView_);
  addNextButton({160, 170});
  if (theNextButton_) ButtonExt::setNormalTitle(*theNextButton_, platform::Strings::localized("Ok"));
}

void CustomCategoryViewController::viewDidAppear(bool animated) {
  NVXBaseViewController::viewDidAppear(animated);
  (void)textView_->becomeFirstResponder();
}

void CustomCategoryViewController::theNextStep() {
  // An empty text keeps the category the reminder already had.
  if (reminderEntity_ && !textView_->text().empty()) reminderEntity_->category = textView_->text();
  auto navigation = navigationController();
  if (!navigation) return;
  const auto& stack = navigation->stack();
  // Searched from the top down to find the nearest detail screen. With detail, category choice and
  // this screen stacked, two screens are popped at once.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (std::dynamic_pointer_cast<DetailReminderViewController>(*it)) {
      navigation->popTo(**it, true);
      // Leaves the loop at once, since popping may change the stack being walked.
      return;
    }
  }
  // Without a detail screen below, goes back a single step.
  navigation->pop(true);
}

}  // namespace nvx
