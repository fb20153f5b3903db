// The transfer and remittance screens named as text, for the client to register at start-up.
#pragma once

namespace nvx::transfer {

void registerScreens();

}  // namespace nvx::transfer
