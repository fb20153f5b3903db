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
  registerScreen<ActivationWalletViewController>();
  registerScreen<PayPwdViewController>();
  registerScreen<RechargeViewController>();
  registerScreen<WalletViewController>();
  registerScreen<RedPageInfoViewController>();
  registerScreen<ChooseRedPageViewController>();
  registerScreen<OtherPaymengTypeView>();
  registerScreen<TransactionSuccedViewController>();
  registerScreen<TransferViewController>();
  registerScreen<NVXMenuViewController>();
  registerScreen<PasswordManageViewController>();
  registerScreen<WalletIncomDetailViewController>();
  registerScreen<UpdateUserInfoViewController>();
}

}  // namespace nvx::wallet
