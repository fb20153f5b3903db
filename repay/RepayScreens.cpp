/*
 * Declares the repayment, instalment and loan screens to the rest of the client through three
 * registries. One public function does it in a fixed sequence: the usage-statistics steps go into
 * DataStatisticsMap, the reminder sink goes in as a feature, and then the screen classes are
 * registered one by one. The statistics rows refer to screens by text, while the registrations
 * refer to them by type, so the two lists are kept in step by hand.
 */
#include "repay/RepayScreens.h"

#include "core/shell/FeatureRegistry.h"
#include "core/shell/ScreenRegistry.h"
#include "net/DataStatisticsMap.h"
#include "repay/CardReminderManager.h"
#include "repay/CCRepayInputViewController.h"
#include "repay/CCRepayManageViewController.h"
#include "repay/CCRepayRemindViewController.h"
#include "repay/ChooseCreditCardViewController.h"
#include "repay/CreditCardRepaymentViewController.h"
#include "repay/DCAddDepositCardViewController.h"
#include "repay/NCCRepayManageViewController.h"
#include "repay/NVXNoCardPayViewController.h"
#include "repay/RepaySafeAuthViewController.h"
#include "repay/InstalmentViewController.h"
#include "repay/BillByStageViewController.h"
#include "repay/InstalmentRecordViewController.h"
#include "repay/LoanGroupScreens.h"
#include "repay/LoanLoadingViewController.h"
#include "repay/LoanPages.h"
#include "repay/LoanRepayViewController.h"

namespace nvx::repay {

namespace {

// The usage-statistics steps of the repayments' screens, per business code: the step part that
// follows "<code>_" for each screen key (a numbered key names a pay screen of the business's type).
void registerSteps() {
  // A step does not identify one screen within this code. "1" stands for both
  // CreditCardRepaymentViewController and CCRepayInputViewController, and "2" and "3" are shared
  // in the same way, so a recorded step cannot be turned back into a screen.
  // ChooseCreditCardViewController, for example, is recorded as "M50001_4". The keys must stay
  // distinct, the steps need not.
  DataStatisticsMap::registerRows("M50001", {{"CreditCardRepaymentViewController", "1"},
                                             {"SwipeViewController1", "2"},
                                             {"SwipeResultViewController1", "3"},
                                             {"ChooseCreditCardViewController", "4"},
                                             {"DetailCreditCardViewController", "5"},
                                             {"CCRepayInputViewController", "1"},
                                             {"CCRepayInputMoneyViewController", "6"},
                                             {"CCRepayChoosePaymentViewController", "2"},
                                             {"CCRepaySuccessResultViewController", "3"},
                                             {"CCRepayManageViewController", "10"},
                                             {"CCRepayAddCardViewController", "12"},
                                             {"CCRepayAddSuccessViewController", "14"},
                                             {"DCAddDepositCardViewController", "16"},
                                             {"DCChooseBankViewController", "21"},
                                             {"DCRepaySuccessViewController", "19"},
                                             {"DCSafeAuthViewController", "23"},
                                             {"CCRepayRemindViewController", "22"}});
  // The pay screens appear here with the suffix 15, where the rows above use 1. The suffix is what
  // keeps the same pay screen apart between businesses: SwipeViewController15 gives "16L_4",
  // SwipeViewController1 gives "M50001_2".
  DataStatisticsMap::registerRows("16L", {{"InstalmentViewController", "1"},
                                          {"BillByStageViewController", "2"},
                                          {"BillChooseViewController", "3"},
                                          {"SwipeViewController15", "4"},
                                          {"SwipeResultViewController15", "5"},
                                          {"InstalmentRecordViewController", "6"}});
  // These keys are plain text, so the compiler does not notice when one stops matching its class.
  // Renaming RepayloanViewController, with its small "l", means changing this row as well as the
  // registration below.
  DataStatisticsMap::registerRows("168", {{"LoanLoadingViewController", "1"},
                                          {"NewLoanViewController", "2"},
                                          {"RepayloanViewController", "3"},
                                          {"SwipeViewController13", "4"},
                                          {"SwipeResultViewController13", "5"}});
}

}  // namespace

void registerScreens() {
  registerSteps();
  // The receipt of a repayment commits the reminder its form prepared.
  registerFeature<ReminderSink>(CardReminderManager::sink());
  // The class is passed only as a template argument, so its header has to be included above. A new
  // repayment screen needs both the include and a line here.
  registerScreen<CCRepayInputViewController>();
  registerScreen<NVXNoCardPayViewController>();
  registerScreen<CCRepayRemindViewController>();
  registerScreen<CreditCardRepaymentViewController>();
  registerScreen<ChooseCreditCardViewController>();
  registerScreen<DetailCreditCardViewController>();
  registerScreen<NCCRepayManageViewController>();
  registerScreen<CCRepayManageViewController>();
  registerScreen<DCAddDepositCardViewController>();
  // This is a type of its own beside DCAddDepositCardViewController and needs its own
  // registration. Only the name without the 1 has a step above.
  registerScreen<DCAddDepositCardViewController1>();
  registerScreen<DCChooseBankViewController>();
  registerScreen<CCRepayAddCardViewController>();
  registerScreen<DCAddCreditCardViewController>();
  registerScreen<RepaySafeAuthViewController>();
  registerScreen<DCSafeAuthViewController>();
  registerScreen<CCRepaySafeAuthViewController>();
  registerScreen<NCCRepayProtocolViewController>();
  // Having a step and being registered here are independent: BillChooseViewController has step "3"
  // under "16L" but no line in this list.
  registerScreen<InstalmentViewController>();
  registerScreen<BillByStageViewController>();
  registerScreen<InstalmentRecordViewController>();
  registerScreen<LoanLoadingViewController>();
  registerScreen<RepayloanViewController>();
  registerScreen<NewLoanViewController>();
  // From here to the end the screens have no row in registerSteps.
  registerScreen<GroupListViewController>();
  registerScreen<LoanGroupEditViewController>();
  registerScreen<BankListViewController>();
  registerScreen<RepayHisteryViewController>();
  registerScreen<RepayRuleViewController>();
}

}  // namespace nvx::repay
