#include "repay/RepayScreens.h"

#include "core/shell/FeatureRegistry.h"
#include "core/shell/ScreenRegistry.h"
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

template <class Screen>
void add() {
  ScreenRegistry::shared().add(Screen::kClassName, [] { return Screen::create(); });
}

}  // namespace

void registerScreens() {
  // The receipt of a repayment commits the reminder its form prepared.
  registerFeature<ReminderSink>(CardReminderManager::sink());
  add<CCRepayInputViewController>();
  add<NVXNoCardPayViewController>();
  add<CCRepayRemindViewController>();
  add<CreditCardRepaymentViewController>();
  add<ChooseCreditCardViewController>();
  add<DetailCreditCardViewController>();
  add<NCCRepayManageViewController>();
  add<CCRepayManageViewController>();
  add<DCAddDepositCardViewController>();
  add<DCAddDepositCardViewController1>();
  add<DCChooseBankViewController>();
  add<CCRepayAddCardViewController>();
  add<DCAddCreditCardViewController>();
  add<RepaySafeAuthViewController>();
  add<DCSafeAuthViewController>();
  add<CCRepaySafeAuthViewController>();
  add<NCCRepayProtocolViewController>();
  add<InstalmentViewController>();
  add<BillByStageViewController>();
  add<InstalmentRecordViewController>();
  add<LoanLoadingViewController>();
  add<RepayloanViewController>();
  add<NewLoanViewController>();
  add<GroupListViewController>();
  add<LoanGroupEditViewController>();
  add<BankListViewController>();
  add<RepayHisteryViewController>();
  add<RepayRuleViewController>();
}

}  // namespace nvx::repay
