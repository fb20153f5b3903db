/*
 * Joins a platform map with a location manager and passes the outcome to a delegate. A fix moves
 * the region, starts the lookup of the city, redraws the stored pins and is then reported, while a
 * failure is reported once its alert is closed. success_ remembers the last outcome and decides
 * whether heading readings are passed on. Routes take a separate path: a worker fetches the
 * points, and the overlay is replaced when it is done. Instances must come from initWithFrame,
 * because the methods rely on the map and manager that build creates.
 */
#include "records/NVXMapView.h"

#include <cmath>
#include <numbers>
#include <cstdlib>

#include "app/ui/NVXViewController.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/foundation/UserDefaults.h"
#include "records/MapRoute.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Coordinate;
using platform::Location;
namespace ui = platform::ui;

namespace {

constexpr double kLatShift = -0.0022;
constexpr double kLonShift = 0.0072;
// Spans are in degrees. A degree of latitude is about 111 km, so 0.04 shows roughly 4.4 km from
// north to south and 0.35 roughly 39 km.
constexpr double kStreetSpan = 0.04;
constexpr double kCitySpan = 0.35;

// The offsets apply to a missing location too: (39.9, 116.4) becomes (39.8978, 116.4072), and no
// location becomes (-0.0022, 0.0072).
Coordinate shifted(const std::optional<Location>& location) {
  Coordinate c = location ? location->coordinate : Coordinate{};
  return {c.latitude + kLatShift, c.longitude + kLonShift};
}

}  // namespace

NVXMapView::NVXMapView(ui::Rect frame) : View(frame) {}

// The manager is shared through locationMananger() and may outlive the view, so its updates are
// stopped explicitly. It is null when the view was constructed without build.
NVXMapView::~NVXMapView() {
  if (locationMananger_) {
    locationMananger_->stopUpdatingLocation();
    locationMananger_->stopUpdatingHeading();
  }
}

// Construction takes two steps because build hands out weak pointers to the view, and these need
// an owning shared_ptr, which does not exist yet inside the constructor.
std::shared_ptr<NVXMapView> NVXMapView::initWithFrame(ui::Rect frame, bool withCompass, bool showCallout) {
  auto view = std::make_shared<NVXMapView>(frame);
  view->build(withCompass, showCallout);
  return view;
}

void NVXMapView::build(bool withCompass, bool showCallout) {
  showCallOut_ = showCallout;
  auto self = platform::sharedSelf(this);
  std::weak_ptr<NVXMapView> weak = self;
  mapView_ = ui::MapView::create(ui::Rect{0, 0, frame().width, frame().height});
  mapView_->setShowsUserLocation(true);
  mapView_->userLocation()->setTitle(std::string(kCurrentPlace));
  mapView_->setZoomEnabled(true);
  mapView_->setScrollEnabled(true);
  // The view owns the map and the map keeps this handler, so a strong capture would form a cycle
  // and the destructor would never run.
  mapView_->viewForAnnotationHandler = [weak](ui::MapView&, const std::shared_ptr<ui::Annotation>& annotation) {
    auto s = weak.lock();
    return s ? s->pinFor(annotation) : nullptr;
  };
  mapView_->viewForOverlayHandler = [](ui::MapView&, const ui::Polyline&) -> std::optional<ui::PolylineStyle> {
    return ui::PolylineStyle{ui::Color{1, 0, 0, 1}, ui::Color{0.5, 0, 0.5, 1}, 6};
  };
  addSubview(mapView_);

  locationMananger_ = platform::LocationManager::create();
  // The delegate is in place before updates start, so the first event has a receiver.
  locationMananger_->setDelegate(std::weak_ptr<platform::LocationManagerDelegate>(self));
  locationMananger_->setDesiredAccuracy(platform::LocationManager::kAccuracyBest);
  locationMananger_->setDistanceFilter(kDistanceFilter);
  locationMananger_->startUpdatingLocation();
  if (withCompass && platform::LocationManager::headingAvailable()) {
    locationMananger_->setHeadingFilter(platform::LocationManager::kHeadingFilterNone);
    locationMananger_->startUpdatingHeading();
  }
  // Uses the position known so far, so the map need not wait for the first fix. If there is none,
  // it stays centred near (0, 0) until one arrives.
  setCurrentLocation(locationMananger_->location());
}

