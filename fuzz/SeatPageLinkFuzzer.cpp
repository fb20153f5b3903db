// Fuzzes the readers of the movie partner's links over any text: the seat page's (it never fails,
// a link of another scheme always loads, one of the client's scheme never does, a booking always
// carries the summary object of the text it hands on, and a cancel always names a lock) and the
// home page's "fgml://" links (their host and parameters, and the fields the pay summary derives
// from them, never hold text the link does not), and the check for a server's error page.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text/UrlEscaping.h"
#include "movie/MovieWebFlow.h"
#include "movie/SeatPageLink.h"
#include "fuzz/FuzzInput.h"

namespace {

using nvx::MovieWebFlow;
using nvx::SeatPageLink;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "seat_page_link_fuzzer: %s\n", what);
  std::abort();
}

bool allDigits(std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; }

// The home page's link as the movie screen reads it: its parameters, its host and, for "pay", the
// summary's fields.
void readPartnerLink(std::string_view url) {
  const platform::Json parameters = MovieWebFlow::dictionaryFromQuery(url);
  if (!parameters.is_object()) fail("link parameters that are no object");
  const size_t pieces = static_cast<size_t>(std::count(url.begin(), url.end(), '='));
  if (parameters.size() > pieces) fail("more parameters than the link has");
  const std::string host = MovieWebFlow::partnerLinkHost(url);
  if (!host.empty() && (!MovieWebFlow::isPartnerLink(url) || url.compare(7, host.size(), host) != 0)) {
    fail("a host that is not the link's");
  }
  if (host.find_first_of("/?&;#") != std::string::npos) fail("a host past its end");
  for (const auto& [key, value] : parameters.items()) {
    if (!value.is_string() || key.size() > url.size() || value.get<std::string>().size() > url.size()) {
      fail("a parameter longer than the link");
    }
    // Each value in an exact block of its own, as the readers below get it.
    const nvx::fuzz::ExactBytes value_text(value.get<std::string>());
    const std::string_view text = value_text;
    const std::string day = MovieWebFlow::accountDate(2024, text);
    if (!day.empty() && (day.size() != 8 || !allDigits(day))) fail("an accounting date that is not yyyyMMdd");
    const int seats = MovieWebFlow::seatCount(text);
    if (seats < 1 || static_cast<size_t>(seats) > text.size() + 1) fail("a seat count the text does not hold");
    const std::string mobile = MovieWebFlow::searchMobileNumber(text);
    if (!mobile.empty() && (text.find(mobile) == std::string_view::npos || mobile.find_first_of("&=") != std::string::npos)) {
      fail("a buyer's number that is not one value of the address");
    }
  }
  if (MovieWebFlow::isServerErrorPage(url) && url.find("HTTP Status") == std::string_view::npos) {
    fail("an error page without its status line");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nvx::fuzz::ExactBytes input(data, size);
  const std::string_view url = input;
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
  readPartnerLink(url);
  return 0;
}
