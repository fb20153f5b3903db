/*
 * Checks the standard buttons through their public getters, comparing pictures by name rather than
 * by content. A table covers sizes, pictures, fonts and exclusive touch in one loop, and separate
 * tests look at the stretching, the back button's label and the address-book button. Two tests
 * also tap: one pops a screen from a real navigation stack, the other counts how often the action
 * runs.
 */
#include "app/ui/ButtonCreater.h"

#include <gtest/gtest.h>

#include "platform/foundation/Strings.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace nvx {
namespace {

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::EdgeInsets;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;

// The background's name per state: normal, highlighted, selected, disabled ("" for none).
struct Backgrounds {
  std::string normal, highlighted, selected, disabled;
  // Lets a single EXPECT_EQ compare the four names at once.
  bool operator==(const Backgrounds&) const = default;
};

// Gives an empty string when the state has no picture, so a missing background can be expected
// like any other value.
std::string nameOf(const Button& b, ControlState s) {
  const auto& image = b.backgroundImage(s);
  return image ? image->name : std::string();
}

Backgrounds backgrounds(const Button& b) {
  return {nameOf(b, ControlState::Normal), nameOf(b, ControlState::Highlighted), nameOf(b, ControlState::Selected),
          nameOf(b, ControlState::Disabled)};
}

TEST(ButtonCreaterTest, SizesPicturesAndFonts) {
  struct Case {
    const char* what;
    std::shared_ptr<Button> button;
    Rect frame;
    Backgrounds pictures;
    Font font;
  };
  // The font of an untouched button, expected where the creator sets no title font: the back
  // button, whose text is in a label, and the half-width ones.
  const Font standard = Button().titleFont();
  // The bar widths are the rounded text width plus 26. "OK" is 13.2, rounded up to 14, which gives
  // 40; four Chinese characters are 48 and give 74; two are 24 and give 50; an empty text leaves
  // 26.
  const Case cases[] = {
      // Bold 12: a Latin character is 6.6 points, a Chinese one 12; the width is rounded up.
      {"bar, empty text", ButtonCreater::barButtonWithText(""), {0, 0, 26, 30},
       {"action_btn_normal.png", "action_btn_selected.png", "", ""}, Font::boldSystem(12)},
      {"bar, two Latin", ButtonCreater::barButtonWithText("OK"), {0, 0, 40, 30},
       {"action_btn_normal.png", "action_btn_selected.png", "", ""}, Font::boldSystem(12)},
      {"bar, four Chinese", ButtonCreater::barButtonWithText("完成付款"), {0, 0, 74, 30},
       {"action_btn_normal.png", "action_btn_selected.png", "", ""}, Font::boldSystem(12)},
      {"receivable", ButtonCreater::receivableBarButtonWithText("收款"), {0, 0, 50, 30}, {"btn-1.png", "", "", ""},
       Font::boldSystem(12)},
      {"big receivable", ButtonCreater::bigReceivableBarButtonWithText("收款"), {0, 0, 50, 30},
       {"btn-2.png", "", "", ""}, Font::boldSystem(12)},
      {"back", ButtonCreater::backBarButtonWithText("返回"), {0, 0, 60, 30},
       {"back_btn_normal.png", "back_btn_selected.png", "", ""}, standard},
      {"big", ButtonCreater::bigButtonWithText("确定"), {0, 0, 302, 44},
       {"big-btn-bg.png", "big-btn-down-bg.png", "", "big-btn-bg-disable.png"}, Font::boldSystem(16)},
      {"big blue", ButtonCreater::bigBlueButtonWithText("确定"), {0, 0, 302, 44},
       {"big_blue_btn_nor_bg.png", "big_blue_btn_pre_bg.png", "", ""}, Font::boldSystem(16)},
      {"half grey", ButtonCreater::halfButtonWithText("取消", 1), {0, 0, 148, 44},
       {"half-btn-bg.png", "half-btn-down-bg.png", "", "half-btn-bg-disable.png"}, standard},
      {"half blue", ButtonCreater::halfButtonWithText("确定", 0), {0, 0, 148, 44},
       {"half-blue-btn-bg.png", "half-blue-btn-down-bg.png", "", "half-btn-bg-disable.png"}, standard},
      {"half, other colour", ButtonCreater::halfButtonWithText("确定", 2), {0, 0, 148, 44},
       {"", "", "", "half-btn-bg-disable.png"}, standard},
  };
  // The loop adds the row's description to each message, since a failure would otherwise not tell
  // which button it concerns.
  for (const Case& c : cases) {
    EXPECT_EQ(c.button->frame(), c.frame) << c.what;
    EXPECT_EQ(backgrounds(*c.button), c.pictures) << c.what;
    EXPECT_EQ(c.button->titleFont(), c.font) << c.what;
    EXPECT_TRUE(c.button->isExclusiveTouch()) << c.what;
  }
}

TEST(ButtonCreaterTest, BarButtonPicturesStretchAfterALeftCapOfTen) {
  auto bar = ButtonCreater::barButtonWithText("OK");
  EXPECT_EQ(bar->title(ControlState::Normal), "OK");
  // The two pictures are set in different functions, so both states are checked for the caps.
  for (ControlState s : {ControlState::Normal, ControlState::Highlighted}) {
    const auto& picture = bar->backgroundImage(s);
    // Stops the test before an absent picture is dereferenced below.
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->capInsets.left, 10);
    EXPECT_EQ(picture->capInsets.top, 0);
    EXPECT_TRUE(picture->isStretchable());
  }
  // The collection button gets its picture through the same layout, so the cap of 10 must hold
  // there too.
  EXPECT_EQ(ButtonCreater::receivableBarButtonWithText("x")->backgroundImage(ControlState::Normal)->capInsets.left, 10);
}

