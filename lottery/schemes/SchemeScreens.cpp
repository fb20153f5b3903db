#include "lottery/schemes/SchemeScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "lottery/schemes/BettingDetailViewController.h"

namespace nvx::lottery::schemes {

void registerScreens() { registerScreen<BettingDetailViewController>(); }

}  // namespace nvx::lottery::schemes
