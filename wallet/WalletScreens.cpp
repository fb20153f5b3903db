#include "wallet/WalletScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "wallet/core/WalletModels.h"

namespace nvx::wallet {

void registerScreens() {
  registerWalletArchiveClasses();
  [[maybe_unused]] auto& registry = ScreenRegistry::shared();
}

}  // namespace nvx::wallet
