/*
 * Shows the trade history as a screen of its own, with a TradeRecordList doing the loading and the
 * rows. viewDidLoad creates the list and asks for the first page; the filter screen later hands
 * its choice to returnDataWithStartDate, which passes it on to the same list.
 */
#include "records/TradingQueryViewController.h"

#include "platform/ui/NavigationController.h"
#include "records/SearchTradingQueryViewController.h"

namespace nvx {

std::shared_ptr<TradingQueryViewController> TradingQueryViewController::create() {
  return std::make_shared<TradingQueryViewController>();
}

void TradingQueryViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  setTitle(kTitle);
  initNavRightBarItem("筛选", &TradingQueryViewController::gotoSearchTradingRecordView);
  // The screen owns the list, so the callbacks given to it hold the screen weakly to avoid a
  // cycle.
  std::weak_ptr<NVXViewController> weak = weakSelf();
  TradeRecordList::Host host{
      .prompt = [weak](std::string text) {
        if (auto self = weak.lock()) self->showPrompt(std::move(text));
      },
      .push = [weak](std::shared_ptr<platform::ui::ViewController> screen) {
        auto self = weak.lock();
        // A screen that is gone and one without a navigation controller both end as null here, and
        // the push is skipped.
        if (auto navigation = self ? self->navigationController() : nullptr) navigation->push(std::move(screen), true);
      },
      .timeX = 90};
  const auto bounds = view()->bounds();
  list_ = TradeRecordList::create(platform::ui::Rect{0, 0, bounds.width, bounds.height}, {90, 100}, std::move(host));
  view()->addSubview(list_->tradingRecordTableView());
  view()->addSubview(list_->tipImageView());
  requestTradingRecordList();
}

// Needs list_, so it must not be called before viewDidLoad.
void TradingQueryViewController::requestTradingRecordList() { list_->requestTradingRecordList(); }

void TradingQueryViewController::gotoSearchTradingRecordView() {
  auto search = SearchTradingQueryViewController::create();
  // weakSelf gives the base controller type, which does not know the delegate interface, hence the
  // dynamic cast.
  search->setDelegateData(std::dynamic_pointer_cast<SearchTradingQueryViewControllerDelegate>(weakSelf().lock()));
  if (auto navigation = navigationController()) navigation->push(search, true);
}

void TradingQueryViewController::returnDataWithStartDate(const std::string& startDate, const std::string& endDate,
                                                         const std::string& tradingType,
                                                         const std::string& tradingTypeName) {
  list_->returnDataWithStartDate(startDate, endDate, tradingType, tradingTypeName);
}

std::shared_ptr<platform::ui::TableView> TradingQueryViewController::tradingRecordTableView() const {
  // Null until viewDidLoad has made the list.
  return list_ ? list_->tradingRecordTableView() : nullptr;
}

}  // namespace nvx
