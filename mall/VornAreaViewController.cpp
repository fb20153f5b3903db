/*
 * Drives a paged list of pictures through asynchronous calls to MallOperations. The first load
 * replaces entries_ and sets the page counter; later loads append to the same list and move the
 * counter on success. Rows are drawn from entries_, and a tap copies its entry, stores the cart
 * data made from it in cartDic_ and hands over to openEntry. Replies reach the screen through a
 * weak pointer, so one that arrives after the screen is gone is dropped.
 */
#include "mall/VornAreaViewController.h"

#include "platform/foundation/Strings.h"
#include "app/ui/HudExt.h"
#include "core/text/TextNumber.h"
#include "mall/CoupouCell.h"
#include "mall/MallLabels.h"
#include "mall/MallOperations.h"
#include "mall/MallProductFetch.h"
#include "net/DataStatistics.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
namespace ui = platform::ui;

namespace {

// "MM-dd 敬请期待".
std::string comingLabel(const std::string& monthAndDay) {
  std::string text = platform::Strings::localized(VornAreaViewController::kComingFormat);
  // Only the first placeholder is replaced, and its two characters make way for the date: "%@
  // 敬请期待" with "03-15" gives "03-15 敬请期待". A localized text without the placeholder is returned
  // unchanged.
  if (auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, monthAndDay);
  return text;
}

bool isComing(const HomeListEntity& entry) {
  return text::intValue(platform::json::asText(entry.status).value_or("")) == 1;
}

}  // namespace

std::shared_ptr<VornAreaViewController> VornAreaViewController::create() {
  return std::make_shared<VornAreaViewController>();
}

void VornAreaViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(platform::Strings::localized("澜舟专区"));
  cartDic_ = Json::object();
  detailDic_ = Json::object();
  makeTable(20, 100);
  auto weak = platform::weakSelf(this);
  MallOperations::everyWeekPrivilegeType(kPageType, 1, [weak](Reply<std::vector<HomeListEntity>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(platform::Strings::localized(kNetFailedText));
      return;
    }
    self->entries_ = std::move(reply).data();
    // Counted from entries_ because the reply has already given up its data to the move.
    self->lastPageSize_ = static_cast<int>(self->entries_.size());
    // Holds the last page received, so the first call of getMoreArea asks for page 2.
    self->pageNumber_ = 1;
    self->tableview()->reloadData();
  });
}

void VornAreaViewController::getMoreArea() {
  // The page number moves only when a page arrives: raised when the request was sent, a failed
  // page would be skipped for good and its eight entries never shown. The next pull asks again.
  const int page = pageNumber_ + 1;
  auto weak = platform::weakSelf(this);
  MallOperations::everyWeekPrivilegeType(kPageType, page, [weak, page](Reply<std::vector<HomeListEntity>> reply) {
    auto self = weak.lock();
    if (!self) return;
    // Stopped before the result is looked at, so a failed page ends the loading state too.
    self->stopLoadingFooter();
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(platform::Strings::localized(kNetFailedText));
      return;
    }
    std::vector<HomeListEntity> entries = std::move(reply).data();
    self->pageNumber_ = page;
    // The size of this page alone, not of the list: a page of 8 followed by one of 3 leaves 11
    // entries and a size of 3. An empty page also succeeds, so it moves the page number and sets
    // the size to 0.
    self->lastPageSize_ = static_cast<int>(entries.size());
    for (auto& entry : entries) self->entries_.push_back(std::move(entry));
    self->tableview()->reloadData();
  });
}

std::shared_ptr<ui::TableViewCell> VornAreaViewController::cellForRow(ui::TableView&, ui::IndexPath path) {
  const HomeListEntity* entry = entryAt(path);
  if (!entry) return ui::TableViewCell::create();
  auto cell = pictureCell(platform::json::asText(entry->imgUrl).value_or(""));
  if (isComing(*entry)) {
    // The half-transparent cover goes in before the date label; in the reverse order it would lie
    // over the label and dim it.
    auto grey = ui::View::create({0, 0, 320, 100});
    grey->setBackgroundColor(ui::Color::gray(0.667));
    grey->setAlpha(0.5);
    cell->contentView()->addSubview(grey);
    cell->contentView()->addSubview(
        mall::label({200, 80, 100, 20}, comingLabel(CoupouCell::monthAndDay(entry->beginTime)), 14, ui::Color::black()));
  }
  return cell;
}

void VornAreaViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  const HomeListEntity* found = entryAt(path);
  if (!found) return;
  // Copied because entries_ can grow when a page arrives, which may move its elements and leave
  // the pointer dangling.
  const HomeListEntity entry = *found;
  // Rows count from 0 and banners from 1, so the top row is recorded as "Banner-1". The step is
  // written before the status check, so it counts even when the tap opens nothing.
  DataStatistics::sharedDataStatistics().stepRecord("Banner-" + std::to_string(path.row + 1));
  if (platform::json::textOnly(Json::object({{"s", entry.status}}), "s") == "1") return;
  cartDic_ = setCartEntity(entry);
  openEntry(entry);
}

void VornAreaViewController::getDetail(const std::string& productId) {
  auto weak = platform::weakSelf(this);
  mall::fetchProductBehindSpinner(*this, productId, [weak](const Json& detail) {
    if (auto self = weak.lock()) self->openProduct(detail);
  });
}

}  // namespace nvx
