// The calendar time now as UTC text, "yyyy-MM-ddTHH:mm:ssZ", from the C library rather than a date
// formatter: journals write it on the way to a commit or an order, which must not wait for a
// formatter's set-up.
#pragma once
#include <chrono>
#include <ctime>
#include <string>

#include "platform/foundation/Clock.h"

namespace platform {

inline std::string utcNowText() {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(clock().wallNow().time_since_epoch()).count();
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

}  // namespace platform
