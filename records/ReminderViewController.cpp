/*
 * Shows the stored reminders in a table and opens the detail screen for a new or an existing one.
 * Each appearance copies the store's list into reminderEvent_, and the row count, the cells and
 * the selection all work from that copy until the next appearance. Both ways into the detail
 * screen record a statistics step before the push.
 */
#include "records/ReminderViewController.h"

#include "net/DataStatistics.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "records/DetailReminderViewController.h"
#include "records/ReminderCell.h"

namespace nvx {

using platform::ui::Rect;

std::shared_ptr<ReminderViewController> ReminderViewController::create() {
  return std::make_shared<ReminderViewController>();
}

void ReminderViewController::viewDidLoad() {
  NVXTableViewController::viewDidLoad();
  setTitle(platform::Strings::localized("Reminder"));
  initNavRightBarItem("Add", &ReminderViewController::addReminder);
  // The table goes in before the hint, so the hint is drawn on top of it.
  addSimpleTableView();
  hintLabel_ = platform::ui::Label::create(Rect{0, 30, 320, 24}, kEmptyHint);
  hintLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  hintLabel_->setFont(platform::ui::Font::system(15));
  hintLabel_->setTextColor(platform::ui::Color::gray(0.55));
  hintLabel_->setBackgroundColor(platform::ui::Color::clear());
  // Stays hidden until viewWillAppear has read the store, because only then is it known whether
  // there is anything to list.
  hintLabel_->setHidden(true);
  view()->addSubview(hintLabel_);
}

void ReminderViewController::viewWillAppear(bool animated) {
  NVXTableViewController::viewWillAppear(animated);
  // The copy is replaced before the hint and the table are updated, as both depend on it.
  reminderEvent_ = ReminderManager::reminders();
  hintLabel_->setHidden(!reminderEvent_.empty());
  tableView()->reloadData();
}

void ReminderViewController::addReminder() {
  DataStatistics::sharedDataStatistics().stepRecord(std::string(kAddStep));
  auto detail = DetailReminderViewController::create();
  // Null stands for a new reminder; selecting a row passes an entity instead.
  detail->setReminderEntity(nullptr);
  pushController(detail);
}

int ReminderViewController::numberOfRows(platform::ui::TableView&, int) {
  return static_cast<int>(reminderEvent_.size());
}

std::optional<double> ReminderViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return ReminderCell::kHeight;
}

std::shared_ptr<platform::ui::TableViewCell> ReminderViewController::cellForRow(platform::ui::TableView&,
                                                                               platform::ui::IndexPath path) {
  // The sign is tested before the cast, since a negative row would turn into a huge unsigned
  // index. A row outside the list gets an empty cell.
  if (path.row < 0 || static_cast<size_t>(path.row) >= reminderEvent_.size()) {
    return platform::ui::TableViewCell::create();
  }
  return ReminderCell::create(reminderEvent_[static_cast<size_t>(path.row)]);
}

void ReminderViewController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  if (path.row < 0 || static_cast<size_t>(path.row) >= reminderEvent_.size()) return;
  DataStatistics::sharedDataStatistics().stepRecord(std::string(kOpenStep));
  auto detail = DetailReminderViewController::create();
  detail->setReminderEntity(reminderEvent_[static_cast<size_t>(path.row)]);
  pushController(detail);
}

}  // namespace nvx
