// The collection, receiving and QR screens named as text, for the client to register at start-up.
#pragma once

namespace nvx::collect {

void registerScreens();

}  // namespace nvx::collect
