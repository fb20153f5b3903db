// The outlet map's map component: a view owning a platform map and a position manager. It
// follows the user's position (and, with a compass, the heading), turns the position into the
// user's city (the user default "GPS_CITY": the first two characters of the province, else the
// city), shows outlets as pins with a callout button, moves the region by three rules, and draws
// the route line. It reports to its one delegate, the screen that owns it (known weakly).
//
// Region rules:
//   setCurrentLocation  centre (lat - 0.0022, lon + 0.0072), the current span with each delta
//                       above 5 degrees replaced by 0.04 (no location: (0, 0))
//   setGpsLocation      the same centre, span 0.04 x 0.04
//   setCityLocation     the location itself, span 0.35 x 0.35
//
// The pins the view keeps: after each fix and after the location alert the view shows its
// stored outlet list again. setOutletsMessages stores what it shows, so a later fix keeps the
// pins of the page on screen instead of clearing them.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Location.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/MapView.h"
#include "platform/ui/View.h"
#include "records/Outlets.h"

namespace nvx {

class NVXMapView;
class NVXViewController;

class NVXMapViewDelegate {
 public:
  virtual ~NVXMapViewDelegate() = default;
  // A pin's callout button was tapped.
  virtual void mapViewOpenOutlets(NVXMapView& mapView, const std::shared_ptr<Outlets>& outlets) = 0;
  // After each fix, heading reading once a fix has come, or location alert: the last position
  // (if any), the compass angle (minus the heading in radians) and whether the last position
  // attempt succeeded.
  virtual void mapViewOrigin(NVXMapView& mapView, const std::optional<platform::Location>& origin,
                             float compassAngle, bool success) = 0;
};

class NVXMapView : public platform::ui::View,
                   public platform::LocationManagerDelegate,
                   public platform::ui::AlertViewDelegate {
 public:
  static constexpr const char* kGpsCityKey = "GPS_CITY";
  static constexpr const char* kPinImage = "icon_wz_r.png";
  static constexpr int kLocationAlertTag = 100;
  static constexpr double kDistanceFilter = 1000;
  static constexpr const char* kFailTitle = "定位失败";
  static constexpr const char* kDeniedMessage = "请在“设置 - 隐私 - 定位服务”中开启选项";
  static constexpr const char* kDeniedMessageOld = "请在“设置 - 定位服务”中开启选项";
  static constexpr const char* kUnknownMessage = "无法定位到你的位置!";
  static constexpr const char* kCurrentPlace = "当前位置";

  // Builds the map over the bounds and starts position (and, with compass, heading) updates.
  static std::shared_ptr<NVXMapView> initWithFrame(platform::ui::Rect frame, bool withCompass, bool showCallout);
  explicit NVXMapView(platform::ui::Rect frame);
  ~NVXMapView() override;

  // Switches the user's pin on and answers the last position (may be none).
  std::optional<platform::Location> currentLocation();
  std::optional<platform::Location> getCurrentLocation() const;
  float getCompassAngle() const { return compassAngle_; }

  void setCurrentLocation(const std::optional<platform::Location>& location);
  void setGpsLocation(const std::optional<platform::Location>& location);
  void setCityLocation(const platform::Location& location);
  // Only this outlet's pin, centred on it, keeping the zoom.
  void setSingleOutletsMessage(const std::shared_ptr<Outlets>& outlets);
  // One pin per outlet, in order, in place of every pin; the list is kept for later fixes.
  void setOutletsMessages(const std::vector<std::shared_ptr<Outlets>>& outlets);
  // (latitude span, longitude span) of the map.
  std::pair<double, double> mapViewSpan() const;
  platform::ui::CoordinateRegion mapViewRegion() const;
  void startUpdatingHeading();

  const std::vector<std::shared_ptr<Outlets>>& outletsMessage() const { return outletsMessage_; }
  void setOutletsMessage(std::vector<std::shared_ptr<Outlets>> list) { outletsMessage_ = std::move(list); }
  void setMapDelegate(std::weak_ptr<NVXMapViewDelegate> d) { mapDelegate_ = std::move(d); }
  std::shared_ptr<NVXMapViewDelegate> mapDelegate() const { return mapDelegate_.lock(); }

  // --- the route ---
  // Asks the directions service for the route from the user's pin to the destination, on a
  // worker behind the screen's blocking spinner, then draws it (an empty line when it failed).
  void showRouteFromOriginTo(platform::Coordinate destination, NVXViewController& screen);
  void showRouteFrom(platform::Coordinate origin, platform::Coordinate destination, NVXViewController& screen);
  const std::vector<platform::Coordinate>& routes() const { return routes_; }
  void setRoutes(std::vector<platform::Coordinate> routes) { routes_ = std::move(routes); }
  // Replaces every overlay with one line through routes().
  void updateRouteView();

  const std::shared_ptr<platform::ui::MapView>& mapView() const { return mapView_; }
  const std::shared_ptr<platform::LocationManager>& locationMananger() const { return locationMananger_; }
  bool success() const { return success_; }
  const std::string& calloutTitle() const { return title_; }

  // --- position events ---
  void didUpdateToLocation(platform::LocationManager& manager, const platform::Location& newLocation,
                           const std::optional<platform::Location>& oldLocation) override;
  void didFailWithError(platform::LocationManager& manager, int code) override;
  void didUpdateHeading(platform::LocationManager& manager, const platform::Heading& heading) override;
  bool shouldDisplayHeadingCalibration(platform::LocationManager&) override { return true; }
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  // The failure alert's message for an error code on a system version ("" for none).
  static std::string failureMessage(int code, const std::string& systemVersion);
  // The first two characters of the place's "State", else "City" (nothing when both are empty).
  static std::optional<std::string> gpsCityOf(const platform::Placemark& place);

  std::string kind() const override { return "NVXMapView"; }

 private:
  void build(bool withCompass, bool showCallout);
  void reverseGeocode(const platform::Location& location);
  void report(bool success);
  void open(const std::shared_ptr<Outlets>& outlets);
  std::shared_ptr<platform::ui::AnnotationView> pinFor(const std::shared_ptr<platform::ui::Annotation>& annotation);

  std::shared_ptr<platform::LocationManager> locationMananger_;
  std::shared_ptr<platform::ui::MapView> mapView_;
  std::vector<platform::Coordinate> routes_;
  std::vector<std::shared_ptr<Outlets>> outletsMessage_;
  float compassAngle_ = 0;
  std::weak_ptr<NVXMapViewDelegate> mapDelegate_;
  bool showCallOut_ = false;
  bool success_ = false;
  std::string title_;
  std::string subTitle_;
};

}  // namespace nvx
