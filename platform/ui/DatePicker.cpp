/*
 * Holds one moment in time and shows or changes it as calendar text in the default time zone.
 * wheelText splits the moment into fields and prints those the mode shows; spinTo goes the other
 * way, parsing the text, laying its fields over the current date and converting back. The setters
 * and spinTo all pass the result through clamped, but only spinTo, which plays the user, sends
 * ValueChanged.
 */
#include "platform/ui/DatePicker.h"

#include <charconv>
#include <cstdio>
#include <memory>

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include "platform/ui/MainThread.h"

namespace platform::ui {

namespace {

// Returns null when ICU reports an error, so callers must check. The calendar adopts the time zone
// object and frees it.
std::unique_ptr<icu::Calendar> calendarAt(WallTime time) {
  UErrorCode status = U_ZERO_ERROR;
  auto calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::createDefault(), status);
  if (U_FAILURE(status)) return nullptr;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  calendar->setTime(static_cast<UDate>(ms), status);
  return U_FAILURE(status) ? nullptr : std::move(calendar);
}

std::optional<int> number(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be digits that fit: "08" gives 8, while "1x" stops early and is refused.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Filled in groups: year, month and day together, hour and minute together. That is why spinTo
// tests only year and hour.
struct Fields {
  std::optional<int> year, month, day, hour, minute;
};

// "yyyy-MM-dd", "HH:mm" or "yyyy-MM-dd HH:mm" by the mode.
std::optional<Fields> readWheels(std::string_view text, DatePickerMode mode) {
  Fields f;
  std::string_view datePart;
  std::string_view timePart;
  if (mode == DatePickerMode::Date) datePart = text;
  if (mode == DatePickerMode::Time) timePart = text;
  if (mode == DatePickerMode::DateAndTime) {
    const auto space = text.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    datePart = text.substr(0, space);
    timePart = text.substr(space + 1);
  }
  if (mode != DatePickerMode::Time) {
    // The exact length is checked first, so the fixed positions below exist; "2024-2-29" has nine
    // characters and is refused.
    if (datePart.size() != 10 || datePart[4] != '-' || datePart[7] != '-') return std::nullopt;
    f.year = number(datePart.substr(0, 4));
    f.month = number(datePart.substr(5, 2));
    f.day = number(datePart.substr(8, 2));
    // Days up to 31 pass for every month here; the calendar in spinTo rejects "2023-02-30".
    if (!f.year || !f.month || !f.day || *f.month < 1 || *f.month > 12 || *f.day < 1 || *f.day > 31) return std::nullopt;
  }
  if (mode != DatePickerMode::Date) {
    if (timePart.size() != 5 || timePart[2] != ':') return std::nullopt;
    f.hour = number(timePart.substr(0, 2));
    f.minute = number(timePart.substr(3, 2));
    if (!f.hour || !f.minute || *f.hour > 23 || *f.minute > 59) return std::nullopt;
  }
  return f;
}

}  // namespace

DatePicker::DatePicker(Rect frame) : Control(frame), date_(clock().wallNow()) {}

std::shared_ptr<DatePicker> DatePicker::create(Rect frame) { return std::make_shared<DatePicker>(frame); }

WallTime DatePicker::clamped(WallTime date) const {
  if (minimumDate_ && date < *minimumDate_) date = *minimumDate_;
  // The maximum is applied last, so it wins if the limits cross: with a minimum of 10 and a
  // maximum of 5, every date becomes 5.
  if (maximumDate_ && date > *maximumDate_) date = *maximumDate_;
  return date;
}

void DatePicker::setDate(WallTime date, bool /*animated*/) { date_ = clamped(date); }

void DatePicker::setMinimumDate(std::optional<WallTime> date) {
  minimumDate_ = date;
  // Moving a limit pulls the current date along without telling any target; lifting it later does
  // not bring the old date back.
  date_ = clamped(date_);
}

void DatePicker::setMaximumDate(std::optional<WallTime> date) {
  maximumDate_ = date;
  date_ = clamped(date_);
}

std::string DatePicker::wheelText() const {
  auto calendar = calendarAt(date_);
  if (!calendar) return {};
  UErrorCode status = U_ZERO_ERROR;
  char text[32];
  const int year = calendar->get(UCAL_YEAR, status);
  // ICU counts months from 0, so January needs the + 1 here and spinTo takes it off again.
  const int month = calendar->get(UCAL_MONTH, status) + 1;
  const int day = calendar->get(UCAL_DATE, status);
  const int hour = calendar->get(UCAL_HOUR_OF_DAY, status);
  const int minute = calendar->get(UCAL_MINUTE, status);
  // One check is enough, because ICU calls leave an earlier failure in status.
  if (U_FAILURE(status)) return {};
  switch (mode_) {
    case DatePickerMode::Date: std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day); break;
    case DatePickerMode::Time: std::snprintf(text, sizeof text, "%02d:%02d", hour, minute); break;
    case DatePickerMode::DateAndTime:
      std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year, month, day, hour, minute);
      break;
  }
  return text;
}

bool DatePicker::spinTo(std::string_view value) {
  assertMainThread();
  if (!acceptsTouches()) return false;
  auto fields = readWheels(value, mode_);
  // Starting from the current date keeps what the wheels do not show: in Time mode "08:30" turns 5
  // March 17:45:20 into 5 March 08:30:20.
  auto calendar = calendarAt(date_);
  if (!fields || !calendar) return false;
  UErrorCode status = U_ZERO_ERROR;
  // A lenient calendar would roll 30 February over into March instead of failing in getTime.
  calendar->setLenient(false);
  if (fields->year) {
    calendar->set(UCAL_YEAR, *fields->year);
    calendar->set(UCAL_MONTH, *fields->month - 1);
    calendar->set(UCAL_DATE, *fields->day);
  }
  if (fields->hour) {
    calendar->set(UCAL_HOUR_OF_DAY, *fields->hour);
    calendar->set(UCAL_MINUTE, *fields->minute);
  }
  const UDate ms = calendar->getTime(status);
  if (U_FAILURE(status)) return false;   // a day the month does not have
  auto keep = weak_from_this().lock();
  // A value outside the limits is not refused: it lands on the nearer limit, and the call still
  // sends ValueChanged and returns true.
  date_ = clamped(WallTime(std::chrono::duration_cast<Duration>(std::chrono::milliseconds(static_cast<int64_t>(ms)))));
  sendActions(ControlEvent::ValueChanged);
  return true;
}

}  // namespace platform::ui
