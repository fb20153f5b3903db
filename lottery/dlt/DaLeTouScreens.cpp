#include "lottery/dlt/DaLeTouScreens.h"

#include "core/shell/ScreenRegistry.h"

namespace nvx::lottery::dlt {

void registerScreens() {}

}  // namespace nvx::lottery::dlt
