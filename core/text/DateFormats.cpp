#include "core/text/DateFormats.h"

#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "platform/foundation/Process.h"

namespace nvx {

namespace {

constexpr std::array<std::string_view, 8> kPatterns = {
    "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyyMMdd",
    "yyyyMMddHHmmss",   "MM月dd日",   "MM月dd日",            "yyyy年MM月dd日",
};

icu::UnicodeString u16(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), int32_t(std::min<size_t>(s.size(), INT32_MAX))));
}

// ICU's date formatters are costly to build (the locale's calendar, symbols and number formats
// are loaded for each) and are not safe to use from two threads at once: one is kept per pattern
// and locale, and used only under the lock. Every row of a record list formats a date, and the
// statistics thread formats one for each record it writes.
class DateFormatters {
 public:
  // use(formatter) under the lock, with the formatter of the pattern and locale set to the zone
  // named (an ICU zone ID) or, without one, to the default zone of the moment; nullptr for a
  // pattern ICU refuses.
  template <class Use>
  auto with(std::string_view pattern, std::string_view locale, std::string_view timeZone, Use use) {
    std::lock_guard<std::mutex> lock(mutex_);
    return use(formatterLocked(pattern, locale, timeZone));
  }

 private:
  icu::SimpleDateFormat* formatterLocked(std::string_view pattern, std::string_view locale, std::string_view timeZone) {
    std::string key(locale);
    key.append(1, '\0').append(pattern);
    auto it = byKey_.find(key);
    if (it == byKey_.end()) {
      UErrorCode status = U_ZERO_ERROR;
      auto made = std::make_unique<icu::SimpleDateFormat>(u16(pattern), icu::Locale(std::string(locale).c_str()), status);
      if (U_FAILURE(status)) return nullptr;
      made->setLenient(false);
      // The client's patterns are a handful; anything beyond is not kept for long.
      if (byKey_.size() >= kMaxKept) byKey_.clear();
      it = byKey_.emplace(std::move(key), std::move(made)).first;
    }
    it->second->adoptTimeZone(timeZone.empty() ? icu::TimeZone::createDefault()
                                               : icu::TimeZone::createTimeZone(u16(timeZone)));
    return it->second.get();
  }

  static constexpr size_t kMaxKept = 32;
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>, std::less<>> byKey_;
};

DateFormatters& dateFormatters() { return platform::Process::current().shared<DateFormatters>(); }

UDate toUDate(platform::WallTime t) {
  return static_cast<UDate>(
      std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count()) / 1000.0;
}

std::optional<platform::WallTime> fromUDate(UDate d) { return timeOfMilliseconds(std::floor(d)); }

// The local date and time of a numeric pattern's fields.
struct LocalFields {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// A pattern of numeric fields only: the year in two or four digits, month, day, 24-hour hour,
// minute and second in one or two, and literal text that holds no ASCII letter and no quote; the
// pattern as runs of one character each. Nothing for any other pattern or locale: in the two
// locales the client names, which write ASCII digits on the Gregorian calendar, such a pattern is
// written here from the fields alone.
std::optional<std::vector<std::string_view>> numericRuns(std::string_view pattern, std::string_view locale) {
  if (locale != "zh_CN" && locale != "en_US_POSIX") return std::nullopt;
  auto numericField = [](char letter, size_t run) {
    if (letter == 'y') return run == 2 || run == 4;
    return std::string_view("MdHms").find(letter) != std::string_view::npos && run <= 2;
  };
  std::vector<std::string_view> runs;
  for (size_t at = 0; at < pattern.size();) {
    const char c = pattern[at];
    size_t run = 1;
    while (at + run < pattern.size() && pattern[at + run] == c) ++run;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (c == '\'' || (letter && !numericField(c, run))) return std::nullopt;
    runs.push_back(pattern.substr(at, run));
    at += run;
  }
  return runs;
}

std::string writeFields(const std::vector<std::string_view>& runs, const LocalFields& f) {
  std::string out;
  for (std::string_view field : runs) {
    const size_t run = field.size();
    int value = -1;
    switch (field.front()) {
      case 'y': value = run == 2 ? f.year % 100 : f.year; break;
      case 'M': value = f.month; break;
      case 'd': value = f.day; break;
      case 'H': value = f.hour; break;
      case 'm': value = f.minute; break;
      case 's': value = f.second; break;
      default: out.append(field); break;
    }
    if (value >= 0) {
      char digits[8];
      const int n = std::snprintf(digits, sizeof digits, "%0*d", static_cast<int>(run), value);
      out.append(digits, static_cast<size_t>(n));
    }
  }
  return out;
}

// Years ICU writes and reads as this code does: before 1583 its calendar is the Julian one, and
// years of five digits do not fit the patterns.
bool gregorianYear(int year) { return year > 1582 && year <= 9999; }

// The zone's offset from UTC at the instant, in milliseconds; nothing when ICU gives none.
std::optional<int64_t> zoneOffset(const icu::TimeZone& zone, int64_t utcMillis) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t rawOffset = 0;
  int32_t dstOffset = 0;
  zone.getOffset(static_cast<UDate>(utcMillis), false, rawOffset, dstOffset, status);
  if (U_FAILURE(status)) return std::nullopt;
  return int64_t{rawOffset} + dstOffset;
}

