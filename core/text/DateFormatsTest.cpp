#include "core/text/DateFormats.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/testing/TestTimeZone.h"
#include "platform/foundation/Clock.h"

namespace nvx {
namespace {

using std::chrono::seconds;

// 2013-06-01 10:00:00 in Shanghai (02:00:00 UTC).
const platform::WallTime kJune1 = platform::WallTime(seconds(1370052000));

class DateFormatsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::virtualClock()->setWall(kJune1); }
  testing::ScopedTimeZone zone_{"Asia/Shanghai"};
};

TEST_F(DateFormatsTest, TableOfPatterns) {
  const char* expected[] = {"yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyyMMdd",
                            "yyyyMMddHHmmss",   "MM月dd日",   "MM月dd日",            "yyyy年MM月dd日"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(formateString(i), expected[i]) << i;
  EXPECT_EQ(formateString(-1), std::nullopt);
  EXPECT_EQ(formateString(8), std::nullopt);
}

TEST_F(DateFormatsTest, CurrentDateIsLocalTimeInThePattern) {
  const char* expected[] = {"2013-06-01 10:00", "2013-06-01", "2013-06-01 10:00:00", "20130601",
                            "20130601100000",   "06月01日",   "06月01日",            "2013年06月01日"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(currentDate(i), expected[i]) << i;
  EXPECT_EQ(currentDate(9), std::nullopt);
  EXPECT_EQ(standardCurrentDate(), "2013-06-01 10:00");

  testing::ScopedTimeZone utc("UTC");
  EXPECT_EQ(standardCurrentDate(), "2013-06-01 02:00");
}

TEST_F(DateFormatsTest, ReformatsDateTextsStrictly) {
  EXPECT_EQ(text::CNDateFromYMD2YM("2013-06-01"), "06月01日");
  EXPECT_EQ(text::formatDateWithSrcFormat("20131231235959", 4, 2), "2013-12-31 23:59:59");
  EXPECT_EQ(text::formatDateWithSrc("2013/06/01", "yyyy/MM/dd", "yyyy年MM月dd日"), "2013年06月01日");
  EXPECT_EQ(text::CNDateFromYMD2YM("2013/06/01"), std::nullopt);
  EXPECT_EQ(text::CNDateFromYMD2YM("2013-13-01"), std::nullopt);
  EXPECT_EQ(text::CNDateFromYMD2YM("2013-06-01x"), std::nullopt);
  EXPECT_EQ(text::CNDateFromYMD2YM(""), std::nullopt);
  EXPECT_EQ(text::formatDateWithSrcFormat("2013-06-01", 1, 8), std::nullopt);
}

// One formatter is kept per pattern: each use still reads in the default zone of the moment, and
// a zone named for one use does not stay for the next.
TEST_F(DateFormatsTest, AKeptFormatterFollowsTheZoneOfEachUse) {
  EXPECT_EQ(parseDate("2013-06-01 10:00", "yyyy-MM-dd HH:mm"), kJune1);
  EXPECT_EQ(formatDate(kJune1, "HH:mm EEE", "zh_CN", "GMT"), "02:00 周六");
  EXPECT_EQ(formatDate(kJune1, "HH:mm EEE"), "10:00 周六");
  {
    testing::ScopedTimeZone utc("UTC");
    EXPECT_EQ(parseDate("2013-06-01 10:00", "yyyy-MM-dd HH:mm"), kJune1 + seconds(8 * 3600));
    EXPECT_EQ(formatDate(kJune1, "HH:mm EEE"), "02:00 周六");
  }
  EXPECT_EQ(text::formatDateWithSrc("2013-06-01 10:00", "yyyy-MM-dd HH:mm", "HH:mm EEE"), "10:00 周六");
}

// The kept formatters are shared by every thread (the statistics thread writes dates too).
TEST_F(DateFormatsTest, ThreadsReadAndWriteDatesAtOnce) {
  const char* weekdays[] = {"周六", "周日", "周一", "周二"};
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong, weekday = std::string(weekdays[t])] {
      const std::string day = "2013-06-0" + std::to_string(t + 1);
      for (int i = 0; i < 200; ++i) {
        if (text::CNDateFromYMD2YM(day) != "06月0" + std::to_string(t + 1) + "日") ++wrong[t];
        if (formatDate(kJune1 + seconds(t * 86400), "yyyy-MM-dd EEE") != day + " " + weekday) ++wrong[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST_F(DateFormatsTest, FormateDateReadsInTheLocalZone) {
  EXPECT_EQ(text::formateDate("2013-06-01 10:00", 0), kJune1);
  EXPECT_EQ(text::formateDate("20130601", 3), kJune1 - seconds(10 * 3600));
  EXPECT_EQ(text::formateDate("2013-06-01", 0), std::nullopt);
  EXPECT_EQ(text::formateDate("2013-06-01", 12), std::nullopt);
}

// What ICU's own formatter writes: numeric patterns are written without building one, and must
// not differ from it in any zone, at offsets of half and three quarters of an hour, across a
// change of summer time, a skipped day, leap days, times before 1970 and the ends of the clock.
std::string icuFormat(platform::WallTime time, const std::string& pattern, const char* locale, const char* zone) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat f(icu::UnicodeString::fromUTF8(pattern), icu::Locale(locale), status);
  if (zone != nullptr) f.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
  icu::UnicodeString out;
  f.format(static_cast<UDate>(std::chrono::floor<std::chrono::milliseconds>(time).time_since_epoch().count()), out);
  std::string utf8;
  out.toUTF8String(utf8);
  return utf8;
}

TEST_F(DateFormatsTest, WritesWhatIcuWritesInEveryZone) {
  using std::chrono::milliseconds;
  const platform::WallTime times[] = {
      kJune1,
      platform::WallTime(seconds(0)),
      platform::WallTime(milliseconds(-500)),                 // 1969-12-31 23:59:59.5 UTC
      platform::WallTime(seconds(1330559999) + milliseconds(999)),   // 2012-02-29 23:59:59.999 UTC
      platform::WallTime(seconds(1362898799)),                // New York: the second before summer time
      platform::WallTime(seconds(1362898800)),                // ... and the hour it skips to
      platform::WallTime(seconds(1383458400)),                // New York: the hour summer time repeats
      platform::WallTime(seconds(1325239200)),                // Apia: 2011-12-30 never happened
      platform::WallTime(seconds(-2208988800)),               // 1900-01-01 UTC: old local mean times
      platform::WallTime::min(),                              // 1677 and 2262: the ends of the clock's range
      platform::WallTime::max(),
  };
  const char* zones[] = {"Asia/Shanghai", "UTC", "America/New_York", "Australia/Lord_Howe", "Asia/Kathmandu",
                         "Pacific/Apia", "Pacific/Kiritimati"};
  const char* patterns[] = {"yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyyMMdd", "yyyyMMddHHmmss",
                            "MM月dd日", "yyyy年MM月dd日 HH:mm:ss", "每月dd日 HH:mm", "HH:mm", "yy/M/d H:m:s",
                            // not numeric or not plain: ICU writes them
                            "YYMMddhhmmss", "Z", "EEE yyyy", "yyyy 'at' HH", "yyy", "MMM d", ""};
  for (const char* zone : zones) {
    testing::ScopedTimeZone inZone(zone);
    for (const auto time : times) {
      for (const char* pattern : patterns) {
        SCOPED_TRACE(std::string(zone) + " " + pattern + " " + std::to_string(time.time_since_epoch().count()));
        EXPECT_EQ(formatDate(time, pattern), icuFormat(time, pattern, "zh_CN", nullptr));
        EXPECT_EQ(formatDate(time, pattern, "en_US_POSIX", "GMT"), icuFormat(time, pattern, "en_US_POSIX", "GMT"));
        EXPECT_EQ(formatDate(time, pattern, "zh_CN", "Asia/Kolkata"), icuFormat(time, pattern, "zh_CN", "Asia/Kolkata"));
        EXPECT_EQ(formatDate(time, pattern, "ar_EG"), icuFormat(time, pattern, "ar_EG", nullptr));
      }
    }
  }
}

// ICU's strict reading of the servers' pattern, written in the other: what the client gave before.
std::optional<std::string> icuServerTime(const std::string& text, const char* destPattern) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat read(icu::UnicodeString::fromUTF8("yyyyMMddHHmmss"), icu::Locale("zh_CN"), status);
  icu::SimpleDateFormat write(icu::UnicodeString::fromUTF8(destPattern), icu::Locale("zh_CN"), status);
  read.setLenient(false);
  const icu::UnicodeString source = icu::UnicodeString::fromUTF8(text);
  icu::ParsePosition pos(0);
  const UDate date = read.parse(source, pos);
  if (pos.getErrorIndex() >= 0 || pos.getIndex() != source.length() || source.isEmpty()) return std::nullopt;
  icu::UnicodeString out;
  write.format(date, out);
  std::string utf8;
  out.toUTF8String(utf8);
  return utf8;
}

// The servers' times ("yyyyMMddHHmmss") are read without ICU's parser, which was most of the work
// of a receipt: each text gives what ICU's strict reading and writing gave, in Shanghai. A year before
// the Gregorian calendar, which the client turned into the clock's first day, is no date.
TEST_F(DateFormatsTest, ServerTimesReadAsIcuReadThem) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"20261211130000", "2026-12-11 13:00"},
      {"20240229235959", "2024-02-29 23:59"},   // a leap day
      {"20000229000000", "2000-02-29 00:00"},   // a leap century
      {"99991231235959", "9999-12-31 23:59"},   // beyond the clock's years: read here, as ICU reads it
      {"15830101000000", "1583-01-01 00:00"},   // the first Gregorian year read here
      {"16770921081826", "1677-09-21 08:18"},
      {"19860504013000", "1986-05-04 01:30"},   // the half hour before summer time began
      {"19860504033000", "1986-05-04 03:30"},
      {"19860914013000", "1986-09-14 01:30"},   // the hour summer time repeated
      // Read by ICU, whose calendar is the Julian one then: no date the clock holds.
      {"15000229120000", std::nullopt},
      {"15821231235959", std::nullopt},
      {"00000101000000", std::nullopt},
      {"19860504023000", std::nullopt},         // the hour summer time skipped
      {"20230229120000", std::nullopt},
      {"19000229120000", std::nullopt},
      {"20260431000000", std::nullopt},
      {"20261301000000", std::nullopt},
      {"20260001000000", std::nullopt},
      {"20260100000000", std::nullopt},
      {"20261211240000", std::nullopt},
      {"20261211126000", std::nullopt},
      {"20261211125960", std::nullopt},
      {"2026121113000", std::nullopt},
      {"202612111300000", std::nullopt},
      {"020261211130000", std::nullopt},
      {"", std::nullopt},
      {"2026-12-11 13:00", std::nullopt},
      {"2026121113000a", std::nullopt},
      {" 20261211130000", "2026-12-11 13:00"},  // ICU reads past blanks and other digits
      {"20261211130000 ", std::nullopt},
      {"+20261211130000", std::nullopt},
      {"-20261211130000", std::nullopt},
      {"\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x96" "1211130000", "2026-12-11 13:00"},
  };
  for (const auto& [text, shown] : cases) {
    EXPECT_EQ(text::formatDateWithSrc(text, "yyyyMMddHHmmss", "yyyy-MM-dd HH:mm"), shown) << text;
    if (std::string_view(text).substr(0, 2) != "15") {
      EXPECT_EQ(icuServerTime(text, "yyyy-MM-dd HH:mm"), shown) << "ICU read " << text << " otherwise";
    }
  }
  EXPECT_EQ(text::formatDateWithSrcFormat("20261211130509", 4, 2), "2026-12-11 13:05:09");
  EXPECT_EQ(text::formatDateWithSrcFormat("20261211130509", 4, 7), "2026年12月11日");
}

