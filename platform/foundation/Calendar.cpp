/*
 * Converts between moments and calendar fields through ICU, each conversion building its own
 * GregorianCalendar in ICU's default time zone. A WallTime goes in as a UDate, a double count of
 * milliseconds since the epoch, and comes back rounded down to a whole millisecond. The only state
 * the functions share is that default zone, so once setTimeZone succeeds, later calls work in the
 * new one.
 */
#include "platform/foundation/Calendar.h"

#include <cmath>
#include <memory>

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace platform::calendar {

namespace {

UDate toUDate(WallTime t) {
  return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

WallTime fromUDate(UDate d) {
  // Rounds down rather than toward zero, so moments before 1970 are treated like later ones: -0.5
  // ms becomes -1, and 2.7 ms becomes 2.
  return WallTime(std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(std::floor(d))));
}

std::unique_ptr<icu::GregorianCalendar> gregorian() {
  UErrorCode status = U_ZERO_ERROR;
  auto cal = std::make_unique<icu::GregorianCalendar>(status);
  if (U_FAILURE(status)) return nullptr;
  return cal;
}

}  // namespace

Components components(WallTime time) {
  Components c;
  auto cal = gregorian();
  if (!cal) return c;
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(toUDate(time), status);
  auto get = [&](UCalendarDateFields field) { return cal->get(field, status); };
  c.era = get(UCAL_ERA);
  c.year = get(UCAL_YEAR);
  // ICU counts months from 0, so January comes back as 0 and becomes 1.
  c.month = get(UCAL_MONTH) + 1;
  c.day = get(UCAL_DATE);
  c.hour = get(UCAL_HOUR_OF_DAY);
  c.minute = get(UCAL_MINUTE);
  c.second = get(UCAL_SECOND);
  return c;
}

std::optional<WallTime> date(const Components& fields) {
  auto cal = gregorian();
  if (!cal) return std::nullopt;
  // A new calendar holds the current moment; clearing it keeps the present out of the result.
  cal->clear();
  cal->setLenient(true);
  cal->set(UCAL_ERA, fields.era);
  cal->set(UCAL_YEAR, fields.year);
  cal->set(UCAL_MONTH, fields.month - 1);
  cal->set(UCAL_DATE, fields.day);
  cal->set(UCAL_HOUR_OF_DAY, fields.hour);
  cal->set(UCAL_MINUTE, fields.minute);
  cal->set(UCAL_SECOND, fields.second);
  cal->set(UCAL_MILLISECOND, 0);
  UErrorCode status = U_ZERO_ERROR;
  UDate d = cal->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return fromUDate(d);
}

std::optional<WallTime> addMonths(WallTime time, int months) {
  auto cal = gregorian();
  if (!cal) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(toUDate(time), status);
  cal->add(UCAL_MONTH, months, status);
  UDate d = cal->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return fromUDate(d);
}

std::string timeZone() {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  icu::UnicodeString id;
  zone->getID(id);
  std::string out;
  id.toUTF8String(out);
  return out;
}

bool setTimeZone(std::string_view id) {
  auto name = icu::UnicodeString::fromUTF8(icu::StringPiece(id.data(), static_cast<int32_t>(id.size())));
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(name));
  // ICU answers an id it does not know with its unknown zone rather than null, so that zone has to
  // be refused too.
  if (!zone || *zone == icu::TimeZone::getUnknown()) return false;
  icu::TimeZone::adoptDefault(zone.release());
  return true;
}

}  // namespace platform::calendar
