/*
 * Tests the ball's toggling, row marks and tap delivery, and the delete control of the two bet-row
 * cells. The toggle tests call the ball directly and compare the chosen list, picture and text
 * colour after each step. The tap tests put the widget on a screen in a visible window and reach
 * it through the inspector, as a user's touch would.
 */
#include "lottery/core/ClickView.h"

#include <gtest/gtest.h>

#include "lottery/core/ColorBallBuyTableCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace nvx::lottery {
namespace {

using Strings = std::vector<std::string>;

// Gives "-" when no picture is set, so a comparison fails with a readable name instead of reading
// through an empty value.
std::string ballPicture(const ClickView& ball) {
  const auto& picture = ball.imageView()->image();
  return picture ? picture->name : "-";
}

// A plain screen in a key window, holding the widgets a user taps.
struct WidgetTestScreen : platform::ui::ViewController {
  std::string className() const override { return "WidgetTestScreen"; }
  // Returns the window together with the screen, so that the test holds both for as long as it
  // taps.
  static std::pair<std::shared_ptr<WidgetTestScreen>, std::shared_ptr<platform::ui::Window>> shown() {
    auto screen = std::make_shared<WidgetTestScreen>();
    auto window = platform::ui::Window::create();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    return {screen, window};
  }
};

const platform::ui::Color kBallRed = platform::ui::Color::rgb255(255, 0, 0);

TEST(ClickViewTest, TogglesPositionsZeroToTenAndRecordsTheirDigits) {
  auto ball = ClickView::create();
  ball->setInfo("07");
  // The list starts with a digit the ball never toggles, which shows that other entries survive
  // both selecting and unselecting.
  Strings chosen{"3"};
  ball->setbtnID(6, chosen);
  EXPECT_EQ(chosen, (Strings{"3", "6"}));
  EXPECT_EQ(ballPicture(*ball), "red_ball.png");
  EXPECT_EQ(ball->ball_Label()->textColor(), platform::ui::Color::white());
  EXPECT_TRUE(ball->isSelectedAt(6));

  // Eleven balls of a row pass their number less one: the last is position 10.
  ball->setbtnID(10, chosen);
  EXPECT_EQ(chosen, (Strings{"3", "6", "10"}));
  ball->setbtnID(10, chosen);
  ball->setbtnID(6, chosen);   // a second tap takes the digit out again
  EXPECT_EQ(chosen, (Strings{"3"}));
  EXPECT_EQ(ballPicture(*ball), "gray_ball.png");
  EXPECT_EQ(ball->ball_Label()->textColor(), kBallRed);

  // These are the values just below and just above the valid range of 0 to 10, and one far outside
  // it.
  for (int outside : {-1, 11, 1000}) ball->setbtnID(outside, chosen);
  EXPECT_EQ(chosen, (Strings{"3"}));
  EXPECT_EQ(ballPicture(*ball), "gray_ball.png");
}

TEST(ClickViewTest, UnselectingRemovesEveryCopyOfTheDigit) {
  auto ball = ClickView::create();
  Strings chosen{"4", "1", "4"};
  // The list is now 4, 1, 4, 4, so the next call has three copies to remove.
  ball->setbtnID(4, chosen);   // selects: one more "4"
  ball->setbtnID(4, chosen);   // unselects: every "4" goes
  EXPECT_EQ(chosen, (Strings{"1"}));
}

TEST(ClickViewTest, SetIdUnselectsAndMarksOnlyTheKnownRows) {
  auto ball = ClickView::create();
  Strings chosen;
  ball->setbtnID(2, chosen);
  // setID is not given the list, so the "2" stays in chosen; only the ball's own state and look
  // are reset.
  ball->setID(3);
  EXPECT_FALSE(ball->isSelectedAt(2));
  EXPECT_EQ(ballPicture(*ball), "gray_ball.png");
  EXPECT_EQ(ball->ball_Label()->textColor(), kBallRed);
  ball->setID(1);
  // The setID(1) before this left position 2 unselected, so this call selects it again and gives
  // setID(2) something to undo.
  ball->setbtnID(2, chosen);
  ball->setID(2);   // no row of its own, but still unselects
  EXPECT_FALSE(ball->isSelectedAt(2));
  EXPECT_EQ(ball->setid1(), 1);
  EXPECT_EQ(ball->setid3(), 3);
  EXPECT_EQ(ball->setid6(), 0);

  // setInfo changes the text only: the selection and the text colour stay.
  ball->setbtnID(5, chosen);
  ball->setInfo("9");
  EXPECT_EQ(ball->btnViewid(), "9");
  EXPECT_EQ(ball->ball_Label()->text(), "9");
  EXPECT_TRUE(ball->isSelectedAt(5));
  EXPECT_EQ(ball->ball_Label()->textColor(), platform::ui::Color::white());
  // setInfo puts up the grey picture itself, so the ball looks grey here although position 5 is
  // still selected.
  EXPECT_EQ(ballPicture(*ball), "gray_ball.png");
}

class RecordingBallParent : public ClickViewParent {
 public:
  void clickView(ClickView& ball, int zuInt) override {
    taps.push_back(ball.btnViewid());
    // Toggles the ball as a picking screen would, taking the position from its text. std::stoi
    // throws on text that is not a number, so balls used with this parent need a numeric one.
    ball.setbtnID(std::stoi(ball.btnViewid()), chosen);
    EXPECT_EQ(zuInt, 0);
  }
  Strings taps, chosen;
};

TEST(ClickViewTest, AUsersTapReachesTheParentWhileThereIsOne) {
  auto [screen, window] = WidgetTestScreen::shown();
  auto ball = ClickView::create(platform::ui::Rect{20, 100, 30, 35});
  ball->setInfo("7");
  screen->view()->addSubview(ball);
  platform::ui::Inspector inspector(window);

  ASSERT_TRUE(inspector.tap("7").isOk());   // no parent yet: nothing happens
  auto parent = std::make_shared<RecordingBallParent>();
  ball->setParent(parent);
  ASSERT_TRUE(inspector.tap("7").isOk());
  ASSERT_TRUE(inspector.tap("7").isOk());
  EXPECT_EQ(parent->taps, (Strings{"7", "7"}));
  // The first tap added "7" and the second took it out, so the list is empty although both taps
  // were recorded.
  EXPECT_TRUE(parent->chosen.empty());
  parent.reset();   // the screen went: the ball keeps no screen alive and tells nobody
  EXPECT_TRUE(inspector.tap("7").isOk());
}

TEST(ColorBallBuyTableCellTest, DeleteControlArmsAndDisarmsTheRow) {
  auto [screen, window] = WidgetTestScreen::shown();
  // Both kinds of row are held through the same base type, so one loop puts them through the same
  // checks.
  std::shared_ptr<ColorBallBuyTableCell> rows[] = {ColorBallBuyTableCell::create(), DaLeTouBuyTableCell::create()};
  for (const auto& row : rows) {
    row->setFrame(platform::ui::Rect{0, 64, 320, ColorBallBuyTableCell::kHeight});
    screen->view()->addSubview(row);
    platform::ui::Inspector inspector(window);
    EXPECT_EQ(row->redNewLabel()->text(), "红球:");
    EXPECT_EQ(row->blueNewLabel()->text(), "蓝球:");
    // The confirming button must be absent before the first tap, present while the row is armed
    // and gone again after the second tap.
    EXPECT_FALSE(inspector.byText("删除"));
    ASSERT_TRUE(inspector.tapImage("list_delete.png").isOk()) << inspector.render();
    EXPECT_TRUE(row->isArmed());
    EXPECT_EQ(row->btn()->currentBackgroundImage()->name, "list_delete_srue.png");
    EXPECT_TRUE(inspector.byText("删除"));
    // The armed control carries a different picture, so the second tap has to look for it under
    // the new name.
    ASSERT_TRUE(inspector.tapImage("list_delete_srue.png").isOk());
    EXPECT_FALSE(row->isArmed());
    EXPECT_EQ(row->btn()->currentBackgroundImage()->name, "list_delete.png");
    EXPECT_EQ(row->btn()->currentBackgroundImage()->capInsets.left, 2);
    EXPECT_FALSE(inspector.byText("删除"));
    // Takes the row off the screen so that the next pass finds only its own delete control.
    row->removeFromSuperview();
  }
  EXPECT_EQ(rows[1]->reuseIdentifier(), "DaLeTouTableCell");
}

}  // namespace
}  // namespace nvx::lottery
