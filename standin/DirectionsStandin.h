// The public directions service's stand-in (HTTPS, as the client asks it): "GET /maps?output=dragdir&saddr=<lat>,<lon>&daddr=
// <lat>,<lon>" answers a small script page whose `points:"..."` is the encoded polyline of a
// route from saddr to daddr (a few points on the way). Tests pick the answer: the points as they
// are, with every backslash doubled (as some pages escape them), a page without points, or a body
// of their own; a request that is not a dragdir route with both ends gets 400.
#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "standin/HttpStandin.h"

namespace standin {

// A point of a route in degrees.
struct LatLon {
  double latitude = 0;
  double longitude = 0;
};

class DirectionsStandin final : public StandinServer {
 public:
  enum class Answer { Points, DoubledBackslashes, NoPoints, Body };

  // Served over HTTPS with these certificates (a client trusts their test CA).
  explicit DirectionsStandin(const TestCertificates& tls);
  ~DirectionsStandin() override;
  // Forgets the answer set and the route requests.
  bool reset() override;

  // "127.0.0.1:<port>", the host the client is configured with.
  std::string host() const;
  void setAnswer(Answer answer, std::string body = {});
  // The route answered for two ends: from, two points on the way, to.
  static std::vector<LatLon> routeBetween(LatLon from, LatLon to);
  // The encoded polyline format, written here on its own (the client's decoder is checked against it).
  static std::string encode(const std::vector<LatLon>& points);
  // The route requests received ("saddr", "daddr" as sent).
  std::vector<std::pair<std::string, std::string>> routeRequests() const;

  struct State;

 private:
  // A new state and the route reading it.
  void setUp();
  std::shared_ptr<State> state_;
};

}  // namespace standin
