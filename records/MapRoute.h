// The route between two points, from a public directions service: an HTTPS GET (verified; the
// request carries the user's start and end) of
// "/maps?output=dragdir&saddr=<lat>,<lon>&daddr=<lat>,<lon>" (six decimals each) whose reply
// carries the route as an encoded polyline after `points:` between double quotes (a doubled
// backslash in it stands for one).
//
// Where the service lives is a setting: NVX_DIRECTIONS_HOST (host, with ":port" when not 443;
// default "127.0.0.1"), read when first asked for; tests and the simulator set it.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Location.h"
#include "platform/foundation/Clock.h"

namespace platform {
class Process;
}

namespace nvx {

class MapRouteConfig {
 public:
  static constexpr const char* kHostEnv = "NVX_DIRECTIONS_HOST";
  static MapRouteConfig& current();
  const std::string& host() const { return host_; }
  void setHost(std::string host) { host_ = std::move(host); }

 private:
  friend class platform::Process;
  MapRouteConfig();
  std::string host_;
};

class MapRoute {
 public:
  static constexpr platform::Duration kTimeout = std::chrono::seconds(10);

  // "/maps?output=dragdir&saddr=39.900000,116.400000&daddr=..."
  static std::string directionsPath(platform::Coordinate from, platform::Coordinate to);
  // The text between the quotes of the first `points:"..."`; nothing without one.
  static std::optional<std::string> capturePoints(std::string_view reply);
  // Every two consecutive backslashes become one (left to right, literally).
  static std::string unescapeBackslashes(std::string_view text);
  // The encoded polyline's points in order, each coordinate in single precision. Decoding never
  // reads past the text: a value cut short, or a point without its longitude, ends the line
  // with the points decoded so far.
  static std::vector<platform::Coordinate> decodePolyLine(std::string_view encoded);
  // capture, unescape and decode of a reply (an empty line without `points:`).
  static std::vector<platform::Coordinate> routeOfReply(std::string_view reply);

  // Asks the service on the calling thread (a worker: it blocks up to kTimeout). Nothing on a
  // transport failure.
  static std::optional<std::vector<platform::Coordinate>> calculateRoutesFrom(platform::Coordinate from,
                                                                          platform::Coordinate to);
};

}  // namespace nvx
