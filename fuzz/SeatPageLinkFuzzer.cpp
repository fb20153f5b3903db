// Fuzzes the reader of the movie partner's seat-page links over any text: it never fails, a link
// of another scheme always loads, one of the client's scheme never does, a booking always carries
// the summary object of the text it hands on, and a cancel always names a lock.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text/UrlEscaping.h"
#include "movie/SeatPageLink.h"

namespace {

using nvx::SeatPageLink;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "seat_page_link_fuzzer: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  const SeatPageLink link = SeatPageLink::read(url);
  const bool own = nvx::text::isClientSchemeLink(url);
  if (own == (link.kind == SeatPageLink::Kind::Load)) fail("a link of the client's scheme loaded, or a page did not");
  if (link.kind == SeatPageLink::Kind::Book) {
    auto order = platform::json::parse(link.orderInfo);
    if (!order || !order->is_object() || !link.seats.is_object()) fail("a booking without its summary");
    if (link.orderInfo.size() > SeatPageLink::kMaxParamsLength) fail("an oversized order handed on");
  } else if (!link.orderInfo.empty()) {
    fail("order information without a booking");
  }
  if ((link.kind == SeatPageLink::Kind::Cancel) == link.lockId.empty()) fail("a cancel without its lock");
  return 0;
}
