/*
 * Checks the static helpers of MovieWebFlow on fixed text: signing, the site, link parsing, error
 * pages and the fields read from a pay link. They are called directly, with no screen or server
 * set up. The site is the one state shared between calls, so the test that changes it puts the
 * default back.
 */
#include "movie/MovieWebFlow.h"

#include <gtest/gtest.h>

#include "core/crypto/Digest.h"

namespace nvx {
namespace {

using platform::Json;

TEST(MovieWebFlowTest, TheTokenIsSignedWithTheLoginTheTimeAndTheSalt) {
  // The signed text is the three parts joined without separators, so changing their order changes
  // the digest.
  EXPECT_EQ(MovieWebFlow::tokenSign("13800000000", "1386000000"), md5Hex("138000000001386000000QOPRID_STWEHB_FYNGZ"));
  EXPECT_EQ(MovieWebFlow::tokenSign("13800000000", "1386000000").size(), 32u);
  // The fraction rounds: .6 gives ...001, where truncation would give ...000.
  EXPECT_EQ(MovieWebFlow::timestampOf(1386000000.6), "1386000001");

  // Only an HTTPS site is used.
  MovieWebFlow::setSite("https://partner.test/");
  // The site's own trailing slash is not doubled in the base.
  EXPECT_EQ(MovieWebFlow::partnerBase(), "https://partner.test/movie2nuvexa/");
  MovieWebFlow::setSite("http://partner.test");
  EXPECT_FALSE(MovieWebFlow::partnerBase());
  MovieWebFlow::setSite(MovieWebFlow::kDefaultSite);
}

TEST(MovieWebFlowTest, ALinksParametersKeepItsHeadInTheFirstKey) {
  // Nothing is cut at "?", so the scheme and host stay in the first key. Below, d is absent
  // because %FF does not unescape to valid UTF-8.
  EXPECT_EQ(MovieWebFlow::dictionaryFromQuery("fgml://pay?cinemaName=A&filmName=B"),
            (Json{{"fgml://pay?cinemaName", "A"}, {"filmName", "B"}}));
  // ";" cuts as "&" does, runs of them count once, a piece with two "=" is dropped, values unescape.
  EXPECT_EQ(MovieWebFlow::dictionaryFromQuery("fgml://pay?a=1;;b=2&&c=x=y&seat=%E5%BA%A7,2&d=%FF"),
            (Json{{"fgml://pay?a", "1"}, {"b", "2"}, {"seat", "座,2"}}));
  EXPECT_EQ(MovieWebFlow::partnerLinkHost("fgml://pay?cinemaName=A"), "pay");
  EXPECT_EQ(MovieWebFlow::partnerLinkHost("fgml://back"), "back");
  // The scheme counts only at the very start.
  EXPECT_FALSE(MovieWebFlow::isPartnerLink("https://x/fgml://pay"));
}

TEST(MovieWebFlowTest, OnlyAFirstLineOfAnHttpStatusOf400OrMoreIsAServerError) {
  EXPECT_TRUE(MovieWebFlow::isServerErrorPage("HTTP Status 404 - /x\ntype Status report"));
  EXPECT_TRUE(MovieWebFlow::isServerErrorPage("HTTP Status 500"));
  EXPECT_FALSE(MovieWebFlow::isServerErrorPage("HTTP Status 302 - /x"));
  EXPECT_FALSE(MovieWebFlow::isServerErrorPage("影片列表\nHTTP Status 404 - /x"));
  EXPECT_FALSE(MovieWebFlow::isServerErrorPage("HTTP Status abc - /x"));
}

TEST(MovieWebFlowTest, TheNotificationsFieldsFromThePayLink) {
  EXPECT_EQ(MovieWebFlow::searchMobileNumber("https://p/back?x=1&orderMobile=13900000001&y=2"), "13900000001");
  EXPECT_EQ(MovieWebFlow::searchMobileNumber("https://p/back?x=1&orderMobile&y=2"), "");
  EXPECT_EQ(MovieWebFlow::searchMobileNumber("https://p/back?x=1"), "");
  // The text has no year, so the caller passes it; month 13 or another date format gives an empty
  // string.
  EXPECT_EQ(MovieWebFlow::accountDate(2026, "12月13日 19:30"), "20261213");
  EXPECT_EQ(MovieWebFlow::accountDate(2026, "13月01日 19:30"), "");
  EXPECT_EQ(MovieWebFlow::accountDate(2026, "12-13 19:30"), "");
  EXPECT_EQ(MovieWebFlow::seatCount("5排6座,5排7座,5排8座"), 3);
}

}  // namespace
}  // namespace nvx