icu::TimeZone* createZone(std::string_view timeZone) {
  return timeZone.empty() ? icu::TimeZone::createDefault() : icu::TimeZone::createTimeZone(u16(timeZone));
}

// A numeric pattern written here from the zone's offset alone: ICU's SimpleDateFormat loads its
// calendar, its symbols and its number formats first, some 4 MB of library and data pages (the
// first statistics record of every start wrote one). Every other pattern, locale or year goes to
// ICU.
std::optional<std::string> numericDate(platform::WallTime time, std::string_view pattern, std::string_view locale,
                                       std::string_view timeZone) {
  const auto runs = numericRuns(pattern, locale);
  if (!runs) return std::nullopt;
  std::unique_ptr<icu::TimeZone> zone(createZone(timeZone));
  if (!zone) return std::nullopt;
  using std::chrono::milliseconds;
  const auto utc = std::chrono::floor<milliseconds>(time).time_since_epoch();
  const auto offset = zoneOffset(*zone, utc.count());
  if (!offset) return std::nullopt;
  const milliseconds local = utc + milliseconds(*offset);
  const auto day = std::chrono::floor<std::chrono::days>(local);
  const std::chrono::year_month_day date{std::chrono::sys_days(day)};
  const std::chrono::hh_mm_ss clock(local - day);
  LocalFields fields;
  fields.year = static_cast<int>(date.year());
  if (!gregorianYear(fields.year)) return std::nullopt;
  fields.month = static_cast<int>(static_cast<unsigned>(date.month()));
  fields.day = static_cast<int>(static_cast<unsigned>(date.day()));
  fields.hour = static_cast<int>(clock.hours().count());
  fields.minute = static_cast<int>(clock.minutes().count());
  fields.second = static_cast<int>(clock.seconds().count());
  return writeFields(*runs, fields);
}

// What reading a text in the servers' time pattern gives.
enum class DigitsRead { Date, Refused, ForIcu };

