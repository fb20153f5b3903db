/*
 * Finds the first of two mall screens on the navigation stack by class name and pops to it, or
 * leaves the stack alone.
 */
#include "mall/MallArea.h"

#include <string>

#include "platform/ui/NavigationController.h"

namespace nvx::mall {

bool popToMallArea(platform::ui::NavigationController& navigation) {
  for (const auto& screen : navigation.stack()) {
    const std::string name = screen->className();
    if (name == "WeekCouponViewController" || name == "VornAreaViewController") {
      navigation.popTo(*screen, true);
      return true;
    }
  }
  return false;
}

}  // namespace nvx::mall
