/*
 * Places annotation pins, their callouts and the user's pin over a region of latitude and
 * longitude, and keeps the polylines laid on it. A region change asks for layout, and
 * layoutSubviews() places the pins anew through pointForCoordinate(). Taps and selectAnnotation()
 * meet in showCallout(), which keeps a pin's selected state and its callout in step. Callouts are
 * subviews of the map beside their pins, so moving or removing a pin has to handle its callout
 * too. Annotations and pins share indexes, as do overlays and their styles; both lists of a pair
 * must change together.
 */
#include "platform/ui/MapView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.h"

namespace platform::ui {

namespace {

constexpr double kCalloutWidth = 200;
constexpr double kCalloutHeight = 44;
constexpr double kAccessorySize = 29;

// Up to four decimals without trailing zeros: 39.9000 becomes "39.9" and 120.0000 becomes "120".
// The zeros stop at the point, so those of a whole number stay.
std::string degrees(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s(buf);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

bool positiveFinite(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

// --- UserLocationAnnotation ---

std::optional<Location> UserLocationAnnotation::location() const { return LocationManager::lastFix(); }

// Without a fix this is a default Coordinate; updateUserPin() asks location() first, so the pin is
// never placed by it.
Coordinate UserLocationAnnotation::coordinate() const {
  auto fix = location();
  return fix ? fix->coordinate : Coordinate{};
}

// --- AnnotationView ---

AnnotationView::AnnotationView(std::shared_ptr<Annotation> annotation)
    : Control(Rect{0, 0, kSize, kSize}), annotation_(std::move(annotation)) {}

std::shared_ptr<AnnotationView> AnnotationView::create(std::shared_ptr<Annotation> annotation) {
  return std::make_shared<AnnotationView>(std::move(annotation));
}

// The accessory is in the view tree only while the callout is open; until then it is just kept,
// and showCallout() calls this again to attach it. In the callout it sits at x = 200 - 29 - 8 =
// 163, centred vertically.
void AnnotationView::setRightCalloutAccessoryView(std::shared_ptr<Control> accessory) {
  if (accessory_ && callout_) accessory_->removeFromSuperview();
  accessory_ = std::move(accessory);
  if (callout_ && accessory_) {
    accessory_->setFrame(Rect{kCalloutWidth - kAccessorySize - 8, (kCalloutHeight - kAccessorySize) / 2,
                              kAccessorySize, kAccessorySize});
    callout_->addSubview(accessory_);
  }
}

bool AnnotationView::tap() {
  if (!acceptsTouches()) return false;
  // Handlers run by the selection or the tap may drop the map's hold on this pin; keep holds it
  // until the call returns.
  auto keep = shared_from_this();
  // Selecting comes before the control's own tap, so tap handlers find the pin already selected.
  if (auto map = std::dynamic_pointer_cast<MapView>(superview())) map->selectAnnotation(*annotation_, true);
  return Control::tap();
}

void AnnotationView::showCallout(bool shown) {
  // Set before the callout is considered: a pin that cannot show one is still selected.
  setSelected(shown);
  if (!shown || !canShowCallout_) {
    if (callout_) callout_->removeFromSuperview();
    callout_.reset();
    return;
  }
  // An open callout stays as built; its title and subtitle are read again only after it has been
  // closed.
  if (callout_) return;
  callout_ = View::create(Rect{0, 0, kCalloutWidth, kCalloutHeight});
  callout_->setBackgroundColor(Color::white());
  auto title = Label::create(Rect{8, 4, kCalloutWidth - kAccessorySize - 24, 20}, annotation_->title().value_or(""));
  title->setFont(Font::boldSystem(15));
  callout_->addSubview(title);
  if (auto sub = annotation_->subtitle()) {
    auto subtitle = Label::create(Rect{8, 24, kCalloutWidth - kAccessorySize - 24, 16}, *sub);
    subtitle->setFont(Font::system(12));
    callout_->addSubview(subtitle);
  }
  setRightCalloutAccessoryView(accessory_);
  // Beside the pin on the map, not inside it: a touch reaches only what lies in its view's bounds.
  if (auto map = superview()) {
    map->addSubview(callout_);
    placeCallout();
  }
}

void AnnotationView::placeCallout() {
  if (!callout_) return;
  const Rect f = frame();
  // Centred over the pin with a gap of 4 points: a pin at y 100 has its callout at 100 - 44 - 4 =
  // 52.
  callout_->setFrame(Rect{f.x + (kSize - kCalloutWidth) / 2, f.y - kCalloutHeight - 4, kCalloutWidth, kCalloutHeight});
}

void AnnotationView::describeExtras(std::string& out) const {
  if (image_) out += " image=" + image_->name;
  Control::describeExtras(out);
}

std::shared_ptr<Button> detailDisclosureButton() {
  auto button = Button::create(Rect{0, 0, kAccessorySize, kAccessorySize});
  button->setTitle(std::string(">"));
  return button;
}

// --- MapView ---

MapView::MapView(Rect frame) : View(frame), userLocation_(std::make_shared<UserLocationAnnotation>()) {}

std::shared_ptr<MapView> MapView::create(Rect frame) { return std::make_shared<MapView>(frame); }

bool MapView::setRegion(CoordinateRegion region, bool /*animated*/) {
  // pointForCoordinate() divides by both spans, so zero, negative or non-finite ones are refused.
  // A refused region leaves the old one in place and calls no handler.
  if (!region.center.isValid() || !positiveFinite(region.span.latitudeDelta) ||
      !positiveFinite(region.span.longitudeDelta)) {
    return false;
  }
  region.span.latitudeDelta = std::min(region.span.latitudeDelta, 180.0);
  region.span.longitudeDelta = std::min(region.span.longitudeDelta, 360.0);
  region_ = region;
  setNeedsLayout();
  if (regionDidChange) regionDidChange(*this);
  return true;
}

void MapView::setCenterCoordinate(Coordinate center, bool animated) {
  // The result is dropped: an invalid centre leaves the map where it was.
  setRegion(CoordinateRegion{center, region_.span}, animated);
}

void MapView::setShowsUserLocation(bool on) {
  showsUserLocation_ = on;
  updateUserPin();
}

void MapView::updateUserPin() {
  const bool show = showsUserLocation_ && userLocation_->location().has_value();
  if (!show) {
    // The callout is closed first because it is a subview of the map: removing the pin alone would
    // leave it behind.
    if (userPin_) userPin_->showCallout(false);
    if (userPin_) userPin_->removeFromSuperview();
    userPin_.reset();
    return;
  }
  if (!userPin_) {
    userPin_ = AnnotationView::create(userLocation_);
    userPin_->setCanShowCallout(true);
    addSubview(userPin_);
  }
  place(*userPin_);
}

void MapView::addAnnotation(std::shared_ptr<Annotation> annotation) {
  if (!annotation) return;
  std::shared_ptr<AnnotationView> pin;
  // The handler may supply its own pin; without a handler, or when it returns nothing, a plain one
  // is made. It runs before either list grows, so it does not find the new annotation in the map.
  if (viewForAnnotationHandler) pin = viewForAnnotationHandler(*this, annotation);
  if (!pin) pin = AnnotationView::create(annotation);
  annotations_.push_back(std::move(annotation));
  pins_.push_back(pin);
  addSubview(pin);
  place(*pin);
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
  for (const auto& a : annotations) addAnnotation(a);
}

// Matches by address, not by coordinate or title, and removes the first match only; an annotation
// added twice keeps its second pin.
void MapView::removeAnnotation(const Annotation& annotation) {
  for (size_t i = 0; i < annotations_.size(); ++i) {
    if (annotations_[i].get() != &annotation) continue;
    pins_[i]->showCallout(false);
    pins_[i]->removeFromSuperview();
    annotations_.erase(annotations_.begin() + static_cast<std::ptrdiff_t>(i));
    pins_.erase(pins_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
  // A copy: the caller may pass annotations() itself.
  const auto gone = annotations;
  for (const auto& a : gone) {
    if (a) removeAnnotation(*a);
  }
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const Annotation& annotation) const {
  // Empty while the user's pin is not shown, which makes selecting or deselecting the user's
  // location do nothing.
  if (&annotation == userLocation_.get()) return userPin_;
  for (size_t i = 0; i < annotations_.size(); ++i) {
    if (annotations_[i].get() == &annotation) return pins_[i];
  }
  return nullptr;
}

void MapView::selectAnnotation(const Annotation& annotation, bool /*animated*/) {
  auto chosen = viewForAnnotation(annotation);
  if (!chosen) return;
  for (const auto& pin : pins_) {
    // At most one callout stays open. The chosen pin is passed over, so selecting it again does
    // not rebuild its callout.
    if (pin != chosen && pin->isSelected()) pin->showCallout(false);
  }
  if (userPin_ && userPin_ != chosen && userPin_->isSelected()) userPin_->showCallout(false);
  bringSubviewToFront(*chosen);
  chosen->showCallout(true);
}

void MapView::deselectAnnotation(const Annotation& annotation, bool /*animated*/) {
  if (auto pin = viewForAnnotation(annotation)) pin->showCallout(false);
}

std::vector<std::shared_ptr<Annotation>> MapView::selectedAnnotations() const {
  std::vector<std::shared_ptr<Annotation>> out;
  for (size_t i = 0; i < pins_.size(); ++i) {
    if (pins_[i]->isSelected()) out.push_back(annotations_[i]);
  }
  // The user's location comes last, after the others in the order they were added.
  if (userPin_ && userPin_->isSelected()) out.push_back(userLocation_);
  return out;
}

void MapView::addOverlay(std::shared_ptr<Polyline> overlay) {
  if (!overlay) return;
  // The style is asked for once, here; a handler set later does not restyle overlays already
  // added.
  overlayStyles_.push_back(viewForOverlayHandler ? viewForOverlayHandler(*this, *overlay) : std::nullopt);
  overlays_.push_back(std::move(overlay));
}

void MapView::removeOverlays(const std::vector<std::shared_ptr<Polyline>>& overlays) {
  // Copied because the caller may pass the map's own list, which the loop shortens.
  const auto gone = overlays;
  for (const auto& o : gone) {
    for (size_t i = 0; i < overlays_.size(); ++i) {
      if (overlays_[i] != o) continue;
      overlays_.erase(overlays_.begin() + static_cast<std::ptrdiff_t>(i));
      overlayStyles_.erase(overlayStyles_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
}

std::optional<PolylineStyle> MapView::styleOfOverlay(const Polyline& overlay) const {
  for (size_t i = 0; i < overlays_.size(); ++i) {
    if (overlays_[i].get() == &overlay) return overlayStyles_[i];
  }
  return std::nullopt;
}

// Linear in both directions, with north at the top. Around latitude 30, longitude 120 with a span
// of 10 by 20, on a map 200 wide and 100 high, longitude 115 falls at (115 - 110) / 20 * 200 = 50.
// Places outside the region get points outside the bounds.
Point MapView::pointForCoordinate(Coordinate c) const {
  const Rect b = bounds();
  const double west = region_.center.longitude - region_.span.longitudeDelta / 2;
  const double north = region_.center.latitude + region_.span.latitudeDelta / 2;
  return Point{(c.longitude - west) / region_.span.longitudeDelta * b.width,
               (north - c.latitude) / region_.span.latitudeDelta * b.height};
}

void MapView::place(AnnotationView& pin) const {
  Point p = pointForCoordinate(pin.annotation()->coordinate());
  // A coordinate that gives no finite point parks its pin beyond the top left corner, which keeps
  // NaN out of the frame.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) p = Point{-AnnotationView::kSize, -AnnotationView::kSize};
  // Whole points: the render stays readable and stable.
  pin.setFrame(Rect{std::round(p.x - AnnotationView::kSize / 2), std::round(p.y - AnnotationView::kSize),
                    AnnotationView::kSize, AnnotationView::kSize});
  pin.placeCallout();
}

void MapView::layoutSubviews() {
  for (const auto& pin : pins_) place(*pin);
  // The user's pin is checked again at each layout, so it appears, moves or goes with the latest
  // fix.
  updateUserPin();
}

void MapView::describeExtras(std::string& out) const {
  out += " region=" + degrees(region_.center.latitude) + "," + degrees(region_.center.longitude) +
         " span=" + degrees(region_.span.latitudeDelta) + "x" + degrees(region_.span.longitudeDelta);
  if (showsUserLocation_) {
    if (auto fix = userLocation_->location()) {
      out += " user=" + degrees(fix->coordinate.latitude) + "," + degrees(fix->coordinate.longitude);
    }
  }
  for (const auto& o : overlays_) out += " line=" + std::to_string(o->points().size()) + "points";
}

}  // namespace platform::ui
