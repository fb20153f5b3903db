/*
 * Hands the wallet's start-up data to shared registries in one call: first the statistics steps,
 * then the archive classes, then the screen types. The step table stays private to this unit, so
 * registerScreens is the only way in. The steps are keyed by plain text while the screens are
 * registered by type, so the compiler catches a renamed class in the second list but not in the
 * first.
 */
#include "wallet/WalletScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "net/DataStatisticsMap.h"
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

namespace {

// The usage-statistics steps of the wallet's screens, per business code: the step part that follows
// "<code>_" for each screen key (a numbered key names a pay screen of the business's type).
void registerSteps() {
  // The code and the step join into one name: here ActivationWalletViewController yields "QBJH_1".
  DataStatisticsMap::registerRows("QBJH", {{"ActivationWalletViewController", "1"}});
  DataStatisticsMap::registerRows("QBCZ", {{"RechargeViewController", "1"},
                                           {"SwipeViewController30", "2"},
                                           {"SwipeResultViewController30", "3"}});
  // Both kinds of transfer share one code, so the step carries a prefix: TransferToWalletView
  // gives "QBZZ_QB1" and TransferToCardView "QBZZ_BC1". These two keys are panes of the same
  // TransferViewController, whose own name could not tell the kinds apart. BC3 has no row.
  DataStatisticsMap::registerRows("QBZZ", {{"TransferToWalletView", "QB1"},
                                           {"ToWalletDetailViewController", "QB2"},
                                           {"WalletSucceedViewController", "QB3"},
                                           {"TransferToCardView", "BC1"},
                                           {"AddBankViewController", "BC2"},
                                           {"BankCardListViewController", "BC4"},
                                           {"ToCardDetailViewController", "BC5"},
                                           {"TransferResultViewController", "BC6"}});
  DataStatisticsMap::registerRows("HBZF", {{"RedPageInfoViewController", "1"}});
  DataStatisticsMap::registerRows("ZFPWD", {{"ModifyPayPasswordViewController", "1"},
                                            {"FoundPWDViewController", "3"}});
  // The steps under this code start at 2; no screen is given step 1 here.
  DataStatisticsMap::registerRows("110001", {{"WalletIncomDetailViewController", "2"},
                                             {"PaymentsDetailViewController", "3"}});
}

}  // namespace

void registerScreens() {
  registerSteps();
  registerWalletArchiveClasses();
  // The type is a template argument, so each screen needs its header included above and a line of
  // its own. A row in the step table does not register a screen.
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
