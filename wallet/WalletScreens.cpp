#include "wallet/WalletScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "wallet/ActivationWalletViewController.h"
#include "wallet/PayPwdViewController.h"
#include "wallet/RechargeViewController.h"
#include "wallet/core/WalletModels.h"

namespace nvx::wallet {

void registerScreens() {
  registerWalletArchiveClasses();
  auto& registry = ScreenRegistry::shared();
  registry.add(ActivationWalletViewController::kClassName, [] { return ActivationWalletViewController::create(); });
  registry.add(PayPwdViewController::kClassName, [] { return PayPwdViewController::create(); });
  registry.add(RechargeViewController::kClassName, [] { return RechargeViewController::create(); });
}

}  // namespace nvx::wallet
