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

namespace nvx::mall {

namespace {

template <class Screen>
void add() {
  ScreenRegistry::shared().add(Screen::kClassName, [] { return Screen::create(); });
}

}  // namespace

void registerScreens() {
  add<MallThemeViewController>();
  add<MallChooseSizeViewController>();
  add<MallCartInfoViewController>();
  add<MallCreatBillViewController>();
  add<NeedSmsViewController>();
  add<MallPayModeViewController>();
  add<MallInvoiceViewController>();
  add<MallIndexViewController>();
  add<MallProductDetailViewController>();
  add<MallProductIntroViewController>();
  add<CouponListViewController>();
  add<ChooseCouponViewController>();
  add<ActiveCouponViewController>();
  add<MallAddressListViewController>();
  add<MallAddressNewAndEditViewController>();
  add<MallPersonalViewController>();
  add<MallOrdersViewController>();
  add<MallOrdersDisplayViewController>();
  add<MallGoodListsViewController>();
  add<WeekCouponViewController>();
  add<VornAreaViewController>();
  add<ThemeViewController>();
}

}  // namespace nvx::mall
