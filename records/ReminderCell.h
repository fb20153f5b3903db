// One row of the reminder list: the category, under it the reminder's time ("时间：每月dd日 HH:mm"
// for a monthly one, else "时间：MM月dd日 HH:mm"), and a switch that turns the reminder on or off
// in the store at once (off cancels its notification, on schedules it again).
#pragma once
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "records/ReminderEntity.h"

namespace nvx {

class ReminderCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kHeight = 66;

  // initWithStyle:reuseIdentifier:reminder:
  static std::shared_ptr<ReminderCell> create(std::shared_ptr<ReminderEntity> reminder);

  // The second line for a reminder.
  static std::string timeText(const ReminderEntity& reminder);

  const std::shared_ptr<ReminderEntity>& reminderEntity() const { return reminderEntity_; }
  const std::shared_ptr<platform::ui::Switch>& reminderSwitch() const { return switch_; }

  // The switch's change: the record follows it and is stored at once.
  void switchChanged(bool on);

 private:
  std::shared_ptr<ReminderEntity> reminderEntity_;
  std::shared_ptr<platform::ui::Label> categoryLabel_;
  std::shared_ptr<platform::ui::Label> timeLabel_;
  std::shared_ptr<platform::ui::Switch> switch_;
};

}  // namespace nvx
