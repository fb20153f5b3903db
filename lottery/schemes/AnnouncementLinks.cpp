/*
 * Decides whether an announcement's link may be opened, and extracts it from a small brace-wrapped
 * key and value text. The text is cut at its colons rather than parsed, and both entry points
 * share one scheme check.
 */
#include "lottery/schemes/AnnouncementLinks.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace nvx::lottery::schemes {

namespace {

std::string withoutAny(std::string text, std::string_view characters) {
  std::erase_if(text, [characters](char c) { return characters.find(c) != std::string_view::npos; });
  return text;
}

// Empty pieces are kept, so n colons always give n + 1 parts.
std::vector<std::string> splitAtColons(const std::string& text) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', from)) {
    parts.push_back(text.substr(from, colon - from));
    from = colon + 1;
  }
  parts.push_back(text.substr(from));
  return parts;
}

// http or https, in any case: the only addresses an announcement opens.
bool isWebScheme(std::string scheme) {
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme == "http" || scheme == "https";
}

}  // namespace

std::optional<AnnouncementPage> announcementPage(std::string_view other) {
  const auto parts = splitAtColons(withoutAny(std::string(other), "{}"));
  if (parts.size() != 3) return std::nullopt;
  // The scheme stands between the key's closing quote and the colon.
  const std::string scheme = withoutAny(parts[1], "\" ");
  if (!isWebScheme(scheme)) return std::nullopt;
  // The scheme keeps its original letter case, since the check lowercases a copy.
  return AnnouncementPage{scheme, withoutAny(parts[2], "\"")};
}

bool opensInBrowser(std::string_view url) {
  const size_t colon = url.find(':');
  return colon != std::string_view::npos && isWebScheme(std::string(url.substr(0, colon)));
}

}  // namespace nvx::lottery::schemes
