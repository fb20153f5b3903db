/*
 * Checks the button factories and the operations on buttons, partly by reading back what a button
 * holds for each control state and partly by sending it events. The fixture provides a visible
 * window, an inspector that taps a button by its title, and a counter raised by the action from
 * count(). A test that taps must first add its button to the window; the factory tests just
 * inspect the buttons and need no window.
 */
#include "app/ui/ButtonExt.h"

#include <gtest/gtest.h>

#include "app/ui/ControlExt.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Window.h"

namespace nvx {
namespace {

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::Control;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::ImageView;
using platform::ui::Inspector;
using platform::ui::Rect;
using platform::ui::Window;
namespace ControlEvent = platform::ui::ControlEvent;

const Color kButtonRed = Color::rgb255(255, 0, 0);
const Color kBlue = Color::rgb255(0, 0, 255);

class ButtonExtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = Window::create();
    window->makeKeyAndVisible();
  }
  ButtonExt::Action count() {
    // The action captures the fixture, so the buttons made in one test share the same counter.
    return [this](Control&) { ++taps; };
  }
  std::shared_ptr<Window> window;
  Inspector inspector;
  int taps = 0;
};

TEST_F(ButtonExtTest, DownActionRunsOnAFinishedTapNotOnTouchDown) {
  auto button = Button::create(Rect{10, 100, 100, 44});
  button->setTitle("Go");
  ControlExt::addTargetDownAction(*button, this, count());
  window->addSubview(button);
  // The event is sent directly, without a tap. Despite the name addTargetDownAction, touch-down by
  // itself must not run the action.
  button->sendActions(ControlEvent::TouchDown);
  EXPECT_EQ(taps, 0);
  ASSERT_TRUE(inspector.tap("Go").isOk());
  EXPECT_EQ(taps, 1);

  // A second action on the same button shows that the two events stay apart: a tap must not count
  // as a value change, nor a value change as a tap.
  int changes = 0;
  ControlExt::addTargetValueChangedAction(*button, this, [&](Control&) { ++changes; });
  ASSERT_TRUE(inspector.tap("Go").isOk());
  EXPECT_EQ(changes, 0);
  button->sendActions(ControlEvent::ValueChanged);
  EXPECT_EQ(changes, 1);
  // One from each of the two taps; the events sent directly added nothing.
  EXPECT_EQ(taps, 2);
}

TEST_F(ButtonExtTest, TitleAndColourButtons) {
  // One row per factory with what the button must report afterwards. A state that was not set
  // reads back as empty and does not fall back to normal, which is what lets the rows tell the
  // factories apart.
  struct Case {
    const char* what;
    std::shared_ptr<Button> button;
    ButtonType type;
    // Title colour per state: normal, highlighted, selected (nothing: not set for that state).
    std::optional<Color> normal, highlighted, selected;
    bool highlightedTitle;
    Font font;
  };
  // Taken from a fresh button, so the rows do not depend on which font the platform uses by
  // default.
  const Font standard = Button().titleFont();
  const Rect frame{5, 6, 70, 30};
  // The title-colour factories colour normal and selected and leave the highlighted title unset.
  // The text-colour ones colour normal and highlighted and set both titles. The title-only one
  // sets both titles and no colour.
  const Case cases[] = {
      {"title colour", ButtonExt::buttonWithFrame(frame, "T", kButtonRed, this, count()), ButtonType::Custom,
       kButtonRed, std::nullopt, kButtonRed, false, standard},
      {"normal and selected colours", ButtonExt::buttonWithFrame(frame, "T", kButtonRed, kBlue, this, count()),
       ButtonType::Custom, kButtonRed, std::nullopt, kBlue, false, standard},
      {"rounded rectangle", ButtonExt::rectButtonWithFrame(frame, "T", kButtonRed, this, count()),
       ButtonType::RoundedRect, kButtonRed, std::nullopt, kButtonRed, false, standard},
      {"title only", ButtonExt::buttonWithFrame(frame, "T", this, count()), ButtonType::Custom, std::nullopt,
       std::nullopt, std::nullopt, true, standard},
      {"text colour", ButtonExt::buttonWithFrameTextColor(frame, "T", kButtonRed, this, count()), ButtonType::Custom,
       kButtonRed, kButtonRed, std::nullopt, true, standard},
      {"text colour and size", ButtonExt::buttonWithFrame(frame, "T", kButtonRed, 13, this, count()),
       ButtonType::Custom, kButtonRed, kButtonRed, std::nullopt, true, Font::system(13)},
  };
  for (const Case& c : cases) {
    const Button& b = *c.button;
    EXPECT_EQ(b.frame(), frame) << c.what;
    EXPECT_EQ(b.buttonType(), c.type) << c.what;
    EXPECT_EQ(b.title(ControlState::Normal), "T") << c.what;
    EXPECT_EQ(b.title(ControlState::Highlighted).has_value(), c.highlightedTitle) << c.what;
    EXPECT_EQ(b.titleColor(ControlState::Normal), c.normal) << c.what;
    EXPECT_EQ(b.titleColor(ControlState::Highlighted), c.highlighted) << c.what;
    EXPECT_EQ(b.titleColor(ControlState::Selected), c.selected) << c.what;
    EXPECT_EQ(b.titleFont(), c.font) << c.what;
    // Exactly one action, however many factories call each other: the text colour and size button
    // passes through three of them, and registering in more than one would show here as 2 or more.
    EXPECT_EQ(b.actionCount(ControlEvent::TouchUpInside), 1u) << c.what;
    EXPECT_EQ(b.actionCount(ControlEvent::TouchDown), 0u) << c.what;
  }
}

