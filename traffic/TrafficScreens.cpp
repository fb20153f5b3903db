/*
 * Makes the fines' screens known to the rest of the client in two tables: the usage-statistics
 * steps and the screens that can be created from a class name. registerScreens fills both and has
 * to run before the start menu opens anything, since that menu asks ScreenRegistry for its targets
 * by name.
 */
#include "traffic/TrafficScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "net/DataStatisticsMap.h"
#include "traffic/TVMyOrdersViewController.h"
#include "traffic/TVQueryViewController.h"
#include "traffic/TVSelfManageViewController.h"
#include "traffic/TraficViolationChooseViewController.h"

namespace nvx::traffic {

namespace {

// Rows are keyed by class name as text, so renaming a screen class means changing its row here
// too. The two swipe screens share step "13" and the two swipe result screens share "17".
void registerSteps() {
  DataStatisticsMap::registerRows("172", {{"TraficViolationChooseViewController", "1"},
                                          {"TVQueryViewController", "2"},
                                          {"TVCarNumInputViewController", "3"},
                                          {"TVCarEditAndNewViewController", "4"},
                                          {"TVCarSelectViewController", "5"},
                                          {"TVListViewController", "7"},
                                          {"TVBillCreateViewController", "8"},
                                          {"TVAddEmailViewController", "9"},
                                          {"TVSelfManageViewController", "11"},
                                          {"TVCityListViewController", "12"},
                                          {"SwipeViewController24", "13"},
                                          {"SwipeViewController25", "13"},
                                          {"TVIntroViewController", "14"},
                                          {"TVMyOrdersViewController", "15"},
                                          {"TVOrderDetailViewController", "16"},
                                          {"SwipeResultViewController24", "17"},
                                          {"SwipeResultViewController25", "17"}});
}

}  // namespace

// TVIntroViewController has a statistics row but is not registered as a screen, because the start
// menu constructs it directly. A screen opened by name needs its own line here.
void registerScreens() {
  registerSteps();
  registerScreen<TraficViolationChooseViewController>();
  registerScreen<TVMyOrdersViewController>();
  registerScreen<TVQueryViewController>();
  registerScreen<TVSelfManageViewController>();
}

}  // namespace nvx::traffic
