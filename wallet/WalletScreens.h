// The wallet's screens named as text, for the client to register at start-up.
#pragma once

namespace nvx::wallet {

void registerScreens();

}  // namespace nvx::wallet
