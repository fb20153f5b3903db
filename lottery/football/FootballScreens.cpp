/*
 * Makes the football screens FootBallController and AthleticsBetViewController known to the screen
 * registry through a single call, registerScreens.
 */
#include "lottery/football/FootballScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "lottery/football/AthleticsBetViewController.h"
#include "lottery/football/FootBallController.h"

namespace nvx::lottery::football {

void registerScreens() {
  registerScreen<FootBallController>();
  registerScreen<AthleticsBetViewController>();
}

}  // namespace nvx::lottery::football
