/*
 * Fits the general trade history into the home screen's trade tab. The base class builds the list
 * and does the searching; the overrides run around it, adding the bar after loading and closing
 * the pop-up before the search.
 */
#include "home/HomeTradingQueryViewController.h"

#include "home/HomeTabBarViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"

namespace nvx {

void HomeTradingQueryViewController::viewDidLoad() {
  // Must run first: the title set below replaces the base's, and the table resized below is the
  // base's own.
  TradingQueryViewController::viewDidLoad();
  setTitle("");
  bottomBar_ = HomeTabBarViewController::showHomeTabBarAddedTo(*view(), HomeBottomTabBar::kMobileBankTag);
  auto left = platform::ui::Label::create(platform::ui::Rect{20, 7, 100, 30}, kLeftTitle);
  left->setFont(platform::ui::Font::system(18));
  left->setTextColor(platform::ui::Color::white());
  left->setBackgroundColor(platform::ui::Color::clear());
  navigationItem().setHidesBackButton(true);
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(left));
  if (auto table = tradingRecordTableView()) {
    auto f = table->frame();
    table->setFrame(platform::ui::Rect{f.x, f.y, f.width, f.height - HomeBottomTabBar::kHeight});
  }
}

void HomeTradingQueryViewController::gotoSearchTradingRecordView() {
  HomeTabBarViewController::dismissMoreTipView();
  TradingQueryViewController::gotoSearchTradingRecordView();
}

}  // namespace nvx
