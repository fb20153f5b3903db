/*
 * Gives a screen one table sized to the area below the bars, with the screen itself as delegate
 * and data source. Both public add methods build a table of their style and pass it to addTable,
 * which wires it, keeps it and puts it in the view. The Next button moves into the table only when
 * a table is already there, so a derived screen adds the table before the button. The row
 * callbacks are empty defaults for derived screens to override.
 */
#include "app/ui/NVXTableViewController.h"

#include "app/ui/ButtonExt.h"
#include "platform/device/Device.h"
#include "platform/ui/Image.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

NVXTableViewController::~NVXTableViewController() = default;

std::shared_ptr<NVXTableViewController> NVXTableViewController::create() {
  return std::make_shared<NVXTableViewController>();
}

void NVXTableViewController::releaseSomething() {
  tableView_.reset();
  NVXBaseViewController::releaseSomething();
}

void NVXTableViewController::addTable(std::shared_ptr<CMTableView> table) {
  auto self = platform::sharedSelf(this);
  // The screen owns the table through tableView_, so the table gets weak references back; strong
  // ones would keep both alive for good.
  table->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  table->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  tableView_ = std::move(table);
  view()->addSubview(tableView_);
}

void NVXTableViewController::addGroupTableView() {
  const auto& screen = platform::Device::screen().bounds;
  // With a 320 x 480 screen and bars of 64, the table is 320 x 416.
  auto table = CMTableView::myGroupedTableViewWithFrame(
      platform::ui::Rect{0, 0, screen.width, screen.height - kBarsHeight});
  table->setBackgroundView(nullptr);
  addTable(std::move(table));
}

void NVXTableViewController::addSimpleTableView() {
  const auto& screen = platform::Device::screen().bounds;
  addTable(CMTableView::myPlainTableViewWithFrame(platform::ui::Rect{0, 0, screen.width, screen.height - kBarsHeight}));
}

void NVXTableViewController::addNextButton(platform::ui::Point center) {
  NVXBaseViewController::addNextButton(center);
  if (tableView_ && theNextButton_) tableView_->addSubview(theNextButton_);
}

std::shared_ptr<platform::ui::Button> NVXTableViewController::defaultGroupCellAccessoryPickTelButton() {
  // The button may end up in a cell of this screen's own table, so its handler must not own the
  // screen.
  std::weak_ptr<NVXViewController> weak = weakSelf();
  return ButtonExt::buttonWithFrame(kPickTelButtonFrame, platform::ui::Image::named("add.png"), this,
                                    [weak](platform::ui::Control&) {
                                      if (auto screen = weak.lock()) screen->getPhoneNumberFromAddressBook();
                                    });
}

int NVXTableViewController::numberOfRows(platform::ui::TableView&, int) { return 0; }

std::shared_ptr<platform::ui::TableViewCell> NVXTableViewController::cellForRow(platform::ui::TableView&,
                                                                                platform::ui::IndexPath) {
  return nullptr;
}

void NVXTableViewController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) {}

}  // namespace nvx
