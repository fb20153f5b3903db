/*
 * Turns amounts in whole fen into yuan texts and reads prices, counts and texts out of JSON
 * records. Amounts are read in two ways: strictly by orderFenOf, on which fenOf and orderItemsFen
 * build, and leniently by shownFenOf, whose result goes on to shownYuanText or shownPriceText.
 * From both readers an empty optional means a value that is there but not accepted, whereas a
 * missing one reads as 0.
 */
#include "mall/MallLook.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

#include "core/text/MoneyFormat.h"
#include "pay/PayMoney.h"

namespace nvx::mall {

std::string yuanText(int64_t fen) {
  const bool negative = fen < 0;
  // Negating as unsigned keeps the lowest int64_t defined, where -fen would overflow. For -5 the
  // magnitude is 5, the cents are padded to "05" and the result is "-0.05"; the sign is kept apart
  // because -5 / 100 is 0 and would lose it.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(fen) : static_cast<uint64_t>(fen);
  std::string cents = std::to_string(magnitude % 100);
  if (cents.size() < 2) cents.insert(0, "0");
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

std::string priceText(int64_t fen) { return "￥" + yuanText(fen) + "元"; }

std::optional<int64_t> orderFenOf(const platform::Json& record, std::string_view key) {
  const platform::Json* price = platform::json::member(record, key);
  if (!price || price->is_null()) return 0;
  const std::optional<int64_t> fen = PayMoney::fenFromWire(*price);
  if (!fen || *fen > kMaxFen) return std::nullopt;
  return fen;
}

int64_t fenOf(const platform::Json& record, std::string_view key) { return orderFenOf(record, key).value_or(0); }

std::optional<int64_t> orderItemsFen(const platform::Json& items) {
  int64_t total = 0;
  if (!items.is_array()) return total;
  for (const auto& item : items) {
    const auto price = orderFenOf(item, "factPrice");
    int64_t money = 0;
    // The price is tested first, so it is dereferenced only when present. A missing number counts
    // 0; 2 x 990 adds 1980.
    if (!price || __builtin_mul_overflow(intOf(item, "number"), *price, &money) ||
        __builtin_add_overflow(total, money, &total)) {
      return std::nullopt;
    }
  }
  return total;
}

std::optional<int64_t> shownFenOf(const platform::Json& record, std::string_view key) {
  const platform::Json* value = platform::json::member(record, key);
  if (!value || value->is_null()) return 0;
  return text::shownFen(*value, 1);
}

std::string shownYuanText(std::optional<int64_t> fen) { return fen ? yuanText(*fen) : text::kUnreadableAmount; }

std::string shownPriceText(std::optional<int64_t> fen) { return fen ? priceText(*fen) : text::kUnreadableAmount; }

int64_t intOf(const platform::Json& record, std::string_view key, int64_t fallback) {
  const platform::Json* value = platform::json::member(record, key);
  if (!value) return fallback;
  return platform::json::asInt(*value).value_or(fallback);
}

int quantityOf(std::string_view text) {
  auto value = platform::json::asInt(platform::Json(std::string(text)));
  if (!value || *value < 0) return 0;
  // Capped before the narrowing, so a long number cannot wrap in the int.
  return static_cast<int>(std::min<int64_t>(*value, 999'999));
}

namespace {
// A negative limit prints as 0.
int clampedLimit(int64_t limit) { return static_cast<int>(std::clamp<int64_t>(limit, 0, INT_MAX)); }
}  // namespace

std::string limitPrompt(int64_t limit) {
  return "本商品限购" + std::to_string(clampedLimit(limit)) + "件，请重新输入";
}

std::string limitTag(int64_t limit) { return "限购" + std::to_string(clampedLimit(limit)) + "件"; }

std::string textOf(const platform::Json& record, std::string_view key) {
  const platform::Json* value = platform::json::member(record, key);
  if (!value || !(value->is_string() || value->is_number())) return {};
  return platform::json::asText(*value).value_or("");
}

}  // namespace nvx::mall
