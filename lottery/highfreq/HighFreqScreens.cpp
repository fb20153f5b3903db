/*
 * Enters the picking screen and the number-game bet list in the screen registry, which must happen
 * before either is looked up there.
 */
#include "lottery/highfreq/HighFreqScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "lottery/highfreq/ConstantlyLotteryViewController.h"
#include "lottery/highfreq/DigitalLotteryBetViewController.h"

namespace nvx::lottery::highfreq {

void registerScreens() {
  registerScreen<ConstantlyLotteryViewController>();
  registerScreen<DigitalLotteryBetViewController>();
}

}  // namespace nvx::lottery::highfreq
