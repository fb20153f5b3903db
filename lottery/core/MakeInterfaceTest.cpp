// The lottery's control factory, the bottom bet bar, the alerts and the agreement page.
#include "lottery/core/MakeInterface.h"

#include <gtest/gtest.h>

#include "lottery/core/BetMenu.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/ProtocolViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace nvx::lottery {
namespace {

using platform::ui::Button;
using platform::ui::ControlState;
using platform::ui::EdgeInsets;
using platform::ui::Rect;

// Covers the three ways insets can arrive: all zero, all set, and one set. The last case, {0, 3,
// 0, 0}, proves that a single non-zero inset is enough to keep the defaults out.
TEST(MakeInterfaceTest, ResizedButtonsStretchTheirPicturesAroundTheGivenOrTheDefaultInsets) {
  struct Case {
    EdgeInsets given, used;
  } cases[] = {{{}, {44, 6, 44, 6}}, {{5, 5, 5, 5}, {5, 5, 5, 5}}, {{0, 3, 0, 0}, {0, 3, 0, 0}}};
  for (const auto& c : cases) {
    int taps = 0;
    // The target is null here, yet the tap below must still run the action: the owner is not
    // needed for the call.
    auto button = MakeInterface::buttonResizedWithTitle("下注", nullptr, [&](platform::ui::Control&) { ++taps; },
                                                        Rect{1, 2, 100, 40}, "Buy0.png", "Buy1.png", c.given);
    ASSERT_TRUE(button->backgroundImage(ControlState::Normal));
    ASSERT_TRUE(button->backgroundImage(ControlState::Highlighted));
    EXPECT_EQ(button->backgroundImage(ControlState::Normal)->capInsets, c.used);
    // Both states must carry the same caps; otherwise the border would shift when the button is
    // pressed.
    EXPECT_EQ(button->backgroundImage(ControlState::Highlighted)->capInsets, c.used);
    EXPECT_EQ(button->backgroundImage(ControlState::Highlighted)->name, "Buy1.png");
    EXPECT_EQ(button->frame(), (Rect{1, 2, 100, 40}));
    EXPECT_EQ(button->titleFont().pointSize(), 15);
    EXPECT_TRUE(button->tap());
    EXPECT_EQ(taps, 1);
  }
}

// Checks the two ways to a picture: from the file's bytes with its full name, and by name with
// caps.
TEST(MakeInterfaceTest, PicturesFromTheirFileOrWithCaps) {
  struct Case {
    const char* file;
    bool found;
    // The width is in points. The plain and the "@2x" file both give 304, which holds for the
    // second only if its scale of 2 is applied.
    double width;
  } cases[] = {{"Buy0.png", true, 304}, {"Buy0@2x.png", true, 304}, {"Buy0", false, 0}, {"nowhere.png", false, 0},
               {"../Buy0.png", false, 0}};
  // "Buy0" fails because the extension is part of the name, and "../Buy0.png" because a path that
  // climbs out of the bundle must find nothing.
  for (const auto& c : cases) {
    const auto picture = MakeInterface::imageNoCache(c.file);
    EXPECT_EQ(picture.has_value(), c.found) << c.file;
    if (picture) {
      EXPECT_EQ(picture->size.width, c.width) << c.file;
    }
  }
  const auto capped = MakeInterface::image("Buy0.png", 1, 2, 3, 4);
  ASSERT_TRUE(capped);
  EXPECT_EQ(capped->capInsets, (EdgeInsets{1, 2, 3, 4}));
  EXPECT_FALSE(MakeInterface::image("nowhere", 1, 2, 3, 4));
  // The list holds "nowhere" but not "nowhere.png": imageNoCache looks for a file and does not go
  // through the named lookup that records misses.
  EXPECT_EQ(platform::Bundle::takeMissingPictures(), (std::vector<std::string>{"nowhere"}));   // asked for on purpose
}

// Pins the footer's geometry: the panel spans 2 to 62 of the 64 points, and the button 5 to 55,
// inside the panel's height.
TEST(MakeInterfaceTest, TheLoadMoreFooterIs64HighWithItsButtonFivePointsDown) {
  int loads = 0;
  auto footer = loadMoreFooter([&] { ++loads; });
  EXPECT_EQ(footer->frame(), (Rect{0, 0, 320, 64}));
  auto panel = footer->findSubview<platform::ui::ImageView>();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->frame(), (Rect{5, 2, 310, 60}));
  ASSERT_TRUE(panel->image());
  EXPECT_EQ(panel->image()->name, "Buy0.png");
  // Without the caps the panel's picture would be scaled as a whole, border included.
  EXPECT_TRUE(panel->image()->isStretchable());
  auto button = footer->findSubview<Button>();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->frame(), (Rect{0, 5, 320, 50}));
  EXPECT_EQ(button->currentTitle(), "查看更多...");
  EXPECT_EQ(button->currentTitleColor(), platform::ui::Color::black());
  // The button lies over the panel, so a tap on the footer reaches it.
  EXPECT_EQ(footer->hitTest({160, 30}), button);
  EXPECT_TRUE(button->tap());
  EXPECT_EQ(loads, 1);
}

