// The device's Gregorian calendar in its time zone: a moment split into era, year, month, day,
// hour, minute and second, a moment built from such fields, and a whole number of calendar
// months added to a moment. The time zone is the device's setting (ICU's default zone); the
// settings screen of a phone, or a test, changes it with setTimeZone.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Clock.h"

namespace platform::calendar {

struct Components {
  int era = 1;      // 1: AD
  int year = 1970;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The fields of a moment in the device's time zone.
Components components(WallTime time);
// The moment the fields name in the device's time zone, read leniently as the calendar does (a
// day 31 of a 30-day month is the 1st of the next); nothing when the calendar cannot build one.
std::optional<WallTime> date(const Components& fields);
// The same time of day, months calendar months later (earlier for a negative count); a day the
// target month lacks becomes its last day.
std::optional<WallTime> addMonths(WallTime time, int months);

// The device's time zone (an ICU zone id such as "Asia/Shanghai").
std::string timeZone();
// False (nothing changed) for an id the calendar does not know.
bool setTimeZone(std::string_view id);

}  // namespace platform::calendar
