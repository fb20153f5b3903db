/*
 * Reads the amounts, codes and texts of a reply into whole fen and payers' items, and writes
 * amounts and times back as screen text. Committed money takes the exact path, where a text either
 * is whole fen or gives nothing. Money that is only shown is first cut to two decimals, then
 * passed to that same exact reader and rounded by its third decimal. An item is built on the exact
 * path, so one unreadable amount or fee refuses the whole item.
 */
#include "collect/ReceivableModels.h"

#include <cctype>
#include <charconv>
#include <system_error>

#include "core/text/DateFormats.h"
#include "pay/PayMoney.h"
#include "transfer/CheckRule.h"

namespace nvx {

namespace receivable_models {

using platform::Json;

// An absent key, a null and a value with no text form all come back as the empty text, so callers
// cannot tell them apart.
std::string entryText(const Json& item, const char* key) {
  const Json* value = platform::json::member(item, key);
  if (!value || value->is_null()) return {};
  return platform::json::asText(*value).value_or("");
}

// An integer code ("1" or 1); nothing for anything else.
std::optional<int> entryCode(const Json& item, const char* key) {
  // A boolean is turned away before asInt sees it, so true cannot pass for code 1; the bounds keep
  // the cast to int in range.
  const Json* value = platform::json::member(item, key);
  if (!value || value->is_boolean()) return std::nullopt;
  auto n = platform::json::asInt(*value);
  if (!n || *n < -1000000 || *n > 1000000) return std::nullopt;
  return static_cast<int>(*n);
}

}  // namespace receivable_models

using namespace receivable_models;

namespace collect_money {

namespace {

// The text of a money value without its grouping commas; zeros past the second decimal, which
// change nothing, are dropped ("1.000" is "1.00").
std::string plainMoneyText(std::string_view text) {
  std::string plain;
  for (char c : text) {
    if (c != ',') plain.push_back(c);
  }
  // Zeros go only while more than two decimals remain: "1.000" loses one and stops at "1.00",
  // "1.0050" stops at "1.005", and "100", having no point, keeps its zeros.
  const size_t point = plain.find('.');
  if (point == std::string::npos) return plain;
  while (plain.size() > point + 3 && plain.back() == '0') plain.pop_back();
  return plain;
}

std::optional<std::string> moneyTextOf(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (!value.is_number()) return std::nullopt;
  return platform::json::asText(value);
}

}  // namespace

std::optional<int64_t> fenOfYuanText(std::string_view text) {
  const std::string plain = plainMoneyText(text);
  // The sign is refused on the text, so "-0.00" gives nothing rather than zero. A text of commas
  // alone is empty by now and is refused too.
  if (plain.empty() || plain.front() == '-') return std::nullopt;
  auto fen = transfer_money::signedFenOfYuan(plain);
  if (!fen || *fen < 0 || *fen > PayMoney::kMaxFen) return std::nullopt;
  return fen;
}

std::optional<int64_t> fenOfYuan(const Json& value) {
  auto text = moneyTextOf(value);
  return text ? fenOfYuanText(*text) : std::nullopt;
}

std::optional<int64_t> shownFenOfYuan(const Json& value) {
  std::optional<std::string> text;
  if (value.is_number_float()) {
    // The shortest decimal that reads back as the number, never in exponent form (1e-07).
    char digits[400];
    // Fixed form can be long: the largest double has 309 digits before the point and the smallest
    // ones run to 324 places after it, which 400 characters hold.
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value.get<double>(), std::chars_format::fixed);
    if (ec == std::errc()) text = std::string(digits, end);
  } else {
    text = moneyTextOf(value);
  }
  if (!text) return std::nullopt;
  std::string plain = plainMoneyText(*text);
  const size_t point = plain.find('.');
  if (point == std::string::npos || plain.size() <= point + 3) return fenOfYuanText(plain);
  const std::string_view beyond = std::string_view(plain).substr(point + 3);
  // The cut-off part must be digits, or "1.00x" would lose its tail and pass as 1.00.
  if (beyond.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  // The third decimal alone decides, on the text and without binary arithmetic: "1.005" leaves
  // "5", so 100 fen becomes 101; "1.0049" leaves "49" and stays 100.
  const bool halfUp = beyond.front() >= '5';
  plain.resize(point + 3);
  auto fen = fenOfYuanText(plain);
  if (!fen || !halfUp) return fen;
  // Rounding up can step one fen past the maximum that fenOfYuanText has just checked, so it is
  // checked again.
  return *fen + 1 <= PayMoney::kMaxFen ? std::optional<int64_t>(*fen + 1) : std::nullopt;
}

bool namesFractionOfFen(const Json& value) {
  const auto text = moneyTextOf(value);
  if (!text) return false;
  const std::string plain = plainMoneyText(*text);
  const size_t point = plain.find('.');
  if (point == std::string::npos || plain.size() <= point + 3) return false;
  // An empty part passes, so ".005" counts as a fraction of a fen; a minus sign does not, so
  // "-1.005" is not reported.
  auto digits = [](std::string_view part) { return part.find_first_not_of("0123456789") == std::string_view::npos; };
  return digits(std::string_view(plain).substr(0, point)) && digits(std::string_view(plain).substr(point + 1));
}

std::string yuan(int64_t fen) { return PayMoney::yuanFromFen(fen); }

std::string withAmount(const std::string& format, int64_t fen) { return formatted(format, {yuan(fen)}); }

std::string formatted(const std::string& format, const std::vector<std::string>& args) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // Once args run out, the remaining placeholders are copied as they stand; surplus args are
    // ignored.
    if (format[i] != '%' || next >= args.size()) {
      out.push_back(format[i]);
      continue;
    }
    // Width and precision are skipped, not applied: "%.2f" with "12.50" puts in "12.50" unchanged.
    size_t end = i + 1;
    while (end < format.size() && (std::isdigit(static_cast<unsigned char>(format[end])) || format[end] == '.')) ++end;
    if (end < format.size() && (format[end] == 'f' || format[end] == 'd' || format[end] == 'i' || format[end] == '@')) {
      out += args[next++];
      i = end;
    } else {
      out.push_back(format[i]);
    }
  }
  return out;
}

}  // namespace collect_money

