#include "records/NVXMapViewController.h"

#include <gtest/gtest.h>

#include <numbers>

#include "platform/device/Device.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/HangGuard.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "records/DetailOutletsViewController.h"
#include "records/NVXMapRouteViewController.h"
#include "records/RecordsScreens.h"
#include "records/testing/OutletTestFixture.h"

namespace nvx {
namespace {

using platform::LocationSimulator;
namespace ui = platform::ui;

struct OutletMapTest : testing::OutletTestFixture {
  std::shared_ptr<NVXMapViewController> screen;

  void SetUp() override {
    OutletTestFixture::SetUp();
    records::registerScreens();
  }

  void open(std::shared_ptr<NVXMapViewController> s = NVXMapViewController::create()) {
    screen = std::move(s);
    services->navigation->push(screen, false);
    settle();
  }
  // Waits for the page queries sent so far to be answered and shown.
  void pages(size_t count) {
    ASSERT_TRUE(pump([&] { return calls("getStoreInfos") >= count; }, 5));
    settle();
  }
  std::string caption() const { return screen->toolbarView()->titleLabel()->text(); }
  size_t pins() const { return screen->mapView()->mapView()->annotations().size(); }
  std::string lastQuery(std::string_view key) const { return queryValue(requestsTo("getStoreInfos").back(), key); }
  ui::Control& toolbarButton(const char* picture) {
    for (const auto& v : screen->toolbarView()->subviews()) {
      auto b = std::dynamic_pointer_cast<ui::Button>(v);
      if (b && b->image(ui::ControlState::Normal) && b->image(ui::ControlState::Normal)->name == picture) return *b;
    }
    ADD_FAILURE() << "no button " << picture;
    return *screen->toolbarView()->nextButton();
  }
  std::shared_ptr<ui::ViewController> presented() const { return services->navigation->presentedViewController(); }
  size_t spinners() const {
    size_t n = 0;
    for (const auto& hud : ui::Hud::on(*services->navigation->view())) n += hud->mode() == ui::Hud::Mode::Spinner;
    return n;
  }
};

TEST_F(OutletMapTest, PagesAroundTheUserOnTheMap) {
  LocationSimulator::fix({39.9, 116.4});
  open();
  EXPECT_EQ(screen->titleLabel()->text(), "网点地图-北京");
  pages(1);
  EXPECT_TRUE(screen->modeButton()->isEnabled());
  EXPECT_EQ(lastQuery("pageStart"), "1");
  EXPECT_EQ(lastQuery("swx"), "116.384000");   // 0.4 of the map's 0.04 degrees either side
  EXPECT_EQ(pins(), 10u);
  EXPECT_EQ(caption(), "1-10个");
  EXPECT_TRUE(screen->toolbarView()->nextButton()->isEnabled());
  EXPECT_FALSE(screen->toolbarView()->preButton()->isEnabled());

  ASSERT_TRUE(inspector().tapControl(*screen->toolbarView()->nextButton()).isOk());
  pages(2);
  EXPECT_EQ(lastQuery("pageStart"), "2");
  EXPECT_EQ(pins(), 7u);
  EXPECT_EQ(caption(), "11-17个");
  EXPECT_FALSE(screen->toolbarView()->nextButton()->isEnabled());
  EXPECT_TRUE(screen->toolbarView()->preButton()->isEnabled());

  // Locate-me asks page 1 of the street-sized rectangle and shows it from page 1.
  ASSERT_TRUE(inspector().tapControl(toolbarButton("icon_dw.png")).isOk());
  pages(3);
  EXPECT_EQ(lastQuery("swx"), "116.378027");
  EXPECT_EQ(caption(), "1-10个");
  EXPECT_EQ(platform::UserDefaults::standard().string("GPS_CITY"), "北京");
}

// From page 100 on the caption is wider than its 84 points: it is drawn smaller to fit, and in
// its own size again once it fits.
TEST_F(OutletMapTest, ACaptionWiderThanItsPlaceShrinksToFit) {
  platform::Json many = platform::Json::array();
  for (int i = 0; i < 1000; ++i) {
    platform::Json o = outletState().outlets[0];
    o["id"] = std::to_string(5000 + i);
    many.push_back(std::move(o));
  }
  outletState().outlets = std::move(many);
  LocationSimulator::fix({39.9, 116.4});
  open();
  pages(1);
  for (size_t page = 2; page <= 100; ++page) {
    ASSERT_TRUE(inspector().tapControl(*screen->toolbarView()->nextButton()).isOk()) << page;
    pages(page);
  }
  EXPECT_EQ(caption(), "991-1000个");
  EXPECT_NE(inspector().render().find("\"991-1000个\" font=15.55\n"), std::string::npos) << inspector().render();
  ASSERT_TRUE(inspector().tapControl(*screen->toolbarView()->preButton()).isOk());
  pages(101);
  EXPECT_EQ(caption(), "981-990个");
  EXPECT_NE(inspector().render().find("\"981-990个\"\n"), std::string::npos) << inspector().render();
}

TEST_F(OutletMapTest, TheListLoadsTheNextPageOnEachDragAndARowShowsTheRoute) {
  LocationSimulator::fix({39.9, 116.4});
  open();
  pages(1);
  ASSERT_TRUE(inspector().tap(NVXMapViewController::kListMode).isOk());
  pages(2);
  EXPECT_EQ(lastQuery("swx"), "116.384000");   // page 1 of the list: the map's span
  EXPECT_FALSE(screen->outletsList()->isHidden());
  EXPECT_TRUE(screen->toolbarView()->isHidden());
  ASSERT_TRUE(inspector().drag(ui::Inspector::Drag::PullUp).isOk());
  pages(3);
  EXPECT_EQ(lastQuery("pageStart"), "2");
  EXPECT_EQ(lastQuery("swx"), "116.318027");   // then the list-sized rectangle
  EXPECT_EQ(screen->outletsList()->outletsArray().size(), 17u);
  EXPECT_EQ(screen->outletsList()->outletsArray()[10]->indexStr, "11");
  ASSERT_TRUE(inspector().drag(ui::Inspector::Drag::PullUp).isOk());
  pages(4);
  EXPECT_EQ(lastQuery("pageStart"), "3");

  ASSERT_TRUE(inspector().tap("北京12号网点").isOk());
  settle();
  auto route = std::dynamic_pointer_cast<NVXMapRouteViewController>(top());
  ASSERT_TRUE(route);
  EXPECT_EQ(route->title(), "北京12号网点");
  ASSERT_TRUE(inspector().tap(NVXMapRouteViewController::kRouteButton).isOk());
  auto& map = *route->mapView()->mapView();
  ASSERT_TRUE(pump([&] { return !map.overlays().empty(); }, 15));
  EXPECT_EQ(map.overlays().back()->points().size(), 4u);
  ASSERT_EQ(directions->routeRequests().size(), 1u);
  EXPECT_EQ(directions->routeRequests()[0].first, "39.900000,116.400000");
  ASSERT_TRUE(inspector().tap(NVXMapRouteViewController::kRouteButton).isOk());
  settle();
  EXPECT_EQ(directions->routeRequests().size(), 1u);   // once per visit
}

TEST_F(OutletMapTest, AnotherCityFromTheTitle) {
  LocationSimulator::fix({39.9, 116.4});
  open();
  pages(1);
  ASSERT_TRUE(inspector().tapTag(NVXMapViewController::kCityTitleTag).isOk());
  settle();
  ASSERT_TRUE(presented());
  ASSERT_TRUE(pump([&] { return calls("getMapCityList") >= 2; }, 5));
  settle();
  ASSERT_TRUE(inspector().tapCellWithText("上海").isOk());
  pages(2);
  EXPECT_FALSE(presented());
  EXPECT_EQ(screen->titleLabel()->text(), "网点地图-上海");
  EXPECT_EQ(lastQuery("centx"), "121.480003");   // the city's centre, in single precision
  EXPECT_EQ(lastQuery("swx"), "121.398031");
  EXPECT_EQ(pins(), 3u);
  EXPECT_EQ(screen->mapView()->mapViewSpan(), std::make_pair(0.35, 0.35));
  EXPECT_EQ(caption(), "1-3个");
}

// The map's own city table fails unsaid as the map opens. A city picked then is not looked for at
// (0, 0), where none of its outlets are: the table is asked for again, and a table that fails again
// is told, the map left on the city it showed.
TEST_F(OutletMapTest, ACityPickedAfterTheCityTableFailedAsksForTheTableAgain) {
  using Scripted = standin::MainApiStandin::Scripted;
  server->script("getMapCityList", Scripted::httpStatus(504), 1);
  LocationSimulator::fix({39.9, 116.4});
  open();
  pages(1);
  EXPECT_FALSE(prompt());
  // The city list asks for its own cities; the map's table asked again as the city is picked gets
  // `again` when given.
  const auto pickShanghai = [&](size_t tablesBefore, std::optional<Scripted> again) {
    ASSERT_TRUE(inspector().tapTag(NVXMapViewController::kCityTitleTag).isOk());
    settle();
    ASSERT_TRUE(pump([&] { return calls("getMapCityList") >= tablesBefore + 1; }, 5));
    settle();
    if (again) server->script("getMapCityList", std::move(*again), 1);
    ASSERT_TRUE(inspector().tapCellWithText("上海").isOk());
  };

  ASSERT_NO_FATAL_FAILURE(pickShanghai(1, Scripted::dropConnection()));
  ASSERT_TRUE(platform::RunLoop::main().drainIoUntil([&] { return calls("getMapCityList") >= 3 && prompt(); },
                                                     platform::testing::kHangGuard));
  EXPECT_EQ(prompt(), platform::Strings::localized("NetworkConnectionFailed"));
  settle();
  EXPECT_EQ(screen->titleLabel()->text(), "网点地图-北京");
  EXPECT_EQ(calls("getStoreInfos"), 1u);
  EXPECT_EQ(spinners(), 0u);

  ASSERT_NO_FATAL_FAILURE(pickShanghai(3, std::nullopt));
  pages(2);
  EXPECT_EQ(calls("getMapCityList"), 5u);
  EXPECT_EQ(screen->titleLabel()->text(), "网点地图-上海");
  EXPECT_EQ(lastQuery("centx"), "121.480003");
  EXPECT_EQ(pins(), 3u);
  EXPECT_EQ(caption(), "1-3个");
  EXPECT_EQ(spinners(), 0u);
}

TEST_F(OutletMapTest, DeniedLocationOpensTheCityListWithItsLine) {
  LocationSimulator::setDenied(true);
  open();
  auto alert = ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "定位失败");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  pages(1);
  EXPECT_EQ(lastQuery("centx"), "0.000000");
  ASSERT_TRUE(presented());
  EXPECT_TRUE(inspector().byText(NVXMapViewController::kLocationFailed));
}

// The compass often answers before the position: that is no failure to find the phone.
TEST_F(OutletMapTest, ACompassReadingBeforeThePositionWaitsForIt) {
  LocationSimulator::clearFix();
  open();
  LocationSimulator::heading(90);
  settle();
  EXPECT_FALSE(presented());
  EXPECT_EQ(calls("getStoreInfos"), 0u);
  LocationSimulator::fix({39.9, 116.4});
  pages(1);
  EXPECT_FALSE(presented());
  EXPECT_EQ(lastQuery("centx"), "116.400000");
  EXPECT_TRUE(screen->outletsList()->showDistance());
  EXPECT_FLOAT_EQ(screen->outletsList()->compassAngle(), -std::numbers::pi_v<float> / 2);
}

TEST_F(OutletMapTest, AFailedFirstPageStopsTheListUntilAGoodPage) {
  LocationSimulator::fix({39.9, 116.4});
  open();
  pages(1);
  server->script("getStoreInfos", standin::MainApiStandin::Scripted::error("9999", "网点查询失败"), 1);
  ASSERT_TRUE(inspector().tap(NVXMapViewController::kListMode).isOk());
  // The reply in real time with the virtual clock held: the prompt is still up.
  ASSERT_TRUE(
      platform::RunLoop::main().drainIoUntil([&] { return prompt().has_value(); }, platform::testing::kHangGuard));
  EXPECT_EQ(prompt(), "网点查询失败");
  settle();
  EXPECT_EQ(caption(), " 0 个");
  EXPECT_FALSE(screen->outletsList()->isScrollEnabled());
  // Back to the map and to the list again: the good page lets the list be dragged once more.
  ASSERT_TRUE(inspector().tap(NVXMapViewController::kMapMode).isOk());
  ASSERT_TRUE(inspector().tap(NVXMapViewController::kListMode).isOk());
  pages(3);
  EXPECT_TRUE(screen->outletsList()->isScrollEnabled());
  ASSERT_TRUE(inspector().drag(ui::Inspector::Drag::PullUp).isOk());
  pages(4);
  EXPECT_EQ(lastQuery("pageStart"), "2");
}

// A drag whose page fails leaves that page to the next drag: skipped, its ten outlets would be
// missing and the next page's numbered on from where the list stopped.
TEST_F(OutletMapTest, ADragWhosePageFailedAsksForThatPageAgain) {
  LocationSimulator::fix({39.9, 116.4});
  open();
  pages(1);
  ASSERT_TRUE(inspector().tap(NVXMapViewController::kListMode).isOk());
  pages(2);
  server->script("getStoreInfos", standin::MainApiStandin::Scripted::error("9999", "网点查询失败"), 1);
  ASSERT_TRUE(inspector().drag(ui::Inspector::Drag::PullUp).isOk());
  pages(3);
  EXPECT_EQ(lastQuery("pageStart"), "2");
  EXPECT_EQ(screen->outletsList()->outletsArray().size(), 10u);
  ASSERT_TRUE(inspector().drag(ui::Inspector::Drag::PullUp).isOk());
  pages(4);
  EXPECT_EQ(lastQuery("pageStart"), "2");
  ASSERT_EQ(screen->outletsList()->outletsArray().size(), 17u);
  EXPECT_EQ(screen->outletsList()->outletsArray()[10]->indexStr, "11");
  ASSERT_TRUE(inspector().drag(ui::Inspector::Drag::PullUp).isOk());
  pages(5);
  EXPECT_EQ(lastQuery("pageStart"), "3");
}

// The spinner lies over the whole navigation stack: one left behind takes every touch for good.
TEST_F(OutletMapTest, ThePagesSpinnerEndsWithTheScreenAndWithAnExpiredLogin) {
  // Taken home (a notice opened from the background) while the phone is still looking for itself.
  LocationSimulator::clearFix();
  open();
  EXPECT_EQ(spinners(), 1u);
  services->navigation->popToRoot(false);
  screen.reset();
  settle();
  EXPECT_EQ(spinners(), 0u);

  // Popped while its first page is on its way: the reply finds the screen gone.
  server->script("getStoreInfos", standin::MainApiStandin::Scripted::heldReply(), 1);
  LocationSimulator::fix({39.9, 116.4});
  open();
  ASSERT_TRUE(pump([&] { return server->http().heldCount() >= 1; }, 5));
  EXPECT_EQ(spinners(), 1u);
  services->navigation->popToRoot(false);
  screen.reset();
  server->http().releaseHeld();
  settle();
  EXPECT_EQ(spinners(), 0u);

  // The first page answered with an expired login: the map reads it on the synchronous road (the
  // login screen at once over it, none registered here) and the user is told in the server's words;
  // no spinner is left over the stack.
  server->script("getStoreInfos", standin::MainApiStandin::Scripted::tokenExpired(), 1);
  screen = NVXMapViewController::create();
  services->navigation->push(screen, false);
  ASSERT_TRUE(pump([&] { return prompt().has_value() || ui::AlertView::top() != nullptr; }, 10));
  EXPECT_EQ(ui::AlertView::top(), nullptr) << "no re-login alert for 1012";
  EXPECT_EQ(prompt(), std::string(standin::MainApiStandin::Scripted::kTokenExpiredText));
  EXPECT_EQ(spinners(), 0u);
}

TEST_F(OutletMapTest, ACalloutOpensTheDetailsAndTheCall) {
  LocationSimulator::fix({39.9, 116.4});
  open();
  pages(1);
  ASSERT_TRUE(inspector().tap("北京10号网点").isOk());   // the pin on top of the others
  auto mark = screen->mapView()->mapView()->selectedAnnotations().at(0);
  auto pin = screen->mapView()->mapView()->viewForAnnotation(*mark);
  ASSERT_TRUE(inspector().tapControl(*pin->rightCalloutAccessoryView()).isOk());
  settle();
  auto detail = std::dynamic_pointer_cast<DetailOutletsViewController>(top());
  ASSERT_TRUE(detail);
  auto& table = *detail->outletTable();
  EXPECT_EQ(table.numberOfRows(0), 6);
  ASSERT_TRUE(inspector().tapCellWithText("联系电话").isOk());
  ASSERT_TRUE(inspector().chooseInSheet("呼叫").isOk());
  EXPECT_EQ(platform::UrlOpener::shared().opened().back(), "tel:010-65002010");
  platform::UrlOpener::shared().setOpenable("tel", false);
  ASSERT_TRUE(inspector().tapCellWithText("联系电话").isOk());
  ASSERT_TRUE(inspector().chooseInSheet("呼叫").isOk());
  ASSERT_TRUE(ui::AlertView::top());
  EXPECT_EQ(ui::AlertView::top()->message(), "您的设备不支持拨打电话");
  ASSERT_TRUE(inspector().answerAlert("知道了").isOk());

  // An outlet without contacts: five rows, the landmark fifth.
  auto plain = DetailOutletsViewController::create();
  auto outlet = std::make_shared<Outlets>(*screen->outletsInfo()[2]);
  ASSERT_EQ(outlet->phone, "");
  plain->setOutlets(outlet);
  services->navigation->push(plain, false);
  settle();
  EXPECT_EQ(plain->outletTable()->numberOfRows(0), 5);
  EXPECT_FALSE(inspector().byText("联系电话"));
  EXPECT_TRUE(inspector().byText("标志物"));
  // The address row leads to the route page.
  ASSERT_TRUE(inspector().tapCellWithText("网点地址").isOk());
  settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<NVXMapRouteViewController>(top()));
}

