#include "transfer/TransferScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "transfer/CheckRuleViewController.h"
#include "transfer/ChooseBankViewController.h"
#include "transfer/PhoneNumberRemittanceViewController.h"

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
}

}  // namespace nvx::transfer
