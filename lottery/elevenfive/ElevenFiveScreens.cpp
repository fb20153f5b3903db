/*
 * Enters the picking screen and its bet list in the screen registry together; this must run before
 * the registry is asked to create either of them by class name.
 */
#include "lottery/elevenfive/ElevenFiveScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "lottery/elevenfive/ElevenChiFiveBuyController.h"
#include "lottery/elevenfive/ElevenChoiceFiveController.h"

namespace nvx::lottery::elevenfive {

void registerScreens() {
  registerScreen<ElevenChoiceFiveController>();
  registerScreen<ElevenChiFiveBuyController>();
}

}  // namespace nvx::lottery::elevenfive
