#include "lottery/schemes/SchemeScreens.h"

#include "core/shell/ScreenRegistry.h"

namespace nvx::lottery::schemes {

void registerScreens() {}

}  // namespace nvx::lottery::schemes
