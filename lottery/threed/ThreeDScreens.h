// Registers the 3D and pick-3 screens by class name.
#pragma once

namespace nvx::lottery::threed {

void registerScreens();

}  // namespace nvx::lottery::threed