TEST(ButtonCreaterTest, BackButtonShowsItsTextInALabel) {
  auto back = ButtonCreater::backBarButton();
  // The text is shown by the label alone; a title as well would draw it twice.
  EXPECT_FALSE(back->title(ControlState::Normal));
  // The lookup by tag gives a general view. The cast yields null if nothing is found or if it is
  // no label, and the assertion then ends the test before the label is used.
  auto label = std::dynamic_pointer_cast<Label>(back->viewWithTag(ButtonCreater::kBackLabelTag));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->tag(), 999);
  EXPECT_EQ(label->text(), platform::Strings::localized("Back"));
  EXPECT_EQ(label->frame(), (Rect{15, 0, 35, 30}));
  EXPECT_EQ(label->textColor(), Color::white());
  EXPECT_EQ(label->backgroundColor(), Color::clear());
  EXPECT_EQ(label->textAlignment(), platform::ui::TextAlignment::Center);
  EXPECT_EQ(label->font(), Font::boldSystem(12));
}

// The smallest screen that can be pushed; the test needs two, one to stay and one to be popped.
class CreaterPage : public platform::ui::ViewController {
 public:
  std::string className() const override { return "Page"; }
};

TEST(ButtonCreaterTest, BackButtonAsTheLeftItemPopsTheScreen) {
  auto window = platform::ui::Window::create();
  auto root = std::make_shared<CreaterPage>();
  auto nav = platform::ui::NavigationController::create(root);
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  auto second = std::make_shared<CreaterPage>();
  auto back = ButtonCreater::backBarButton();
  // The page holds its navigation item, which holds the button and so its action. A strong pointer
  // in the action would close that circle and keep the page alive.
  std::weak_ptr<CreaterPage> weak = second;
  back->addTarget(nullptr, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    // Popping without animation lets the test look at the top screen right after the tap.
    if (auto page = weak.lock()) page->navigationController()->pop(false);
  });
  second->navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));
  nav->push(second, false);

  platform::ui::Inspector inspector;
  // The text is the label's: the button is reached through the label's tag.
  auto label = inspector.byTag(ButtonCreater::kBackLabelTag);
  ASSERT_TRUE(label);
  // Confirms that the label found in the window belongs to this very button, which is then tapped.
  EXPECT_EQ(label->superview(), back);
  ASSERT_TRUE(inspector.tapControl(*back).isOk());
  EXPECT_EQ(nav->topViewController(), root);
}

TEST(ButtonCreaterTest, AddressBookButton) {
  int taps = 0;
  // The action counts in a local variable by reference, and the variable's address also serves as
  // the target. It is declared before the button and so outlives it.
  auto add = ButtonCreater::addPhoneNumberFrame(Rect{270, 7, 30, 30}, [&](platform::ui::Control&) { ++taps; }, &taps);
  EXPECT_EQ(add->frame(), (Rect{270, 7, 30, 30}));
  EXPECT_EQ(add->backgroundImage(ControlState::Normal)->name, "add.png");
  // The one button made without the exclusive-touch helper.
  EXPECT_FALSE(add->isExclusiveTouch());
  EXPECT_TRUE(add->tap());
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace nvx
