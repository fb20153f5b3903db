// The repayment screens named as text, for the client to register at start-up.
#pragma once

namespace nvx::repay {

void registerScreens();

}  // namespace nvx::repay