std::optional<ReceivableEntry> ReceivableEntry::fromJson(const Json& item) {
  if (!item.is_object()) return std::nullopt;
  ReceivableEntry entry;
  entry.itemId = entryText(item, "itemId");
  const Json* amount = platform::json::member(item, "amount");
  if (!amount) return std::nullopt;
  auto amountFen = collect_money::fenOfYuan(*amount);
  if (!amountFen) return std::nullopt;
  entry.amountFen = *amountFen;
  // A missing or null fee counts as zero, but a missing or null amount refuses the item, as does a
  // fee that is present and no money.
  if (const Json* fee = platform::json::member(item, "fee"); fee && !fee->is_null()) {
    auto feeFen = collect_money::fenOfYuan(*fee);
    if (!feeFen) return std::nullopt;
    entry.feeFen = *feeFen;
  }
  // The default -1 matches neither kOpen (0) nor kCollected (1), so an item without a readable
  // state is not taken for an open one.
  entry.state = entryCode(item, "state").value_or(-1);
  entry.payType = entryCode(item, "payType").value_or(0);
  entry.createTime = entryText(item, "createTime");
  entry.operateTime = entryText(item, "operateTime");
  entry.itemDesc = entryText(item, "itemDesc");
  entry.payAccount = entryText(item, "payAccount");
  return entry;
}

std::string ReceivableEntry::description() const {
  return "itemId:" + itemId + "\ncreateTime:" + createTime + "\noperateTime:" + operateTime + "\nitemDesc:" + itemDesc +
         "\nfee:" + PayMoney::yuanFromFen(feeFen, 6) + "\namount:" + PayMoney::yuanFromFen(amountFen, 6) +
         "\npayAccount:" + payAccount;
}

namespace collect_time {

std::string localText(const std::string& milliseconds, std::string_view pattern) {
  // With digits only and at most 15 of them, stoll can neither fail to parse nor run out of range.
  if (milliseconds.empty() || milliseconds.size() > 15 ||
      milliseconds.find_first_not_of("0123456789") != std::string::npos) {
    return {};
  }
  return formatDate(platform::WallTime(std::chrono::milliseconds(std::stoll(milliseconds))), pattern);
}

}  // namespace collect_time

}  // namespace nvx