// Each row gives the menu form, the style, and the titles and frames expected from left to right.
// Style 7 repeats the expectations of style 0, so an unknown style must fall back to the
// three-button bar.
TEST(MakeInterfaceTest, BetMenusOfEachFormAndStyle) {
  struct Case {
    bool twoButtons;
    int style;
    std::vector<std::string> titles;
    std::vector<Rect> frames;
  } cases[] = {
      {false, 1, {"清空列表", "确认购买"}, {{15, 0, 140, 44}, {180, 0, 140, 44}}},
      {false, 0, {"投注列表", "机选", "确认"}, {{22, 0, 100, 44}, {128, 0, 100, 44}, {222, 0, 100, 44}}},
      {false, 7, {"投注列表", "机选", "确认"}, {{22, 0, 100, 44}, {128, 0, 100, 44}, {222, 0, 100, 44}}},
      {true, 1, {"返回修改", "立即投注"}, {{0, 0, 160, 44}, {160, 0, 160, 44}}},
      {true, 0, {"投注列表", "机选"}, {{0, 0, 160, 44}, {160, 0, 160, 44}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.titles.front() + " style " + std::to_string(c.style));
    std::vector<int> tapped;
    // Makes an action that notes its own number. The number is captured by value, since it is a
    // parameter that is gone by the time of the tap, and the list by reference, so that all
    // buttons of one menu write to the same list.
    auto action = [&](int n) { return [&tapped, n](platform::ui::Control&) { tapped.push_back(n); }; };
    // The two-button form takes two actions and the other form three, even for style 1, which
    // shows two buttons.
    auto menu = c.twoButtons ? BetMenu::initWithStyles(c.style, {0, 372}, nullptr, action(1), action(2))
                             : BetMenu::initWithStyle(c.style, {0, 372}, nullptr, action(1), action(2), action(3));
    EXPECT_EQ(menu->frame(), (Rect{0, 372, 320, 44}));
    ASSERT_EQ(menu->buttons().size(), c.titles.size());
    std::vector<int> expected;
    for (size_t i = 0; i < c.titles.size(); ++i) {
      const auto& button = menu->buttons()[i];
      EXPECT_EQ(button->currentTitle(), c.titles[i]);
      EXPECT_EQ(button->frame(), c.frames[i]);
      EXPECT_EQ(button->currentTitleColor(), platform::ui::Color::white());
      auto icon = button->findSubview<platform::ui::ImageView>();
      ASSERT_TRUE(icon && icon->image());
      EXPECT_EQ(icon->frame().width, 20);
      EXPECT_EQ(icon->frame().height, 25);
      // The two forms place the icon differently: at 35 with the title moved 20 to the right, or
      // at 10 with the title not moved.
      EXPECT_EQ(icon->frame().x, c.twoButtons ? 35 : 10);
      EXPECT_EQ(button->titleEdgeInsets().left, c.twoButtons ? 20 : 0);
      EXPECT_TRUE(button->tap());
    }
    // The style-1 bar has no middle button: its buttons run the first and the third action.
    if (!c.twoButtons && c.style == 1) expected = {1, 3};
    else for (size_t i = 0; i < c.titles.size(); ++i) expected.push_back(static_cast<int>(i) + 1);
    // Compares the order as well as the numbers, so two buttons with swapped actions would fail.
    EXPECT_EQ(tapped, expected);
  }
}

// The alerts are raised through plain function pointers, which the lambdas convert to because they
// capture nothing.
TEST(MakeInterfaceTest, AlertsOfTheManager) {
  struct Case {
    std::shared_ptr<platform::ui::AlertView> (*raise)();
    std::string message;
  } cases[] = {
      {[] { return AlertManager::alertMessage("订单失败"); }, "订单失败"},
      {[] { return AlertManager::alertNetworkError(); }, "连接超时，请检查网络"},
  };
  for (const auto& c : cases) {
    auto alert = c.raise();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), c.message);
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确认");
  }
  // With a second title the cancel button keeps index 0 and the other button gets 1. Delegates
  // that decide by index rely on this order.
  auto asked = AlertManager::alertWithTitle("提示", 101, "是否返回", {}, "取消", std::string("确定"));
  EXPECT_EQ(asked->tag(), 101);
  EXPECT_EQ(asked->title(), "提示");
  EXPECT_EQ(asked->numberOfButtons(), 2);
  EXPECT_EQ(asked->cancelButtonIndex(), 0);
  EXPECT_EQ(asked->buttonTitleAtIndex(1), "确定");
  // Without a second title only the cancel button remains, and an empty message is accepted.
  EXPECT_EQ(AlertManager::alertWithTitle("提示", 0, "", {}, "确定", std::nullopt)->numberOfButtons(), 1);
  // Takes down the alerts raised above, so that none is still visible when another test runs.
  platform::ui::AlertView::dismissAll();
}

