/*
 * Replaces the bar items of each screen the picker is about to show. viewDidLoad registers a
 * will-show callback on the picker itself, that callback runs navigationController for the coming
 * screen, and viewDidUnload removes it again.
 */
#include "app/ui/NVXPeoplePickerNavigationController.h"

#include "app/ui/ButtonCreater.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

std::shared_ptr<NVXPeoplePickerNavigationController> NVXPeoplePickerNavigationController::create() {
  return std::make_shared<NVXPeoplePickerNavigationController>();
}

void NVXPeoplePickerNavigationController::viewDidLoad() {
  ContactPicker::viewDidLoad();
  auto weak = platform::weakSelf(this);
  // The picker stores this callback itself, so a strong capture would be a cycle that keeps it
  // from being freed.
  setWillShow([weak](platform::ui::NavigationController& nav, platform::ui::ViewController& shown, bool animated) {
    if (auto self = weak.lock()) self->navigationController(nav, shown, animated);
  });
}

void NVXPeoplePickerNavigationController::viewDidUnload() { setWillShow(nullptr); }

void NVXPeoplePickerNavigationController::navigationController(platform::ui::NavigationController&,
                                                               platform::ui::ViewController& shown, bool) {
  shown.navigationItem().setRightBarButtonItem(nullptr);
  // A new button for each showing, since one view cannot sit in the bars of two screens.
  auto cancel = ButtonCreater::barButtonWithText(platform::Strings::localized("Cancel"));
  auto weak = platform::weakSelf(this);
  cancel->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->dismissModal(true);
  });
  shown.navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(cancel));
}

}  // namespace nvx
