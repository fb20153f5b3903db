/*
 * Lays out the trade-history view for the home screen and leaves the list work to a
 * TradeRecordList, whose table and tip image it adds as its own subviews. buildView creates list_,
 * so requests and filter results, which are passed straight on to it, may come only afterwards.
 * The filter screen gets this view as its delegate and answers through returnDataWithStartDate.
 */
#include "records/TradingQueryView.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/ThemeImages.h"
#include "core/shell/AppServices.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "records/SearchTradingQueryViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

namespace {

std::shared_ptr<platform::ui::NavigationController> appNavigation() {
  return AppServices::current().navigationController();
}

}  // namespace

// The view comes back empty. buildView is a separate step because it takes a weak reference to the
// view, which needs a shared_ptr that already owns it.
std::shared_ptr<TradingQueryView> TradingQueryView::initWithFrame(Rect frame) {
  return std::make_shared<TradingQueryView>(frame);
}

void TradingQueryView::buildView() {
  setBackgroundColor(Color::white());
  TradeRecordList::Host host{.prompt = [](std::string text) { HudExt::prompt(std::move(text)); },
                             .push = [](std::shared_ptr<platform::ui::ViewController> screen) {
                               // The navigation controller is looked up at each push, not kept;
                               // without one the screen is dropped.
                               if (auto navigation = appNavigation()) navigation->push(std::move(screen), true);
                             },
                             .timeX = 100,
                             .growsContent = true};
  list_ = TradeRecordList::create(Rect{0, 44, 320, frame().height}, {90, 160}, std::move(host));
  addSubview(list_->tradingRecordTableView());
  addSubview(list_->tipImageView());

  auto bar = platform::ui::ImageView::create(ThemeImages::imageNamed("top_bg.png"));
  bar->setFrame(Rect{0, 0, 320, 44});
  addSubview(bar);
  auto title = platform::ui::Label::create(Rect{130, 0, 120, 44}, "交易查询");
  title->setFont(platform::ui::Font::boldSystem(20));
  title->setTextColor(Color::white());
  title->setBackgroundColor(Color::clear());
  addSubview(title);
  filterButton_ = ButtonCreater::barButtonWithText("筛选");
  auto f = filterButton_->frame();
  // Only the origin is chosen here; the size stays the one the button was made with.
  filterButton_->setFrame(Rect{260, 5, f.width, f.height});
  // The view owns the button, so a strong capture in its action would keep both alive for good.
  auto weak = platform::weakSelf(this);
  filterButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->gotoSearchTradingRecordView();
  });
  addSubview(filterButton_);
  // Comes last because it dereferences list_.
  requestTradingRecordList();
}

void TradingQueryView::requestTradingRecordList() { list_->requestTradingRecordList(); }

void TradingQueryView::gotoSearchTradingRecordView() {
  auto search = SearchTradingQueryViewController::create();
  search->setDelegateData(platform::sharedSelf(this));
  if (auto navigation = appNavigation()) navigation->push(search, true);
}

void TradingQueryView::returnDataWithStartDate(const std::string& startDate, const std::string& endDate,
                                               const std::string& tradingType, const std::string& tradingTypeName) {
  list_->returnDataWithStartDate(startDate, endDate, tradingType, tradingTypeName);
}

// The delegate is held weakly; once it is gone, or if none was set, the call does nothing.
void TradingQueryView::moveLeft() {
  if (auto delegate = showDelegate()) delegate->showMenu();
}

}  // namespace nvx
