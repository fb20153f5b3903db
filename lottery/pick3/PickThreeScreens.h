// Registers the older pick-3 screens by class name.
#pragma once

namespace nvx::lottery::pick3 {

void registerScreens();

}  // namespace nvx::lottery::pick3
