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

platform::WallTime fromUDate(UDate d) {
  return platform::WallTime(std::chrono::duration_cast<platform::Duration>(
      std::chrono::duration<double, std::milli>(std::floor(d))));
}

// A pattern of numeric fields only: the year in two or four digits, month, day, 24-hour hour,
// minute and second in one or two, and literal text that holds no ASCII letter and no quote. In
// the two locales the client names, which write ASCII digits on the Gregorian calendar, such a
// pattern is written here from the zone's offset alone: ICU's SimpleDateFormat loads its calendar,
// its symbols and its number formats first, some 4 MB of library and data pages (the first
// statistics record of every start wrote one). Every other pattern, locale or year goes to ICU.
std::optional<std::string> numericDate(platform::WallTime time, std::string_view pattern, std::string_view locale,
                                       std::string_view timeZone) {
  if (locale != "zh_CN" && locale != "en_US_POSIX") return std::nullopt;
  auto numericField = [](char letter, size_t run) {
    if (letter == 'y') return run == 2 || run == 4;
    return std::string_view("MdHms").find(letter) != std::string_view::npos && run <= 2;
  };
  // The pattern as runs of one character each, read once: checked here, written below.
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

  std::unique_ptr<icu::TimeZone> zone(timeZone.empty() ? icu::TimeZone::createDefault()
                                                       : icu::TimeZone::createTimeZone(u16(timeZone)));
  if (!zone) return std::nullopt;
  using std::chrono::milliseconds;
  const auto utc = std::chrono::floor<milliseconds>(time).time_since_epoch();
  UErrorCode status = U_ZERO_ERROR;
  int32_t rawOffset = 0;
  int32_t dstOffset = 0;
  zone->getOffset(static_cast<UDate>(utc.count()), false, rawOffset, dstOffset, status);
  if (U_FAILURE(status)) return std::nullopt;
  const milliseconds local = utc + milliseconds(int64_t{rawOffset} + dstOffset);
  const auto day = std::chrono::floor<std::chrono::days>(local);
  const std::chrono::year_month_day date{std::chrono::sys_days(day)};
  const int year = static_cast<int>(date.year());
  if (year <= 1582 || year > 9999) return std::nullopt;   // Julian dates and years of five digits: ICU's
  const std::chrono::hh_mm_ss clock(local - day);

  std::string out;
  for (std::string_view field : runs) {
    const size_t run = field.size();
    int value = -1;
    switch (field.front()) {
      case 'y': value = run == 2 ? year % 100 : year; break;
      case 'M': value = static_cast<int>(static_cast<unsigned>(date.month())); break;
      case 'd': value = static_cast<int>(static_cast<unsigned>(date.day())); break;
      case 'H': value = static_cast<int>(clock.hours().count()); break;
      case 'm': value = static_cast<int>(clock.minutes().count()); break;
      case 's': value = static_cast<int>(clock.seconds().count()); break;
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

std::optional<platform::WallTime> parseDate(std::string_view text, std::string_view pattern,
                                            std::string_view locale) {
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
