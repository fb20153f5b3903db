/*
 * Puts a map into a key window and checks it from outside, through its public calls and through an
 * Inspector that finds pins by title. The fixture fixes the region first, so the expected
 * positions can be worked out from the frame. The cases then cover pins with callouts, refused
 * regions and overlay styles, with lambdas standing in for the map's delegate where an answer is
 * needed.
 */
#include "platform/ui/MapView.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/ui/Inspector.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

struct Place : Annotation {
  Coordinate at;
  std::string name;
  Place(Coordinate c, std::string n) : at(c), name(std::move(n)) {}
  Coordinate coordinate() const override { return at; }
  std::optional<std::string> title() const override { return name; }
};

struct MapViewTest : ::testing::Test {
  std::shared_ptr<Window> window = Window::create();
  std::shared_ptr<MapView> map = MapView::create(Rect{0, 0, 320, 400});
  void SetUp() override {
    window->addSubview(map);
    window->makeKeyAndVisible();
    map->setRegion({{39.9, 116.4}, {0.04, 0.04}}, false);
  }
};

TEST_F(MapViewTest, PinsStandWhereTheirCoordinatesFallAndShowACallout) {
  int opened = 0;
  // The callout checked further down depends on this answer: a default pin has canShowCallout_
  // false and would be selected without one.
  map->viewForAnnotationHandler = [&](MapView&, const std::shared_ptr<Annotation>& a) {
    auto pin = AnnotationView::create(a);
    pin->setCanShowCallout(true);
    auto button = detailDisclosureButton();
    button->addTarget(this, ControlEvent::TouchUpInside, [&](Control&) { ++opened; });
    pin->setRightCalloutAccessoryView(button);
    return pin;
  };
  auto a = std::make_shared<Place>(Coordinate{39.9, 116.4}, "甲");
  auto b = std::make_shared<Place>(Coordinate{39.91, 116.39}, "乙");
  map->addAnnotations({a, b});
  // The coordinate is the region's centre, so it falls in the middle of the 320 x 400 frame: 320 /
  // 2 = 160 and 400 / 2 = 200.
  EXPECT_NEAR(map->pointForCoordinate({39.9, 116.4}).x, 160, 1e-6);
  EXPECT_NEAR(map->pointForCoordinate({39.9, 116.4}).y, 200, 1e-6);
  auto pinB = map->viewForAnnotation(*b);
  EXPECT_LT(pinB->frame().x, map->viewForAnnotation(*a)->frame().x);   // west is left
  EXPECT_LT(pinB->frame().y, map->viewForAnnotation(*a)->frame().y);   // north is up

  Inspector inspector(window);
  ASSERT_TRUE(inspector.tap("乙").isOk());
  ASSERT_EQ(map->selectedAnnotations().size(), 1u);
  EXPECT_EQ(map->selectedAnnotations()[0], b);
  ASSERT_TRUE(pinB->calloutView());
  ASSERT_TRUE(inspector.tapControl(*pinB->rightCalloutAccessoryView()).isOk());
  EXPECT_EQ(opened, 1);
  // Only one pin is selected at a time, so choosing the first must close the second's callout
  // without an explicit deselect.
  map->selectAnnotation(*a, false);
  EXPECT_FALSE(pinB->calloutView());

  // The argument is a reference to the map's own list, so removal has to work while the list it
  // was given shrinks.
  map->removeAnnotations(map->annotations());
  EXPECT_TRUE(map->annotations().empty());
  EXPECT_FALSE(inspector.byText("甲"));
}

TEST_F(MapViewTest, ARegionThatIsNotOneIsRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each region breaks one rule alone: a NaN latitude, a longitude of 200 (beyond 180), a zero
  // latitude span, a NaN longitude span.
  for (CoordinateRegion bad : {CoordinateRegion{{nan, 116}, {1, 1}}, CoordinateRegion{{39, 200}, {1, 1}},
                               CoordinateRegion{{39, 116}, {0, 1}}, CoordinateRegion{{39, 116}, {1, nan}}}) {
    EXPECT_FALSE(map->setRegion(bad, true));
    EXPECT_EQ(map->region().center, (Coordinate{39.9, 116.4}));
  }
}

TEST_F(MapViewTest, OverlaysKeepTheLookTheDelegateGave) {
  map->viewForOverlayHandler = [](MapView&, const Polyline& line) -> std::optional<PolylineStyle> {
    if (line.points().empty()) return std::nullopt;
    return PolylineStyle{Color::white(), Color::black(), 6};
  };
  auto line = Polyline::withCoordinates({{39.9, 116.4}, {39.91, 116.41}});
  auto empty = Polyline::withCoordinates({});
  map->addOverlay(line);
  map->addOverlay(empty);
  EXPECT_EQ(map->styleOfOverlay(*line)->lineWidth, 6);
  EXPECT_FALSE(map->styleOfOverlay(*empty));
  // An overlay without a style stays in the list and is still described, here with 0 points.
  EXPECT_NE(map->describe().find("line=2points line=0points"), std::string::npos) << map->describe();
  map->removeOverlays(map->overlays());
  EXPECT_TRUE(map->overlays().empty());
}

}  // namespace
}  // namespace platform::ui
