// The classification of scanned texts: lines at line feeds with carriage returns dropped, six lines
// and more a code of the service (version, data, sign), its escaping and the first web link.
#include "collect/ScannedText.h"

#include <gtest/gtest.h>

namespace nvx {
namespace {

using platform::Json;

// Each case gives a text and the code expected from it, or nullopt for plain text. The cases sit
// around the limit of six lines, where one line feed more or less changes the result.
TEST(ScannedTextTest, SixLinesOrMoreAreACodeOfTheServiceReadFromLinesTwoFourAndFive) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<ServiceCode> code;
  };
  const std::vector<Case> cases = {
      {"five lines", "a\nb\nc\nd\ne", std::nullopt},
      {"an empty text", "", std::nullopt},
      {"six lines", "a\nb\nc\nd\ne\nf", ServiceCode{"c", "e", "f"}},
      {"six lines ended by CR LF", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n", ServiceCode{"c", "e", "f"}},
      {"more lines than six", "a\nb\n1.0\nd\nbn=1&am=2\nSIGN\ng\nh", ServiceCode{"1.0", "bn=1&am=2", "SIGN"}},
      {"a carriage return inside a line", "a\nb\nc\r1\nd\ne\nf", ServiceCode{"c1", "e", "f"}},
      {"empty lines count", "\n\n\n\n\n", ServiceCode{"", "", ""}},
      {"CR only is no line break", "a\rb\rc\rd\re\rf", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto code = ScannedText::serviceCode(c.text);
    // Has to be an ASSERT: the comparisons below read c.code whenever code is set, which is valid
    // only if both are present.
    ASSERT_EQ(code.has_value(), c.code.has_value());
    if (code) {
      EXPECT_EQ(code->version, c.code->version);
      EXPECT_EQ(code->data, c.code->data);
      EXPECT_EQ(code->sign, c.code->sign);
    }
  }
  // A text of a great many lines is read no further than it needs.
  std::string many;
  // Builds 200,000 lines, of which getAllParam may return only the first six.
  for (int i = 0; i < 200000; ++i) many += "x\n";
  EXPECT_EQ(ScannedText::getAllParam(many).size(), ScannedText::kServiceLines);
}

TEST(ScannedTextTest, EscapingKeepsOnlyLettersDigitsAndThreeMarks) {
  EXPECT_EQ(ScannedText::escaped("aZ09-._"), "aZ09-._");
  // The tilde is escaped as well, although RFC 3986 counts it among the unreserved characters.
  EXPECT_EQ(ScannedText::escaped("a b&c=d%~'\"/"), "a%20b%26c%3Dd%25%7E%27%22%2F");
  // One character becomes three escapes because each of its UTF-8 bytes is written separately.
  EXPECT_EQ(ScannedText::escaped("账"), "%E8%B4%A6");
  EXPECT_EQ(ScannedText::escaped(ScannedText::escaped("a&b")), "a%2526b");
  // The bytes FF and FE never occur in UTF-8, so the whole text is refused and the result is
  // empty.
  EXPECT_EQ(ScannedText::escaped(std::string("\xff\xfe", 2)), "");
}

TEST(ScannedTextTest, TheFirstPlainLinkRunsToTheFirstSpace) {
  EXPECT_EQ(ScannedText::firstLink("看这里 http://nuvexa.example/a?b=1 和 http://other"),
            std::optional<std::string>("http://nuvexa.example/a?b=1"));
  // This line and the next fix the accepted scheme: a further "p" after "http" still counts as a
  // link, while "https" does not.
  EXPECT_EQ(ScannedText::firstLink("httpp://x.y"), std::optional<std::string>("httpp://x.y"));
  EXPECT_EQ(ScannedText::firstLink("only https://secure.example"), std::nullopt);
  EXPECT_EQ(ScannedText::firstLink("no link"), std::nullopt);
}

TEST(ScannedTextTest, AReplyStandsForABillACardOrNothingKnown) {
  EXPECT_EQ(ScannedText::kindOf(Json{{"bid", "M50005"}}), ScannedText::Kind::Bill);
  EXPECT_EQ(ScannedText::kindOf(Json{{"bid", "17L"}}), ScannedText::Kind::Card);
  EXPECT_EQ(ScannedText::kindOf(Json{{"bid", "B99"}}), ScannedText::Kind::Other);
  // A numeric "bid" is not converted to text, so it matches neither known value.
  EXPECT_EQ(ScannedText::kindOf(Json{{"bid", 17}}), ScannedText::Kind::Other);
  EXPECT_EQ(ScannedText::kindOf(Json::array()), ScannedText::Kind::Other);
  // The bill's value as a bare string is still Other, because "bid" is looked up only as a member
  // of an object.
  EXPECT_EQ(ScannedText::kindOf(Json("M50005")), ScannedText::Kind::Other);
  // The data is escaped twice, while the sign keeps its plus sign unescaped and "bn" passes
  // through from the reply unchanged.
  Json bill = ScannedText::billData(Json{{"bid", "M50005"}, {"bn", "8800"}}, ServiceCode{"1.0", "a&b", "S+1"});
  EXPECT_EQ(bill["data"], "a%2526b");
  EXPECT_EQ(bill["sign"], "S+1");
  EXPECT_EQ(bill["bn"], "8800");
}

}  // namespace
}  // namespace nvx
