/*
 * Lets the user pick either the date or the time of day of a reminder, as isDate() decides. Each
 * change of the picker goes through datePickerChanged, which settles on an allowed value, keeps it
 * in lastDate_ and pickedText_, and reloads the table that shows it under the stored one. The
 * record is untouched until theNextStep joins the picked half with the half it already has and
 * leaves the screen.
 */
#include "records/ChooseReminderTimeViewController.h"

#include "app/ui/ButtonExt.h"
#include "core/text/DateFormats.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::WallTime;
using platform::ui::Rect;

namespace {

constexpr double kChooserWidth = 320;
constexpr double kChooserRowHeight = 44;

}  // namespace

std::shared_ptr<ChooseReminderTimeViewController> ChooseReminderTimeViewController::create() {
  return std::make_shared<ChooseReminderTimeViewController>();
}

// Formats the stored and the picked value alike, so the two rows can be compared.
std::string ChooseReminderTimeViewController::shown(WallTime time) const {
  return formatDate(time, isDate() ? "yyyy-MM-dd" : "HH:mm");
}

void ChooseReminderTimeViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  setTitle(kTitle);
  auto self = platform::sharedSelf(this);
  // The screen holds the picker and the picker holds the handler. A strong pointer captured there
  // would close the circle and keep the screen alive.
  std::weak_ptr<ChooseReminderTimeViewController> weak = self;
  const double height = view()->bounds().height;

  tableView_ = platform::ui::TableView::create(Rect{0, 10, kChooserWidth, 2 * kChooserRowHeight + 20},
                                               platform::ui::TableViewStyle::Grouped);
  tableView_->setScrollEnabled(false);
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  addNextButton({kChooserWidth / 2, 2 * kChooserRowHeight + 70});
  if (theNextButton_) ButtonExt::setNormalTitle(*theNextButton_, platform::Strings::localized("Ok"));

  datePicker_ = platform::ui::DatePicker::create(
      Rect{0, height - platform::ui::DatePicker::kHeight, kChooserWidth, platform::ui::DatePicker::kHeight});
  datePicker_->setTag(kPickerTag);
  datePicker_->setDatePickerMode(isDate() ? platform::ui::DatePickerMode::Date : platform::ui::DatePickerMode::Time);
  // Set before the first datePickerChanged, which falls back on it when the day is not allowed.
  lastDate_ = platform::clock().wallNow();
  datePicker_->setDate(lastDate_);
  datePicker_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->datePickerChanged();
  });
  view()->addSubview(datePicker_);
  // Fills the row for the new value before any input, and applies the day rule to today's date.
  datePickerChanged();
}

// In date mode the days 29 to 31, which some months lack, are not accepted. With the 15th accepted
// last, picking the 30th moves the picker back to the 15th. In time mode the day does not matter
// and is not checked.
void ChooseReminderTimeViewController::datePickerChanged() {
  namespace cal = platform::calendar;
  auto isLongDay = [](int day) { return day >= 29; };
  if (isDate() && isLongDay(cal::components(datePicker_->date()).day)) {
    const int lastDay = cal::components(lastDate_).day;
    if (isLongDay(lastDay)) {
      // Opened on such a day: the 28th of this month, or the 1st of the next after a 31st.
      const WallTime now = platform::clock().wallNow();
      lastDate_ = lastDay == 29 ? now - std::chrono::seconds(86'400)
                  : lastDay == 30 ? now - std::chrono::seconds(172'800)
                                  : now + std::chrono::seconds(86'400);
    }
    datePicker_->setDate(lastDate_, true);
  }
  lastDate_ = datePicker_->date();
  pickedText_ = shown(lastDate_);
  tableView_->reloadData();
}

// Joins two halves: the 12th picked for a reminder at 08:30 gives the 12th at 08:30, and 09:15
// picked for one on the 12th gives the 12th at 09:15. In time mode the seconds come from the
// picker.
void ChooseReminderTimeViewController::theNextStep() {
  namespace cal = platform::calendar;
  if (reminderEntity_) {
    const WallTime picked = datePicker_->date();
    // Without a time of its own yet, the record takes the picker's other half too.
    const auto current = cal::components(reminderEntity_->reminderTime.value_or(picked));
    auto fields = cal::components(picked);
    if (isDate()) {
      fields.hour = current.hour;
      fields.minute = current.minute;
      fields.second = current.second;
    } else {
      fields.era = current.era;
      fields.year = current.year;
      fields.month = current.month;
      fields.day = current.day;
    }
    // When the fields make no valid date, the record keeps its old time. The screen closes all the
    // same.
    if (auto time = cal::date(fields)) reminderEntity_->reminderTime = *time;
  }
  if (auto navigation = navigationController()) navigation->pop(true);
}

std::shared_ptr<platform::ui::TableViewCell> ChooseReminderTimeViewController::cellForRow(platform::ui::TableView&,
                                                                                         platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(platform::ui::Color::white());
  std::string text;
  if (path.row == 0) {
    text = isDate() ? "上次设定日期: " : "上次设定时间: ";
    // With no stored time, the row ends after its label.
    if (reminderEntity_ && reminderEntity_->reminderTime) text += shown(*reminderEntity_->reminderTime);
  } else {
    text = (isDate() ? "本次设定日期: " : "本次设定时间: ") + pickedText_;
  }
  auto label = platform::ui::Label::create(Rect{15, 7, 270, 30}, text);
  label->setBackgroundColor(platform::ui::Color::clear());
  cell->contentView()->addSubview(label);
  return cell;
}

}  // namespace nvx
