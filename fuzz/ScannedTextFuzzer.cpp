// Fuzzes what the scanner and the collection screens read from outside: the scanned text (its
// lines, the service code in it, its escaping and its first link) and, after the first zero byte,
// a reply as JSON (what a verification reply stands for, the bill screen's data, a collection
// item and its money). Whatever arrives: no crash, a code only from six lines or more, escapes of
// the allowed set only, and every amount whole, non-negative fen within the signed 12-digit form.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "collect/ReceivableModels.h"
#include "collect/ScannedText.h"
#include "pay/PayMoney.h"
#include "platform/foundation/Json.h"
#include "fuzz/FuzzInput.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "scanned text: %s\n", what);
  std::abort();
}

bool escapedOnly(const std::string& text) {
  for (char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '%';
    if (!plain) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The scanned text, then after the first zero byte the verification reply: each part in an exact
  // block of its own, so that a read past the text is caught rather than landing on the zero byte.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = bytes.find('\0');
  const nvx::fuzz::ExactBytes text(bytes.substr(0, split));
  const nvx::fuzz::ExactBytes replyText(split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1));

  const auto lines = nvx::ScannedText::getAllParam(text.view());
  check(lines.size() <= nvx::ScannedText::kServiceLines, "more lines kept than read");
  for (const auto& line : lines) check(line.find('\r') == std::string::npos, "a carriage return kept");
  const auto code = nvx::ScannedText::serviceCode(text.view());
  check(code.has_value() == (lines.size() == nvx::ScannedText::kServiceLines), "a code from fewer than six lines");
  if (code) {
    const std::string once = nvx::ScannedText::escaped(code->data);
    check(escapedOnly(once), "an escape outside the allowed set");
    check(escapedOnly(nvx::ScannedText::escaped(once)), "a second escape outside the allowed set");
  }
  if (auto link = nvx::ScannedText::firstLink(text.view())) check(link->rfind("htt", 0) == 0, "a link that is no link");

  const platform::Json reply = platform::json::parse(replyText.view()).value_or(platform::Json());
  (void)nvx::ScannedText::kindOf(reply);
  if (code) {
    const platform::Json bill = nvx::ScannedText::billData(reply, *code);
    check(bill.is_object() && bill.contains("data") && bill.contains("sign"), "a bill without its data and sign");
    if (const auto* am = platform::json::member(bill, "am")) {
      if (auto fen = nvx::PayMoney::fenFromWire(*am)) check(*fen >= 0 && *fen <= nvx::PayMoney::kMaxFen, "a bill amount");
    }
  }
  auto check_entry = [](const platform::Json& item) {
    if (auto entry = nvx::ReceivableEntry::fromJson(item)) {
      check(entry->amountFen >= 0 && entry->amountFen <= nvx::PayMoney::kMaxFen, "an item amount");
      check(entry->feeFen >= 0 && entry->feeFen <= nvx::PayMoney::kMaxFen, "an item fee");
      (void)entry->description();
    }
  };
  check_entry(reply);
  if (reply.is_array()) {
    for (const auto& item : reply) check_entry(item);
  }
  return 0;
}
