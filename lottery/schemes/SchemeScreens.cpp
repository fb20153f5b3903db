/*
 * Makes the three scheme screens known to the screen registry; this must happen before
 * ScreenRegistry is asked to create one by its class name.
 */
#include "lottery/schemes/SchemeScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "lottery/schemes/BettingDetailViewController.h"
#include "lottery/schemes/BroadCastViewController.h"
#include "lottery/schemes/CatchNumViewController.h"

namespace nvx::lottery::schemes {

void registerScreens() {
  registerScreen<BettingDetailViewController>();
  registerScreen<CatchNumViewController>();
  registerScreen<BroadCastViewController>();
}

}  // namespace nvx::lottery::schemes
