/*
 * Judges a single edit of a field before it is applied, and converts plate-like text to capitals,
 * without keeping any state.
 */
#include "traffic/TrafficInput.h"

#include <algorithm>

namespace nvx::traffic {

InsertionVerdict digitsOrLetters(std::string_view text, platform::Range16 range, std::string_view replacement,
                                 size_t maxLength) {
  // A deletion passes first, so text already over the limit can still be shortened.
  if (replacement.empty()) return {};
  const bool digits = std::all_of(replacement.begin(), replacement.end(), [](char c) { return c >= '0' && c <= '9'; });
  const bool letters = std::all_of(replacement.begin(), replacement.end(),
                                   [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
  // "A1" pasted at once is refused, though "A" and then "1" would pass.
  if (!digits && !letters) return {false, false};
  const auto changed = platform::u16replace(text, range, replacement);
  if (!changed) return {false, false};
  // The length is that of the resulting text, so overwriting a selection in a full field still
  // works.
  if (platform::u16len(*changed) > maxLength) return {false, true};
  return {};
}

std::string capitals(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace nvx::traffic
