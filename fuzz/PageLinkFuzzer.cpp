// Fuzzes the link decisions of two pages the client shows in a web view, over any text: the wallet
// recharge's explanation page (a link of another scheme always loads, the client's own never does,
// and only a type "1" link of the client's names a page to open) and the lottery announcements (a
// row's link text gives only an http or https page on the default port, and a link tapped on the
// page opens in the browser only when it is a web address).
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lottery/schemes/AnnouncementLinks.h"
#include "wallet/RechargeLink.h"
#include "fuzz/FuzzInput.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "page_link_fuzzer: %s\n", what);
  std::abort();
}

std::string lower(std::string_view view) {
  std::string text(view);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool isWebScheme(std::string_view scheme) { return lower(scheme) == "http" || lower(scheme) == "https"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nvx::fuzz::ExactBytes input(data, size);
  const std::string_view url = input;

  const nvx::RechargeLink recharge = nvx::RechargeLink::read(url);
  const bool own = url.rfind("nvx", 0) == 0 && url.find(':') != std::string_view::npos;
  if (recharge.load == own) fail("a recharge page link of the client's scheme loaded, or another did not");
  if (!recharge.detailAddress.empty() && (recharge.load || url.find("params=") == std::string_view::npos)) {
    fail("a page to open from a link without parameters");
  }

  using namespace nvx::lottery::schemes;
  if (auto page = announcementPage(url)) {
    if (!isWebScheme(page->scheme)) fail("an announcement page that is not a web address");
    if (page->address.find_first_of(":\"") != std::string::npos) fail("an announcement address with a port or a quote");
    if (page->scheme.size() + page->address.size() > size) fail("an announcement address longer than its text");
  }
  const size_t colon = url.find(':');
  if (opensInBrowser(url) && (colon == std::string_view::npos || !isWebScheme(url.substr(0, colon)))) {
    fail("a tapped link that is no web address opened in the browser");
  }
  return 0;
}
