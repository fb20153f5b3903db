// A map: the visible region (centre and span in degrees), the user's position as a pin of its
// own, pins for annotations with an optional callout (title, subtitle and a control on its
// right), and line overlays. Nothing is drawn: pins are subviews placed where their coordinate
// falls in the region, so that the Inspector finds them by title, selects them and taps their
// callout's control; the render shows the region and the overlays.
//
// The map asks its delegate (the std::function members, each may be empty) for the view of an
// annotation and the look of an overlay; without an answer a pin gets the default look and an
// overlay none. A region change is reported after it happened (animated or not: no animation is
// modelled).
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Location.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform::ui {

struct CoordinateSpan {
  double latitudeDelta = 0;
  double longitudeDelta = 0;
};

struct CoordinateRegion {
  Coordinate center;
  CoordinateSpan span;
};

// What a pin stands for.
class Annotation {
 public:
  virtual ~Annotation() = default;
  virtual Coordinate coordinate() const = 0;
  virtual std::optional<std::string> title() const { return std::nullopt; }
  virtual std::optional<std::string> subtitle() const { return std::nullopt; }
};

// The user's own pin: where the phone's last fix puts it, with a title and subtitle the owner of
// the map may set.
class UserLocationAnnotation : public Annotation {
 public:
  Coordinate coordinate() const override;
  std::optional<Location> location() const;
  std::optional<std::string> title() const override { return title_; }
  std::optional<std::string> subtitle() const override { return subtitle_; }
  void setTitle(std::optional<std::string> t) { title_ = std::move(t); }
  void setSubtitle(std::optional<std::string> s) { subtitle_ = std::move(s); }

 private:
  std::optional<std::string> title_;
  std::optional<std::string> subtitle_;
};

// A pin on the map. A tap selects it; a selected pin that can show a callout shows its title,
// subtitle and right accessory control above itself.
class AnnotationView : public Control {
 public:
  static constexpr double kSize = 32;
  explicit AnnotationView(std::shared_ptr<Annotation> annotation);
  static std::shared_ptr<AnnotationView> create(std::shared_ptr<Annotation> annotation);

  const std::shared_ptr<Annotation>& annotation() const { return annotation_; }
  const std::optional<Image>& image() const { return image_; }
  void setImage(std::optional<Image> image) { image_ = std::move(image); }
  bool canShowCallout() const { return canShowCallout_; }
  void setCanShowCallout(bool on) { canShowCallout_ = on; }
  const std::shared_ptr<Control>& rightCalloutAccessoryView() const { return accessory_; }
  void setRightCalloutAccessoryView(std::shared_ptr<Control> accessory);
  // The callout shown while selected (nothing when it cannot show one).
  std::shared_ptr<View> calloutView() const { return callout_; }

  bool tap() override;
  // The callout stands on the map above the pin while shown.
  void showCallout(bool shown);
  void placeCallout();

  std::string kind() const override { return "Pin"; }
  std::optional<std::string> displayText() const override { return annotation_->title(); }

 protected:
  void describeExtras(std::string& out) const override;

 private:
  std::shared_ptr<Annotation> annotation_;
  std::optional<Image> image_;
  bool canShowCallout_ = false;
  std::shared_ptr<Control> accessory_;
  std::shared_ptr<View> callout_;
};

// A detail-disclosure button (a callout's usual right accessory).
std::shared_ptr<Button> detailDisclosureButton();

// A line through coordinates, drawn over the map.
class Polyline {
 public:
  explicit Polyline(std::vector<Coordinate> points) : points_(std::move(points)) {}
  static std::shared_ptr<Polyline> withCoordinates(std::vector<Coordinate> points) {
    return std::make_shared<Polyline>(std::move(points));
  }
  const std::vector<Coordinate>& points() const { return points_; }

 private:
  std::vector<Coordinate> points_;
};

struct PolylineStyle {
  Color fillColor = Color::clear();
  Color strokeColor = Color::black();
  double lineWidth = 1;
};

class MapView : public View {
 public:
  // The region of a new map: the whole country, as a map starts before it knows where to look.
  static constexpr CoordinateRegion kInitialRegion{{35.0, 105.0}, {40.0, 60.0}};

  explicit MapView(Rect frame = {});
  static std::shared_ptr<MapView> create(Rect frame = {});

  CoordinateRegion region() const { return region_; }
  // A region with an invalid centre or a span that is not a positive finite number is refused
  // (the map stays where it is); spans are capped at 180 x 360 degrees.
  bool setRegion(CoordinateRegion region, bool animated);
  void setCenterCoordinate(Coordinate center, bool animated);

  bool showsUserLocation() const { return showsUserLocation_; }
  void setShowsUserLocation(bool on);
  const std::shared_ptr<UserLocationAnnotation>& userLocation() const { return userLocation_; }
  bool zoomEnabled() const { return zoomEnabled_; }
  void setZoomEnabled(bool on) { zoomEnabled_ = on; }
  bool scrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool on) { scrollEnabled_ = on; }

  // --- annotations (the user's pin is not among them) ---
  const std::vector<std::shared_ptr<Annotation>>& annotations() const { return annotations_; }
  void addAnnotation(std::shared_ptr<Annotation> annotation);
  void addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
  void removeAnnotation(const Annotation& annotation);
  void removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
  // The pin of an annotation, once on the map.
  std::shared_ptr<AnnotationView> viewForAnnotation(const Annotation& annotation) const;
  std::shared_ptr<AnnotationView> userLocationView() const { return userPin_; }
  // Selected pins show their callout; one at a time.
  void selectAnnotation(const Annotation& annotation, bool animated);
  void deselectAnnotation(const Annotation& annotation, bool animated);
  std::vector<std::shared_ptr<Annotation>> selectedAnnotations() const;

  // --- overlays ---
  const std::vector<std::shared_ptr<Polyline>>& overlays() const { return overlays_; }
  void addOverlay(std::shared_ptr<Polyline> overlay);
  void removeOverlays(const std::vector<std::shared_ptr<Polyline>>& overlays);
  // The look the delegate gave an overlay (nothing: it is not drawn).
  std::optional<PolylineStyle> styleOfOverlay(const Polyline& overlay) const;

  // --- the delegate ---
  std::function<std::shared_ptr<AnnotationView>(MapView&, const std::shared_ptr<Annotation>&)> viewForAnnotationHandler;
  std::function<std::optional<PolylineStyle>(MapView&, const Polyline&)> viewForOverlayHandler;
  std::function<void(MapView&)> regionDidChange;

  // The point of a coordinate in the map's bounds (outside them when the coordinate is not in
  // the region).
  Point pointForCoordinate(Coordinate coordinate) const;

  void layoutSubviews() override;
  std::string kind() const override { return "MapView"; }

 protected:
  // " region=lat,lon span=dlat x dlon", " user=lat,lon", " overlays=N points each".
  void describeExtras(std::string& out) const override;

 private:
  void place(AnnotationView& pin) const;
  void updateUserPin();

  CoordinateRegion region_ = kInitialRegion;
  bool showsUserLocation_ = false;
  bool zoomEnabled_ = true;
  bool scrollEnabled_ = true;
  std::shared_ptr<UserLocationAnnotation> userLocation_;
  std::shared_ptr<AnnotationView> userPin_;
  std::vector<std::shared_ptr<Annotation>> annotations_;
  std::vector<std::shared_ptr<AnnotationView>> pins_;
  std::vector<std::shared_ptr<Polyline>> overlays_;
  std::vector<std::optional<PolylineStyle>> overlayStyles_;
};

}  // namespace platform::ui
