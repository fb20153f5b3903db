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

void registerScreens() {
  // The receipt of a repayment commits the reminder its form prepared.
  registerFeature<ReminderSink>(CardReminderManager::sink());
  registerScreen<CCRepayInputViewController>();
  registerScreen<NVXNoCardPayViewController>();
  registerScreen<CCRepayRemindViewController>();
  registerScreen<CreditCardRepaymentViewController>();
  registerScreen<ChooseCreditCardViewController>();
  registerScreen<DetailCreditCardViewController>();
  registerScreen<NCCRepayManageViewController>();
  registerScreen<CCRepayManageViewController>();
  registerScreen<DCAddDepositCardViewController>();
  registerScreen<DCAddDepositCardViewController1>();
  registerScreen<DCChooseBankViewController>();
  registerScreen<CCRepayAddCardViewController>();
  registerScreen<DCAddCreditCardViewController>();
  registerScreen<RepaySafeAuthViewController>();
  registerScreen<DCSafeAuthViewController>();
  registerScreen<CCRepaySafeAuthViewController>();
  registerScreen<NCCRepayProtocolViewController>();
  registerScreen<InstalmentViewController>();
  registerScreen<BillByStageViewController>();
  registerScreen<InstalmentRecordViewController>();
  registerScreen<LoanLoadingViewController>();
  registerScreen<RepayloanViewController>();
  registerScreen<NewLoanViewController>();
  registerScreen<GroupListViewController>();
  registerScreen<LoanGroupEditViewController>();
  registerScreen<BankListViewController>();
  registerScreen<RepayHisteryViewController>();
  registerScreen<RepayRuleViewController>();
}

}  // namespace nvx::repay
