/*
 * Checks the label's colour runs, its Inspector text and its height calculation against values
 * worked out by hand. The texts mix CJK characters, digits and an emoji, so that counting UTF-16
 * units gives other results than counting bytes or characters would.
 */
#include "platform/ui/AttributedLabel.h"

#include <gtest/gtest.h>

#include "platform/ui/Inspector.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGrey = Color::gray(0.5, 0.5);

TEST(AttributedLabelTest, TheInspectorReadsTextColoursAndSpacing) {
  auto window = Window::create();
  window->makeKeyAndVisible();
  auto label = AttributedLabel::create({10, 20, 300, 40});
  label->setText("还剩1时2分4秒结束");
  label->addColor(kRed, {2, 1});
  label->addColor(kGrey, {4, 1});
  label->setParagraphSpacing(8);
  label->setLineSpacing(3);
  window->addSubview(label);

  // Units 2 and 4 are the digits "1" and "2". The grey's 0.5 components and its 0.5 alpha each
  // round to hex 80, and the alpha shows because the colour is not opaque.
  EXPECT_NE(Inspector(window).render().find(
                "AttributedLabel (10,20,300,40) \"还剩1时2分4秒结束\" colors=2+1:#FF0000,4+1:#808080/80 spacing=8/3"),
            std::string::npos)
      << Inspector(window).render();
  EXPECT_EQ(Inspector(window).byText("还剩1时2分4秒结束"), label);
}

TEST(AttributedLabelTest, RangesCountUtf16UnitsAndStayInsideTheText) {
  auto label = AttributedLabel::create();
  label->setTextColor(Color::black());
  // "😀" is two UTF-16 units: the red range [1, 2) is the "a" after it.
  label->setText("😀ab");
  // The emoji fills units 0 and 1, so "a" is unit 2 and "b" unit 3, out of 4 in all.
  label->addColor(kRed, {2, 1});
  label->addColor(kGrey, {3, 10});   // cut at the end
  label->addColor(kGrey, {4, 1});    // past the end: nothing
  label->addColor(kGrey, {0, 0});    // empty: nothing
  ASSERT_EQ(label->runs().size(), 2u);
  EXPECT_EQ(label->runs()[1], (AttributedLabel::Run{{3, 1}, kGrey}));
  EXPECT_EQ(label->partsIn(kRed), std::vector<std::string>{"a"});
  EXPECT_EQ(label->partsIn(kGrey), std::vector<std::string>{"b"});
  EXPECT_EQ(label->colorAt(0), Color::black());
  EXPECT_EQ(label->colorAt(2), kRed);

  // A later colour over the same unit wins; a new text drops every colour.
  label->addColor(kGrey, {2, 1});
  EXPECT_EQ(label->colorAt(2), kGrey);
  label->setText("ab");
  EXPECT_TRUE(label->runs().empty());
  EXPECT_EQ(label->colorAt(0), Color::black());
}

TEST(AttributedLabelTest, HeightFollowsTheWrappedLinesAndTheLineSpacing) {
  auto label = AttributedLabel::create();
  label->setFont(Font::system(14));   // 17-point lines; CJK characters 14 wide
  label->setLineSpacing(3);
  label->setText("一二三四五六七八九十");
  label->setNumberOfLines(0);
  EXPECT_EQ(label->heightForWidth(1000), 17);
  // Ten characters of 14 take 140 points, so a width of 70 holds five to a line and makes two
  // lines with one gap.
  EXPECT_EQ(label->heightForWidth(70), 2 * 17 + 3);
  label->setNumberOfLines(1);
  // The limit of one line removes the second line and the gap with it.
  EXPECT_EQ(label->heightForWidth(70), 17);
  label->setText("");
  // An empty text takes no height at all, not that of one blank line.
  EXPECT_EQ(label->heightForWidth(70), 0);
}

}  // namespace
}  // namespace platform::ui
