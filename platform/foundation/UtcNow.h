// The calendar time now as UTC text, "yyyy-MM-ddTHH:mm:ssZ", from the C library rather than a date
// formatter: journals write it on the way to a commit or an order, which must not wait for a
// formatter's set-up. And the reading of such texts back, as strictly as they are written.
#pragma once
#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Clock.h"

namespace platform {

// A moment as UTC text, "yyyy-MM-dd<separator>HH:mm:ss<end>", to the whole second below it (what
// civilTime below reads back).
inline std::string utcText(WallTime time, char separator = 'T', std::string_view end = "Z") {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char day[32];
  char hour[32];
  std::strftime(day, sizeof day, "%Y-%m-%d", &tm);
  std::strftime(hour, sizeof hour, "%H:%M:%S", &tm);
  return std::string(day) + separator + hour + std::string(end);
}

inline std::string utcNowText() { return utcText(clock().wallNow()); }

// "yyyy-MM-dd<separator>HH:mm:ss<end>" and exactly that, read as a moment of UTC; nothing for
// anything else (another shape, a day or an hour that does not exist).
inline std::optional<WallTime> civilTime(std::string_view text, char separator, std::string_view end) {
  if (text.size() != 19 + end.size() || text.substr(19) != end) return std::nullopt;
  const std::string_view shape = "dddd-dd-ddXdd:dd:dd";
  for (size_t i = 0; i < shape.size(); ++i) {
    const char c = text[i];
    if (shape[i] == 'd' ? (c < '0' || c > '9') : c != (shape[i] == 'X' ? separator : shape[i])) return std::nullopt;
  }
  auto number = [&](size_t at, size_t length) {
    int n = 0;
    for (size_t i = at; i < at + length; ++i) n = n * 10 + (text[i] - '0');
    return n;
  };
  using namespace std::chrono;
  const year_month_day day{year(number(0, 4)), month(static_cast<unsigned>(number(5, 2))),
                           std::chrono::day(static_cast<unsigned>(number(8, 2)))};
  const int h = number(11, 2), m = number(14, 2), s = number(17, 2);
  if (!day.ok() || h > 23 || m > 59 || s > 59) return std::nullopt;
  return time_point_cast<Duration>(sys_days(day) + hours(h) + minutes(m) + seconds(s));
}

// A text utcText wrote with its default format.
inline std::optional<WallTime> utcTimeOf(std::string_view text) { return civilTime(text, 'T', "Z"); }

}  // namespace platform
