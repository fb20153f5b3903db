/*
 * Registers the transfer and remittance screens, together with the step table that usage
 * statistics read for them. registerScreens is the single entry point: it fills the statistics
 * rows through registerSteps, adds the screen classes one by one, and ends with the handler for
 * calls from the bank app. The rows refer to screens by key text and the registrations by C++
 * type, so the compiler does not check one against the other. A screen that is renamed here needs
 * its row changed by hand.
 */
#include "transfer/TransferScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "net/DataStatisticsMap.h"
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

// The usage-statistics steps of the transfers' screens, per business code: the step part that
// follows "<code>_" for each screen key (a numbered key names a pay screen of the business's type).
void registerSteps() {
  // With the code in front, VeriftBillViewController's "N10" becomes the step "M50010_N10". M50010
  // is also the busid that the confirmation page's bill query sends by default. The 10 in
  // SwipeViewController10 and SwipeResultViewController10 matches
  // VeriftBillViewController::kBusinessType, so a change of that constant has to be carried into
  // these keys.
  DataStatisticsMap::registerRows("M50010", {{"TransferRemittanceViewController", "N1"},
                                             {"HistoryTransferViewControllerViewController", "N2"},
                                             {"TransferBigOpenManageViewController", "N3"},
                                             {"TransferBigPayViewController", "N4"},
                                             {"DetailBankAccountViewController", "N6"},
                                             {"VeriftBillViewController", "N10"},
                                             {"SwipeViewController10", "N11"},
                                             {"CheckRuleViewController", "N12"},
                                             {"SwipeResultViewController10", "N13"},
                                             {"PhoneNumberRemittanceViewController", "1"},
                                             {"NVXMultPayViewController37", "4"},
                                             {"SwipeResultViewController37", "3"}});
}

}  // namespace

// Meant to be called at start-up, before a screen is looked up by its name. The template argument
// is the whole registration: a new screen needs its header included above and one line here, plus
// a row in registerSteps if its steps are to be counted.
void registerScreens() {
  registerSteps();
  registerScreen<ChooseBankViewController>();
  registerScreen<CheckRuleViewController>();
  registerScreen<PhoneNumberRemittanceViewController>();
  registerScreen<TransferRemittanceViewController>();
  registerScreen<ChooseBankAccountViewController>();
  registerScreen<HistoryTransferViewControllerViewController>();
  registerScreen<DetailBankAccountViewController>();
  registerScreen<AddBankAccountViewController>();
  registerScreen<SearchBankOpenWebsiteViewController>();
  registerScreen<TransferBigPayViewController>();
  registerScreen<TransferBigOpenManageViewController>();
  registerScreen<FeeRuleViewController>();
  registerScreen<TransferFeeRuleViewController>();
  registerScreen<TransferProtocolViewController>();
  registerScreen<TransferBigProtocolViewController>();
  // The partner banks' screens, and the bank app's calls joining the router (asked before the
  // regional bank's).
  registerScreen<CMBWaitViewControler>();
  registerScreen<CMBTransferViewController>();
  registerScreen<CMBSwipeTransferViewController>();
  registerScreen<CMBChooseBankAccountViewController>();
  registerScreen<CMBUnbinderViewController>();
  registerScreen<CMBUnbinderSuccessViewController>();
  registerScreen<CMBLimitApplyServiceViewController>();
  registerScreen<CMBLimitServiceOpenViewController>();
  registerScreen<DYTransferRemittanceViewController>();
  registerScreen<DYTransferViewController>();
  // Adds a handler and not a screen class, so its position among handlers registered elsewhere
  // matters, while the screen lines above name separate classes.
  CMBAppScheduller::registerHandler();
}

}  // namespace nvx::transfer
