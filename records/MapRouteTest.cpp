/*
 * Checks the route code at two levels. The plain tests feed literal strings to the static helpers
 * that capture, unescape and decode a route text and build the request path. The fixture test
 * sends a whole request through calculateRoutesFrom to the fixture's directions service, changing
 * the answer mode between calls and stopping the service at the end.
 */
#include "records/MapRoute.h"

#include <gtest/gtest.h>

#include "records/testing/OutletTestFixture.h"

namespace nvx {
namespace {

using platform::Coordinate;

TEST(MapRouteTest, DecodesThePublishedSampleInSinglePrecision) {
  auto points = MapRoute::decodePolyLine("_p~iF~ps|U_ulLnnqC_mqNvxq`@");
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].latitude, double(38.5f));
  // The expected values are floats widened to double, so exact equality holds: this literal is
  // -120.2 rounded to single precision. Comparing with the double -120.2 would fail.
  EXPECT_EQ(points[0].longitude, -120.19999694824219);
  EXPECT_EQ(points[1].latitude, double(40.7f));
  EXPECT_EQ(points[1].longitude, double(-120.95f));
  EXPECT_EQ(points[2].latitude, double(43.252f));
  EXPECT_EQ(points[2].longitude, double(-126.453f));
}

TEST(MapRouteTest, ATextCutShortEndsTheLineWithThePointsSoFar) {
  const struct {
    const char* text;
    size_t points;
  } cases[] = {
      {"", 0},
      {"_p~iF~ps|U_ulL", 1},        // a latitude without its longitude
      {"_p~iF~ps|U_ulLnnq", 1},     // the longitude cut inside its value
      {"_p~i", 0},                  // cut inside the first value
      {"~~~~~~~~~~~~~~~~~~~~", 0},  // a run of continuations longer than any value
      {"_p~iF~ps|U\x01\x01", 2},    // bytes below the alphabet end their values at once
  };
  // The streamed text names the failing row, since the loop gives no other hint which case broke.
  for (const auto& c : cases) EXPECT_EQ(MapRoute::decodePolyLine(c.text).size(), c.points) << c.text;
}

TEST(MapRouteTest, CaptureAndBackslashRule) {
  // The capture ends at the first closing quote, so the later "zz" is ignored, and the doubled
  // backslash comes through still doubled.
  EXPECT_EQ(MapRoute::capturePoints(R"({points:"ab\\c",levels:"B"} points:"zz")"), R"(ab\\c)");
  EXPECT_FALSE(MapRoute::capturePoints("{levels:\"BBB\"}"));
  EXPECT_FALSE(MapRoute::capturePoints("points:\"never closed"));
  // Empty quotes give a present but empty text, unlike the two cases above, which give no value.
  EXPECT_EQ(MapRoute::capturePoints("points:\"\""), "");
  // Pairs collapse from left to right and a backslash without a partner stays: three become two,
  // four become two, and the single one at the end remains.
  EXPECT_EQ(MapRoute::unescapeBackslashes(R"(a\\b\\\c\\\\d\)"), R"(a\b\\c\\d\)");
  EXPECT_EQ(MapRoute::directionsPath({39.9, 116.4}, {39.95, 116.3}),
            "/maps?output=dragdir&saddr=39.900000,116.400000&daddr=39.950000,116.300000");
}

using MapRouteServiceTest = testing::OutletTestFixture;

TEST_F(MapRouteServiceTest, TheRouteOfTheServiceWithPlainOrDoubledBackslashes) {
  const Coordinate from{39.9, 116.4}, to{39.9047, 116.37};
  const auto expected = standin::DirectionsStandin::routeBetween({from.latitude, from.longitude},
                                                                 {to.latitude, to.longitude});
  // This route's text holds a backslash, so the doubled answer differs from the plain one.
  ASSERT_NE(standin::DirectionsStandin::encode(expected).find('\\'), std::string::npos);
  for (auto answer : {standin::DirectionsStandin::Answer::Points,
                      standin::DirectionsStandin::Answer::DoubledBackslashes}) {
    directions->setAnswer(answer);
    auto route = MapRoute::calculateRoutesFrom(from, to);
    ASSERT_TRUE(route);
    ASSERT_EQ(route->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      // Equality would be too strict: near longitude 116 neighbouring floats lie about 7.6e-6
      // apart, so decoding alone can move a value by almost 4e-6.
      EXPECT_NEAR((*route)[i].latitude, expected[i].latitude, 1e-5);
      EXPECT_NEAR((*route)[i].longitude, expected[i].longitude, 1e-5);
    }
  }
  directions->setAnswer(standin::DirectionsStandin::Answer::NoPoints);
  // An answer without points is a present, empty route, while the unreachable service below gives
  // no route at all. Stopping the service comes last because the requests above need it running.
  EXPECT_EQ(MapRoute::calculateRoutesFrom(from, to)->size(), 0u);
  directions->stop();
  EXPECT_FALSE(MapRoute::calculateRoutesFrom(from, to));
}

}  // namespace
}  // namespace nvx
