// The phone's position service: position fixes with their time and accuracy, the compass heading,
// errors (0: no position can be found, 1: the user denied access) and reverse geocoding of a
// position into a place's address texts ("State", "City", "SubLocality", "Street", ...).
//
// There is no receiver here: the position, the heading and the places are simulated
// (LocationSimulator below, driven by tests and the simulator). A fix reaches every manager that
// is updating, on the main run loop, as it reaches the phone's managers; a manager that starts
// updating first hears the last fix the phone has (possibly an old, cached one), or error 1 when
// access is denied. Main thread only.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"

namespace platform {

struct Coordinate {
  double latitude = 0;
  double longitude = 0;
  // Finite, latitude within ±90 and longitude within ±180 degrees.
  bool isValid() const;
  bool operator==(const Coordinate&) const = default;
};

struct Location {
  Location() = default;
  explicit Location(Coordinate c, double accuracy = 5, WallTime time = {})
      : coordinate(c), horizontalAccuracy(accuracy), timestamp(time) {}

  Coordinate coordinate;
  double horizontalAccuracy = 5;   // metres
  WallTime timestamp;
  // The great-circle distance in metres to another location (mean earth radius); 0 when either
  // coordinate is not valid.
  double distanceFrom(const Location& other) const;
};

struct Heading {
  double magneticHeading = 0;   // degrees clockwise from magnetic north, 0 to 360
  WallTime timestamp;
};

// Error codes of the position service.
enum LocationErrorCode : int {
  kLocationErrorLocationUnknown = 0,
  kLocationErrorDenied = 1,
  kLocationErrorGeocodeFoundNoResult = 8,
};

class LocationManager;

// Every event is optional: a receiver overrides the ones it answers.
class LocationManagerDelegate {
 public:
  virtual ~LocationManagerDelegate() = default;
  virtual void didUpdateToLocation(LocationManager& /*manager*/, const Location& /*newLocation*/,
                                   const std::optional<Location>& /*oldLocation*/) {}
  virtual void didFailWithError(LocationManager& /*manager*/, int /*code*/) {}
  virtual void didUpdateHeading(LocationManager& /*manager*/, const Heading& /*heading*/) {}
  // Whether the compass calibration panel may be shown.
  virtual bool shouldDisplayHeadingCalibration(LocationManager& /*manager*/) { return false; }
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
 public:
  // Best accuracy; no distance filter.
  static constexpr double kAccuracyBest = -1;
  static constexpr double kDistanceFilterNone = -1;
  static constexpr double kHeadingFilterNone = -1;

  static std::shared_ptr<LocationManager> create();
  ~LocationManager();
  LocationManager(const LocationManager&) = delete;
  LocationManager& operator=(const LocationManager&) = delete;

  void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }
  double desiredAccuracy() const { return desiredAccuracy_; }
  void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
  // Fixes closer than this to the last one delivered to this manager are not delivered.
  double distanceFilter() const { return distanceFilter_; }
  void setDistanceFilter(double metres) { distanceFilter_ = metres; }
  double headingFilter() const { return headingFilter_; }
  void setHeadingFilter(double degrees) { headingFilter_ = degrees; }

  void startUpdatingLocation();
  void stopUpdatingLocation();
  bool isUpdatingLocation() const { return updatingLocation_; }
  void startUpdatingHeading();
  void stopUpdatingHeading();
  bool isUpdatingHeading() const { return updatingHeading_; }
  static bool headingAvailable();

  // The phone's last fix (from any manager), if it has one.
  std::optional<Location> location() const { return lastFix(); }
  static std::optional<Location> lastFix();

 private:
  friend class LocationSimulator;
  LocationManager() = default;
  void deliverFix(const Location& fix, bool cached);
  void deliverError(int code);
  void deliverHeading(const Heading& heading);

  std::weak_ptr<LocationManagerDelegate> delegate_;
  double desiredAccuracy_ = kAccuracyBest;
  double distanceFilter_ = kDistanceFilterNone;
  double headingFilter_ = 1;
  bool updatingLocation_ = false;
  bool updatingHeading_ = false;
  std::optional<Location> lastDelivered_;
  bool lastWasCached_ = false;
};

// One place found for a position: its address texts by key.
struct Placemark {
  std::map<std::string, std::string> addressDictionary;
};

class Geocoder {
 public:
  // places (empty on an error) and the error code, if any; on the main run loop, later.
  using Completion = std::function<void(std::vector<Placemark> places, std::optional<int> error)>;
  static void reverseGeocodeLocation(const Location& location, Completion completion);
};

// The simulated world (tests, simulator).
class LocationSimulator {
 public:
  // A region the geocoder knows: positions within radiusMetres of centre give the place.
  struct Region {
    Coordinate centre;
    double radiusMetres = 50000;
    Placemark place;
  };

  // A fix taken ageSeconds ago becomes the phone's last fix and reaches every updating manager.
  // A coordinate that is not valid is ignored (no receiver reports one).
  static void fix(Coordinate coordinate, double ageSeconds = 0, double accuracy = 5);
  // Error code to every manager updating its location.
  static void fail(int code);
  // Access denied (error 1 now to every updating manager, and to every later start) or allowed.
  static void setDenied(bool denied);
  static bool isDenied();
  // A compass reading to every manager updating its heading.
  static void heading(double magneticDegrees);
  static void setHeadingAvailable(bool available);
  // What reverse geocoding finds; no region around a position: error 8.
  static void setRegions(std::vector<Region> regions);
  // A few cities with their province and city names (used by the simulator).
  static std::vector<Region> sampleRegions();
  // Forgets the last fix (a phone that never had one).
  static void clearFix();
  // Managers updating their location / heading now.
  static size_t updatingLocationCount();
  static size_t updatingHeadingCount();
};

}  // namespace platform
