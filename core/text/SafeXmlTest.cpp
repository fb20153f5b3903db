/*
 * Checks what parse reads and what it refuses: one tree with nested text and CDATA, a table of
 * inputs that must give nothing, and a text just below the size cap that must still be read.
 */
#include "core/text/SafeXml.h"

#include <gtest/gtest.h>

#include <string>

namespace nvx::safexml {
namespace {

TEST(SafeXml, ReadsTheTreeWithEachElementsText) {
  auto doc = parse("<?xml version=\"1.0\" encoding=\"utf-8\"?><r><a>x<![CDATA[<y>]]></a><b><c>1</c>2</b><a>z</a></r>");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->name, "r");
  ASSERT_EQ(doc->children.size(), 3u);
  // The first child of the name; the text of everything below it in order.
  EXPECT_EQ(doc->elementForName("a")->text, "x<y>");
  EXPECT_EQ(doc->elementForName("b")->text, "12");
  EXPECT_EQ(doc->elementForName("missing"), nullptr);
}

TEST(SafeXml, RefusesWhatIsNotAPlainDocument) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"not XML", "登录成功"},
      {"unclosed", "<r><msg>登录成功</msg>"},
      {"internal entity", "<!DOCTYPE r [<!ENTITY a \"登录成功\">]><r><msg>&a;</msg></r>"},
      {"external entity", "<!DOCTYPE r [<!ENTITY b SYSTEM \"file:///etc/passwd\">]><r>&b;</r>"},
      {"external DTD", "<!DOCTYPE r SYSTEM \"https://127.0.0.1/r.dtd\"><r/>"},
      {"over the cap", "<r>" + std::string(kMaxBytes, 'a') + "</r>"},
  };
  // The text over the cap is 65,543 bytes, 7 more than kMaxBytes; the accepted one after the loop
  // comes to 65,534.
  for (const auto& c : cases) EXPECT_FALSE(parse(c.text)) << c.name;
  // Just under the cap is read.
  EXPECT_TRUE(parse("<r>" + std::string(kMaxBytes - 9, 'a') + "</r>"));
}

}  // namespace
}  // namespace nvx::safexml
