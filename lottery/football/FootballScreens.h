// Registers the football screens by class name.
#pragma once

namespace nvx::lottery::football {

void registerScreens();

}  // namespace nvx::lottery::football
