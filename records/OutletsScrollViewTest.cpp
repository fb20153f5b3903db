/*
 * Checks the row's arithmetic through the static functions, then whole cells and a whole list by
 * looking at their subviews. No touches are simulated: the list test calls selected() on a cell
 * and follows the report to the delegate.
 */
#include "records/OutletsScrollView.h"

#include <gtest/gtest.h>

#include <numbers>

#include "platform/ui/Label.h"

namespace nvx {
namespace {

using platform::Location;
constexpr float kPi = std::numbers::pi_v<float>;

// Everything but position and short name keeps its default, so indexStr is empty until a list
// numbers the outlet.
std::shared_ptr<Outlets> outletAt(double lat, double lon, std::string name = "网点") {
  auto o = std::make_shared<Outlets>();
  o->latitude = lat;
  o->longitude = lon;
  o->snameShort = std::move(name);
  return o;
}

std::vector<std::shared_ptr<Outlets>> outlets(int n) {
  std::vector<std::shared_ptr<Outlets>> out;
  for (int i = 0; i < n; ++i) out.push_back(outletAt(39.9, 116.4 + 0.001 * i));
  return out;
}

// 999.4 and 999.6 lie on either side of the rounding step, yet both stay in metres because the
// limit is tested on the unrounded value.
TEST(OutletsCellTest, DistanceTexts) {
  const struct {
    double metres;
    const char* text;
  } cases[] = {{0, "0m"}, {999.4, "999m"}, {999.6, "1000m"}, {1000, "1.0km"}, {12345, "12.3km"}};
  for (const auto& c : cases) EXPECT_EQ(OutletsCell::distanceText(c.metres), c.text) << c.metres;
}

// North and the same point both expect 0, which pins equal longitudes to the eastern side; the
// western one would give 2 pi.
TEST(OutletsCellTest, BearingsClockwiseFromNorth) {
  const float lat = 40.0f, lon = 116.0f;   // offsets of 0.5 are exact in single precision
  const struct {
    const char* name;
    float toLat, toLon, bearing;
  } cases[] = {
      {"east", lat, lon + 0.5f, kPi / 2},
      {"south", lat - 0.5f, lon, kPi},
      {"west", lat, lon - 0.5f, 3 * kPi / 2},
      {"north-west", lat + 0.5f, lon - 0.5f, 7 * kPi / 4},
      {"north", lat + 0.5f, lon, 0},
      {"the same point", lat, lon, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(OutletsCell::calcuAngle(lat, lon, c.toLat, c.toLon), c.bearing, 1e-4) << c.name;
  EXPECT_FLOAT_EQ(OutletsCell::toDegrees(OutletsCell::toRadians(90)), 90);
}

TEST(OutletsCellTest, TheArrowAddsTheCompassAndTheDistanceIsOptional) {
  Location origin{{39.9, 116.4}};
  // The outlet is 0.01 degrees due north, so its bearing is 0 and the rotation is the compass
  // angle alone. The distance is about 1.1 km.
  auto north = OutletsCell::initWithFrame({0, 0, 320, 74}, origin, outletAt(39.91, 116.4), -kPi / 2, true);
  EXPECT_NEAR(north->compass()->rotation(), -kPi / 2, 1e-5);   // heading east: north is to the left
  bool distanceShown = false;
  for (const auto& v : north->subviews()) {
    if (auto l = std::dynamic_pointer_cast<platform::ui::Label>(v)) distanceShown |= l->text() == "1.1km";
  }
  EXPECT_TRUE(distanceShown);
  auto quiet = OutletsCell::initWithFrame({0, 0, 320, 74}, origin, outletAt(39.91, 116.4), 0, false);
  for (const auto& v : quiet->subviews()) {
    if (auto l = std::dynamic_pointer_cast<platform::ui::Label>(v)) {
      EXPECT_EQ(l->text().find("km"), std::string::npos);
    }
  }
  // The arrow is there even when the distance is left out.
  EXPECT_TRUE(quiet->compass());
  // Without an origin nothing is measured.
  EXPECT_EQ(OutletsCell::getDistanceFrom(std::nullopt, *outletAt(39.91, 116.4)), 0);
}

struct Opened : OutletsScrollViewDelegate {
  std::vector<std::shared_ptr<Outlets>> rows;
  void outletsScrollView(OutletsScrollView&, OutletsCell& cell) override { rows.push_back(cell.outlets()); }
};

TEST(OutletsScrollViewTest, PagesNumberOnAndRowsReportTheirOutlet) {
  auto list = OutletsScrollView::initWithFrame({0, 0, 320, 400}, Location{{39.9, 116.4}}, {}, 0, true);
  // An empty list is still one point taller than its 400-point view.
  EXPECT_EQ(list->contentSize().height, 401);
  list->pasteOutlets(outlets(10), true);
  auto second = outlets(7);
  list->pasteOutlets(second, true);
  list->pasteOutlets(outlets(3), false);   // not at the end: nothing
  EXPECT_EQ(second.front()->indexStr, "11");
  EXPECT_EQ(second.back()->indexStr, "17");
  EXPECT_EQ(list->outletsIndex(), 17);
  EXPECT_EQ(list->contentSize().height, 17 * 74);

  // Held here for the whole test, as the list keeps its delegate only weakly.
  auto opened = std::make_shared<Opened>();
  list->setOutletsDelegate(opened);
  auto cell = std::dynamic_pointer_cast<OutletsCell>(list->subviews().back());
  ASSERT_TRUE(cell);
  // The 17th row starts below 16 others, at 16 * 74 = 1184.
  EXPECT_EQ(cell->frame().y, 16 * 74);
  EXPECT_EQ(cell->cellNum(), 17);
  cell->selected();
  ASSERT_EQ(opened->rows.size(), 1u);
  // Compares pointers: the delegate gets the very outlet that was appended.
  EXPECT_EQ(opened->rows[0], second.back());

  list->reloadDataWithOutlets(outlets(2));
  // Two rows need only 148 points, so the minimum of 400 + 1 applies again.
  EXPECT_EQ(list->contentSize().height, 401);
  size_t cells = 0;
  for (const auto& v : list->subviews()) cells += std::dynamic_pointer_cast<OutletsCell>(v) != nullptr;
  EXPECT_EQ(cells, 2u);
}

}  // namespace
}  // namespace nvx
