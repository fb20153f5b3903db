#include "core/text/TextNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/foundation/Json.h"

// One rule for every text the client reads as a number: the platform's JSON field readers
// already apply it to numeric texts, so a text here goes through them too.
namespace nvx::text {

namespace {
platform::Json asJson(std::string_view text) { return platform::Json(std::string(text)); }
}  // namespace

double doubleValue(std::string_view text) {
  return platform::json::asDouble(asJson(text)).value_or(0.0);
}

int32_t intValue(std::string_view text) {
  int64_t v = integerValue(text);
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int64_t integerValue(std::string_view text) {
  return platform::json::asInt(asJson(text)).value_or(0);
}

bool boolValue(std::string_view text) {
  return platform::json::asBool(asJson(text)).value_or(false);
}

std::optional<int64_t> millisecondsOf(std::string_view text, int64_t latest) {
  double ms = 0;
  const char* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, ms);
  if (text.empty() || error != std::errc() || rest != end || !std::isfinite(ms) || ms < 0 ||
      ms > static_cast<double>(latest)) {
    return std::nullopt;
  }
  return static_cast<int64_t>(ms);
}

}  // namespace nvx::text
