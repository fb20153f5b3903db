#include "wallet/WalletScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "wallet/ActivationWalletViewController.h"
#include "wallet/ChooseRedPageViewController.h"
#include "wallet/NVXMenuViewController.h"
#include "wallet/PayPwdViewController.h"
#include "wallet/RechargeViewController.h"
#include "wallet/OtherPaymengTypeView.h"
#include "wallet/PasswordManageViewController.h"
#include "wallet/RedPageInfoViewController.h"
#include "wallet/TransactionSuccedViewController.h"
#include "wallet/TransferViewController.h"
#include "wallet/UpdateUserInfoViewController.h"
#include "wallet/WalletIncomDetailViewController.h"
#include "wallet/WalletViewController.h"
#include "wallet/core/WalletModels.h"

namespace nvx::wallet {

void registerScreens() {
  registerWalletArchiveClasses();
  auto& registry = ScreenRegistry::shared();
  registry.add(ActivationWalletViewController::kClassName, [] { return ActivationWalletViewController::create(); });
  registry.add(PayPwdViewController::kClassName, [] { return PayPwdViewController::create(); });
  registry.add(RechargeViewController::kClassName, [] { return RechargeViewController::create(); });
  registry.add(WalletViewController::kClassName, [] { return WalletViewController::create(); });
  registry.add(RedPageInfoViewController::kClassName, [] { return RedPageInfoViewController::create(); });
  registry.add(ChooseRedPageViewController::kClassName, [] { return ChooseRedPageViewController::create(); });
  registry.add(OtherPaymengTypeView::kClassName, [] { return OtherPaymengTypeView::create(); });
  registry.add(TransactionSuccedViewController::kClassName, [] { return TransactionSuccedViewController::create(); });
  registry.add(TransferViewController::kClassName, [] { return TransferViewController::create(); });
  registry.add(NVXMenuViewController::kClassName, [] { return NVXMenuViewController::create(); });
  registry.add(PasswordManageViewController::kClassName, [] { return PasswordManageViewController::create(); });
  registry.add(WalletIncomDetailViewController::kClassName, [] { return WalletIncomDetailViewController::create(); });
  registry.add(UpdateUserInfoViewController::kClassName, [] { return UpdateUserInfoViewController::create(); });
}

}  // namespace nvx::wallet
