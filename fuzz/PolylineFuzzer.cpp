// Fuzzes the route reader of the directions service's replies over any bytes: the capture of the
// `points:"..."` text, the backslash rule and the polyline decoder. Decoding stays inside the
// text (the sanitizers see every byte read), never makes more points than two characters each,
// and every point is a finite number of degrees.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "records/MapRoute.h"
#include "fuzz/FuzzInput.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "polyline_fuzzer: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nvx::fuzz::ExactBytes input(data, size);
  const std::string_view reply = input;
  auto captured = nvx::MapRoute::capturePoints(reply);
  if (captured && captured->find('"') != std::string::npos) fail("the capture ran past its closing quote");
  // The unescaped text in an exact block of its own too: the decoder reads it as it reads a reply.
  const nvx::fuzz::ExactBytes text(nvx::MapRoute::unescapeBackslashes(reply));
  if (text.size() > reply.size()) fail("the backslash rule made the text longer");
  for (const std::string_view encoded : {reply, text.view()}) {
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
