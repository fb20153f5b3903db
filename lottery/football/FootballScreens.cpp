#include "lottery/football/FootballScreens.h"

#include "core/shell/ScreenRegistry.h"

namespace nvx::lottery::football {

void registerScreens() {}

}  // namespace nvx::lottery::football