// Every day's ends and every field's limits, in zones with summer time, skipped days and offsets of
// parts of an hour: the direct reading gives what ICU gave.
TEST_F(DateFormatsTest, ServerTimesReadAsIcuReadsThemInEveryZone) {
  const char* zones[] = {"Asia/Shanghai", "America/New_York", "Australia/Lord_Howe", "Pacific/Apia", "Asia/Kathmandu"};
  std::vector<std::string> texts;
  for (int year : {1583, 1900, 2000, 2011, 2013, 2023, 2024, 9999}) {
    for (int month : {0, 1, 2, 3, 10, 11, 12, 13}) {
      for (int day : {0, 1, 8, 28, 29, 30, 31, 32}) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d%02d%02d%s", year, month, day, "000000");
        texts.emplace_back(text);
      }
    }
  }
  for (const char* time : {"000000", "015959", "020000", "023000", "030000", "120000", "235959", "240000", "006000",
                           "000060", "999999"}) {
    for (const char* date : {"20130310", "20131103", "20130406", "20131006", "20111229", "20111230", "20111231"}) {
      texts.push_back(std::string(date) + time);
    }
  }
  for (const char* zone : zones) {
    testing::ScopedTimeZone inZone(zone);
    for (const auto& text : texts) {
      EXPECT_EQ(text::formatDateWithSrc(text, "yyyyMMddHHmmss", "yyyy-MM-dd HH:mm:ss"),
                icuServerTime(text, "yyyy-MM-dd HH:mm:ss"))
          << zone << " " << text;
    }
  }
}

}  // namespace
}  // namespace nvx
