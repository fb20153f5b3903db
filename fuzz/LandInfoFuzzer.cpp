// Fuzzes the older lottery interface's replies: arbitrary text read through the safe XML reader
// into the login's balance, user id and message, pick-3's current issue and its order's payment.
// Whatever the bytes, the readers answer without reaching beyond the input, never follow an entity
// (no field holds text the input does not), an accepted login always names its user, and a
// document that declares a type gives nothing.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lottery/core/LandInfo.h"
#include "lottery/pick3/ArrangeThreeOperations.h"
#include "fuzz/FuzzInput.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "land_info_fuzzer: %s\n", what);
  std::abort();
}

// Whether the text plainly declares a document type: "<!DOCTYPE" right after the XML declaration
// and blanks (the word elsewhere, in a text, an attribute or an instruction, declares nothing).
bool declaresType(std::string_view input) {
  size_t at = 0;
  if (input.substr(0, 5) == "<?xml") {
    at = input.find("?>");
    if (at == std::string_view::npos) return false;
    at += 2;
  }
  while (at < input.size() && std::isspace(static_cast<unsigned char>(input[at]))) ++at;
  return input.substr(at, 9) == "<!DOCTYPE";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nvx::fuzz::ExactBytes inputBytes(data, size);
  const std::string_view input = inputBytes;
  const nvx::lottery::LandInfo info = nvx::lottery::LandInfo::read(input);
  // Character references may shrink or keep a text, never make it longer than the input.
  if (info.vmoney.size() + info.uid.size() + info.msg.size() > size) fail("fields hold more text than the reply");
  if (info.accepted() && info.uid.empty()) fail("a login without a user");
  const bool typed = declaresType(input);
  if (info.accepted() && typed) fail("a document type was read");

  using nvx::lottery::pick3::ArrangeThreeOperations;
  using nvx::lottery::pick3::ArrangeThreePayment;
  const std::string issue = ArrangeThreeOperations::readIssueId(input);
  if (issue.size() > size) fail("an issue longer than the reply");
  if (typed && !issue.empty()) fail("an issue read from a document with a type");
  const ArrangeThreePayment payment = ArrangeThreePayment::read(input);
  if (payment.success.size() + payment.solutionMoney.size() > size) fail("payment fields hold more text than the reply");
  if (payment.paid() && (typed || input.find("True") == std::string_view::npos)) fail("a payment read that was not written");
  return 0;
}
