#include "core/text/MoneyFormat.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "core/text/TextNumber.h"

namespace nvx::text {

std::string formatMoney(double value) {
  UErrorCode status = U_ZERO_ERROR;
  // The symbols are fixed (not the user's locale) so that "," groups and "." separates always.
  auto* symbols = new icu::DecimalFormatSymbols(icu::Locale("en_US"), status);
  icu::DecimalFormat format(icu::UnicodeString(u"#,##0.00#"), symbols, status);
  if (U_FAILURE(status)) return std::string();
  format.setRoundingMode(icu::DecimalFormat::kRoundHalfEven);
  icu::UnicodeString out;
  format.format(value, out);
  std::string utf8;
  out.toUTF8String(utf8);
  return utf8;
}

std::string formatCNMoney(double value) { return formatMoney(value) + " 元"; }

bool isMoneyValid(std::string_view text) { return doubleValue(text) > 0; }

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of a decimal without its point, and the power of ten their integer is scaled by.
struct Decimal {
  bool negative = false;
  std::string digits;  // leading zeros dropped
  int64_t exponent = 0;
};

std::optional<Decimal> decimalOf(std::string_view text) {
  Decimal d;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
  bool anyDigit = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (isDigit(c)) {
      anyDigit = true;
      if (!(d.digits.empty() && c == '0')) d.digits.push_back(c);
      if (point) --d.exponent;
      // Past any amount a screen shows; the exponent cannot bring it back below, since a long
      // fraction is rounded away.
      if (d.digits.size() > 40) return std::nullopt;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return std::nullopt;
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
    ++i;
    int sign = 1;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) sign = text[i++] == '-' ? -1 : 1;
    int64_t power = 0;
    auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), power);
    if (error != std::errc() || end != text.data() + text.size() || text[i] == '+' || text[i] == '-') {
      return std::nullopt;
    }
    if (power > 1000) return std::nullopt;
    d.exponent += sign * power;
  }
  return d;
}

}  // namespace

std::optional<int64_t> shownFenOfText(std::string_view text, int64_t fenPerUnit) {
  // Only a scale of a power of ten keeps the reading exact; the screens know only 1 and 100.
  int shift = 0;
  for (int64_t scale = fenPerUnit; scale > 1; scale /= 10) {
    if (scale % 10 != 0) return std::nullopt;
    ++shift;
  }
  if (fenPerUnit < 1) return std::nullopt;
  auto d = decimalOf(text);
  if (!d) return std::nullopt;
  const int64_t exponent = d->exponent + shift;  // of the digits, in fen
  if (d->digits.empty() || exponent < -40) return 0;
  std::string whole = d->digits;
  bool up = false;
  if (exponent >= 0) {
    if (whole.size() + static_cast<size_t>(exponent) > 18) return std::nullopt;
    whole.append(static_cast<size_t>(exponent), '0');
  } else {
    const size_t cut = static_cast<size_t>(-exponent);
    if (cut >= whole.size()) {
      up = cut == whole.size() && whole.front() >= '5';
      whole.clear();
    } else {
      up = whole[whole.size() - cut] >= '5';
      whole.resize(whole.size() - cut);
    }
  }
  if (whole.size() > 18) return std::nullopt;
  int64_t fen = 0;
  for (char c : whole) fen = fen * 10 + (c - '0');
  if (up) ++fen;
  if (fen > kMaxShownFen) return std::nullopt;
  return d->negative ? -fen : fen;
}

std::optional<int64_t> shownFenOfLeadingText(std::string_view text, int64_t fenPerUnit) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);
  // The longest start of the text that reads as an amount ("5e元" is 5, "1e2元" is 100). No number
  // an amount is read from is longer than this; a longer run of digits is beyond any amount.
  constexpr size_t kLongestNumber = 64;
  for (size_t length = std::min(text.size(), kLongestNumber); length > 0; --length) {
    auto fen = shownFenOfText(text.substr(0, length), fenPerUnit);
    if (!fen) continue;
    // A number cut by the limit, or one too long to be an amount, is none.
    if (length < text.size() && isDigit(text[length])) return std::nullopt;
    return fen;
  }
  return std::nullopt;
}

std::optional<int64_t> shownFen(const platform::Json& value, int64_t fenPerUnit) {
  if (value.is_number_integer() || value.is_number_unsigned()) return shownFenOfText(value.dump(), fenPerUnit);
  if (value.is_number_float()) {
    const double number = value.get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    // The shortest text that reads back as the same double: the decimal the server wrote.
    std::array<char, 64> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    if (error != std::errc()) return std::nullopt;
    return shownFenOfText(std::string_view(buffer.data(), static_cast<size_t>(end - buffer.data())), fenPerUnit);
  }
  if (value.is_string()) return shownFenOfText(value.get_ref<const std::string&>(), fenPerUnit);
  return std::nullopt;
}

std::optional<int64_t> shownFen(const platform::Json& object, std::string_view key, int64_t fenPerUnit) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  return shownFen(*it, fenPerUnit);
}

}  // namespace nvx::text
