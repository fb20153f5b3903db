/*
 * Builds a list row from a reminder and lets its switch write back to the store. The row keeps the
 * shared record it was built from; a flip of the switch changes that record first and then passes
 * it to ReminderManager, which replaces the stored copy and renews or cancels the notification.
 * The labels are filled once in create, so a later change of the record needs a new cell to show.
 */
#include "records/ReminderCell.h"

#include "core/text/DateFormats.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "records/ReminderManager.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;

// A moment of 20 June 09:00 gives "时间：每月20日 09:00" when monthly and "时间：06月20日 09:00" otherwise;
// the year is not shown. Without a moment only the caption remains.
std::string ReminderCell::timeText(const ReminderEntity& reminder) {
  if (!reminder.reminderTime) return "时间：";
  return "时间：" + formatDate(*reminder.reminderTime, reminder.isRepeat ? "每月dd日 HH:mm" : "MM月dd日 HH:mm");
}

std::shared_ptr<ReminderCell> ReminderCell::create(std::shared_ptr<ReminderEntity> reminder) {
  auto cell = std::make_shared<ReminderCell>();
  cell->reminderEntity_ = std::move(reminder);
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  cell->setBackgroundColor(Color::white());
  // Stands in for a null reminder, so the row is still built, with a blank category, the bare time
  // caption and the switch off.
  const ReminderEntity empty;
  const ReminderEntity& r = cell->reminderEntity_ ? *cell->reminderEntity_ : empty;

  cell->categoryLabel_ = Label::create(Rect{15, 8, 190, 26}, r.category.value_or(""));
  cell->categoryLabel_->setFont(Font::system(17));
  cell->categoryLabel_->setBackgroundColor(Color::clear());
  cell->contentView()->addSubview(cell->categoryLabel_);
  cell->timeLabel_ = Label::create(Rect{15, 36, 190, 20}, timeText(r));
  cell->timeLabel_->setFont(Font::system(13));
  cell->timeLabel_->setTextColor(Color::gray(0.5));
  cell->timeLabel_->setBackgroundColor(Color::clear());
  cell->contentView()->addSubview(cell->timeLabel_);
  auto line = platform::ui::View::create(Rect{0, kHeight - 1, 320, 1});
  line->setBackgroundColor(Color::gray(0.85));
  cell->contentView()->addSubview(line);

  cell->switch_ = platform::ui::Switch::create(Rect{205, 19, platform::ui::Switch::kWidth, platform::ui::Switch::kHeight});
  // The state is set before the target is added, so filling the row cannot trigger a store.
  cell->switch_->setOn(r.isOpenReminder);
  // The cell owns the switch and the switch holds this callback; a strong pointer here would form
  // a cycle and keep the cell alive.
  std::weak_ptr<ReminderCell> weak = cell;
  cell->switch_->addTarget(cell.get(), platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control& control) {
    if (auto self = weak.lock()) self->switchChanged(static_cast<platform::ui::Switch&>(control).isOn());
  });
  cell->contentView()->addSubview(cell->switch_);
  return cell;
}

void ReminderCell::switchChanged(bool on) {
  if (!reminderEntity_) return;
  reminderEntity_->isOpenReminder = on;
  // An edit of a record switched off cancels its notification and schedules none.
  ReminderManager::editReminderEntity(reminderEntity_);
}

}  // namespace nvx
