// The mall's screens named as text, for the client to register at start-up.
#pragma once

namespace nvx::mall {

void registerScreens();

}  // namespace nvx::mall
