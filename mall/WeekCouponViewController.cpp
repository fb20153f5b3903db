/*
 * Shows a paged list of dated offers and records what the user taps. The counter pageNumber_ names
 * the page to ask for next: request sends it, and a successful reply appends its entries and
 * raises it. A tap first fills cartDic_ and the shared cart's source id, then writes the
 * statistics from them, and only then decides whether to open the entry. The cart badge is
 * refreshed each time the screen is about to appear.
 */
#include "mall/WeekCouponViewController.h"

#include "platform/foundation/Strings.h"
#include "app/ui/HudExt.h"
#include "core/shell/ScreenRegistry.h"
#include "core/text/TextNumber.h"
#include "mall/CoupouCell.h"
#include "mall/MallCartManagement.h"
#include "mall/MallOperations.h"
#include "mall/MallPersonalViewController.h"
#include "mall/MallProductFetch.h"
#include "net/DataStatistics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;

std::shared_ptr<WeekCouponViewController> WeekCouponViewController::create() {
  return std::make_shared<WeekCouponViewController>();
}

void WeekCouponViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(platform::Strings::localized("每周特惠"));
  makeTable(64, CoupouCell::kHeight);
  tableview()->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableview()->setBackgroundColor(CoupouCell::kBackground);
  auto weak = platform::weakSelf(this);
  // The screen keeps the button and the button keeps this callback, so a strong pointer here would
  // form a cycle and neither would be freed.
  cartButton_ = NVXBadgeItem::initWithMallImageTarget([weak] {
    if (auto self = weak.lock()) self->toMallCart();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(cartButton_));
  // The list and counters are reset before the first request because request appends to entries_
  // and sends the current pageNumber_.
  entries_.clear();
  pageNumber_ = 1;
  lastPageSize_ = 0;
  request();
}

void WeekCouponViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  auto& cart = MallCartManagement::shareCart();
  // Trimmed before counting, so the badge shows the cart as it stands after the trim.
  cart.trim();
  if (cartButton_) cartButton_->setBadgeCount(cart.count());
}

void WeekCouponViewController::request() {
  auto weak = platform::weakSelf(this);
  MallOperations::everyWeekPrivilegeType(kPageType, pageNumber_, [weak](Reply<std::vector<HomeListEntity>> reply) {
    auto self = weak.lock();
    if (!self) return;
    // Both footer steps run before the result is checked, so a failure ends the loading state as
    // well.
    if (const auto& footer = self->tableview()->tableFooterView()) footer->setHidden(true);
    self->stopLoadingFooter();
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(platform::Strings::localized(kNetFailedText));
      return;
    }
    std::vector<HomeListEntity> page = std::move(reply).data();
    self->lastPageSize_ = static_cast<int>(page.size());
    // Raised only on success: after page 1 arrives it becomes 2, while a failed page 2 leaves it
    // at 2 and the next request asks for that page again.
    ++self->pageNumber_;
    for (auto& entry : page) self->entries_.push_back(std::move(entry));
    self->tableview()->reloadData();
  });
}

std::shared_ptr<platform::ui::TableViewCell> WeekCouponViewController::cellForRow(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath path) {
  const HomeListEntity* entry = entryAt(path);
  // A row with no entry behind it still gets a cell, built from a default entry.
  return CoupouCell::initWithFrameAndCellList({0, 0, 320, CoupouCell::kHeight}, entry ? *entry : HomeListEntity{});
}

void WeekCouponViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  const HomeListEntity* found = entryAt(path);
  if (!found) return;
  // A copy, since a page arriving later may reallocate entries_ and invalidate the pointer.
  const HomeListEntity entry = *found;
  // Must come before the visit is recorded below, which reads the "id" from cartDic_.
  cartDic_ = setCartEntity(entry);
  auto& statistics = DataStatistics::sharedDataStatistics();
  statistics.stepRecord("Banner-" + std::to_string(path.row + 1));
  auto& cart = MallCartManagement::shareCart();
  // Set before the record is written, because the record takes its source id back from the cart.
  // Both records are made even for an offer that has not started.
  cart.setMallSourceId(std::string(kMallSource));
  statistics.mallOpenRecord(platform::json::asText(platform::json::valueOrNull(cartDic_, "id")), cart.mallSourceId());
  // An offer still to come opens nothing yet.
  if (!CoupouCell::isUnderWay(entry)) return;
  openEntry(entry);
}

void WeekCouponViewController::getDetail(const std::string& productId) {
  auto weak = platform::weakSelf(this);
  // The product opens only if this screen still exists when the detail arrives.
  mall::fetchProduct(*this, productId, [weak](const Json& detail) {
    if (auto self = weak.lock()) self->openProduct(detail);
  });
}

void WeekCouponViewController::toMallCart() {
  auto screen = ScreenRegistry::shared().create(MallPersonalViewController::kClassName);
  // Nothing is pushed unless the registry made a screen and this one sits in a navigation
  // controller.
  if (auto navigation = navigationController(); screen && navigation) navigation->push(screen, true);
}

}  // namespace nvx
