/*
 * Gives form screens their navigation and keyboard behaviour. The Next button leads through
 * theNextStep to push, which ends editing, makes the screen from its class and puts it on the
 * screen's own stack or the application's. Both the Next button and the bar button reach the
 * screen through a weak reference, so the buttons it owns do not own it in return. theNextStep,
 * addNextButton and releaseSomething are virtual, so a derived screen can change one stage and
 * keep the rest.
 */
#include "app/ui/NVXBaseViewController.h"

#include "app/ui/ColorExt.h"
#include "app/ui/BarButtonItemExt.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/ControlExt.h"
#include "app/ui/TextFieldExt.h"
#include "app/ui/ViewExt.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

namespace {
constexpr std::string_view kBaseViewControllerTag = "NVXBaseViewController";
}  // namespace

NVXBaseViewController::~NVXBaseViewController() = default;

std::shared_ptr<NVXBaseViewController> NVXBaseViewController::create() {
  return std::make_shared<NVXBaseViewController>();
}

void NVXBaseViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  view()->setBackgroundColor(ColorExt::defaultPageViewBgColor());
}

void NVXBaseViewController::viewDidUnload() {
  // Virtual, so references held by a derived screen go as well, before the base's own unloading.
  releaseSomething();
  NVXViewController::viewDidUnload();
}

void NVXBaseViewController::releaseSomething() {
  // Drops this object's references without detaching the button from its superview. nextCtrlCls_
  // is kept, so a Next button added again still has its target.
  theNextButton_.reset();
  navRightBarItem_.reset();
}

std::shared_ptr<platform::ui::NavigationController> NVXBaseViewController::fetchNavigationController() const {
  return ownOrAppNavigationController();
}

void NVXBaseViewController::push(const ScreenClass& screenClass, bool animated) {
  // Calling an empty std::function would throw, so a missing class is caught before anything else
  // happens.
  if (!screenClass) {
    platform::log::warning(kBaseViewControllerTag, className() + ": no screen class to push");
    return;
  }
  // viewIfLoaded avoids loading a view just to end editing in it. This comes before the screen is
  // made, so editing has ended even if the push is then given up.
  if (auto root = viewIfLoaded()) ViewExt::findAndResignFirstResponder(*root);
  auto screen = screenClass();
  // A class that makes no screen leaves the stack as it was, without a log entry.
  if (!screen) return;
  auto navigation = fetchNavigationController();
  if (!navigation) {
    platform::log::warning(kBaseViewControllerTag, "no navigation stack to push " + screen->className() + " on");
    return;
  }
  navigation->push(screen, animated);
}

void NVXBaseViewController::pushController(const std::shared_ptr<platform::ui::ViewController>& screen, bool animated) {
  if (!screen) return;
  if (auto root = viewIfLoaded()) ViewExt::findAndResignFirstResponder(*root);
  auto navigation = fetchNavigationController();
  if (!navigation) {
    platform::log::warning(kBaseViewControllerTag, "no navigation stack to push " + screen->className() + " on");
    return;
  }
  navigation->push(screen, animated);
}

void NVXBaseViewController::addNextButton(platform::ui::Point center) {
  theNextButton_ = ButtonCreater::bigButtonWithText(platform::Strings::localized("Next"));
  // The screen holds the button and the button holds this handler; a strong reference here would
  // close the circle and neither would be freed.
  std::weak_ptr<NVXViewController> weak = weakSelf();
  ControlExt::addTargetDownAction(*theNextButton_, this, [weak](platform::ui::Control&) {
    // The static cast is valid because the weak pointer was taken from this same object; once the
    // screen is gone it yields null and the tap does nothing.
    if (auto screen = std::static_pointer_cast<NVXBaseViewController>(weak.lock())) screen->theNextStep();
  });
  theNextButton_->setCenter(center);
  view()->addSubview(theNextButton_);
}

void NVXBaseViewController::addNextButton(platform::ui::Point center, ScreenClass nextCtrlCls) {
  nextCtrlCls_ = std::move(nextCtrlCls);
  // Goes through the virtual overload, so a derived screen's own placement of the button applies
  // here too.
  addNextButton(center);
}

// Reads the class at the time of the tap, so a later setNextCtrlCls changes where an existing
// button leads.
void NVXBaseViewController::theNextStep() { push(nextCtrlCls_); }

void NVXBaseViewController::initNavRightBarItem(std::string_view title,
                                                std::function<void(NVXBaseViewController&)> action) {
  std::weak_ptr<NVXViewController> weak = weakSelf();
  navRightBarItem_ = BarButtonItemExt::defaultNavBarItemButton(
      title, this, [weak, action = std::move(action)](platform::ui::Control&) {
        // The action gets the screen as an argument, so callers need not capture it and risk
        // keeping it alive. An empty action makes the button do nothing.
        auto screen = std::static_pointer_cast<NVXBaseViewController>(weak.lock());
        if (screen && action) action(*screen);
      });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(navRightBarItem_));
}

std::optional<bool> NVXBaseViewController::shouldReturn(platform::ui::TextField& /*field*/) {
  // Searches the whole view instead of using the field passed in, so whichever field is being
  // edited gives up the keyboard.
  if (auto root = viewIfLoaded()) ViewExt::findAndResignFirstResponder(*root);
  return true;
}

std::optional<bool> NVXBaseViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                  platform::Range16 range,
                                                                  const std::string& replacement) {
  return TextFieldExt::shouldChangeCharactersInRange(field, range, replacement);
}

}  // namespace nvx
