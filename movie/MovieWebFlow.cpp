/*
 * Reckons the texts the web flow exchanges with the partner: addresses, signature, link parameters
 * and fields cut from them. The functions work on their arguments alone, except partnerBase and
 * setSite, which share one stored site under a mutex. Text that does not fit the expected form
 * mostly yields an empty or absent result instead of an error, so callers must check for that.
 */
#include "movie/MovieWebFlow.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "core/crypto/Digest.h"
#include "core/text/UrlEscaping.h"

namespace nvx {

namespace {

// Agreed with the partner; it signs the token request and is never logged or shown.
constexpr std::string_view kMovieTokenSalt = "QOPRID_STWEHB_FYNGZ";

struct MovieSite {
  // Guards site, which stays unset until partnerBase first reads the environment or setSite fills
  // it; a site set earlier keeps the environment from being read.
  std::mutex mutex;
  std::optional<std::string> site;
};

MovieSite& movieSite() {
  static MovieSite site;
  return site;
}

bool startsWithText(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::optional<std::string> MovieWebFlow::partnerBase() {
  MovieSite& s = movieSite();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.site) {
    // An unset and an empty variable both give the default. The choice is kept, so later changes
    // to the environment have no effect.
    const char* configured = std::getenv(kSiteEnv);
    s.site = configured && *configured ? configured : kDefaultSite;
  }
  std::string site = *s.site;
  if (!startsWithText(site, "https://") || site.size() <= 8) return std::nullopt;
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site + kFolder;
}

void MovieWebFlow::setSite(std::string site) {
  MovieSite& s = movieSite();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.site = std::move(site);
}

// The parts are joined without a separator, so their order matters, and the timestamp must be the
// very text the request sends.
std::string MovieWebFlow::tokenSign(std::string_view loginName, std::string_view timestamp) {
  std::string text(loginName);
  text.append(timestamp).append(kMovieTokenSalt);
  return md5Hex(text);
}

std::string MovieWebFlow::timestampOf(double secondsSince1970) {
  char text[32];
  // No decimals are written, so 1386900000.6 gives "1386900001".
  std::snprintf(text, sizeof text, "%0.f", secondsSince1970);
  return text;
}

platform::Json MovieWebFlow::dictionaryFromQuery(std::string_view text) {
  platform::Json out = platform::Json::object();
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find_first_of("&;", start);
    const std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const size_t eq = piece.find('=');
    if (!piece.empty() && eq != std::string_view::npos && piece.find('=', eq + 1) == std::string_view::npos) {
      // Unescaping comes after the cutting, so a return address with "%26" and "%3D" inside stays
      // one value. A key that comes twice keeps its last value.
      auto key = text::originalURLString(piece.substr(0, eq));
      auto value = text::originalURLString(piece.substr(eq + 1));
      if (key && value) out[*key] = *value;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

bool MovieWebFlow::isPartnerLink(std::string_view url) { return startsWithText(url, "fgml://"); }

std::string MovieWebFlow::partnerLinkHost(std::string_view url) {
  if (!isPartnerLink(url)) return {};
  std::string_view rest = url.substr(7);
  return std::string(rest.substr(0, rest.find_first_of("/?&;#")));
}

bool MovieWebFlow::isServerErrorPage(std::string_view pageText) {
  std::string_view line = pageText.substr(0, pageText.find('\n'));
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (!startsWithText(line, "HTTP Status")) return false;
  line = line.substr(0, line.find(" - "));
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  const size_t space = line.rfind(' ');
  const std::string_view word = space == std::string_view::npos ? line : line.substr(space + 1);
  // At most 9 digits keeps the number within an int for atoi. "HTTP Status" without a number fails
  // here, its last word being "Status".
  if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string_view::npos) return false;
  return std::atoi(std::string(word).c_str()) >= 400;
}

std::string MovieWebFlow::searchMobileNumber(std::string_view merchantURL) {
  size_t start = 0;
  while (start <= merchantURL.size()) {
    const size_t end = merchantURL.find('&', start);
    const std::string_view part =
        merchantURL.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (startsWithText(part, "orderMobile")) {
      const size_t eq = part.find('=');
      if (eq == std::string_view::npos || part.find('=', eq + 1) != std::string_view::npos) return {};
      return std::string(part.substr(eq + 1));
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {};
}

std::string MovieWebFlow::accountDate(int year, std::string_view time) {
  int month = 0, day = 0, hour = 0, minute = 0, used = 0;
  const std::string text(time);
  // %n stores how many characters were read without counting towards the 4, so comparing it with
  // the length refuses trailing text. "12月13日 19:30" with 2013 gives "20131213".
  if (std::sscanf(text.c_str(), "%2d月%2d日 %2d:%2d%n", &month, &day, &hour, &minute, &used) != 4 ||
      used != static_cast<int>(text.size()) || month < 1 || month > 12 || day < 1 || day > 31 || year < 1 ||
      year > 9999) {
    return {};
  }
  char out[16];
  std::snprintf(out, sizeof out, "%04d%02d%02d", year, month, day);
  return out;
}

int MovieWebFlow::seatCount(std::string_view seats) {
  // Starts at one because n commas part n + 1 seats: "A1,A2" counts 2. An empty list also counts
  // 1.
  int count = 1;
  for (char c : seats) count += c == ',';
  return count;
}

}  // namespace nvx
