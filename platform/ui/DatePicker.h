// A picker of a date, a time of day, or both, on wheels in the default time zone.
//
// The date set by a program (setDate) and the bounds (minimumDate, maximumDate) tell nobody; a
// date outside the bounds is brought inside them. A user's spin (spinTo) turns the wheels of the
// mode to a value and keeps the fields the mode does not show (the time of day in the Date mode,
// the day in the Time mode); when the result lies outside the bounds the wheels spring back to
// the nearest bound; then ValueChanged, also when the date ends where it started.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Clock.h"
#include "platform/ui/Control.h"

namespace platform::ui {

enum class DatePickerMode { Time, Date, DateAndTime };

class DatePicker : public Control {
 public:
  static constexpr double kHeight = 216;

  explicit DatePicker(Rect frame = {});
  static std::shared_ptr<DatePicker> create(Rect frame = {});

  DatePickerMode datePickerMode() const { return mode_; }
  void setDatePickerMode(DatePickerMode mode) { mode_ = mode; }
  WallTime date() const { return date_; }
  void setDate(WallTime date, bool animated = false);
  const std::optional<WallTime>& minimumDate() const { return minimumDate_; }
  void setMinimumDate(std::optional<WallTime> date);
  const std::optional<WallTime>& maximumDate() const { return maximumDate_; }
  void setMaximumDate(std::optional<WallTime> date);

  // What the wheels show: "yyyy-MM-dd" (Date), "HH:mm" (Time) or "yyyy-MM-dd HH:mm".
  std::string wheelText() const;

  // --- a simulated user ---
  // Turns the wheels to a value written as wheelText writes it. False when the text is no such
  // value or the picker takes no touches.
  bool spinTo(std::string_view value);

  std::string kind() const override { return "DatePicker"; }
  std::optional<std::string> displayText() const override { return wheelText(); }

 private:
  WallTime clamped(WallTime date) const;

  DatePickerMode mode_ = DatePickerMode::DateAndTime;
  WallTime date_;
  std::optional<WallTime> minimumDate_;
  std::optional<WallTime> maximumDate_;
};

}  // namespace platform::ui
