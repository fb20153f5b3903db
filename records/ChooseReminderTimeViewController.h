// The chooser of a reminder's date ("Date") or time of day ("Time") on a date picker, with the
// value set last time and the value picked now. "Ok" gives the detail screen's record the picked
// date with the record's time of day, or the picked time of day on the record's date; back
// leaves the record as it was.
//
// Monthly reminders must fire every month, so the date picker never rests on a 29th, 30th or
// 31st: it turns back to the last date it accepted, and when the screen opens on such a day, to
// the 28th (opened on the 29th or 30th) or the 1st of the next month (opened on the 31st).
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXBaseViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "records/ReminderEntity.h"

namespace nvx {

class ChooseReminderTimeViewController : public NVXBaseViewController,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "ChooseReminderTimeViewController";
  static constexpr const char* kDateFormat = "Date";
  static constexpr const char* kTimeFormat = "Time";
  static constexpr const char* kTitle = "时间选择";
  // The picker's tag (the simulator turns it with "pick <date or time>").
  static constexpr int kPickerTag = 4121;

  static std::shared_ptr<ChooseReminderTimeViewController> create();
  std::string className() const override { return kClassName; }

  void setTimeFormat(std::string format) { timeFormat_ = std::move(format); }
  const std::string& timeFormat() const { return timeFormat_; }
  void setReminderEntity(std::shared_ptr<ReminderEntity> reminder) { reminderEntity_ = std::move(reminder); }
  const std::shared_ptr<ReminderEntity>& reminderEntity() const { return reminderEntity_; }

  void viewDidLoad() override;
  // The picker's change (and once as the view loads).
  void datePickerChanged();
  // "Ok".
  void theNextStep() override;

  const std::shared_ptr<platform::ui::DatePicker>& datePicker() const { return datePicker_; }
  platform::WallTime lastDate() const { return lastDate_; }
  const std::string& pickedText() const { return pickedText_; }

  int numberOfRows(platform::ui::TableView&, int section) override { return 2; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;

 private:
  bool isDate() const { return timeFormat_ == kDateFormat; }
  std::string shown(platform::WallTime time) const;

  std::string timeFormat_ = kDateFormat;
  std::shared_ptr<ReminderEntity> reminderEntity_;
  std::shared_ptr<platform::ui::DatePicker> datePicker_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  platform::WallTime lastDate_{};
  std::string pickedText_;
};

}  // namespace nvx
