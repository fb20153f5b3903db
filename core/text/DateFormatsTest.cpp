#include "core/text/DateFormats.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <memory>
#include <thread>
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

}  // namespace
}  // namespace nvx
