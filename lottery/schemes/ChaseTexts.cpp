/*
 * Turns the millisecond texts of the chase data into day or minute texts, both by way of
 * chaseFields.
 */
#include "lottery/schemes/ChaseTexts.h"

#include <cstdio>

#include "core/text/TextNumber.h"
#include "platform/foundation/Calendar.h"

namespace nvx::lottery::schemes {

namespace {

platform::calendar::Components chaseFields(const std::string& milliseconds) {
  // Integer division drops the milliseconds: "1400000000999" gives 1400000000. It cuts toward
  // zero, so -1 gives second 0, not the one before.
  const int64_t seconds = text::integerValue(milliseconds) / 1000;
  return platform::calendar::components(platform::WallTime(std::chrono::seconds(seconds)));
}

}  // namespace

std::string chaseDay(const std::string& milliseconds) {
  const auto f = chaseFields(milliseconds);
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", f.year, f.month, f.day);
  return out;
}

std::string chaseMinute(const std::string& milliseconds) {
  const auto f = chaseFields(milliseconds);
  char out[48];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d", f.year, f.month, f.day, f.hour, f.minute);
  return out;
}

}  // namespace nvx::lottery::schemes
