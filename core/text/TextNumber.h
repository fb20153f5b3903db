// Numbers read from texts with the platform's lenient rules: leading blanks skipped, the longest
// numeric prefix taken, 0 (or NO) when there is none ("12abc" is 12, "abc" is 0).
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace nvx::text {

// Sign, digits, point, exponent; no hexadecimal, "inf" or "nan" forms.
double doubleValue(std::string_view text);
// Sign and digits; saturates at the 32-bit limits.
int32_t intValue(std::string_view text);
// Sign and digits; saturates at the 64-bit limits.
int64_t integerValue(std::string_view text);
// YES when the first character after blanks, an optional sign and leading zeros is one of
// Y, y, T, t or a digit 1-9 ("YES", "true", "1", "007"); NO otherwise ("NO", "0", "", "abc").
bool boolValue(std::string_view text);

// A moment in milliseconds a server wrote whole, as digits or as a float ("1370000000000",
// "1.37E12", "1370000000000.0"): its whole milliseconds; nothing when the text is not one number
// throughout, or it lies before 0 or after `latest`.
std::optional<int64_t> millisecondsOf(std::string_view text, int64_t latest);

}  // namespace nvx::text
