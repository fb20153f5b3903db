// Fuzzes the reading of the bank app's opening URL: the fixed parts stripped, the message
// unescaped, the launch message read, and the body fields read from a "param" wrapped as the
// client wraps it. Whatever the bytes, the readers answer without reaching beyond the input, and a
// "param" never yields a function number it does not plainly hold inside the wrapping body.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "transfer/CMBBodyBody.h"
#include "transfer/CMBRoot.h"
#include "fuzz/FuzzInput.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "bank_app_message_fuzzer: %s\n", what.c_str());
  std::abort();
}

void checkBounded(const std::optional<std::string>& text, size_t size, const char* what) {
  // Every value comes from the message's own characters (at most three bytes of UTF-8 each).
  if (text && text->size() > 3 * size) fail(std::string(what) + " holds more text than the message");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nvx::fuzz::ExactBytes inputBytes(data, size);
  const std::string_view input = inputBytes;
  if (auto message = nvx::CMBRoot::launchMessageOfUrl(input)) {
    const nvx::CMBRoot root = nvx::CMBRoot::parse(*message);
    checkBounded(root.response.body, message->size(), "the body");
    checkBounded(root.response.head.cryptType, message->size(), "the crypt type");
  }
  const nvx::CMBBodyBody body = nvx::CMBBodyBody::parseParam(input);
  checkBounded(body.funcNo, size, "the function number");
  checkBounded(body.userAccount, size, "the accounts");
  // The wrapping body cannot be closed by the param: its function number is read only when the
  // text holds the element itself.
  if (body.funcNo && input.find("FuncNo") == std::string_view::npos) fail("a function number out of nowhere");
  if (auto accounts = body.userAccounts()) {
    size_t total = 0;
    for (const auto& a : *accounts) total += a.size();
    if (total > body.userAccount->size()) fail("the accounts hold more than the account text");
  }
  return 0;
}
