// The user's reminders: one row per stored reminder, in stored order, each with its switch; a
// hint when there are none. The list is read from the store each time the screen shows, so what
// the detail screen saved (or left unsaved) shows at once. "Add" opens an empty detail screen, a
// row the detail screen of that reminder. No login is needed.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXTableViewController.h"
#include "platform/ui/Label.h"
#include "records/ReminderManager.h"

namespace nvx {

class ReminderViewController : public NVXTableViewController {
 public:
  static constexpr const char* kClassName = "ReminderViewController";
  static constexpr const char* kEmptyHint = "添加提醒，不错过还款、转账日期";
  static constexpr const char* kAddStep = "B00009_3";
  static constexpr const char* kOpenStep = "B00009_2";

  static std::shared_ptr<ReminderViewController> create();
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // "Add": a detail screen for a new reminder.
  void addReminder();

  const ReminderList& reminderEvent() const { return reminderEvent_; }
  const std::shared_ptr<platform::ui::Label>& hintLabel() const { return hintLabel_; }

  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) override;

 private:
  ReminderList reminderEvent_;
  std::shared_ptr<platform::ui::Label> hintLabel_;
};

}  // namespace nvx
