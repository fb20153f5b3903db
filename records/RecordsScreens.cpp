#include "records/RecordsScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "records/SearchTradingQueryViewController.h"
#include "records/TradingQueryViewController.h"
#include "records/TransactionsDetailsViewController.h"

namespace nvx::records {

namespace {

template <class Screen>
[[maybe_unused]] void add() {
  ScreenRegistry::shared().add(Screen::kClassName, [] { return Screen::create(); });
}

}  // namespace

void registerScreens() {
  add<TradingQueryViewController>();
  add<SearchTradingQueryViewController>();
  add<TransactionsDetailsViewController>();
  add<TradingDetailsViewController>();
}

}  // namespace nvx::records
