/*
 * Checks MallLink::read from outside, through the four fields it returns. A table of links covers
 * each kind and the ways a link can be broken, and a second test feeds it very long input. Most
 * JSON goes through the link helper, while links that must be malformed are spelled out by hand
 * because the helper would escape them properly.
 */
#include "mall/MallLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/UrlEscaping.h"

namespace nvx {
namespace {

using Kind = MallLink::Kind;

// A link of the page: "nvx://mall?params=" and the JSON escaped as the page escapes it.
std::string link(const std::string& json) { return "nvx://mall?params=" + text::encodeURLString(json); }

TEST(MallLinkTest, ReadsWhatALinkAsks) {
  struct Case {
    const char* name;
    std::string url;
    Kind kind;
    // The defaults are what a link that loads or is ignored must leave behind, so those rows give
    // just a name, an address and a kind, and still check that nothing else was filled in.
    std::string params = {};
    bool withSuffix = false;
    std::optional<std::string> pCode = std::nullopt;
  };
  // The brackets balance, so the JSON is well formed and its type is a known one; the depth of
  // 5000 lists is what has to turn the link into Ignore.
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  const std::vector<Case> cases = {
      {"the page's own addresses load", "http://mall.test/subject/9?params=x", Kind::Load},
      {"another scheme loads", "nvxrentcar://page?params=%7B%7D", Kind::Load},
      {"a product with its promotion", link(R"({"type":"0","params":"7","url_suffix":{"pCode":"P100"}})"),
       Kind::Product, "7", true, "P100"},
      {"a product without promotion data", link(R"({"type":"0","params":"7"})"), Kind::Product, "7"},
      {"promotion data that is no object counts as none", link(R"({"type":"0","params":"7","url_suffix":"P1"})"),
       Kind::Product, "7"},
      {"promotion data without a code", link(R"({"type":"0","params":"7","url_suffix":{}})"), Kind::Product, "7",
       true},
      {"an advert page", link(R"({"type":"1","params":"https://ad.test/a?b=1"})"), Kind::Advert,
       "https://ad.test/a?b=1"},
      {"a business", link(R"({"type":"2","params":"M50001"})"), Kind::Business, "M50001"},
      {"the scheme in capitals", "NVX:x?params=" + text::encodeURLString(R"({"type":"2","params":"B00008"})"),
       Kind::Business, "B00008"},
      {"only the text up to a second params=", link(R"({"type":"2","params":"B00009"})") + "params=junk",
       Kind::Business, "B00009"},
      // Broken links of the client's scheme never load and ask for nothing.
      {"no parameters", "nvx://mall?type=0", Kind::Ignore},
      {"empty parameters", "nvx://mall?params=", Kind::Ignore},
      {"white space before the scheme", "  nvx://mall?params=", Kind::Ignore},
      {"no JSON", "nvx://mall?params=%7Btype", Kind::Ignore},
      {"a JSON list", link(R"(["0","7"])"), Kind::Ignore},
      {"bad escapes", "nvx://mall?params=%zz%7B%22type%22%3A%222%22%7D%", Kind::Ignore},
      {"invalid UTF-8", "nvx://mall?params=%7B%22type%22%3A%222%22%2C%22params%22%3A%22%FF%22%7D", Kind::Ignore},
      {"deep nesting", link(R"({"type":"2","params":"B00008","x":)" + deep + "}"), Kind::Ignore},
      {"another type", link(R"({"type":"3","params":"7"})"), Kind::Ignore},
      {"a type that is a number", link(R"({"type":0,"params":"7"})"), Kind::Ignore},
      {"params that are no text", link(R"({"type":"2","params":{"code":"M50001"}})"), Kind::Ignore},
      {"an advert page of another scheme", link(R"j({"type":"1","params":"javascript:alert(1)"})j"), Kind::Ignore},
      {"an advert file", link(R"({"type":"1","params":"file:///etc/passwd"})"), Kind::Ignore},
      {"an advert address without a host", link(R"({"type":"1","params":"http:///x"})"), Kind::Ignore},
  };
  for (const auto& c : cases) {
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, and the row's name tells
    // which link failed.
    const MallLink read = MallLink::read(c.url);
    EXPECT_EQ(read.kind, c.kind) << c.name;
    EXPECT_EQ(read.params, c.params) << c.name;
    EXPECT_EQ(read.withSuffix, c.withSuffix) << c.name;
    EXPECT_EQ(read.pCode, c.pCode) << c.name;
  }
}

TEST(MallLinkTest, AMegabyteLinkIsReadWhole) {
  // 2 << 20 is 2,097,152 letters. The parentheses matter: braces would make a string of two
  // characters.
  const std::string code(2 << 20, 'B');
  const MallLink read = MallLink::read(link(R"({"type":"2","params":")" + code + "\"}"));
  EXPECT_EQ(read.kind, Kind::Business);
  // Comparing sizes keeps a failure from printing megabytes of text.
  EXPECT_EQ(read.params.size(), code.size());
  // The scheme is complete at the first colon, so the link is the client's and must not become
  // Load, although the percent signs after it hold no "params=" and no valid escape.
  EXPECT_EQ(MallLink::read("nvx:" + std::string(2 << 20, '%')).kind, Kind::Ignore);
}

}  // namespace
}  // namespace nvx
