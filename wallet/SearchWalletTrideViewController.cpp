/*
 * Narrows the inherited trade filter to its dates: viewDidLoad fixes the type code and adds a
 * button that runs theNextStep, while the overrides leave out the base's own button and its type
 * request.
 */
#include "wallet/SearchWalletTrideViewController.h"

#include "app/ui/ButtonCreater.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

std::shared_ptr<SearchWalletTrideViewController> SearchWalletTrideViewController::create() {
  return std::make_shared<SearchWalletTrideViewController>();
}

void SearchWalletTrideViewController::viewDidLoad() {
  SearchTradingQueryViewController::viewDidLoad();
  // Set after the base has loaded, so that nothing done there can replace it.
  setTradingTypeCode(std::string(kAllTypesCode));
  searchButton_ = ButtonCreater::bigButtonWithText(platform::Strings::localized("Search"));
  searchButton_->setFrame(platform::ui::Rect{9, 120, 302, 44});
  // This screen owns the button, so a strong capture would form a cycle.
  std::weak_ptr<SearchWalletTrideViewController> weak =
      platform::sharedSelf(this);
  searchButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->theNextStep();
  });
  view()->addSubview(searchButton_);
}

void SearchWalletTrideViewController::addNextButton(platform::ui::Point) {}

std::optional<int> SearchWalletTrideViewController::numberOfSections(platform::ui::TableView&) { return 2; }

void SearchWalletTrideViewController::requestGetTradingTypeList() {}

}  // namespace nvx