TEST_F(ButtonExtTest, PictureButtons) {
  // Two different names, so that a mix-up of the normal and the pressed picture would show.
  auto two = ButtonExt::buttonWithFrame(Rect{0, 0, 148, 44}, "half-btn-bg.png", "half-btn-down-bg.png", this, count());
  ASSERT_TRUE(two->backgroundImage(ControlState::Normal));
  EXPECT_EQ(two->backgroundImage(ControlState::Normal)->name, "half-btn-bg.png");
  EXPECT_EQ(two->backgroundImage(ControlState::Highlighted)->name, "half-btn-down-bg.png");
  EXPECT_EQ(two->backgroundImage(ControlState::Selected)->name, "half-btn-down-bg.png");
  // A state the factory does not set has no background of its own.
  EXPECT_FALSE(two->backgroundImage(ControlState::Disabled));

  auto empty = ButtonExt::buttonWithImage("add.png", "add.png", this, count());
  EXPECT_EQ(empty->frame(), Rect{});
  EXPECT_EQ(empty->backgroundImage(ControlState::Normal)->name, "add.png");

  // The optional picture selects the one-picture overload, which must leave highlighted empty.
  auto one = ButtonExt::buttonWithFrame(Rect{0, 0, 30, 30}, platform::ui::Image::named("add.png"), this, count());
  EXPECT_EQ(one->backgroundImage(ControlState::Normal)->name, "add.png");
  EXPECT_FALSE(one->backgroundImage(ControlState::Highlighted));

  // The picture (30 x 30) at its own size in the middle of a 100 x 44 button, no background.
  auto centred = ButtonExt::imageButtonWithFrame(Rect{0, 0, 100, 44}, "add.png", this, count());
  EXPECT_FALSE(centred->backgroundImage(ControlState::Normal));
  // at(0) relies on the image view being the button's first subview; the cast gives null for
  // another kind of view.
  auto picture = std::dynamic_pointer_cast<ImageView>(centred->subviews().at(0));
  ASSERT_TRUE(picture);
  // x = (100 - 30) / 2 = 35 and y = (44 - 30) / 2 = 7.
  EXPECT_EQ(picture->frame(), (Rect{35, 7, 30, 30}));
  EXPECT_EQ(picture->image()->name, "add.png");
}

TEST_F(ButtonExtTest, ReplaceActionAndNormalTitle) {
  auto button = ButtonExt::buttonWithFrame(Rect{10, 100, 100, 44}, "Old", this, count());
  int other = 0;
  int replaced = 0;
  // The address of the local serves as a second target, distinct from the fixture, on the same
  // event.
  button->addTarget(&other, ControlEvent::TouchUpInside, [&](Control&) { ++other; });
  window->addSubview(button);

  // Names the fixture as target, so the counting action goes and the one registered for &other is
  // left alone.
  ButtonExt::buttonReplaceActionFrom(*button, [&](Control&) { ++replaced; }, this);
  ButtonExt::setNormalTitle(*button, "Back");
  // Finding the button by its new text also proves that the normal title has changed.
  ASSERT_TRUE(inspector.tap(platform::Strings::localized("Back")).isOk());
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(other, 1);   // another target's action stays
  // The replacement and the other target's action; 3 would mean that the old one was still
  // registered.
  EXPECT_EQ(button->actionCount(ControlEvent::TouchUpInside), 2u);
}

}  // namespace
}  // namespace nvx
