#include "lottery/highfreq/HighFreqScreens.h"

#include "core/shell/ScreenRegistry.h"

namespace nvx::lottery::highfreq {

void registerScreens() {}

}  // namespace nvx::lottery::highfreq