// The page is pushed on a real navigation stack in a visible window, because going back and
// refusing the keyboard both depend on that setting.
TEST(MakeInterfaceTest, TheAgreementPageShowsItsEightLinesReadOnlyAndGoesBack) {
  auto root = std::make_shared<ProtocolViewController>();
  // The page at the bottom of the stack, there so that back() has something to return to.
  struct Below : platform::ui::ViewController {
    std::string className() const override { return "AgreementBelow"; }
  };
  auto navigation = platform::ui::NavigationController::create(std::make_shared<Below>());
  auto window = platform::ui::Window::create();
  window->setRootViewController(navigation);
  window->makeKeyAndVisible();
  navigation->push(root, false);
  // Asks for the view so that it is loaded before the title and the text are read.
  root->view();
  EXPECT_EQ(root->title(), "用户合买代购协议");
  const auto text = root->textView()->text();
  // Counting starts at 1 because the last line has no line break after it: seven breaks make eight
  // lines.
  size_t lines = 1;
  for (char ch : text) lines += ch == '\n';
  EXPECT_EQ(lines, 8u);
  // Searching backwards from position 0 can match only at the very start, so this checks how the
  // text begins.
  EXPECT_EQ(text.rfind("1、用户须同意", 0), 0u);
  EXPECT_NE(text.find("\n8、因出票系统升级"), std::string::npos);
  EXPECT_FALSE(root->textView()->isEditable());
  EXPECT_FALSE(root->textView()->becomeFirstResponder());
  root->back();
  // One controller left means that the agreement page was popped and the page below it stayed.
  EXPECT_EQ(navigation->stack().size(), 1u);
}

}  // namespace
}  // namespace nvx::lottery
