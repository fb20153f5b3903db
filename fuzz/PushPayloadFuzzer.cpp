// Fuzzes the reading of push messages from JSON of any shape: the notification's payload (its
// "aps" texts and the type they name) as the push service hands it, and the message list the
// statistics server sends behind it (the first entry's texts and the mall source its address
// names). Whatever the text, nothing crashes, a type the client acts on is one the statistics
// count as known, and no mall source is read that the address does not name.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "client/PushPayload.h"
#include "platform/foundation/Json.h"
#include "fuzz/FuzzInput.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "push_payload_fuzzer: %s\n", what);
  std::abort();
}

void readNotice(const platform::Json& payload) {
  const nvx::PushNotice notice = nvx::PushNotice::of(payload);
  const int type = nvx::pushType(notice.type);
  const bool known = nvx::isKnownPushType(notice.type);
  if (known && (type < 0 || type > 5)) fail("a known type read as another number");
  if (!known && type >= 1 && type <= 5) fail("an action for a type the statistics count as unknown");
}

void readContent(const platform::Json& list) {
  const auto content = nvx::PushContent::fromList(list);
  if (!content) return;
  if (!list.is_array() || list.empty()) fail("content from no list");
  if (auto source = nvx::mallSourceOfPage(content->aUrl); source && content->aUrl.find("pCode=") == std::string::npos) {
    fail("a mall source the address does not name");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nvx::fuzz::ExactBytes textBytes(data, size);
  const std::string_view text = textBytes;
  if (auto payload = platform::json::parse(text)) {
    readNotice(*payload);
    readContent(*payload);
  }
  // A reply body: nulls dropped, as the request layer reads it.
  if (auto list = platform::json::parseDroppingNulls(text)) readContent(*list);
  return 0;
}
