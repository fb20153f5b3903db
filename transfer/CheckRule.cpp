/*
 * Turns fee replies into checked rules and computes fees from them in whole fen. fromReply reads
 * the bounds and has ExactRate::parse read the rate, giving no rule when either is unusable.
 * feeFen multiplies in 128-bit integers and holds the product between the bounds, and feeText
 * wraps it for the form, from yuan text to yuan text. The transfer_money functions do the parsing
 * and grouping of amounts.
 */
#include "transfer/CheckRule.h"

#include <cstdio>

#include "pay/PayMoney.h"
#include "platform/foundation/Strings.h"

namespace nvx {

namespace {

using platform::Json;

// int64_t holds powers up to 10^18; ExactRate::parse lets through at most 12 decimals. An n of 0
// gives 1.
int64_t pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// numerator / denominator rounded to a whole number, halves away from zero (both non-negative).
__int128 roundedQuotient(__int128 numerator, __int128 denominator) {
  // Adding half the denominator before dividing rounds a half up: 234500 / 1000 becomes (469000 +
  // 1000) / 2000 = 235.
  return (numerator * 2 + denominator) / (denominator * 2);
}

std::optional<int64_t> boundOf(const Json& dic, const char* key) {
  // Absent and null mean 0, but a value that is present and unreadable gives nothing, which makes
  // fromReply refuse the rule.
  if (!dic.contains(key) || dic[key].is_null()) return 0;
  return PayMoney::fenFromWire(dic[key]);
}

}  // namespace

std::optional<ExactRate> ExactRate::parse(std::string_view text) {
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  // At most 18 digits in all, so units stays below 10^18 and fits int64_t.
  if (whole.size() > 6 || fraction.size() > 12) return std::nullopt;
  ExactRate rate;
  for (std::string_view part : {whole, fraction}) {
    for (char c : part) {
      // Also catches a second decimal point, which ends up in the fraction part.
      if (c < '0' || c > '9') return std::nullopt;
      rate.units = rate.units * 10 + (c - '0');
    }
  }
  // Trailing zeros count: "0.0010" is held as 10 / 10^4, equal in value to 1 / 10^3.
  rate.scale = static_cast<int>(fraction.size());
  return rate;
}

// For 0.00125 (125 / 10^5) the tenths are 1250000 / 100000 = 12.5, rounded to 13 and written
// "1.3".
std::string ExactRate::perMille() const {
  // Tenths of a per mille: units x 10000 / 10^scale.
  auto tenths = static_cast<int64_t>(roundedQuotient(static_cast<__int128>(units) * 10000, pow10(scale)));
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::optional<CheckRule> CheckRule::fromReply(const Json& dic) {
  if (!dic.is_object()) return std::nullopt;
  CheckRule rule;
  if (dic.contains("feeId")) {
    auto id = platform::json::asInt(dic["feeId"]);
    if (!id) return std::nullopt;
    rule.feeid_ = std::to_string(*id);
  }
  rule.isfixed_ = platform::json::text(dic, "isfixed").value_or("");
  rule.fixFee_ = platform::json::text(dic, "fixFee").value_or("");
  rule.transName_ = platform::json::text(dic, "transName").value_or("");
  auto minFen = boundOf(dic, "minFee");
  auto maxFen = boundOf(dic, "maxFee");
  // Equal bounds are allowed and give a fixed fee.
  if (!minFen || !maxFen || *minFen > *maxFen) return std::nullopt;
  rule.minFeeFen_ = *minFen;
  rule.maxFeeFen_ = *maxFen;
  if (dic.contains("chargeRate") && !dic["chargeRate"].is_null()) {
    // A number is written in fixed notation: its shortest text may be an exponent ("8e-04").
    std::optional<std::string> text;
    if (dic["chargeRate"].is_number_float()) {
      char fixed[64];
      // Twelve decimals match the most that ExactRate::parse accepts; 0.0008 is printed as
      // "0.000800000000" and trimmed to "0.0008".
      std::snprintf(fixed, sizeof fixed, "%.12f", dic["chargeRate"].get<double>());
      std::string digits(fixed);
      while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
      // The zero trimming stops at the point, so whole digits survive: 10.0 goes through "10." to
      // "10".
      if (!digits.empty() && digits.back() == '.') digits.pop_back();
      text = digits;
    } else {
      text = platform::json::asText(dic["chargeRate"]);
    }
    auto rate = text ? ExactRate::parse(*text) : std::nullopt;
    if (!rate) return std::nullopt;
    rule.rate_ = *rate;
  }
  return rule;
}

std::string CheckRule::minFee() const { return transfer_money::moneyText(minFeeFen_); }
std::string CheckRule::maxFee() const { return transfer_money::moneyText(maxFeeFen_); }

int64_t CheckRule::feeFen(int64_t amountFen) const {
  const __int128 scale = pow10(rate_.scale);
  const __int128 exact = static_cast<__int128>(amountFen) * rate_.units;  // fen x 10^scale
  // The bounds are scaled up instead of the product being divided, so the comparison is exact.
  // 234500 fen at 0.001 with bounds 200 and 2500 compares 234500 with 200000 and 2500000, then
  // rounds to 235.
  if (exact > minFeeFen_ * scale && exact < maxFeeFen_ * scale) {
    return static_cast<int64_t>(roundedQuotient(exact, scale));
  }
  return exact >= maxFeeFen_ * scale ? maxFeeFen_ : minFeeFen_;
}

// The pointer refers into the caller's vector and is valid only as long as that vector is neither
// changed nor destroyed.
const CheckRule* CheckRule::getFeeRule(const std::vector<CheckRule>& rules, std::string_view feeid) {
  for (const auto& rule : rules) {
    if (rule.feeid_ == feeid) return &rule;
  }
  return nullptr;
}

std::optional<std::string> CheckRule::feeIdOfMode(int mode) {
  switch (mode) {
    case 10: return "1";
    case 11: return "2";
    case 12: return "3";
    default: return std::nullopt;
  }
}

std::string CheckRule::feeText(std::string_view amountYuan, const CheckRule* rule) {
  // Empty or unreadable text counts as 0 and so shows "0.00".
  const int64_t amountFen = transfer_money::signedFenOfYuan(amountYuan).value_or(0);
  if (amountFen <= 0) return PayMoney::yuanFromFen(amountFen);
  static const CheckRule kNoRule;
  return PayMoney::yuanFromFen((rule ? *rule : kNoRule).feeFen(amountFen));
}

namespace transfer_money {

std::optional<int64_t> signedFenOfYuan(std::string_view text) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // Ten whole digits plus two decimals keep the result within 12 digits, far inside int64_t.
  if ((whole.empty() && fraction.empty()) || fraction.size() > 2 || whole.size() > 10) return std::nullopt;
  int64_t fen = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    fen = fen * 10 + (c - '0');
  }
  std::string cents(fraction);
  // Pads the decimals to two places, so ".5" becomes 50 fen and "1000" gets "00".
  cents.resize(2, '0');
  for (char c : cents) {
    if (c < '0' || c > '9') return std::nullopt;
    fen = fen * 10 + (c - '0');
  }
  return negative ? -fen : fen;
}

std::string groupedYuan(int64_t fen) {
  std::string plain = PayMoney::yuanFromFen(fen);
  const bool negative = plain.front() == '-';
  std::string digits = plain.substr(negative ? 1 : 0, plain.find('.') - (negative ? 1 : 0));
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: in "1234" before
    // the 2, with three left.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return (negative ? "-" : "") + grouped + plain.substr(plain.find('.'));
}

std::string moneyText(int64_t fen) { return groupedYuan(fen) + platform::Strings::localized("CurrencyUnit"); }

}  // namespace transfer_money

}  // namespace nvx
