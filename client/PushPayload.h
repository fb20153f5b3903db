// What the push service hands the client with a remote notification, and what the message behind
// it (from the statistics server) says to open: read apart from the delegate that acts on it, so
// that push_payload_fuzzer compiles the reading with the sanitizers.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"

namespace nvx {

// A remote notification's payload: the members of its "aps" object the client reads, each as text
// ("" when it is absent or neither a text nor a number).
struct PushNotice {
  std::string msgId;
  std::string type;
  std::string alert;

  static PushNotice of(const platform::Json& payload);
};

// The push type a text names: its integer prefix, 0 when there is none or when it does not fit an
// int (a number that would wrap names no type). 1 an advert, 2 a business, 3 the store page, 4
// nothing, 5 a mall subject page; the statistics count 0 to 5 as known.
int pushType(std::string_view type);
bool isKnownPushType(std::string_view type);

// A pushed message's content: the first entry of the message list, when the list has one and it
// is an object; its texts as the delegate opens them ("" when absent).
struct PushContent {
  std::string aContent;
  std::string aUrl;
  std::string note;

  static std::optional<PushContent> fromList(const platform::Json& list);
};

// The mall source a mall subject page's address names: its "pCode" query parameter.
std::optional<std::string> mallSourceOfPage(std::string_view url);

}  // namespace nvx
