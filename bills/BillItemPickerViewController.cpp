/*
 * Fetches one server list into two parallel vectors and shows it as a one-section table with a
 * tick on the current choice. The derived screen calls requestList() after viewDidLoad() has built
 * the table; each usable reply object passes through itemOf(), and the reload then makes the table
 * ask for its rows. A tap stores the row, redraws the ticks, hands the item to report() and pops
 * the screen.
 */
#include "bills/BillItemPickerViewController.h"

#include "bills/BillFormParts.h"
#include "bills/BillsOperations.h"
#include "platform/device/Device.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
using platform::ui::Font;
using platform::ui::Rect;

void BillItemPickerViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  items_.clear();
  entries_.clear();
  auto self = platform::sharedSelf(this);
  itemTableView_ = billform::formTable(self);
  itemTableView_->setBackgroundColor(platform::ui::Color::clear());
  itemTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
}

// Holds the screen only weakly while the request runs, so a reply that comes after it is gone is
// dropped. Entries are appended, not replaced. The table must exist by then, since the reply ends
// in reloadData().
void BillItemPickerViewController::requestList(std::string path) {
  auto weak = platform::weakSelf(this);
  BillsOperations::getList(std::move(path), {}, [weak](Reply<Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (auto prompt = BillsOperations::listPrompt(reply)) return self->showPrompt(*prompt);
    if (!reply.isOk()) return;
    for (const Json& entry : reply.data()) {
      if (!entry.is_object()) continue;
      // Both vectors grow together or not at all, so an index in items_ finds its own source
      // object in entries_ even after skipped entries.
      if (auto item = self->itemOf(entry)) {
        self->items_.push_back(std::move(*item));
        self->entries_.push_back(entry);
      }
    }
    self->itemTableView_->reloadData();
  });
}

// A tapped row wins over the preset name. With duplicate names the first match gets the tick.
std::optional<size_t> BillItemPickerViewController::tickedRow() const {
  if (chosen_) return chosen_;
  if (defaultSeletedItem_.empty()) return std::nullopt;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].name == defaultSeletedItem_) return i;
  }
  return std::nullopt;
}

int BillItemPickerViewController::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(items_.size()); }

std::shared_ptr<platform::ui::TableViewCell> BillItemPickerViewController::cellForRow(platform::ui::TableView&,
                                                                                      platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  const auto row = static_cast<size_t>(path.row);
  auto tick = platform::ui::ImageView::create(platform::ui::Image::named("check.png"));
  tick->setTag(kTickTag);
  tick->setCenter({30, 22});
  // An empty tickedRow() differs from every row number, so without a choice all ticks stay hidden.
  tick->setHidden(tickedRow() != row);
  cell->contentView()->addSubview(tick);
  auto name = platform::ui::Label::create(Rect{50, 6, 250, 30}, row < items_.size() ? rowText(items_[row]) : "");
  name->setTag(kNameTag);
  name->setFont(Font::system(16));
  cell->contentView()->addSubview(name);
  return cell;
}

std::optional<double> BillItemPickerViewController::heightForHeader(platform::ui::TableView&, int) { return 40.0; }

std::shared_ptr<platform::ui::View> BillItemPickerViewController::viewForHeader(platform::ui::TableView&, int) {
  return billform::sectionHeader(headerText(), 40);
}

void BillItemPickerViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, false);
  const auto row = static_cast<size_t>(path.row);
  // A negative row would have become a huge size_t in the cast, so this one comparison rejects it
  // too.
  if (row >= items_.size()) return;
  // Stored before the reload, because cellForRow() asks tickedRow() where the tick belongs.
  chosen_ = row;
  table.reloadData();
  report(items_[row]);
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx
