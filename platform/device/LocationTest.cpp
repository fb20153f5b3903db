/*
 * Drives managers through LocationSimulator and checks what a recording delegate hears. Deliveries
 * are posted to the main run loop, so a test calls run() between a change and its look at the
 * recorder; the phone's last fix, by contrast, changes at once. The fixture gives each test its
 * own manager and recorder, already connected when the test body starts.
 */
#include "platform/device/Location.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace platform {
namespace {

struct Recorder : LocationManagerDelegate {
  std::vector<Location> fixes;
  std::vector<int> errors;
  std::vector<double> headings;
  void didUpdateToLocation(LocationManager&, const Location& l, const std::optional<Location>&) override {
    fixes.push_back(l);
  }
  void didFailWithError(LocationManager&, int code) override { errors.push_back(code); }
  void didUpdateHeading(LocationManager&, const Heading& h) override { headings.push_back(h.magneticHeading); }
};

struct LocationTest : ::testing::Test {
  // The manager holds its delegate weakly, so the fixture has to own the recorder.
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::shared_ptr<LocationManager> manager = LocationManager::create();
  void SetUp() override { manager->setDelegate(recorder); }
  static void run() { RunLoop::main().runUntilIdle(); }
};

TEST_F(LocationTest, DistancesBetweenKnownPoints) {
  auto at = [](double lat, double lon) { return Location{{lat, lon}}; };
  // One degree of latitude is about 111.2 km; Beijing to Shanghai about 1067 km.
  EXPECT_NEAR(at(39, 116).distanceFrom(at(40, 116)), 111195, 50);
  EXPECT_NEAR(at(39.9042, 116.4074).distanceFrom(at(31.2304, 121.4737)), 1067000, 3000);
  EXPECT_EQ(at(39.9, 116.4).distanceFrom(at(39.9, 116.4)), 0);
  // NaN here and latitude 91 below are not valid coordinates, and the distance is then 0 rather
  // than NaN.
  EXPECT_EQ(at(std::numeric_limits<double>::quiet_NaN(), 116).distanceFrom(at(39.9, 116.4)), 0);
  EXPECT_EQ(at(91, 116).distanceFrom(at(39.9, 116.4)), 0);
}

TEST_F(LocationTest, AStartHearsTheCachedFixThenLiveOnesUntilStopped) {
  // No manager is updating yet, so this fix is only stored, dated 180 seconds back.
  LocationSimulator::fix({39.9, 116.4}, 180);
  manager->setDistanceFilter(1000);
  manager->startUpdatingLocation();
  // Runs the start's task before the next fixes are made; otherwise it would find a newer last fix
  // than the old one wanted here.
  run();
  ASSERT_EQ(recorder->fixes.size(), 1u);
  EXPECT_NEAR(toSecs(clock().wallNow() - recorder->fixes[0].timestamp), 180, 0.001);
  // The first live fix passes the filter even at the cached position; a near one then does not.
  LocationSimulator::fix({39.9, 116.4});
  // 0.001 degrees of latitude is about 111 m, below the 1000 m filter, so the count stays at two:
  // the cached fix and the first live one.
  LocationSimulator::fix({39.901, 116.4});
  run();
  EXPECT_EQ(recorder->fixes.size(), 2u);
  manager->stopUpdatingLocation();
  LocationSimulator::fix({31.2, 121.4});
  run();
  EXPECT_EQ(recorder->fixes.size(), 2u);
  // location() gives the phone's last fix, which moves on even though this stopped manager was not
  // told.
  EXPECT_EQ(manager->location()->coordinate, (Coordinate{31.2, 121.4}));
  // Junk is no fix.
  LocationSimulator::fix({std::numeric_limits<double>::quiet_NaN(), 1});
  EXPECT_EQ(manager->location()->coordinate, (Coordinate{31.2, 121.4}));
}

TEST_F(LocationTest, DeniedAccessFailsEveryStartWithCodeOne) {
  manager->startUpdatingLocation();
  run();
  // This manager is already updating, so its one error comes from setDenied itself; the second
  // manager below gets its error from its own start.
  LocationSimulator::setDenied(true);
  run();
  EXPECT_EQ(recorder->errors, std::vector<int>{kLocationErrorDenied});
  auto second = LocationManager::create();
  auto other = std::make_shared<Recorder>();
  second->setDelegate(other);
  second->startUpdatingLocation();
  run();
  EXPECT_EQ(other->errors, std::vector<int>{kLocationErrorDenied});
}

TEST_F(LocationTest, HeadingsReachManagersUpdatingThem) {
  manager->startUpdatingHeading();
  LocationSimulator::heading(-90);
  run();
  EXPECT_EQ(recorder->headings, std::vector<double>{270});
  LocationSimulator::setHeadingAvailable(false);
  // A new manager is needed because the first is already updating; this start is ignored and its
  // flag stays false.
  auto second = LocationManager::create();
  second->startUpdatingHeading();
  EXPECT_FALSE(second->isUpdatingHeading());
}

TEST_F(LocationTest, ReverseGeocodingFindsTheRegionAroundThePosition) {
  LocationSimulator::setRegions(LocationSimulator::sampleRegions());
  std::vector<Placemark> found;
  std::optional<int> error;
  // The position is about 900 m from the first sample centre, well inside its 60000 m radius, and
  // far outside the other two, so one place is found.
  Geocoder::reverseGeocodeLocation(Location{{39.91, 116.40}}, [&](auto places, auto e) {
    found = std::move(places);
    error = e;
  });
  EXPECT_TRUE(found.empty());   // later, on the loop
  run();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].addressDictionary.at("State"), "北京市");
  // A valid coordinate, but far from the sample regions, so the answer is the error code and no
  // places.
  Geocoder::reverseGeocodeLocation(Location{{0, 0}}, [&](auto places, auto e) {
    found = std::move(places);
    error = e;
  });
  run();
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(error, kLocationErrorGeocodeFoundNoResult);
}

}  // namespace
}  // namespace platform
