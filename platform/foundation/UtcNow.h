// The calendar time now as UTC text, "yyyy-MM-ddTHH:mm:ssZ", from the C library rather than a date
// formatter: journals write it on the way to a commit or an order, which must not wait for a
// formatter's set-up.
#pragma once
#include <chrono>
#include <ctime>
#include <string>

#include "platform/foundation/Clock.h"

namespace platform {

// A moment as UTC text in a strftime format, to the whole second below it.
inline std::string utcText(WallTime time, const char* format = "%Y-%m-%dT%H:%M:%SZ") {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[64];
  std::strftime(text, sizeof text, format, &tm);
  return text;
}

inline std::string utcNowText() { return utcText(clock().wallNow()); }

}  // namespace platform
