/*
 * Simulates the position service on one shared world that holds the last fix, the denied flag, the
 * compass state, the geocoder's regions and weak references to the managers. LocationSimulator
 * changes this world and posts one task for each updating manager to the main run loop. The task
 * calls the manager's deliver method, which checks again that updates are still wanted and then
 * calls the delegate. The geocoder looks up its places at once but answers through the same loop.
 * Nothing here takes a lock, so it all belongs on one thread.
 */
#include "platform/device/Location.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {

constexpr double kEarthRadiusMetres = 6371009;
constexpr double kPi = 3.14159265358979323846;

double radians(double degrees) { return degrees * kPi / 180; }

// Haversine formula: h is the squared half chord between the points on a unit sphere. One degree
// of latitude gives about 111195 m. An invalid coordinate gives 0, the same result as two equal
// points.
double metresBetween(Coordinate a, Coordinate b) {
  if (!a.isValid() || !b.isValid()) return 0;
  const double dLat = radians(b.latitude - a.latitude);
  const double dLon = radians(b.longitude - a.longitude);
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(radians(a.latitude)) * std::cos(radians(b.latitude)) * std::sin(dLon / 2) * std::sin(dLon / 2);
  // Rounding can push the root just above 1 for points on opposite sides of the earth, and asin
  // would then return NaN.
  return 2 * kEarthRadiusMetres * std::asin(std::min(1.0, std::sqrt(h)));
}

// The simulated phone: its last fix, its compass, the geocoder's places and the managers alive.
struct LocationWorld {
  std::optional<Location> lastFix;
  bool denied = false;
  bool headingAvailable = true;
  std::vector<LocationSimulator::Region> regions;
  std::vector<std::weak_ptr<LocationManager>> managers;

  // Drops expired entries, then returns owning pointers, so no manager can go away while a caller
  // loops over the result.
  std::vector<std::shared_ptr<LocationManager>> live() {
    std::erase_if(managers, [](const auto& m) { return m.expired(); });
    std::vector<std::shared_ptr<LocationManager>> out;
    for (const auto& m : managers) {
      if (auto manager = m.lock()) out.push_back(std::move(manager));
    }
    return out;
  }
};

LocationWorld& world() { return Process::current().shared<LocationWorld>(); }

}  // namespace

bool Coordinate::isValid() const {
  return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180;
}

double Location::distanceFrom(const Location& other) const { return metresBetween(coordinate, other.coordinate); }

// --- LocationManager ---

std::shared_ptr<LocationManager> LocationManager::create() {
  // The constructor is private, so make_shared cannot be used here.
  std::shared_ptr<LocationManager> manager(new LocationManager());
  // The world keeps only a weak reference; the caller must hold the returned pointer to keep the
  // manager alive.
  world().managers.push_back(manager);
  return manager;
}

LocationManager::~LocationManager() = default;

void LocationManager::startUpdatingLocation() {
  // A repeated start does nothing, so the last fix is not handed over a second time.
  if (updatingLocation_) return;
  updatingLocation_ = true;
  std::weak_ptr<LocationManager> weak = weak_from_this();
  // As on the phone: a new start hears the last fix known (maybe old), or the refusal.
  RunLoop::main().post([weak] {
    auto self = weak.lock();
    // A stop, or the end of the manager, before the loop gets here cancels the hand-over.
    if (!self || !self->updatingLocation_) return;
    // The refusal and the last fix are read when the task runs, not when the start was called.
    if (world().denied) {
      self->deliverError(kLocationErrorDenied);
    } else if (auto fix = world().lastFix) {
      self->deliverFix(*fix, true);
    }
  });
}

void LocationManager::stopUpdatingLocation() { updatingLocation_ = false; }

void LocationManager::startUpdatingHeading() {
  // Without a compass the request is dropped, not remembered: the caller has to start again once
  // one is available.
  if (headingAvailable()) updatingHeading_ = true;
}

void LocationManager::stopUpdatingHeading() { updatingHeading_ = false; }

bool LocationManager::headingAvailable() { return world().headingAvailable; }

std::optional<Location> LocationManager::lastFix() { return world().lastFix; }

void LocationManager::deliverFix(const Location& fix, bool cached) {
  if (!updatingLocation_) return;
  // The filter measures from the last fix this manager took live; the cached fix a start hands
  // over does not hold back the first live one.
  if (lastDelivered_ && !lastWasCached_ && distanceFilter_ > 0 && lastDelivered_->distanceFrom(fix) < distanceFilter_) {
    // A dropped fix leaves lastDelivered_ as it was, so small moves add up. With a filter of 1000
    // m, live fixes 400 m and 800 m away are dropped and one at 1200 m is delivered.
    return;
  }
  // Copied before it is overwritten, because the delegate gets both positions; it is empty for the
  // first fix.
  auto old = lastDelivered_;
  lastDelivered_ = fix;
  lastWasCached_ = cached;
  // Keeps the manager alive through the callback, where the delegate may release another owner.
  // The members are already up to date by then, so the delegate may call back into the manager.
  auto keep = shared_from_this();
  if (auto d = delegate_.lock()) d->didUpdateToLocation(*this, fix, old);
}

