// Money for display. Amounts shown come as doubles from the screens; amounts sent, signed or
// compared are fen (int64_t) or decimal texts and never pass through here.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"

namespace nvx::text {

// Decimal style in a fixed locale: thousands grouped with ",", "." as decimal point, at least 2
// and at most 3 fraction digits, rounded half to even ("1,234.50", "0.125", "1.000").
std::string formatMoney(double value);
// formatMoney followed by " 元".
std::string formatCNMoney(double value);
// True when the text's numeric value (leading number, platform rules) is above 0.
bool isMoneyValid(std::string_view text);
// Fen to whole yuan, truncated toward zero.
inline int64_t fen2yuanValue(int64_t fen) { return fen / 100; }

// What a screen shows in place of an amount a reply states in a form no amount can be read from:
// never a figure, least of all 0.00, which would tell the user a balance or a price of nothing.
inline constexpr const char* kUnreadableAmount = "金额无法识别";

// The largest amount, in fen, a screen shows as a figure (ten thousand billion yuan): anything
// beyond is a damaged reply, not money.
inline constexpr int64_t kMaxShownFen = 999'999'999'999'999;

// An amount a reply states for display, in whole fen, where one unit of the stated value is
// `fenPerUnit` fen (1 for a fen amount, 100 for a yuan amount). Read as the decimal it is written
// as: a JSON number, or a text of an optional sign, digits with an optional point and fraction and
// an optional exponent ("-1234", "0000001234567", "12.345", "1.5e3"). A balance may be negative,
// leading zeros change nothing, and a fraction of a fen is rounded half away from zero, decimally
// (12.345 yuan is 12.35), as "%.2f" of that value reads. Nothing for anything else (absent,
// empty, blank-padded, another type, trailing text) or beyond kMaxShownFen.
std::optional<int64_t> shownFen(const platform::Json& value, int64_t fenPerUnit);
std::optional<int64_t> shownFenOfText(std::string_view text, int64_t fenPerUnit);
// The leading number of a text that may carry blanks before it and a unit or other text after it
// (" 8.5元" is 850 fen of yuan), as above; nothing when no number leads it.
std::optional<int64_t> shownFenOfLeadingText(std::string_view text, int64_t fenPerUnit);
// The value under key of an object, as above; nothing when it is absent or not an object.
std::optional<int64_t> shownFen(const platform::Json& object, std::string_view key, int64_t fenPerUnit);

}  // namespace nvx::text
