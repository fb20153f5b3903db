// What the lottery's screens need of the wallet's recharge screen, which lives in a higher
// module: it is made by class name through ScreenRegistry ("RechargeViewController") and told
// which lottery screen class to return to before it is shown. Until the wallet registers it,
// opening it is a logged no-op.
#pragma once
#include <string>

namespace nvx {

class WalletRechargeScreen {
 public:
  static constexpr const char* kClassName = "RechargeViewController";
  virtual ~WalletRechargeScreen() = default;
  // The class of the lottery screen that opened the recharge and is returned to after it.
  virtual void initWithClass(std::string className) = 0;
};

}  // namespace nvx