// Gives outlet marks their image, callout setting and detail button. An annotation of another type
// gets no view from here.
std::shared_ptr<ui::AnnotationView> NVXMapView::pinFor(const std::shared_ptr<ui::Annotation>& annotation) {
  auto mark = std::dynamic_pointer_cast<OutletsMark>(annotation);
  if (!mark) return nullptr;
  auto pin = ui::AnnotationView::create(annotation);
  pin->setImage(ui::Image::named(kPinImage));
  pin->setCanShowCallout(showCallOut_);
  auto button = ui::detailDisclosureButton();
  auto weak = platform::weakSelf(this);
  button->addTarget(this, ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    auto self = weak.lock();
    if (!self) return;
    // The outlet is looked up at the moment of the tap, from the first selected annotation.
    // Nothing opens if the selection is gone by then or is not an outlet.
    auto selected = self->mapView_->selectedAnnotations();
    if (selected.empty()) return;
    if (auto m = std::dynamic_pointer_cast<OutletsMark>(selected.front())) self->open(m->outlets());
  });
  pin->setRightCalloutAccessoryView(button);
  return pin;
}

void NVXMapView::open(const std::shared_ptr<Outlets>& outlets) {
  if (auto d = mapDelegate_.lock()) d->mapViewOpenOutlets(*this, outlets);
}

std::optional<Location> NVXMapView::currentLocation() {
  mapView_->setShowsUserLocation(true);
  return locationMananger_->location();
}

std::optional<Location> NVXMapView::getCurrentLocation() const { return locationMananger_->location(); }

// Each delta is judged alone, so a zoom the user chose survives a fix: a span of 60 x 0.2 becomes
// 0.04 x 0.2, while 3 x 3 stays as it is.
void NVXMapView::setCurrentLocation(const std::optional<Location>& location) {
  auto span = mapView_->region().span;
  if (span.latitudeDelta > 5) span.latitudeDelta = kStreetSpan;
  if (span.longitudeDelta > 5) span.longitudeDelta = kStreetSpan;
  mapView_->setRegion(ui::CoordinateRegion{shifted(location), span}, true);
}

void NVXMapView::setGpsLocation(const std::optional<Location>& location) {
  mapView_->setRegion(ui::CoordinateRegion{shifted(location), {kStreetSpan, kStreetSpan}}, true);
}

void NVXMapView::setCityLocation(const Location& location) {
  mapView_->setRegion(ui::CoordinateRegion{location.coordinate, {kCitySpan, kCitySpan}}, true);
}

// The outlet is not stored in outletsMessage_, so the next fix removes its pin unless the delegate
// shows it again. A null outlet leaves the present pins alone.
void NVXMapView::setSingleOutletsMessage(const std::shared_ptr<Outlets>& outlets) {
  if (!outlets) return;
  if (!mapView_->annotations().empty()) mapView_->removeAnnotations(mapView_->annotations());
  mapView_->addAnnotation(OutletsMark::initWithOutlets(outlets));
  mapView_->setCenterCoordinate(outlets->coordinate(), true);
}

// The position events pass outletsMessage_ itself. Assigning the vector to itself leaves it
// unchanged, so the same list is simply drawn again. Null entries stay in the list but get no pin.
void NVXMapView::setOutletsMessages(const std::vector<std::shared_ptr<Outlets>>& outlets) {
  mapView_->setShowsUserLocation(true);
  // Kept, so that the next fix shows this page again rather than an empty map.
  outletsMessage_ = outlets;
  mapView_->removeAnnotations(mapView_->annotations());
  for (const auto& o : outlets) {
    if (o) mapView_->addAnnotation(OutletsMark::initWithOutlets(o));
  }
}

