// Registers the high-frequency game screens by class name.
#pragma once

namespace nvx::lottery::highfreq {

void registerScreens();

}  // namespace nvx::lottery::highfreq
