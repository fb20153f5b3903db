/*
 * Turns amount texts into whole fen and back, and works out the limit and the fee in integers, so
 * no binary fraction can shift a result by a fen. The products with a rate are taken in 128 bits
 * before they are scaled down again.
 */
#include "wallet/TransferAmounts.h"

#include "pay/PayMoney.h"
#include "wallet/core/WalletModels.h"

namespace nvx::transferamounts {

namespace {

// Gives 1 for zero or a negative n. The result fits up to n = 38.
__int128 pow10(int n) {
  __int128 value = 1;
  while (n-- > 0) value *= 10;
  return value;
}

}  // namespace

// An empty text gives one empty field, and a bar at the end adds an empty last field, so the
// result is never empty.
std::vector<std::string> splitBars(std::string_view text) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (;;) {
    const size_t bar = text.find('|', at);
    parts.emplace_back(text.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at));
    if (bar == std::string_view::npos) return parts;
    at = bar + 1;
  }
}

int64_t maxFen(const std::vector<std::string>& maxArray) {
  if (maxArray.size() < 2) return 0;
  auto fen = walletjson::fenOfYuan(maxArray[1]);
  return fen && *fen > 0 ? *fen : 0;
}

// Commas are dropped wherever they stand, so a text of commas alone counts as empty.
std::optional<int64_t> typedFen(std::string_view text) {
  std::string clean(text);
  std::erase(clean, ',');
  if (clean.empty()) return std::nullopt;
  return PayMoney::fenFromYuanText(clean);
}

int64_t displayedFeeFen(int64_t amountFen, const CheckRule& rule) {
  const __int128 scale = pow10(rule.rate().scale);
  // The bounds are multiplied by the scale instead of dividing this product, so the comparison
  // loses no fraction.
  const __int128 exact = static_cast<__int128>(amountFen) * rule.rate().units;  // fen x 10^scale
  if (exact > static_cast<__int128>(rule.minFeeFen()) * scale && exact < static_cast<__int128>(rule.maxFeeFen()) * scale) {
    // Adding scale - 1 rounds up: 12345 fen at 0.001 (units 1, scale 3) gives (12345 + 999) / 1000
    // = 13 fen.
    return static_cast<int64_t>((exact + scale - 1) / scale);
  }
  return exact >= static_cast<__int128>(rule.maxFeeFen()) * scale ? rule.maxFeeFen() : rule.minFeeFen();
}

std::string yuan(int64_t fen) {
  const bool negative = fen < 0;
  // Negating as unsigned also works for the smallest int64_t, whose magnitude has no signed form.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(fen) : static_cast<uint64_t>(fen);
  std::string cents = std::to_string(magnitude % 100);
  if (cents.size() < 2) cents.insert(0, "0");
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

std::string rateText(const ExactRate& rate) {
  // Six decimals, halves away from zero, as a "%f" shows it.
  const __int128 scaled = static_cast<__int128>(rate.units) * 1000000 * 2;
  // The doubled value lets the +1 round halves up: units 5 at scale 7 gives 1, then (1 + 1) / 2 =
  // 1, shown as 0.000001.
  const __int128 millionths = (scaled / pow10(rate.scale) + 1) / 2;
  std::string decimals = std::to_string(static_cast<int64_t>(millionths % 1000000));
  decimals.insert(0, 6 - decimals.size(), '0');
  return std::to_string(static_cast<int64_t>(millionths / 1000000)) + "." + decimals;
}

}  // namespace nvx::transferamounts
