// The double-colour ball's screens, registered by client's registerModuleScreens(): the picking
// screen the hall opens by class name and its bet list.
#pragma once

namespace nvx::lottery::ssq {

void registerScreens();

}  // namespace nvx::lottery::ssq
