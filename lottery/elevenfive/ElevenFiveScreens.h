// Registers the 11-choose-5 screens by class name.
#pragma once

namespace nvx::lottery::elevenfive {

void registerScreens();

}  // namespace nvx::lottery::elevenfive
