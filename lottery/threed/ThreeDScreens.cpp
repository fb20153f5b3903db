/*
 * Adds both screens to the registry, and must run before the picker looks up its bet list there.
 */
#include "lottery/threed/ThreeDScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "lottery/threed/ThreeDBuyController.h"
#include "lottery/threed/ThreeDViewController.h"

namespace nvx::lottery::threed {

void registerScreens() {
  registerScreen<ThreeDViewController>();
  registerScreen<ThreeDBuyController>();
}

}  // namespace nvx::lottery::threed
