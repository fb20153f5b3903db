// The older way of buying tickets on the movie partner's own web site, as far as it is reckoning:
// the signed request for the partner's access token, the partner's links of the "fgml://" scheme,
// its server error pages, and the fields the not-paid notification derives from a pay link.
//
// The partner's site is configuration: NVX_MOVIE_PARTNER_SITE (scheme and host, default
// "https://127.0.0.1"), read when first asked for; its pages and the token live in the folder
// "movie2nuvexa/" there. Only an HTTPS site is used: the token and the user's number travel in its
// addresses.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"

namespace nvx {

class MovieWebFlow {
 public:
  MovieWebFlow() = delete;

  static constexpr const char* kSiteEnv = "NVX_MOVIE_PARTNER_SITE";
  static constexpr const char* kDefaultSite = "https://127.0.0.1";
  static constexpr const char* kFolder = "/movie2nuvexa/";
  static constexpr const char* kHomePage = "m/gm.p?";

  // The partner's folder ("https://host/movie2nuvexa/"); nothing when the configured site is not
  // an HTTPS address.
  static std::optional<std::string> partnerBase();
  static void setSite(std::string site);

  // The token request's signature: the lower-case hex MD5 of the login name, the timestamp and
  // the salt agreed with the partner, joined.
  static std::string tokenSign(std::string_view loginName, std::string_view timestamp);
  // The seconds since 1970 of the moment, rounded, as the token request writes them.
  static std::string timestampOf(double secondsSince1970);

  // A link's parameters: the whole text cut at every "&" and ";", each piece with exactly one "="
  // an entry whose key and value are percent-unescaped as UTF-8 (a piece that does not unescape is
  // dropped); the first key keeps the link's head ("fgml://pay?cinemaName"). An object of texts.
  static platform::Json dictionaryFromQuery(std::string_view text);
  // Whether a link is the partner's ("fgml://"), and its host ("pay", "back").
  static bool isPartnerLink(std::string_view url);
  static std::string partnerLinkHost(std::string_view url);

  // Whether a page is a server's error page: its text's first line begins "HTTP Status" and the
  // last word before " - " is a number of 400 or more.
  static bool isServerErrorPage(std::string_view pageText);

  // The buyer's number in the partner's return address: the value of its first "&"-separated part
  // that begins "orderMobile" when that part is one name and one value; else empty.
  static std::string searchMobileNumber(std::string_view merchantURL);
  // The accounting date of a show time "MM月dd日 hh:mm" in the year given, "yyyyMMdd"; empty when
  // the time does not read.
  static std::string accountDate(int year, std::string_view time);
  // The number of seats of a "," separated list.
  static int seatCount(std::string_view seats);
};

}  // namespace nvx
