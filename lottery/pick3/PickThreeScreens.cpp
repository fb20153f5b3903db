#include "lottery/pick3/PickThreeScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "lottery/pick3/ArrangeThrViewController.h"

namespace nvx::lottery::pick3 {

// The bet list is made by the picking screen itself.
void registerScreens() { registerScreen<ArrangeThrViewController>(); }

}  // namespace nvx::lottery::pick3
