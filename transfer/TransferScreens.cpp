#include "transfer/TransferScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "transfer/AddBankAccountViewController.h"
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
}

}  // namespace nvx::transfer
