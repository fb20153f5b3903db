#include "lottery/elevenfive/ElevenFiveScreens.h"

#include "core/shell/ScreenRegistry.h"

namespace nvx::lottery::elevenfive {

void registerScreens() {}

}  // namespace nvx::lottery::elevenfive
