#include "home/HomeScreens.h"

#include "core/shell/MainTheme.h"
#include "core/shell/ScreenRegistry.h"
#include "core/models/ServiceGroupEntity.h"
#include "home/AboutUsViewController.h"
#include "home/AgreementViewController.h"
#include "home/AllControllerTable.h"
#include "home/BuyNuvexaViewController.h"
#include "home/FeedBackViewController.h"
#include "home/HomeBoxData.h"
#include "home/HomeBuyNuvexaViewController.h"
#include "home/HomeTradingQueryViewController.h"
#include "home/HomeMapViewController.h"
#include "home/MessageDetailViewController.h"
#include "home/MoreViewController.h"
#include "home/ThemeRefresh.h"
#include "home/RangeTableViewController.h"
#include "home/HomeViewController.h"
#include "home/WalletCouponViewController.h"
#include "net/DataStatisticsMap.h"

namespace nvx::home {

namespace {

// The screens of the home screen's pages and bars, by class name (a screen a test registered
// first stays).
void registerPageScreens() {
  registerScreen<AllControllerTable>(ExistingScreen::Keep);
  registerScreen<RangeTableViewController>(ExistingScreen::Keep);
  registerScreen<MoreViewController>(ExistingScreen::Keep);
  registerScreen<AboutUsViewController>(ExistingScreen::Keep);
  registerScreen<AgreementViewController>(ExistingScreen::Keep);
  registerScreen<MessageDetailViewController>(ExistingScreen::Keep);
}

class HomeTheme : public MainTheme {
 public:
  void updateMainTheme() override { ThemeRefresh::updateMainTheme(); }
};

// The usage-statistics steps of the home screen's screens, per business code: the step part that
// follows "<code>_" for each screen key (a numbered key names a pay screen of the business's type).
void registerSteps() {
  DataStatisticsMap::registerRows("B00001", {{"BuyNuvexaViewController", "1"}});
  DataStatisticsMap::registerRows("B00007", {{"HomeTradingQueryViewController", "1"}});
  DataStatisticsMap::registerRows("GENGDUO", {{"MoreViewController", "1"},
                                              {"FeedBackViewController", "3"},
                                              {"AboutUsViewController", "5"},
                                              {"AgreementViewController", "6"}});
  DataStatisticsMap::registerRows("MESSAGE", {{"MessageCenterView", "1"},
                                              {"MessageDetailViewController", "2"}});
  // The server knows this step with its sub-step after a comma.
  DataStatisticsMap::registerIdentifier("HomeBuyNuvexaViewController", "B00001,2");
}

}  // namespace

void registerScreens() {
  registerSteps();
  registerFeature<MainTheme>(std::make_shared<HomeTheme>());
  HomeBoxData::registerArchiveClass();
  ServiceGroupEntity::registerArchiveClass();
  registerPageScreens();
  registerScreen<BuyNuvexaViewController>();
  registerScreen<HomeBuyNuvexaViewController>();
  registerScreen<FeedBackViewController>();
  registerScreen<WalletCouponViewController>();
  registerScreen<HomeTradingQueryViewController>();
  registerScreen<HomeMapViewController>();
  // A home screen registered before the client is wired (a test's own) stays in place.
  registerScreen<HomeViewController>(ExistingScreen::Keep);
}

}  // namespace nvx::home
