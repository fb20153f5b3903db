/*
 * Checks the factory through the finished buttons: frame, title, font and the picture name held
 * for each control state. Tables run the methods that share a shape through the same assertions,
 * and a picture that was never set reads as \"-\", so the absence of a pressed picture is tested
 * too. Expected widths are measured at run time and not written down as numbers.
 */
#include "lottery/core/JVQButtonCreater.h"

#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/TextMetrics.h"

namespace nvx::lottery {
namespace {

using platform::ui::Button;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::Rect;

// Turns an unset state into \"-\", which lets the tables compare presence and name in one string.
std::string pictureOf(const Button& button, ControlState state) {
  const auto& picture = button.backgroundImage(state);
  return picture ? picture->name : "-";
}

TEST(JVQButtonCreaterTest, BarButtonsAreTheTextWidthPlus26AndThirtyHigh) {
  const double refresh = platform::ui::TextMetrics::measure("刷新", Font::boldSystem(12)).width;
  // Guards the table below: with a measured width of 0, the \"刷新\" rows would pass even if the
  // text were ignored.
  ASSERT_GT(refresh, 0);
  struct Case {
    // All three bar methods have this signature, so one loop can call them through a pointer.
    std::shared_ptr<Button> (*make)(std::string_view);
    std::string_view text;
    double width;
    std::string normal, highlighted;
  } cases[] = {
      {&JVQButtonCreater::barButtonWithText, "刷新", refresh + 26, "action_btn_normal.png", "action_btn_selected.png"},
      {&JVQButtonCreater::barButtonWithText, "", 26, "action_btn_normal.png", "action_btn_selected.png"},
      {&JVQButtonCreater::receivableBarButtonWithText, "刷新", refresh + 26, "btn-1.png", "-"},
      {&JVQButtonCreater::bigReceivableBarButtonWithText, "", 26, "btn-2.png", "-"},
  };
  for (const auto& c : cases) {
    auto button = c.make(c.text);
    EXPECT_EQ(button->frame(), (Rect{0, 0, c.width, 30})) << c.text;
    EXPECT_EQ(button->titleFont(), Font::boldSystem(12));
    EXPECT_EQ(button->currentTitle(), c.text);
    EXPECT_TRUE(button->isExclusiveTouch());
    EXPECT_EQ(pictureOf(*button, ControlState::Normal), c.normal);
    // A left cap of 10 shows that the picture was made stretchable and not set as loaded.
    EXPECT_EQ(button->backgroundImage(ControlState::Normal)->capInsets.left, 10);
    EXPECT_EQ(pictureOf(*button, ControlState::Highlighted), c.highlighted);
  }
}

TEST(JVQButtonCreaterTest, BackButtonCarriesTheLocalizedBackInWhite) {
  auto back = JVQButtonCreater::backBarButton();
  EXPECT_EQ(back->frame(), (Rect{0, 0, 60, 30}));
  EXPECT_EQ(back->currentTitle(), "返回");
  EXPECT_EQ(back->currentTitleColor(), platform::ui::Color::white());
  EXPECT_EQ(pictureOf(*back, ControlState::Normal), "back_btn_normal.png");
  EXPECT_EQ(pictureOf(*back, ControlState::Highlighted), "back_btn_selected.png");
  // A text other than the default must reach the title unchanged.
  EXPECT_EQ(JVQButtonCreater::backBarButtonWithText("继续投注")->currentTitle(), "继续投注");
}

TEST(JVQButtonCreaterTest, HalfButtonColoursAndTheBigButton) {
  struct Case {
    int colour;
    std::string normal, highlighted;
  } cases[] = {
      {1, "half-btn-bg.png", "half-btn-down-bg.png"},
      {0, "half-blue-btn-bg.png", "half-blue-btn-down-bg.png"},
      {2, "-", "-"},   // an unknown colour has only the disabled picture
  };
  for (const auto& c : cases) {
    auto half = JVQButtonCreater::halfButtonWithText("确定", c.colour);
    EXPECT_EQ(half->frame(), (Rect{0, 0, 148, 44}));
    EXPECT_EQ(pictureOf(*half, ControlState::Normal), c.normal) << c.colour;
    EXPECT_EQ(pictureOf(*half, ControlState::Highlighted), c.highlighted) << c.colour;
    // Expected for all three colours, the unknown 2 included.
    EXPECT_EQ(pictureOf(*half, ControlState::Disabled), "half-btn-bg-disable.png") << c.colour;
  }
  auto big = JVQButtonCreater::bigButtonWithText("确认购买");
  EXPECT_EQ(big->frame(), (Rect{0, 0, 302, 44}));
  EXPECT_EQ(big->titleFont(), Font::boldSystem(16));
  EXPECT_EQ(pictureOf(*big, ControlState::Disabled), "big-btn-bg-disable.png");
}

}  // namespace
}  // namespace nvx::lottery
