/*
 * Shows a mall subject as a list of pictures, loaded page by page, and opens the product behind
 * the one tapped. getContent appends each answered page to homeListArr_, which the table's cells
 * and taps read by row; a tap goes through getDetail to openProduct.
 */
#include "mall/ThemeViewController.h"

#include "app/ui/HudExt.h"
#include "core/text/TextNumber.h"
#include "mall/MallOperations.h"
#include "mall/MallProductFetch.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
namespace ui = platform::ui;

std::shared_ptr<ThemeViewController> ThemeViewController::create() { return std::make_shared<ThemeViewController>(); }

void ThemeViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(platform::json::asText(homeEntity_.name).value_or(""));
  // State is reset before the first request, since getContent only ever appends.
  cartDic_ = Json::object();
  detailDic_ = Json::object();
  pageNumber_ = 1;
  homeListArr_.clear();
  makeTable(20, 100);
  getContent(pageNumber_);
}

void ThemeViewController::getContent(int page) {
  // A missing or non-text id is passed on as the number of an empty text.
  const int subjectId = text::intValue(platform::json::asText(homeEntity_.pageContent).value_or(""));
  auto weak = platform::weakSelf(this);
  MallOperations::contentListSubjectId(subjectId, page, [weak](Reply<std::vector<ContentListEntity>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      self->stopLoadingFooter();
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    std::vector<ContentListEntity> entries = std::move(reply).data();
    self->lastPageSize_ = static_cast<int>(entries.size());
    // Advances only on success, so after a failure it still names the page that did not arrive.
    ++self->pageNumber_;
    // The entries must be in place before reloadData, as the table reads its rows from this list.
    for (auto& entry : entries) self->homeListArr_.push_back(std::move(entry));
    self->tableview()->reloadData();
    self->stopLoadingFooter();
  });
}

std::shared_ptr<ui::TableViewCell> ThemeViewController::cellForRow(ui::TableView&, ui::IndexPath path) {
  // A row outside the list gets a blank cell instead of an out-of-range read.
  if (path.row < 0 || static_cast<size_t>(path.row) >= homeListArr_.size()) return ui::TableViewCell::create();
  return pictureCell(platform::json::asText(homeListArr_[static_cast<size_t>(path.row)].contentImg).value_or(""));
}

void ThemeViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row < 0 || static_cast<size_t>(path.row) >= homeListArr_.size()) return;
  const ContentListEntity& entry = homeListArr_[static_cast<size_t>(path.row)];
  // The cart record keeps the id as the reply gave it, while the product request needs it as text.
  cartDic_["id"] = entry.content;
  getDetail(platform::json::asText(entry.content).value_or(""));
}

void ThemeViewController::getDetail(const std::string& productId) {
  auto weak = platform::weakSelf(this);
  mall::fetchProduct(*this, productId, [weak](const Json& detail) {
    if (auto self = weak.lock()) self->openProduct(detail);
  });
}

}  // namespace nvx
