/*
 * Passes the picking screen and its bet list to registerScreen, with one call for each type.
 */
#include "lottery/dlt/DaLeTouScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "lottery/dlt/DaLeTouBuyController.h"
#include "lottery/dlt/DaLeTouViewController.h"

namespace nvx::lottery::dlt {

void registerScreens() {
  registerScreen<DaLeTouViewController>();
  registerScreen<DaLeTouBuyController>();
}

}  // namespace nvx::lottery::dlt
