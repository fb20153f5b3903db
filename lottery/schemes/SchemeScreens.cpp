#include "lottery/schemes/SchemeScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "lottery/schemes/BroadCastViewController.h"
#include "lottery/schemes/CatchNumViewController.h"

namespace nvx::lottery::schemes {

void registerScreens() {
  registerScreen<CatchNumViewController>();
  registerScreen<BroadCastViewController>();
}

}  // namespace nvx::lottery::schemes
