/*
 * Answers map direction requests with a made-up route written as an encoded polyline. A request's
 * two coordinates are parsed, joined by routeBetween, encoded and put in the reply that setAnswer
 * chose; routeRequests returns what was asked. The chosen answer and the request log sit in one
 * State, shared with the route handler under its mutex.
 */
#include "standin/DirectionsStandin.h"

#include <cmath>
#include <cstdlib>

namespace standin {

struct DirectionsStandin::State {
  std::mutex mutex;
  Answer answer = Answer::Points;
  std::string body;
  std::vector<std::pair<std::string, std::string>> requests;
};

namespace {

std::optional<LatLon> coordinateOf(const std::string& text) {
  // Splits at the first comma; a second one stays in the longitude and is refused there, as strtod
  // stops before it.
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const std::string lat = text.substr(0, comma), lon = text.substr(comma + 1);
  char* end = nullptr;
  const double la = std::strtod(lat.c_str(), &end);
  // The whole text must be read as a number. Empty text needs its own test, because strtod then
  // leaves end at the start, which is also the end.
  if (lat.empty() || end != lat.c_str() + lat.size()) return std::nullopt;
  const double lo = std::strtod(lon.c_str(), &end);
  if (lon.empty() || end != lon.c_str() + lon.size()) return std::nullopt;
  // strtod accepts "nan" and "inf", and a NaN would pass both range comparisons.
  if (!std::isfinite(la) || !std::isfinite(lo) || std::fabs(la) > 90 || std::fabs(lo) > 180) return std::nullopt;
  return LatLon{la, lo};
}

void encodeValue(long long v, std::string& out) {
  // Moves the sign to the lowest bit: 1 becomes 2, -1 becomes 1.
  unsigned long long u = v < 0 ? ~(static_cast<unsigned long long>(v) << 1) : static_cast<unsigned long long>(v) << 1;
  // Five bits at a time, lowest first, with 0x20 marking that more follow: 50 becomes 100, written
  // as "cB".
  while (u >= 0x20) {
    out.push_back(static_cast<char>((0x20 | (u & 0x1f)) + 63));
    u >>= 5;
  }
  out.push_back(static_cast<char>(u + 63));
}

std::string doubled(const std::string& text) {
  std::string out;
  for (char c : text) {
    out.push_back(c);
    // Encoded points can hold backslashes: a step of -15 becomes 29, and 29 + 63 is the
    // backslash's code.
    if (c == '\\') out.push_back(c);
  }
  return out;
}

}  // namespace

DirectionsStandin::DirectionsStandin(const TestCertificates& tls) : StandinServer(tls) { setUp(); }

bool DirectionsStandin::reset() {
  if (!StandinServer::reset()) return false;
  setUp();
  return true;
}

void DirectionsStandin::setUp() {
  // A new State drops the log and returns to Answer::Points. The route must be set again with it,
  // since the earlier handler holds the earlier State.
  state_ = std::make_shared<State>();
  http().route("GET", "/maps", [state = state_](const HttpStandin::Request& request) {
    std::string output, saddr, daddr;
    for (const auto& [key, value] : request.queryFields) {
      if (key == "output") output = value;
      if (key == "saddr") saddr = value;
      if (key == "daddr") daddr = value;
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    // Logged before the checks, so refused requests appear too, with empty text for an absent
    // field.
    state->requests.emplace_back(saddr, daddr);
    auto from = coordinateOf(saddr), to = coordinateOf(daddr);
    // Comes before the choice of answer, so a bad request gets 400 whatever setAnswer chose.
    if (output != "dragdir" || !from || !to) return HttpStandin::Reply::text("bad request", 400);
    std::string points = encode(routeBetween(*from, *to));
    switch (state->answer) {
      case Answer::Points: break;
      case Answer::DoubledBackslashes: points = doubled(points); break;
      case Answer::NoPoints: return HttpStandin::Reply::text("{tooltipHtml:\" (1.2 km)\",status:\"OK\"}");
      case Answer::Body: return HttpStandin::Reply::text(state->body);
    }
    return HttpStandin::Reply::text("{tooltipHtml:\" (1.2 km)\",polylines:[{id:\"route0\",points:\"" + points +
                                    "\",levels:\"BBB\",numLevels:4,zoomFactor:16}]}");
  });
}

DirectionsStandin::~DirectionsStandin() { stop(); }

std::string DirectionsStandin::host() const { return "127.0.0.1:" + std::to_string(http().port()); }

void DirectionsStandin::setAnswer(Answer answer, std::string body) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->answer = answer;
  state_->body = std::move(body);
}

std::vector<LatLon> DirectionsStandin::routeBetween(LatLon from, LatLon to) {
  // Along the latitude first, then the longitude: a street corner in between.
  return {from, {to.latitude, from.longitude}, {to.latitude, (from.longitude + to.longitude) / 2}, to};
}

std::string DirectionsStandin::encode(const std::vector<LatLon>& points) {
  std::string out;
  long long lastLat = 0, lastLon = 0;
  for (const auto& p : points) {
    // Rounds each position before taking differences, so rounding errors do not add up along the
    // route. The first point is a difference from zero.
    const long long lat = std::llround(p.latitude * 1e5), lon = std::llround(p.longitude * 1e5);
    encodeValue(lat - lastLat, out);
    encodeValue(lon - lastLon, out);
    lastLat = lat;
    lastLon = lon;
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> DirectionsStandin::routeRequests() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->requests;
}

}  // namespace standin
