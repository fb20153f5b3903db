// Fuzzes the older lottery interface's replies: arbitrary text read through the safe XML reader
// into the login's balance, user id and message, pick-3's current issue and its order's payment.
// Whatever the bytes, the readers answer without reaching beyond the input, never follow an entity
// (no field holds text the input does not), an accepted login always names its user, and a
// document that declares a type gives nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lottery/core/LandInfo.h"
#include "lottery/pick3/ArrangeThreeOperations.h"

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

  using nvx::lottery::pick3::ArrangeThreeOperations;
  using nvx::lottery::pick3::ArrangeThreePayment;
  const bool declaresType = input.find("DOCTYPE") != std::string_view::npos;
  const std::string issue = ArrangeThreeOperations::readIssueId(input);
  if (issue.size() > size) fail("an issue longer than the reply");
  if (declaresType && !issue.empty()) fail("an issue read from a document with a type");
  const ArrangeThreePayment payment = ArrangeThreePayment::read(input);
  if (payment.success.size() + payment.solutionMoney.size() > size) fail("payment fields hold more text than the reply");
  if (payment.paid() && (declaresType || input.find("True") == std::string_view::npos)) fail("a payment read that was not written");
  return 0;
}
