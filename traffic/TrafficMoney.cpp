#include "traffic/TrafficMoney.h"

#include <algorithm>

namespace nvx {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Beyond this an exponent only adds zeros no screen can show; it bounds the text built.
constexpr long kExponentLimit = 400;

}  // namespace

std::string TrafficMoney::yuanOneDecimal(std::string_view written) {
  // Worked on the decimal digits, never through a double: 12.35 is a half, as the server meant it,
  // where its nearest double lies below it.
  size_t at = 0;
  while (at < written.size() && isBlank(written[at])) ++at;
  bool negative = false;
  if (at < written.size() && (written[at] == '+' || written[at] == '-')) negative = written[at++] == '-';
  std::string digits;
  long point = 0;  // how many of digits stand before the point
  for (; at < written.size() && isDigit(written[at]); ++at, ++point) digits += written[at];
  if (at < written.size() && written[at] == '.') {
    for (++at; at < written.size() && isDigit(written[at]); ++at) digits += written[at];
  }
  if (digits.empty()) return "0.0";
  if (at < written.size() && (written[at] == 'e' || written[at] == 'E')) {
    size_t e = at + 1;
    const bool down = e < written.size() && written[e] == '-';
    if (e < written.size() && (written[e] == '+' || written[e] == '-')) ++e;
    long exponent = 0;
    for (; e < written.size() && isDigit(written[e]); ++e) exponent = std::min(exponent * 10 + (written[e] - '0'), kExponentLimit);
    point += down ? -exponent : exponent;
  }
  // The tenths: every digit down to the first after the point, then the next one rounds them.
  const long kept = point + 1;
  std::string tenths;
  for (long i = 0; i < kept; ++i) tenths += i < static_cast<long>(digits.size()) ? digits[static_cast<size_t>(i)] : '0';
  const bool up = kept >= 0 && kept < static_cast<long>(digits.size()) && digits[static_cast<size_t>(kept)] >= '5';
  if (up) {
    size_t i = tenths.size();
    while (i > 0 && tenths[i - 1] == '9') tenths[--i] = '0';
    if (i == 0) tenths.insert(tenths.begin(), '1');
    else ++tenths[i - 1];
  }
  tenths.erase(0, std::min(tenths.find_first_not_of('0'), tenths.size()));
  const bool zero = tenths.empty();
  while (tenths.size() < 2) tenths.insert(tenths.begin(), '0');
  tenths.insert(tenths.end() - 1, '.');
  return (negative && !zero ? "-" : "") + tenths;
}

}  // namespace nvx
