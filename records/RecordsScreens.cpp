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

void registerScreens() {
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
