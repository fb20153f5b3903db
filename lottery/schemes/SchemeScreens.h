// Registers the bet detail, chase plan and announcement screens by class name.
#pragma once

namespace nvx::lottery::schemes {

void registerScreens();

}  // namespace nvx::lottery::schemes
