/*
 * Registers the mall's screen classes with the client's screen registry and fills in the mall's
 * usage-statistics steps. The one entry point, registerScreens, first runs registerSteps, which
 * gives eleven of the twenty-two screens a step under a single business code, and then adds the
 * classes one by one. The two lists are separate: a class can be registered without having a step,
 * as MallIndexViewController is.
 */
#include "mall/MallScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "mall/MallAddressListViewController.h"
#include "mall/MallAddressNewAndEditViewController.h"
#include "mall/MallCartInfoViewController.h"
#include "mall/MallChooseSizeViewController.h"
#include "mall/MallCoupons.h"
#include "mall/MallCreatBillViewController.h"
#include "mall/MallIndexViewController.h"
#include "mall/MallOrdersDisplayViewController.h"
#include "mall/MallOrdersViewController.h"
#include "mall/MallPersonalViewController.h"
#include "mall/MallProductDetailViewController.h"
#include "mall/MallPayModeViewController.h"
#include "mall/MallThemeViewController.h"
#include "mall/NeedSmsViewController.h"
#include "mall/ThemeViewController.h"
#include "mall/VornAreaViewController.h"
#include "mall/WeekCouponViewController.h"
#include "net/DataStatisticsMap.h"

namespace nvx::mall {

namespace {

// The usage-statistics steps of the mall's screens, per business code: the step part that follows
// "<code>_" for each screen key (a numbered key names a pay screen of the business's type).
void registerSteps() {
  // The keys are plain text that the compiler does not tie to the classes, so renaming a screen
  // class means changing its row as well. MallCartInfoViewController, for example, gives the step
  // "B00015_N5". The numbers have gaps and do not follow the order of the rows, so a step cannot
  // be worked out from its position.
  DataStatisticsMap::registerRows("B00015", {{"MallProductDetailViewController", "N3"},
                                             {"VornAreaViewController", "N1"},
                                             {"WeekCouponViewController", "N2"},
                                             {"MallCartInfoViewController", "N5"},
                                             {"MallCreatBillViewController", "N7"},
                                             {"MallPayModeViewController", "N8"},
                                             {"ChooseCouponViewController", "N9"},
                                             {"ActiveCouponViewController", "N10"},
                                             {"MallPersonalViewController", "N12"},
                                             {"MallGoodListsViewController", "N19"},
                                             {"CouponListViewController", "N20"}});
}

}  // namespace

void registerScreens() {
  registerSteps();
  // The class itself is the template argument, so a new screen needs its header included above as
  // well as a line here.
  registerScreen<MallThemeViewController>();
  registerScreen<MallChooseSizeViewController>();
  registerScreen<MallCartInfoViewController>();
  registerScreen<MallCreatBillViewController>();
  registerScreen<NeedSmsViewController>();
  registerScreen<MallPayModeViewController>();
  registerScreen<MallInvoiceViewController>();
  registerScreen<MallIndexViewController>();
  registerScreen<MallProductDetailViewController>();
  // Declared beside the product page in MallProductDetailViewController.h, hence no include of its
  // own.
  registerScreen<MallProductIntroViewController>();
  registerScreen<CouponListViewController>();
  registerScreen<ChooseCouponViewController>();
  registerScreen<ActiveCouponViewController>();
  registerScreen<MallAddressListViewController>();
  registerScreen<MallAddressNewAndEditViewController>();
  registerScreen<MallPersonalViewController>();
  registerScreen<MallOrdersViewController>();
  registerScreen<MallOrdersDisplayViewController>();
  registerScreen<MallGoodListsViewController>();
  registerScreen<WeekCouponViewController>();
  registerScreen<VornAreaViewController>();
  registerScreen<ThemeViewController>();
}

}  // namespace nvx::mall