void LocationManager::deliverError(int code) {
  // An error does not end the updating: the flag stays set and later fixes still arrive.
  if (!updatingLocation_) return;
  auto keep = shared_from_this();
  if (auto d = delegate_.lock()) d->didFailWithError(*this, code);
}

void LocationManager::deliverHeading(const Heading& heading) {
  if (!updatingHeading_) return;
  auto keep = shared_from_this();
  if (auto d = delegate_.lock()) d->didUpdateHeading(*this, heading);
}

// --- Geocoder ---

void Geocoder::reverseGeocodeLocation(const Location& location, Completion completion) {
  std::vector<Placemark> places;
  // Matching happens at the call, so a later setRegions does not change this answer. Overlapping
  // regions each add a place, in the order of the list.
  for (const auto& region : world().regions) {
    if (metresBetween(region.centre, location.coordinate) <= region.radiusMetres) places.push_back(region.place);
  }
  RunLoop::main().post([places = std::move(places), completion = std::move(completion)]() mutable {
    // Calling an empty std::function would throw, so a missing completion is skipped.
    if (!completion) return;
    if (places.empty()) {
      completion({}, kLocationErrorGeocodeFoundNoResult);
    } else {
      completion(std::move(places), std::nullopt);
    }
  });
}

// --- LocationSimulator ---

void LocationSimulator::fix(Coordinate coordinate, double ageSeconds, double accuracy) {
  if (!coordinate.isValid()) return;
  // A negative age counts as 0, which keeps the timestamp from lying in the future.
  Location fix{coordinate, accuracy, clock().wallNow() - secs(std::max(0.0, ageSeconds))};
  // Stored even when no manager is updating, so that a later start can hand it over.
  world().lastFix = fix;
  for (const auto& manager : world().live()) {
    if (!manager->isUpdatingLocation()) continue;
    std::weak_ptr<LocationManager> weak = manager;
    RunLoop::main().post([weak, fix] {
      if (auto m = weak.lock()) m->deliverFix(fix, false);
    });
  }
}

void LocationSimulator::fail(int code) {
  for (const auto& manager : world().live()) {
    if (!manager->isUpdatingLocation()) continue;
    std::weak_ptr<LocationManager> weak = manager;
    RunLoop::main().post([weak, code] {
      if (auto m = weak.lock()) m->deliverError(code);
    });
  }
}

void LocationSimulator::setDenied(bool denied) {
  world().denied = denied;
  // Only a refusal is announced. Allowing access again just clears the flag, and managers hear
  // nothing until the next event or start.
  if (denied) fail(kLocationErrorDenied);
}

bool LocationSimulator::isDenied() { return world().denied; }

void LocationSimulator::heading(double magneticDegrees) {
  // fmod keeps the sign, hence the second round: -90 becomes 270, and 725 becomes 5, then 365,
  // then 5. The result is at least 0 and below 360.
  Heading heading{std::fmod(std::fmod(magneticDegrees, 360) + 360, 360), clock().wallNow()};
  for (const auto& manager : world().live()) {
    if (!manager->isUpdatingHeading()) continue;
    std::weak_ptr<LocationManager> weak = manager;
    RunLoop::main().post([weak, heading] {
      if (auto m = weak.lock()) m->deliverHeading(heading);
    });
  }
}

void LocationSimulator::setHeadingAvailable(bool available) { world().headingAvailable = available; }

void LocationSimulator::setRegions(std::vector<Region> regions) { world().regions = std::move(regions); }

std::vector<LocationSimulator::Region> LocationSimulator::sampleRegions() {
  auto region = [](double lat, double lon, const char* state, const char* city, const char* district,
                   const char* street) {
    Placemark place;
    // An empty state leaves the key out, as for "广州市" below, so readers must not count on "State"
    // being there.
    if (*state) place.addressDictionary["State"] = state;
    place.addressDictionary["City"] = city;
    place.addressDictionary["SubLocality"] = district;
    place.addressDictionary["Street"] = street;
    return Region{{lat, lon}, 60000, std::move(place)};
  };
  return {region(39.9042, 116.4074, "北京市", "北京市", "东城区", "东长安街"),
          region(31.2304, 121.4737, "上海市", "上海市", "黄浦区", "南京东路"),
          region(23.1291, 113.2644, "", "广州市", "越秀区", "中山五路")};
}

void LocationSimulator::clearFix() { world().lastFix.reset(); }

size_t LocationSimulator::updatingLocationCount() {
  size_t n = 0;
  // The bool adds 1 for a manager that is updating and 0 for one that is not.
  for (const auto& m : world().live()) n += m->isUpdatingLocation();
  return n;
}

size_t LocationSimulator::updatingHeadingCount() {
  size_t n = 0;
  for (const auto& m : world().live()) n += m->isUpdatingHeading();
  return n;
}

}  // namespace platform