// Answers zeros before build has created the map.
std::pair<double, double> NVXMapView::mapViewSpan() const {
  if (!mapView_) return {0, 0};
  auto span = mapView_->region().span;
  return {span.latitudeDelta, span.longitudeDelta};
}

ui::CoordinateRegion NVXMapView::mapViewRegion() const { return mapView_->region(); }

void NVXMapView::startUpdatingHeading() { locationMananger_->startUpdatingHeading(); }

// --- position events ---

void NVXMapView::didUpdateToLocation(platform::LocationManager& manager, const Location& newLocation,
                                     const std::optional<Location>&) {
  success_ = true;
  mapView_->setShowsUserLocation(true);
  setCurrentLocation(manager.location());
  reverseGeocode(newLocation);
  // A fresh fix ends the updates; a cached one (older than 4 whole seconds) does not.
  const auto age = std::chrono::duration_cast<std::chrono::seconds>(platform::clock().wallNow() - newLocation.timestamp);
  // The cast drops the fraction, so an age of 4.9 s counts as 4 and ends the updates, while 5 s
  // lets them go on. The absolute value applies the same limit to a timestamp ahead of the clock.
  if (std::llabs(static_cast<long long>(age.count())) <= 4) manager.stopUpdatingLocation();
  // The stored pins are redrawn before the report, so that pins the delegate sets in response are
  // not wiped straight away.
  setOutletsMessages(outletsMessage_);
  report(success_);
}

// Turns a position into the stored city and the texts of the user's pin. The answer comes through
// a callback that may run after the fix was reported, so a delegate reading the city during that
// report can still get the earlier one.
void NVXMapView::reverseGeocode(const Location& location) {
  auto weak = platform::weakSelf(this);
  platform::Geocoder::reverseGeocodeLocation(location, [weak](std::vector<platform::Placemark> places,
                                                              std::optional<int> error) {
    auto self = weak.lock();
    if (!self) return;
    auto& pin = *self->mapView_->userLocation();
    // On an error only the pin's title falls back to the general text. The stored city, title_ and
    // subTitle_ keep their values.
    if (error) {
      pin.setTitle(std::string(kCurrentPlace));
      return;
    }
    auto& defaults = platform::UserDefaults::standard();
    // Each place overwrites the one before, so with several the last decides the pin's texts.
    for (const auto& place : places) {
      // A place without a name keeps the city known before.
      if (auto city = gpsCityOf(place)) defaults.set(kGpsCityKey, *city);
      auto value = [&](const char* key) {
        auto it = place.addressDictionary.find(key);
        return it == place.addressDictionary.end() ? std::string() : it->second;
      };
      // The city is read back from the defaults, so a place without one is titled with the city
      // known before. City "北京" and district "海淀区" give "北京 海淀区".
      self->title_ = defaults.string(kGpsCityKey).value_or("") + " " + value("SubLocality");
      self->subTitle_ = value("Street");
      pin.setTitle(self->title_);
      pin.setSubtitle(self->subTitle_);
    }
  });
}

// The presence of the "State" key decides, not its content: "City" is consulted only when that key
// is missing. "北京市" gives "北京".
std::optional<std::string> NVXMapView::gpsCityOf(const platform::Placemark& place) {
  auto it = place.addressDictionary.find("State");
  if (it == place.addressDictionary.end()) it = place.addressDictionary.find("City");
  if (it == place.addressDictionary.end() || it->second.empty()) return std::nullopt;
  return platform::u16substr(it->second, 0, 2);
}

