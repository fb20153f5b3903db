#include "records/RecordsScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "records/SearchTradingQueryViewController.h"
#include "records/TradingQueryViewController.h"
#include "records/TransactionsDetailsViewController.h"
#include "records/CityListViewController.h"
#include "records/DetailOutletsViewController.h"
#include "records/ManageReminderViewController.h"
#include "records/ChooseReminderTimeViewController.h"
#include "records/CustomCategoryViewController.h"
#include "records/DetailReminderViewController.h"
#include "records/ReminderCategoryViewController.h"
#include "records/ReminderViewController.h"
#include "records/MoreCitiesViewController.h"
#include "records/NVXMapRouteViewController.h"
#include "records/NVXMapViewController.h"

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
  // The reminders and the push messages' daily window.
  add<ReminderViewController>();
  add<DetailReminderViewController>();
  add<ReminderCategoryViewController>();
  add<CustomCategoryViewController>();
  add<ChooseReminderTimeViewController>();
  add<ManageReminderViewController>();
  // The outlet map and the screens it opens.
  add<NVXMapViewController>();
  add<DetailOutletsViewController>();
  add<NVXMapRouteViewController>();
  add<MoreCitiesViewController>();
  add<CityListViewController>();
}

}  // namespace nvx::records
