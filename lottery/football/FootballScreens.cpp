#include "lottery/football/FootballScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "lottery/football/AthleticsBetViewController.h"

namespace nvx::lottery::football {

void registerScreens() { registerScreen<AthleticsBetViewController>(); }

}  // namespace nvx::lottery::football
