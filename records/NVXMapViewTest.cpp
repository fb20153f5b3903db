/*
 * Drives NVXMapView with simulated fixes, headings and a denied permission, and checks the region,
 * alert, stored city and delegate calls that result. make() puts a map with a recording delegate
 * in the main window; a test then feeds LocationSimulator, runs the main loop until idle and reads
 * what was recorded. A fix ends location updates only when it is recent enough, and a report can
 * wait for something else, such as an answered alert or a first fix.
 */
#include "records/NVXMapView.h"

#include <gtest/gtest.h>

#include <numbers>

#include "platform/foundation/UserDefaults.h"
#include "records/testing/OutletTestFixture.h"

namespace nvx {
namespace {

using platform::LocationSimulator;

struct Reports : NVXMapViewDelegate {
  std::vector<std::shared_ptr<Outlets>> opened;
  struct Report {
    std::optional<platform::Location> origin;
    float angle;
    bool success;
  };
  std::vector<Report> reports;
  void mapViewOpenOutlets(NVXMapView&, const std::shared_ptr<Outlets>& o) override { opened.push_back(o); }
  void mapViewOrigin(NVXMapView&, const std::optional<platform::Location>& origin, float angle, bool success) override {
    reports.push_back({origin, angle, success});
  }
};

struct NVXMapViewTest : testing::OutletTestFixture {
  std::shared_ptr<Reports> reports = std::make_shared<Reports>();
  // The delegate is set before the main loop next runs, so a fix simulated before make() is still
  // reported to it.
  std::shared_ptr<NVXMapView> make(bool compass = true) {
    auto map = NVXMapView::initWithFrame({0, 0, 320, 400}, compass, true);
    map->setMapDelegate(reports);
    services->mainWindow->addSubview(map);
    return map;
  }
  static void run() { platform::RunLoop::main().runUntilIdle(); }
  // Sets only the numeric coordinates and the short name; that name becomes the pin's title, by
  // which the callout test taps it.
  static std::shared_ptr<Outlets> outlet(double lat, double lon, const char* name) {
    auto o = std::make_shared<Outlets>();
    o->latitude = lat;
    o->longitude = lon;
    o->snameShort = name;
    return o;
  }
};

TEST_F(NVXMapViewTest, RegionRules) {
  auto map = make();
  // Each axis is limited by itself: latitude span 10 is cut to 0.04, while longitude span 0.02 is
  // already below that and is kept.
  map->mapView()->setRegion({{30, 110}, {10, 0.02}}, false);
  map->setCurrentLocation(platform::Location{{39.9, 116.4}});
  auto r = map->mapViewRegion();
  // The centre is shifted from the location: 39.9 - 0.0022 = 39.8978 and 116.4 + 0.0072 =
  // 116.4072.
  EXPECT_NEAR(r.center.latitude, 39.8978, 1e-9);
  EXPECT_NEAR(r.center.longitude, 116.4072, 1e-9);
  EXPECT_EQ(r.span.latitudeDelta, 0.04);
  EXPECT_EQ(r.span.longitudeDelta, 0.02);
  map->setGpsLocation(platform::Location{{39.9, 116.4}});
  EXPECT_EQ(map->mapViewSpan(), std::make_pair(0.04, 0.04));
  map->setCityLocation(platform::Location{{31.2, 121.5}});
  // A city is centred exactly, without the shift, and shown at the wider span of 0.35.
  EXPECT_EQ(map->mapViewRegion().center, (platform::Coordinate{31.2, 121.5}));
  EXPECT_EQ(map->mapViewSpan(), std::make_pair(0.35, 0.35));
  map->setCurrentLocation(std::nullopt);
  // With no location the latitude starts from 0, so only the shift remains.
  EXPECT_NEAR(map->mapViewRegion().center.latitude, -0.0022, 1e-12);
}

TEST_F(NVXMapViewTest, AnOldFixKeepsUpdatingAFreshOneStopsAndTheCityIsStored) {
  // The second argument is the fix's age: 180 is too old to end the updates, yet the fix is still
  // reported as a success.
  LocationSimulator::fix({39.9, 116.4}, 180);
  auto map = make();
  run();
  ASSERT_EQ(reports->reports.size(), 1u);
  EXPECT_TRUE(reports->reports[0].success);
  EXPECT_TRUE(map->locationMananger()->isUpdatingLocation());
  LocationSimulator::fix({39.9001, 116.4}, 4);
  run();
  EXPECT_FALSE(map->locationMananger()->isUpdatingLocation());
  EXPECT_EQ(reports->reports.size(), 2u);
  EXPECT_EQ(platform::UserDefaults::standard().string(NVXMapView::kGpsCityKey), "北京");
  EXPECT_EQ(map->mapView()->userLocation()->title(), "北京 东城区");
  EXPECT_EQ(map->mapView()->userLocation()->subtitle(), "东长安街");
}

TEST_F(NVXMapViewTest, TheCityComesFromTheProvinceElseTheCity) {
  auto place = [](std::map<std::string, std::string> d) { return platform::Placemark{std::move(d)}; };
  EXPECT_EQ(NVXMapView::gpsCityOf(place({{"State", "北京市"}, {"City", "北京市"}})), "北京");
  EXPECT_EQ(NVXMapView::gpsCityOf(place({{"City", "广州市"}})), "广州");
  // A State that is present but empty still wins over City, so the answer is no city rather than
  // 广州.
  EXPECT_EQ(NVXMapView::gpsCityOf(place({{"State", ""}, {"City", "广州市"}})), std::nullopt);
  EXPECT_EQ(NVXMapView::gpsCityOf(place({})), std::nullopt);

  // A place without names keeps the city known; a place nowhere is "当前位置".
  platform::UserDefaults::standard().set(NVXMapView::kGpsCityKey, "上海");
  LocationSimulator::setRegions({{{10, 10}, 1000, place({{"State", ""}})}});
  auto map = make();
  LocationSimulator::fix({10, 10}, 60);   // old: the updates go on
  run();
  EXPECT_EQ(platform::UserDefaults::standard().string(NVXMapView::kGpsCityKey), "上海");
  // The only region set is around 10, 10, so this fix lies in none.
  LocationSimulator::fix({-10, -10});
  run();
  EXPECT_EQ(map->mapView()->userLocation()->title(), NVXMapView::kCurrentPlace);
}

TEST_F(NVXMapViewTest, FailureAlertsByCodeAndVersionThenAReportOfFailure) {
  EXPECT_EQ(NVXMapView::failureMessage(1, "7.0"), NVXMapView::kDeniedMessage);
  // 6.0 already gets the current wording and 5.1 the old one; code 2 gives an empty text.
  EXPECT_EQ(NVXMapView::failureMessage(1, "6.0"), NVXMapView::kDeniedMessage);
  EXPECT_EQ(NVXMapView::failureMessage(1, "5.1"), NVXMapView::kDeniedMessageOld);
  EXPECT_EQ(NVXMapView::failureMessage(0, "7.0"), NVXMapView::kUnknownMessage);
  EXPECT_EQ(NVXMapView::failureMessage(2, "7.0"), "");

  auto map = make();
  LocationSimulator::setDenied(true);
  run();
  auto alert = platform::ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), NVXMapView::kFailTitle);
  EXPECT_EQ(alert->message(), NVXMapView::kDeniedMessage);
  // The failure is reported only after the alert is answered, so nothing has arrived while it is
  // still up.
  EXPECT_TRUE(reports->reports.empty());
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  ASSERT_EQ(reports->reports.size(), 1u);
  EXPECT_FALSE(reports->reports[0].success);
  EXPECT_FALSE(map->success());
}

