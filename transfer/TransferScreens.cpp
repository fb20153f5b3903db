#include "transfer/TransferScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "transfer/AddBankAccountViewController.h"
#include "transfer/CMBAppScheduller.h"
#include "transfer/CMBChooseBankAccountViewController.h"
#include "transfer/CMBLimitApplyServiceViewController.h"
#include "transfer/CMBLimitServiceOpenViewController.h"
#include "transfer/CMBSwipeTransferViewController.h"
#include "transfer/CMBTransferViewController.h"
#include "transfer/CMBUnbinderViewController.h"
#include "transfer/CMBWaitViewControler.h"
#include "transfer/DYTransferRemittanceViewController.h"
#include "transfer/DYTransferViewController.h"
#include "transfer/CheckRuleViewController.h"
#include "transfer/ChooseBankAccountViewController.h"
#include "transfer/ChooseBankViewController.h"
#include "transfer/PhoneNumberRemittanceViewController.h"
#include "transfer/SearchBankOpenWebsiteViewController.h"
#include "transfer/TransferBigOpenManageViewController.h"
#include "transfer/TransferBigPayViewController.h"
#include "transfer/TransferPages.h"
#include "transfer/TransferRemittanceViewController.h"

namespace nvx::transfer {

namespace {

template <class Screen>
void add() {
  ScreenRegistry::shared().add(Screen::kClassName, [] { return Screen::create(); });
}

}  // namespace

void registerScreens() {
  add<ChooseBankViewController>();
  add<CheckRuleViewController>();
  add<PhoneNumberRemittanceViewController>();
  add<TransferRemittanceViewController>();
  add<ChooseBankAccountViewController>();
  add<HistoryTransferViewControllerViewController>();
  add<DetailBankAccountViewController>();
  add<AddBankAccountViewController>();
  add<SearchBankOpenWebsiteViewController>();
  add<TransferBigPayViewController>();
  add<TransferBigOpenManageViewController>();
  add<FeeRuleViewController>();
  add<TransferFeeRuleViewController>();
  add<TransferProtocolViewController>();
  add<TransferBigProtocolViewController>();
  // The partner banks' screens, and the bank app's calls joining the router (asked before the
  // regional bank's).
  add<CMBWaitViewControler>();
  add<CMBTransferViewController>();
  add<CMBSwipeTransferViewController>();
  add<CMBChooseBankAccountViewController>();
  add<CMBUnbinderViewController>();
  add<CMBUnbinderSuccessViewController>();
  add<CMBLimitApplyServiceViewController>();
  add<CMBLimitServiceOpenViewController>();
  add<DYTransferRemittanceViewController>();
  add<DYTransferViewController>();
  CMBAppScheduller::registerHandler();
}

}  // namespace nvx::transfer
