// The application's localized string table (zh-Hans), read from the bundle's
// "zh-Hans.strings.json": one JSON object of key -> text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Strings {
 public:
  // The table's text for key; the key itself when the table has no text for it (or is missing).
  static std::string localized(std::string_view key);
  // The keys looked up since the last call that a loaded table had no text for (a screen showed
  // the raw key), each once; the test programs fail on any. Only lookups written as keys count
  // (a Latin identifier with a capital letter), not texts that pass through the lookup.
  static std::vector<std::string> takeMissingKeys();
};

}  // namespace platform
