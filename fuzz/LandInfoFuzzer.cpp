// Fuzzes the older lottery interface's login reply: arbitrary text read through the safe XML
// reader into the balance, the user id and the message. Whatever the bytes, the reader answers
// without reaching beyond the input, never follows an entity (no field holds text the input does
// not), and an accepted login always names its user.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lottery/core/LandInfo.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "land_info_fuzzer: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const nvx::lottery::LandInfo info = nvx::lottery::LandInfo::read(input);
  // Character references may shrink or keep a text, never make it longer than the input.
  if (info.vmoney.size() + info.uid.size() + info.msg.size() > size) fail("fields hold more text than the reply");
  if (info.accepted() && info.uid.empty()) fail("a login without a user");
  if (info.accepted() && input.find("DOCTYPE") != std::string_view::npos) fail("a document type was read");
  return 0;
}
