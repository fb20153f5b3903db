// Fuzzes the route reader of the directions service's replies over any bytes: the capture of the
// `points:"..."` text, the backslash rule and the polyline decoder. Decoding stays inside the
// text (the sanitizers see every byte read), never makes more points than two characters each,
// and every point is a finite number of degrees.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "records/MapRoute.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "polyline_fuzzer: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The text in a buffer of its own size, so that a read past it is caught.
  const std::string reply(reinterpret_cast<const char*>(data), size);
  auto captured = nvx::MapRoute::capturePoints(reply);
  if (captured && captured->find('"') != std::string::npos) fail("the capture ran past its closing quote");
  const std::string text = nvx::MapRoute::unescapeBackslashes(reply);
  if (text.size() > reply.size()) fail("the backslash rule made the text longer");
  for (const std::string& encoded : {reply, text}) {
    const auto points = nvx::MapRoute::decodePolyLine(encoded);
    if (points.size() > encoded.size() / 2) fail("more points than the text holds");
    for (const auto& p : points) {
      if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude)) fail("a point that is not a number");
    }
  }
  const auto route = nvx::MapRoute::routeOfReply(reply);
  if (!captured && !route.empty()) fail("a route without points");
  return 0;
}
