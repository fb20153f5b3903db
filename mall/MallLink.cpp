/*
 * Narrows a link's text down in steps: the scheme decides whether the link is the client's, the
 * JSON object is read next, and its type picks the kind. read starts from Load, drops to Ignore
 * once the scheme matches and raises the kind only when the type's own checks pass, so each early
 * return already carries its answer.
 */
#include "mall/MallLink.h"

#include "core/text/UrlEscaping.h"
#include "platform/foundation/Json.h"

namespace nvx {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The text without the spaces and control characters a browser drops around an address.
std::string_view stripped(std::string_view url) {
  // The cast keeps UTF-8 bytes, negative where char is signed, from counting as control
  // characters.
  auto edge = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!url.empty() && edge(url.front())) url.remove_prefix(1);
  while (!url.empty() && edge(url.back())) url.remove_suffix(1);
  return url;
}

// The scheme before the first ":" in lower case; nothing when the text has no valid scheme.
std::optional<std::string> schemeOf(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !isAsciiAlpha(url[0])) return std::nullopt;
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    const char c = url[i];
    const bool ok = isAsciiAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!ok) return std::nullopt;
    scheme += lower(c);
  }
  return scheme;
}

}  // namespace

bool MallLink::isOwnScheme(std::string_view url) { return schemeOf(stripped(url)) == "nvx"; }

bool MallLink::isWebAddress(std::string_view address) {
  const auto scheme = schemeOf(address);
  if (scheme != "http" && scheme != "https") return false;
  const std::string_view rest = address.substr(scheme->size() + 1);
  if (!rest.starts_with("//")) return false;
  const std::string_view host = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
  return !host.empty();
}

MallLink MallLink::read(std::string_view url) {
  MallLink link;
  if (!isOwnScheme(url)) return link;
  link.kind = Kind::Ignore;
  const auto object = text::linkParamsObject(url);
  if (!object) return link;
  const auto type = platform::json::textOnly(*object, "type");
  auto params = platform::json::textOnly(*object, "params");
  if (!type || !params) return link;
  if (*type == "0") {
    link.kind = Kind::Product;
    if (const platform::Json* suffix = platform::json::member(*object, "url_suffix"); suffix && suffix->is_object()) {
      link.withSuffix = true;
      link.pCode = platform::json::text(*suffix, "pCode");
    }
  } else if (*type == "1") {
    // Returns with the kind still Ignore and params still empty, so a refused address never
    // reaches the caller.
    if (!isWebAddress(*params)) return link;
    link.kind = Kind::Advert;
  } else if (*type == "2") {
    link.kind = Kind::Business;
  } else {
    return link;
  }
  link.params = std::move(*params);
  return link;
}

}  // namespace nvx
