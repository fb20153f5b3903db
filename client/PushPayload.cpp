/*
 * Turns push JSON and page addresses into plain values without acting on them; a missing member or
 * one of the wrong kind ends as a blank or an empty optional. Both push type functions start from
 * the same 64-bit reading, so a number too large for an int is noticed before it is narrowed.
 */
#include "client/PushPayload.h"

#include <cstdint>
#include <limits>

#include "core/text/UrlEscaping.h"

namespace nvx {

namespace {

std::string apsText(const platform::Json& aps, std::string_view key) {
  const platform::Json* value = platform::json::member(aps, key);
  return value ? platform::json::asText(*value).value_or("") : std::string();
}

// The system's integer value of a text (its integer prefix, saturated to 64 bits).
int64_t intValue(std::string_view text) { return platform::json::asInt(platform::Json(std::string(text))).value_or(0); }

}  // namespace

PushNotice PushNotice::of(const platform::Json& payload) {
  PushNotice notice;
  const platform::Json* aps = platform::json::member(payload, "aps");
  if (!aps) return notice;
  notice.msgId = apsText(*aps, "msgId");
  notice.type = apsText(*aps, "type");
  notice.alert = apsText(*aps, "alert");
  return notice;
}

int pushType(std::string_view type) {
  const int64_t value = intValue(type);
  // Checked before the cast: 4294967297 is 2^32 + 1 and would come out of a 32-bit narrowing as 1.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(value);
}

bool isKnownPushType(std::string_view type) {
  // Judges the wide value, not pushType's result: 4294967297 gives 0 there but is not known here.
  const int64_t value = intValue(type);
  return value >= 0 && value <= 5;
}

std::optional<PushContent> PushContent::fromList(const platform::Json& list) {
  // The order counts: front() needs a list already known to be a non-empty array.
  if (!list.is_array() || list.empty() || !list.front().is_object()) return std::nullopt;
  const platform::Json& entry = list.front();
  PushContent content;
  content.aContent = platform::json::text(entry, "aContent").value_or("");
  content.aUrl = platform::json::text(entry, "aUrl").value_or("");
  content.note = platform::json::text(entry, "note").value_or("");
  return content;
}

std::optional<std::string> mallSourceOfPage(std::string_view url) {
  return platform::json::text(text::paramsOfUrl(url), "pCode");
}

}  // namespace nvx