// A compass reading says nothing of where the phone is: before the first fix it only turns the
// compass, and the fix reports it.
TEST_F(NVXMapViewTest, AHeadingTurnsTheCompassAndStopsOnceReportedAfterAFix) {
  auto map = make();
  LocationSimulator::heading(90);
  run();
  EXPECT_TRUE(reports->reports.empty());
  // The angle is the heading in radians with its sign turned: 90 degrees gives -pi/2 and 180 gives
  // -pi.
  EXPECT_FLOAT_EQ(map->getCompassAngle(), -std::numbers::pi_v<float> / 2);
  EXPECT_TRUE(map->locationMananger()->isUpdatingHeading());
  LocationSimulator::fix({39.9, 116.4});
  run();
  ASSERT_EQ(reports->reports.size(), 1u);
  EXPECT_FLOAT_EQ(reports->reports[0].angle, -std::numbers::pi_v<float> / 2);
  EXPECT_TRUE(reports->reports[0].success);
  LocationSimulator::heading(180);
  run();
  ASSERT_EQ(reports->reports.size(), 2u);
  EXPECT_FLOAT_EQ(reports->reports[1].angle, -std::numbers::pi_v<float>);
  EXPECT_TRUE(reports->reports[1].success);
  // Heading updates end because this reading was reported after a fix; the earlier one, before any
  // fix, left them running.
  EXPECT_FALSE(map->locationMananger()->isUpdatingHeading());
}

TEST_F(NVXMapViewTest, ACalloutReportsItsOutletAndALaterFixKeepsThePins) {
  // Age 60 keeps the updates running, so the second fix below reaches the map while the pins are
  // shown.
  LocationSimulator::fix({39.9, 116.4}, 60);
  auto map = make();
  run();
  map->setOutletsMessages({outlet(39.9, 116.4, "甲"), outlet(39.901, 116.41, "乙")});
  LocationSimulator::fix({39.9, 116.4});
  run();
  ASSERT_EQ(map->mapView()->annotations().size(), 2u);   // the page stays on the map
  ASSERT_TRUE(inspector().tap("乙").isOk());
  auto pin = map->mapView()->viewForAnnotation(*map->mapView()->annotations()[1]);
  EXPECT_TRUE(pin->canShowCallout());
  ASSERT_TRUE(inspector().tapControl(*pin->rightCalloutAccessoryView()).isOk());
  ASSERT_EQ(reports->opened.size(), 1u);
  EXPECT_EQ(reports->opened[0]->snameShort, "乙");

  map->setSingleOutletsMessage(outlet(39.95, 116.3, "丙"));
  // The single outlet replaces both earlier pins and becomes the exact centre.
  ASSERT_EQ(map->mapView()->annotations().size(), 1u);
  EXPECT_EQ(map->mapViewRegion().center, (platform::Coordinate{39.95, 116.3}));
}

}  // namespace
}  // namespace nvx
