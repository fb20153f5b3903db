// Registers the super lotto screens by class name.
#pragma once

namespace nvx::lottery::dlt {

void registerScreens();

}  // namespace nvx::lottery::dlt
