// Fuzzes the mall subject page's link decision over any text: it never fails, a link of another
// scheme always loads, one of the client's scheme never does, an advert page is only ever an
// http(s) address that can be escaped, and nothing is asked without parameters.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/text/UrlEscaping.h"
#include "mall/MallLink.h"
#include "fuzz/FuzzInput.h"

namespace {

using nvx::MallLink;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "mall_link_fuzzer: %s\n", what);
  std::abort();
}

// Whether the address begins with "http://" or "https://", in any case.
bool isWebScheme(const std::string& address) {
  std::string head = address.substr(0, 8);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head.rfind("http://", 0) == 0 || head == "https://";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nvx::fuzz::ExactBytes input(data, size);
  const std::string_view url = input;
  const MallLink link = MallLink::read(url);
  const bool own = MallLink::isOwnScheme(url);
  if (own == (link.kind == MallLink::Kind::Load)) fail("the client's scheme loaded, or another scheme did not");
  if (link.kind == MallLink::Kind::Load || link.kind == MallLink::Kind::Ignore) {
    if (!link.params.empty() || link.withSuffix || link.pCode) fail("nothing asked, yet parameters kept");
    return 0;
  }
  if (url.find("params=") == std::string_view::npos) fail("an action without parameters");
  if (link.kind != MallLink::Kind::Product && (link.withSuffix || link.pCode)) fail("a promotion without a product");
  if (link.pCode && !link.withSuffix) fail("a promotion code without promotion data");
  if (link.kind == MallLink::Kind::Advert) {
    if (!isWebScheme(link.params)) fail("an advert page that is not a web address");
    if (!nvx::text::escapesUTF8Url(link.params)) fail("an advert address that cannot be escaped");
  }
  return 0;
}
