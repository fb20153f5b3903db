/*
 * Builds a bar of title-and-icon buttons over a black toolbar. The two factories differ in the
 * slots they choose from the style: they pair a slot's text and geometry with a caller's action
 * and hand the list to build, which creates the views in that order. The constructor sets just the
 * frame and the style, so a bar made without a factory has no buttons.
 */
#include "lottery/core/BetMenu.h"

#include "lottery/core/LotteryWidgets.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Toolbar.h"

namespace nvx::lottery {

BetMenu::BetMenu(int style, platform::ui::Point position)
    : View(platform::ui::Rect{position.x, position.y, 320, 44}), style_(style) {}

// Style 1 ignores the second action and gives the third to the right-hand button, so the confirm
// action is passed third in either style.
std::shared_ptr<BetMenu> BetMenu::initWithStyle(int style, platform::ui::Point position, const void* target,
                                                Action first, Action second, Action third) {
  auto menu = std::make_shared<BetMenu>(style, position);
  if (style == 1) {
    menu->build(target, {{{"清空列表", 15, 140, "shuangseqiu_delete.png", 10}, std::move(first)},
                         {{"确认购买", 180, 140, "shuangseqiu_queren.png", 10}, std::move(third)}});
  } else {
    menu->build(target, {{{"投注列表", 22, 100, "return_img.png", 10}, std::move(first)},
                         {{"机选", 128, 100, "shuangseqiu_random.png", 10}, std::move(second)},
                         {{"确认", 222, 100, "shuangseqiu_queren.png", 10}, std::move(third)}});
  }
  return menu;
}

std::shared_ptr<BetMenu> BetMenu::initWithStyles(int style, platform::ui::Point position, const void* target,
                                                 Action first, Action second) {
  auto menu = std::make_shared<BetMenu>(style, position);
  const bool list = style == 1;
  menu->build(target, {{{list ? "返回修改" : "投注列表", 0, 160, "return_img.png", 35, 20}, std::move(first)},
                       {{list ? "立即投注" : "机选", 160, 160, "shuangseqiu_queren.png", 35, 20}, std::move(second)}});
  return menu;
}

void BetMenu::build(const void* target, const std::vector<std::pair<Slot, Action>>& slots) {
  auto toolbar = platform::ui::Toolbar::create(platform::ui::Rect{0, 0, 320, 44});
  toolbar->setBarStyle(platform::ui::BarStyle::Black);
  toolbar->setTintColor(kLotteryBarTint);
  addSubview(toolbar);
  // The toolbar is already in place, so the buttons lie above it. buttons_ keeps the slot order,
  // which is left to right.
  for (const auto& [slot, action] : slots) {
    auto button = MakeInterface::buttonNoImageWithTitle(platform::Strings::localized(slot.title), target, action,
                                                        platform::ui::Rect{slot.x, 0, slot.width, 44},
                                                        platform::ui::Color::white());
    auto icon = platform::ui::ImageView::create(platform::ui::Image::named(slot.icon));
    icon->setFrame(platform::ui::Rect{slot.iconX, 10, 20, 25});
    // The icon covers part of its button; with interaction off, a tap on it goes to the button.
    icon->setUserInteractionEnabled(false);
    button->addSubview(icon);
    // Only the two-button form sets an inset: 20 shifts the title right, away from the icon at 35
    // to 55.
    if (slot.titleLeftInset > 0) button->setTitleEdgeInsets({0, slot.titleLeftInset, 0, 0});
    addSubview(button);
    buttons_.push_back(std::move(button));
  }
}

}  // namespace nvx::lottery
