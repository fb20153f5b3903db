/*
 * Lists the entries it was given and marks the chosen one with a check image that is present in
 * each cell and merely hidden or shown. The caller hands over the entries, and optionally a title
 * function, a selected entry and an action, before the list is shown. A tap moves the mark, stores
 * the choice, runs the action and then goes back, in that order.
 */
#include "bills/CityChooseViewController.h"

#include "bills/BillFormParts.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
using platform::ui::Rect;

std::string CityChooseViewController::textOf(const Json& entry) {
  return platform::json::textOnly(entry, "text").value_or("");
}

std::shared_ptr<CityChooseViewController> CityChooseViewController::initWithItems(std::vector<Json> items) {
  auto screen = std::make_shared<CityChooseViewController>();
  screen->items_ = std::move(items);
  return screen;
}

void CityChooseViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle("城市列表");
  const auto& screen = platform::Device::screen().bounds;
  citiListView_ = platform::ui::TableView::create(Rect{0, 0, screen.width, screen.height - kBarsHeight},
                                                  platform::ui::TableViewStyle::Grouped);
  auto self = platform::sharedSelf(this);
  citiListView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  citiListView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  view()->addSubview(citiListView_);
}

int CityChooseViewController::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(items_.size()); }

std::shared_ptr<platform::ui::TableViewCell> CityChooseViewController::cellForRow(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath path) {
  // The row is not checked here; it relies on numberOfRows, which reports the size of items_.
  const Json& entry = items_[static_cast<size_t>(path.row)];
  auto cell = platform::ui::TableViewCell::create();
  auto label = cell->textLabel();
  // The leading spaces keep the name clear of the check image, which covers 12 to 32 from the
  // left. A title function changes what is shown, but the mark is still decided by textOf.
  label->setText("      " + (titleGeter_ ? titleGeter_(entry) : textOf(entry)));
  label->setFont(platform::ui::Font::system(16));
  auto check = platform::ui::ImageView::create(platform::ui::Image::named("check-on.png"));
  check->setFrame(Rect{12, 12, 20, 20});
  // The tag is how didSelectRow finds this image again among the cell's views.
  check->setTag(kCheckTag);
  // The chosen area by its name: the chooser may be given another object of the same area.
  check->setHidden(!selectedItem_ || textOf(*selectedItem_) != textOf(entry));
  cell->contentView()->addSubview(check);
  return cell;
}

std::optional<double> CityChooseViewController::heightForHeader(platform::ui::TableView&, int) { return 40.0; }

std::shared_ptr<platform::ui::View> CityChooseViewController::viewForHeader(platform::ui::TableView&, int) {
  return billform::sectionHeader(platform::Strings::localized("SelectArea"), 40);
}

void CityChooseViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  // The cast also catches a negative row, which turns into a huge number and fails the comparison.
  if (static_cast<size_t>(path.row) >= items_.size()) return;
  // Moves the mark without reloading: the visible checks are hidden first, then the tapped one is
  // shown. Cells made later take theirs from selectedItem_.
  for (const auto& cell : table.visibleCells()) {
    if (auto check = cell->contentView()->viewWithTag(kCheckTag)) check->setHidden(true);
  }
  if (auto cell = table.cellForRow(path)) {
    if (auto check = cell->contentView()->viewWithTag(kCheckTag)) check->setHidden(false);
  }
  const Json entry = items_[static_cast<size_t>(path.row)];
  // Stored before the action runs, so the action already sees the new choice in selectedItem().
  selectedItem_ = entry;
  // Kept for the call: the action may let the chooser go.
  auto keep = shared_from_this();
  if (auto action = selectAction_) action(entry);
  // The controller is asked for after the action, which may already have taken this screen off the
  // stack.
  if (auto nav = navigationController()) nav->pop(true);
}

}  // namespace nvx
