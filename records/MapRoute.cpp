/*
 * Asks a directions service for the route between two coordinates and turns its reply into a list
 * of points. calculateRoutesFrom builds the URL from the configured host and directionsPath, waits
 * for the reply and hands it to routeOfReply, which cuts out the polyline text, undoes its doubled
 * backslashes and decodes it. The host is shared state of the process; the parsing steps keep
 * none.
 */
#include "records/MapRoute.h"

#include <cstdio>
#include <cstdlib>

#include "platform/foundation/Process.h"
#include "platform/net/HttpRequest.h"

namespace nvx {

MapRouteConfig::MapRouteConfig() {
  const char* value = std::getenv(kHostEnv);
  // A variable that is set but empty counts as unset.
  host_ = value && *value ? std::string(value) : std::string("127.0.0.1");
}

MapRouteConfig& MapRouteConfig::current() { return platform::Process::current().shared<MapRouteConfig>(); }

namespace {

std::string pair(platform::Coordinate c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%f,%f", c.latitude, c.longitude);
  return buf;
}

// One value of the polyline from pos: nothing when the text ends inside it or it runs longer
// than any 32-bit value.
std::optional<int64_t> readValue(std::string_view text, size_t& pos) {
  // Each character carries five bits, lowest group first, and 0x20 marks that more follow. "eB"
  // gives 6 and 3, so 6 + 3 * 32 = 102.
  int64_t result = 0;
  int shift = 0;
  for (;;) {
    if (pos >= text.size() || shift > 30) return std::nullopt;
    const int b = static_cast<unsigned char>(text[pos++]) - 63;
    result |= static_cast<int64_t>(b & 0x1f) << shift;
    shift += 5;
    if (b < 0x20) break;
  }
  // The lowest bit is the sign: 102 becomes 51, while an odd 3 becomes ~1 = -2.
  return (result & 1) ? ~(result >> 1) : (result >> 1);
}

}  // namespace

std::string MapRoute::directionsPath(platform::Coordinate from, platform::Coordinate to) {
  return "/maps?output=dragdir&saddr=" + pair(from) + "&daddr=" + pair(to);
}

std::optional<std::string> MapRoute::capturePoints(std::string_view reply) {
  constexpr std::string_view kKey = "points:\"";
  const size_t start = reply.find(kKey);
  if (start == std::string_view::npos) return std::nullopt;
  const size_t begin = start + kKey.size();
  const size_t end = reply.find('"', begin);
  // A later `points:"` would sit inside this unclosed run: there is no match at all.
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(reply.substr(begin, end - begin));
}

std::string MapRoute::unescapeBackslashes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    // Skips the second of a pair, so three backslashes become two and a single one stays. A
    // backslash is itself a polyline character, so one left doubled would garble the values after
    // it.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') ++i;
  }
  return out;
}

std::vector<platform::Coordinate> MapRoute::decodePolyLine(std::string_view encoded) {
  std::vector<platform::Coordinate> points;
  size_t pos = 0;
  int64_t lat = 0, lng = 0;
  while (pos < encoded.size()) {
    auto dlat = readValue(encoded, pos);
    if (!dlat) break;
    auto dlng = readValue(encoded, pos);
    if (!dlng) break;
    // Values are differences from the previous point. They are summed as integers and scaled
    // afterwards, so rounding does not build up along the line.
    lat += *dlat;
    lng += *dlng;
    const float latitude = static_cast<float>(static_cast<double>(lat) * 1e-5);
    const float longitude = static_cast<float>(static_cast<double>(lng) * 1e-5);
    points.push_back({latitude, longitude});
  }
  return points;
}

std::vector<platform::Coordinate> MapRoute::routeOfReply(std::string_view reply) {
  auto captured = capturePoints(reply);
  if (!captured) return {};
  return decodePolyLine(unescapeBackslashes(*captured));
}

std::optional<std::vector<platform::Coordinate>> MapRoute::calculateRoutesFrom(platform::Coordinate from,
                                                                           platform::Coordinate to) {
  auto request = platform::net::HttpRequest::make("https://" + MapRouteConfig::current().host() + directionsPath(from, to));
  request->setTimeout(kTimeout);
  request->startSynchronous();
  // Nothing means the request failed; an empty list means a reply came but gave no points.
  if (request->error()) return std::nullopt;
  return routeOfReply(request->responseData());
}

}  // namespace nvx
