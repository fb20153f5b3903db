#include "lottery/pick3/PickThreeScreens.h"

#include "core/shell/ScreenRegistry.h"

namespace nvx::lottery::pick3 {

void registerScreens() {}

}  // namespace nvx::lottery::pick3