std::string NVXMapView::failureMessage(int code, const std::string& systemVersion) {
  if (code == platform::kLocationErrorDenied) {
    // atoi reads the leading number, so "6.1.3" gives 6 and "10.0" gives 10, which a comparison of
    // strings would place before "6". Text without a leading number gives 0 and the older wording.
    return std::atoi(systemVersion.c_str()) >= 6 ? kDeniedMessage : kDeniedMessageOld;
  }
  if (code == platform::kLocationErrorLocationUnknown) return kUnknownMessage;
  return {};
}

// Nothing is reported yet: the delegate hears of the failure when the user closes the alert. Codes
// without a message of their own still raise the alert, with the title and an empty text.
void NVXMapView::didFailWithError(platform::LocationManager&, int code) {
  success_ = false;
  auto alert = ui::AlertView::create(kFailTitle, failureMessage(code, platform::Device::info().systemVersion),
                                     platform::Strings::localized("Ok"));
  alert->setTag(kLocationAlertTag);
  alert->setDelegate(std::weak_ptr<ui::AlertViewDelegate>(platform::sharedSelf(this)));
  alert->show();
}

void NVXMapView::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
  // Button 0 is the alert's only button, and the tag keeps out alerts not raised by
  // didFailWithError.
  if (alert.tag() != kLocationAlertTag || index != 0) return;
  setOutletsMessages(outletsMessage_);
  report(false);
}

void NVXMapView::didUpdateHeading(platform::LocationManager& manager, const platform::Heading& heading) {
  // Stored before the check below, so the report of the first fix already carries the latest
  // angle. A heading of 90 degrees gives about -1.571.
  compassAngle_ = static_cast<float>(heading.magneticHeading * -std::numbers::pi / 180);
  // A reading before the first fix says nothing of where the phone is: reported, it would count
  // as a position not found. The fix (or the failure) reports it.
  if (!success_) return;
  // Heading updates end once a delegate has been told. Without a delegate they continue, and a
  // further reading after the stop needs startUpdatingHeading again.
  if (mapDelegate_.lock()) {
    report(success_);
    manager.stopUpdatingHeading();
  }
}

void NVXMapView::report(bool success) {
  // The delegate may release its last reference to this view during the call. The local pointer
  // keeps the view alive until the call returns.
  auto keep = shared_from_this();
  if (auto d = mapDelegate_.lock()) d->mapViewOrigin(*this, locationMananger_->location(), compassAngle_, success);
}

// --- the route ---

void NVXMapView::showRouteFromOriginTo(Coordinate destination, NVXViewController& screen) {
  // The origin is the coordinate of the user's pin on the map, not the manager's last position.
  showRouteFrom(mapView_->userLocation()->coordinate(), destination, screen);
}

void NVXMapView::showRouteFrom(Coordinate origin, Coordinate destination, NVXViewController& screen) {
  // The worker writes the result and the completion reads it. Sharing ownership keeps it valid for
  // both after this method has returned, and the worker never touches the view.
  auto result = std::make_shared<std::optional<std::vector<Coordinate>>>();
  auto weak = platform::weakSelf(this);
  // The directions service may take its 10 s: the request waits on a worker, the user behind the
  // blocking spinner, and the line is drawn when it is back.
  screen.showSpinnerInView(
      shared_from_this(), [origin, destination, result] { *result = MapRoute::calculateRoutesFrom(origin, destination); },
      [weak, result] {
        auto self = weak.lock();
        if (!self) return;
        // A failed request and a route without points both become an empty list, so the line of an
        // earlier route disappears.
        self->routes_ = result->value_or(std::vector<Coordinate>{});
        self->updateRouteView();
      });
}

// Old overlays go first, because adding a line does not replace one already there. Callers set
// routes_ beforehand, since the line is built from what it holds now.
void NVXMapView::updateRouteView() {
  if (!mapView_->overlays().empty()) mapView_->removeOverlays(mapView_->overlays());
  mapView_->addOverlay(ui::Polyline::withCoordinates(routes_));
}

}  // namespace nvx
