#include "records/RecordsScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "net/DataStatisticsMap.h"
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

// The usage-statistics steps of the records' screens, per business code: the step part that follows
// "<code>_" for each screen key (a numbered key names a pay screen of the business's type).
void registerSteps() {
  DataStatisticsMap::registerRows("B00007", {{"TradingDetailsViewController", "2"},
                                             {"TransactionsDetailsViewController", "3"},
                                             {"SearchTradingQueryViewController", "4"}});
  DataStatisticsMap::registerRows("B00008", {{"NVXMapViewController", "1"},
                                             {"NVXMapRouteViewController", "3"},
                                             {"DetailOutletsViewController", "4"},
                                             {"CityListViewController", "5 "}});  // the blank is the server's
  DataStatisticsMap::registerRows("B00009", {{"ReminderViewController", "1"},
                                             {"ReminderCategoryViewController", "4"},
                                             {"CustomCategoryViewController", "5"}});
}

}  // namespace

void registerScreens() {
  registerSteps();
  registerScreen<TradingQueryViewController>();
  registerScreen<SearchTradingQueryViewController>();
  registerScreen<TransactionsDetailsViewController>();
  registerScreen<TradingDetailsViewController>();
  // The reminders and the push messages' daily window.
  registerScreen<ReminderViewController>();
  registerScreen<DetailReminderViewController>();
  registerScreen<ReminderCategoryViewController>();
  registerScreen<CustomCategoryViewController>();
  registerScreen<ChooseReminderTimeViewController>();
  registerScreen<ManageReminderViewController>();
  // The outlet map and the screens it opens.
  registerScreen<NVXMapViewController>();
  registerScreen<DetailOutletsViewController>();
  registerScreen<NVXMapRouteViewController>();
  registerScreen<MoreCitiesViewController>();
  registerScreen<CityListViewController>();
}

}  // namespace nvx::records