// "yyyyMMddHHmmss" (fourteen ASCII digits) read here as ICU reads it strictly in the default
// zone: every field in its range, the day in its month, and the time one the zone's clocks show
// (not one skipped when they were put forward). ICU's date parser was most of the work of every
// receipt; a year it reads on its own calendar goes to it still.
DigitsRead readDigitsDateTime(std::string_view text, LocalFields& f) {
  if (text.size() != 14) return DigitsRead::ForIcu;
  for (char c : text) {
    if (c < '0' || c > '9') return DigitsRead::ForIcu;
  }
  auto number = [&](size_t at, size_t digits) {
    int value = 0;
    for (size_t i = at; i < at + digits; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  f.year = number(0, 4);
  f.month = number(4, 2);
  f.day = number(6, 2);
  f.hour = number(8, 2);
  f.minute = number(10, 2);
  f.second = number(12, 2);
  if (!gregorianYear(f.year)) return DigitsRead::ForIcu;
  if (f.month < 1 || f.month > 12 || f.day < 1 || f.hour > 23 || f.minute > 59 || f.second > 59) {
    return DigitsRead::Refused;
  }
  const std::chrono::year_month_day date{std::chrono::year(f.year), std::chrono::month(static_cast<unsigned>(f.month)),
                                         std::chrono::day(static_cast<unsigned>(f.day))};
  if (!date.ok()) return DigitsRead::Refused;
  // The wall time as if it were UTC; it is shown by the zone's clocks when one of the offsets
  // around it (before and after a change of the clocks within a day) leads to it.
  using std::chrono::milliseconds;
  const milliseconds wall = std::chrono::sys_days(date).time_since_epoch() + std::chrono::hours(f.hour) +
                            std::chrono::minutes(f.minute) + std::chrono::seconds(f.second);
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  if (!zone) return DigitsRead::ForIcu;
  constexpr int64_t kDayMillis = 86'400'000;
  for (int64_t around : {wall.count() - kDayMillis, wall.count() + kDayMillis}) {
    const auto offset = zoneOffset(*zone, around);
    if (!offset) return DigitsRead::ForIcu;
    if (zoneOffset(*zone, wall.count() - *offset) == offset) return DigitsRead::Date;
  }
  return DigitsRead::Refused;
}

}  // namespace

std::optional<std::string> formateString(int index) {
  if (index < 0 || size_t(index) >= kPatterns.size()) return std::nullopt;
  return std::string(kPatterns[size_t(index)]);
}

std::optional<std::string> currentDate(int index) {
  auto pattern = formateString(index);
  if (!pattern) return std::nullopt;
  return formatDate(platform::clock().wallNow(), *pattern);
}

std::string standardCurrentDate() { return currentDate(0).value_or(std::string()); }

std::string formatDate(platform::WallTime time, std::string_view pattern, std::string_view locale,
                       std::string_view timeZone) {
  if (auto digits = numericDate(time, pattern, locale, timeZone)) return std::move(*digits);
  return dateFormatters().with(pattern, locale, timeZone, [time](icu::SimpleDateFormat* f) {
    std::string utf8;
    if (!f) return utf8;
    icu::UnicodeString out;
    f->format(toUDate(time), out);
    out.toUTF8String(utf8);
    return utf8;
  });
}

std::optional<platform::WallTime> timeOfMilliseconds(double milliseconds) {
  using Millis = std::chrono::duration<double, std::milli>;
  const Millis since(milliseconds);
  if (!(since >= Millis(platform::Duration::min()) && since < Millis(platform::Duration::max()))) return std::nullopt;
  return platform::WallTime(std::chrono::duration_cast<platform::Duration>(since));
}

std::optional<platform::WallTime> parseDate(std::string_view text, std::string_view pattern,
                                            std::string_view locale) {
  if (text.empty()) return std::nullopt;  // no date, whatever the pattern
  return dateFormatters().with(pattern, locale, {}, [text](icu::SimpleDateFormat* f) -> std::optional<platform::WallTime> {
    if (!f) return std::nullopt;
    icu::UnicodeString source = u16(text);
    icu::ParsePosition pos(0);
    UDate d = f->parse(source, pos);
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != source.length() || source.isEmpty()) return std::nullopt;
    return fromUDate(d);
  });
}

namespace text {

std::optional<std::string> formatDateWithSrc(std::string_view text, std::string_view srcPattern,
                                             std::string_view destPattern) {
  if (srcPattern == "yyyyMMddHHmmss") {
    if (const auto runs = numericRuns(destPattern, "zh_CN")) {
      LocalFields fields;
      switch (readDigitsDateTime(text, fields)) {
        case DigitsRead::Date: return writeFields(*runs, fields);
        case DigitsRead::Refused: return std::nullopt;
        case DigitsRead::ForIcu: break;
      }
    }
  }
  auto time = parseDate(text, srcPattern);
  if (!time) return std::nullopt;
  return formatDate(*time, destPattern);
}

std::optional<std::string> formatDateWithSrcFormat(std::string_view text, int srcIndex,
                                                   int destIndex) {
  auto src = formateString(srcIndex);
  auto dest = formateString(destIndex);
  if (!src || !dest) return std::nullopt;
  return formatDateWithSrc(text, *src, *dest);
}

std::optional<std::string> CNDateFromYMD2YM(std::string_view text) {
  return formatDateWithSrcFormat(text, 1, 6);
}

std::optional<platform::WallTime> formateDate(std::string_view text, int index) {
  auto pattern = formateString(index);
  if (!pattern) return std::nullopt;
  return parseDate(text, *pattern);
}

}  // namespace text

}  // namespace nvx