TEST_F(OutletMapTest, ARouteThatFailsDrawsAnEmptyLineAndIsNotAskedAgain) {
  LocationSimulator::fix({39.9, 116.4});
  directions->stop();
  auto route = NVXMapRouteViewController::create();
  auto outlet = std::make_shared<Outlets>();
  outlet->snameShort = "甲";
  outlet->latitude = 39.91;
  outlet->longitude = 116.41;
  route->setOutLetsToShow(outlet);
  services->navigation->push(route, false);
  settle();
  EXPECT_EQ(route->mapView()->mapView()->annotations().size(), 1u);
  ASSERT_TRUE(inspector().tap(NVXMapRouteViewController::kRouteButton).isOk());
  auto& map = *route->mapView()->mapView();
  ASSERT_TRUE(pump([&] { return !map.overlays().empty(); }, 15));
  EXPECT_TRUE(map.overlays().back()->points().empty());
  EXPECT_FALSE(prompt());
  EXPECT_TRUE(route->routeIsLoad());
}

TEST_F(OutletMapTest, DetailNameRowGrowsWithTheName) {
  EXPECT_EQ(DetailOutletsViewController::nameRowHeight(""), 22);
  const double one = DetailOutletsViewController::nameRowHeight("甲");
  const double three = DetailOutletsViewController::nameRowHeight("甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸甲乙丙丁");
  EXPECT_NEAR(three - 22, 3 * (one - 22), 0.5);
}

TEST_F(OutletMapTest, AHostsTabBarLeavesRoomBelow) {
  platform::Device::screen().bounds = {320, 480};
  LocationSimulator::fix({39.9, 116.4});
  auto variant = NVXMapViewController::create();
  variant->setTabBarHeight(58);
  open(variant);
  pages(1);
  EXPECT_EQ(screen->mapView()->frame().height, 358);
  EXPECT_EQ(screen->outletsList()->frame().height, 358);
  EXPECT_EQ(screen->toolbarView()->frame().y, 308);
  EXPECT_FALSE(screen->navigationItem().titleView());   // the host places the title itself
}

}  // namespace
}  // namespace nvx
