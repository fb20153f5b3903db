/*
 * Checks the size a label draws its text in, both through displayFont() and through the
 * Inspector's rendered text. A table runs the shrinking rules one at a time in a fresh window; a
 * second test changes the text and the width of one label without a window, to show that no
 * earlier size sticks.
 */
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include "platform/ui/Inspector.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

// A label of 84 points in bold 17: "991-1000个" is 5.4 em, 91.8 points at 17.
TEST(LabelTest, ALabelThatAdjustsDrawsAWideTextInTheLargestSizeThatFits) {
  const struct {
    const char* name;
    const char* text;
    bool adjusts;
    int lines;
    double minimumScale;
    // Expected sizes at 17 points: 17 * 84 / 91.8 is 15.555, cut to 15.55, while the 0.95 scale
    // stops the shrinking at 17 * 0.95 = 16.15.
    double drawn;
  } cases[] = {
      {"a text that fits keeps its size", "11-17个", true, 1, 0, 17},
      {"a wide text shrinks to the width", "991-1000个", true, 1, 0, 15.55},
      {"down to the smallest scale, then it is cut", "991-1000个", true, 1, 0.95, 16.15},
      {"a label that does not adjust", "991-1000个", false, 1, 0, 17},
      {"a label of several lines", "991-1000个", true, 0, 0, 17},
      {"an empty text", "", true, 1, 0, 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = Window::create();
    window->makeKeyAndVisible();
    auto label = Label::create({115, 0, 84, 50}, c.text);
    label->setFont(Font::boldSystem(17));
    label->setAdjustsFontSizeToFitWidth(c.adjusts);
    label->setNumberOfLines(c.lines);
    label->setMinimumScaleFactor(c.minimumScale);
    window->addSubview(label);
    EXPECT_DOUBLE_EQ(label->displayFont().size, c.drawn);
    EXPECT_TRUE(label->displayFont().bold);
    EXPECT_EQ(label->font(), Font::boldSystem(17)) << "the font set stays";
    // Only unbounded shrinking promises a fit: at 16.15 the text is still 5.4 * 16.15 = 87.21
    // points wide.
    if (c.drawn < 17 && c.minimumScale == 0) {
      EXPECT_LE(TextMetrics::width(c.text, label->displayFont()), 84.0);
    }

    // What a user sees: the size drawn, only when it is not the font's own.
    const std::string line = "Label (115,0,84,50) \"" + std::string(c.text) + "\"";
    const std::string rendered = Inspector(window).render();
    if (c.drawn < 17) {
      EXPECT_NE(rendered.find(line + " font=" + View::formatNumber(c.drawn) + "\n"), std::string::npos) << rendered;
    } else {
      // The newline right after the closing quote proves that no font= follows.
      EXPECT_NE(rendered.find(line + "\n"), std::string::npos) << rendered;
    }
  }
}

// The size follows the text and the width as they change.
TEST(LabelTest, TheSizeDrawnFollowsTheTextAndTheWidth) {
  auto label = Label::create({0, 0, 84, 50}, "1-10个");
  label->setFont(Font::boldSystem(17));
  label->setAdjustsFontSizeToFitWidth(true);
  EXPECT_EQ(label->displayFont().size, 17);
  label->setText("991-1000个");
  EXPECT_DOUBLE_EQ(label->displayFont().size, 15.55);
  // 92 points just hold the 91.8 the text needs, so the full size returns.
  label->setFrame({0, 0, 92, 50});
  EXPECT_EQ(label->displayFont().size, 17);
}

}  // namespace
}  // namespace platform::ui
