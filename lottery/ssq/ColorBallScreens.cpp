/*
 * Registers the picking screen and the bet list by type, so registerScreens() must run before
 * either is opened by name.
 */
#include "lottery/ssq/ColorBallScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "lottery/ssq/ColorBallBuyController.h"
#include "lottery/ssq/ColorBallViewController.h"

namespace nvx::lottery::ssq {

void registerScreens() {
  registerScreen<ColorBallViewController>();
  registerScreen<ColorBallBuyController>();
}

}  // namespace nvx::lottery::ssq
