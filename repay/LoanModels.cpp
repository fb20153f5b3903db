/*
 * Turns server JSON into loan groups and repayment histories, keeps the client's one bank list,
 * and does the money, mask and date texts of a repayment. Reading is lenient: a value that cannot
 * be used becomes an empty text, a 0 or nothing, and the rest of the reply is still read. Amounts
 * pass through fenOfYuanText, which counts fen from the digits themselves; a shown amount with a
 * longer fraction is first rounded as a double. The bank list is shared state behind a mutex and
 * leaves it only as a copy.
 */
#include "repay/LoanModels.h"

#include <cstdio>
#include <cstdlib>

#include "core/text/TextNumber.h"
#include "pay/PayMoney.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Text16.h"

namespace nvx {

using platform::Json;
namespace json = platform::json;

namespace {

std::string textOr(const Json& j, std::string_view key) { return json::text(j, key).value_or(""); }

// Accepts ASCII digits only, and not the empty text. Callers rely on this before std::stoi and
// std::stoll, which throw on a text without digits and would accept a sign or leading spaces.
bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The latest moment the history shows (the end of the year 9999), in milliseconds.
constexpr int64_t kLastPayTimeMs = 253'402'300'799'999;

// Numbers and quoted numbers take the same path through their text. Callers get nothing for a
// missing field or one that states no moment up to the limit.
std::optional<int64_t> payTimeOf(const Json& record) {
  const Json* value = json::member(record, "payTime");
  if (!value) return std::nullopt;
  auto text = json::asText(*value);
  if (!text) return std::nullopt;
  // A number the server wrote as a float ("1.37E12", 1370000000000.0) is the moment it states.
  return text::millisecondsOf(*text, kLastPayTimeMs);
}

}  // namespace

// --- groups --------------------------------------------------------------------------------------

std::optional<LoanGroup> LoanGroup::fromJson(const Json& element) {
  if (!element.is_object()) return std::nullopt;
  auto id = json::text(element, "groupId");
  if (!id || id->empty()) return std::nullopt;
  LoanGroup group;
  group.groupId = *id;
  group.groupName = textOr(element, "groupName");
  group.bankCode = textOr(element, "bankCode");
  group.bankName = textOr(element, "bankName");
  group.accountName = textOr(element, "accountName");
  group.cardNo = textOr(element, "cardNo");
  auto day = json::text(element, "remindDay");
  // Two digits at most keep std::stoi far from overflow: "15" gives 15, while "31" and "015" leave
  // the 0 that means no reminder.
  if (day && allDigits(*day) && day->size() <= 2) {
    const int value = std::stoi(*day);
    if (value >= 1 && value <= 28) group.remindDay = value;
  }
  return group;
}

std::optional<std::vector<LoanGroup>> LoanGroup::listFrom(const Json& data) {
  const Json* list = json::member(data, "grhdGroup");
  if (!list || !list->is_array()) return std::nullopt;
  std::vector<LoanGroup> groups;
  // One bad element costs only itself. An empty list is still a list, so callers can tell "no
  // groups" from a reply without the field.
  for (const auto& element : *list) {
    if (auto group = fromJson(element)) groups.push_back(std::move(*group));
  }
  return groups;
}

bool LoanGroup::sameId(std::string_view a, std::string_view b) {
  // Up to 18 digits always fit in 64 bits, so std::stoll cannot throw, and "7" equals "07". Longer
  // identifiers are compared as text.
  if (allDigits(a) && allDigits(b) && a.size() <= 18 && b.size() <= 18) {
    return std::stoll(std::string(a)) == std::stoll(std::string(b));
  }
  return a == b;
}

// --- history -------------------------------------------------------------------------------------

std::optional<LoanHistory> LoanHistory::fromJson(const Json& data) {
  if (!data.is_object()) return std::nullopt;
  LoanHistory history;
  if (const Json* list = json::member(data, "grhdRecord"); list && list->is_array()) {
    for (const auto& element : *list) {
      LoanRepayment record;
      if (element.is_object()) {
        if (const Json* amount = json::member(element, "amount")) record.amountFen = loan::shownFenOfYuan(*amount);
        record.payTimeMs = payTimeOf(element);
      }
      // Pushed even when the element is no object, so the history keeps one record for each
      // element of the list, in the server's order.
      history.records.push_back(record);
    }
  }
  if (const Json* total = json::member(data, "totalAmount")) history.totalFen = loan::shownFenOfYuan(*total);
  return history;
}

// --- banks ---------------------------------------------------------------------------------------

BankCenter& BankCenter::sharedCenter() { return platform::Process::current().shared<BankCenter>(); }

// Returns a copy made under the lock, so a later setBanks does not change what the caller holds.
std::optional<Json> BankCenter::banks() const {
  std::lock_guard lock(mutex_);
  return banks_;
}

// The filtering happens before the lock, which then covers just the move. A value that is no array
// leaves an empty list rather than none, so the entry screen, which tests for none, does not ask
// again.
void BankCenter::setBanks(const Json& list) {
  Json kept = Json::array();
  if (list.is_array()) {
    for (const auto& bank : list) {
      if (bank.is_object()) kept.push_back(bank);
    }
  }
  std::lock_guard lock(mutex_);
  banks_ = std::move(kept);
}

std::optional<Json> BankCenter::bankWithCode(std::string_view code) const {
  std::lock_guard lock(mutex_);
  if (!banks_) return std::nullopt;
  for (const auto& bank : *banks_) {
    // A record without a "bankcode" yields an empty optional, which never equals the wanted code,
    // not even an empty one.
    if (json::text(bank, "bankcode") == std::optional<std::string>(code)) return bank;
  }
  return std::nullopt;
}

void BankCenter::reset() {
  std::lock_guard lock(mutex_);
  banks_.reset();
}

// --- money and texts -----------------------------------------------------------------------------

namespace loan {

std::vector<std::string> rulesForBank(const std::optional<Json>& bank) {
  std::vector<std::string> codes;
  if (!bank || !bank->is_object()) return codes;
  // The order of these pairs is the order of the result, and a missing flag counts as false.
  for (const auto& [code, flag] : {std::pair{"2", "batchflag"}, std::pair{"1", "commonflag"}, std::pair{"3", "paymentflag"}}) {
    if (json::boolean(*bank, flag).value_or(false)) codes.emplace_back(code);
  }
  return codes;
}

const CheckRule* ruleWithCode(const std::vector<CheckRule>& rules, std::string_view code) {
  const auto wanted = json::asInt(Json(std::string(code)));
  // Without this check a code with no integer value would equal a rule whose id has none either.
  // The pointer returned points into the caller's vector and lasts only as long as that element
  // stays in place.
  if (!wanted) return nullptr;
  for (const auto& rule : rules) {
    if (json::asInt(Json(rule.feeid())) == wanted) return &rule;
  }
  return nullptr;
}

int64_t feeFen(int64_t amountFen, const CheckRule* rule) {
  // The zero cases must leave before the rule is applied, because its minimum would otherwise turn
  // a fee of 0 into, say, 200 fen.
  if (!rule || amountFen <= 0 || rule->rate().units == 0) return 0;
  return rule->feeFen(amountFen);
}

// Splits at the first point and reads both sides as digits, so a sign, an exponent or a second
// point gives nothing. "1.5" is 100 + 50 = 150, ".5" is 50, and "20000.015" is 2000001 with the
// last digit ignored.
std::optional<int64_t> fenOfYuanText(std::string_view text) {
  const size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if ((!whole.empty() && !allDigits(whole)) || (!fraction.empty() && !allDigits(fraction))) return std::nullopt;
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  // Ten digits keep the product with 100 below 10^12, well inside 64 bits. Leading zeros are gone
  // by now and do not count.
  if (whole.size() > 10) return std::nullopt;
  int64_t fen = whole.empty() ? 0 : std::stoll(std::string(whole)) * 100;
  if (fraction.size() >= 1) fen += (fraction[0] - '0') * 10;
  if (fraction.size() >= 2) fen += fraction[1] - '0';
  if (fen > PayMoney::kMaxFen) return std::nullopt;
  return fen;
}

std::optional<int64_t> fenOfYuan(const Json& value) {
  if (value.is_number_float()) {
    // A number in its shortest text form; an exponent form is refused below.
    const double v = value.get<double>();
    // Written as a negated comparison so that NaN is refused as well.
    if (!(v >= 0) || v > 1e10) return std::nullopt;
  }
  // Booleans, lists and objects stop here, before they could be turned into text.
  if (!value.is_string() && !value.is_number()) return std::nullopt;
  auto text = json::asText(value);
  if (!text) return std::nullopt;
  return fenOfYuanText(*text);
}

std::optional<int64_t> shownFenOfYuan(const Json& value) {
  auto fen = fenOfYuan(value);
  if (!fen) return fen;
  const std::string text = json::asText(value).value_or("");
  const size_t point = text.find('.');
  // With two decimals or fewer the digits are already exact, so only longer fractions go through a
  // double.
  if (point == std::string::npos || text.size() - point - 1 <= 2) return fen;
  // Shown only, never sent or compared: the number as the format rounds it.
  char shown[64];
  std::snprintf(shown, sizeof shown, "%.2f", std::strtod(text.c_str(), nullptr));
  // Rounding can add a digit: "9999999999.999" becomes "10000000000.00", whose eleven whole digits
  // give nothing.
  return fenOfYuanText(shown);
}

std::string yuanText(int64_t fen) { return PayMoney::yuanFromFen(fen); }

std::string maskedAccount(std::string_view cardNo) {
  const std::string text(cardNo);
  const size_t length = platform::u16len(text);
  // Below eight characters the first four and last four would overlap. Lengths and cuts count
  // UTF-16 units, not bytes.
  if (length < 8) return "****";
  return platform::u16substr(text, 0, 4) + " **** " + platform::u16substr(text, length - 4, 4);
}

std::string tailOfAccount(std::string_view cardNo) {
  const std::string text(cardNo);
  const size_t length = platform::u16len(text);
  if (length < 4) return "****";
  return "**** " + platform::u16substr(text, length - 4, 4);
}

std::string dayText(int64_t payTimeMs) {
  const auto time = platform::WallTime(std::chrono::duration_cast<platform::Duration>(std::chrono::milliseconds(payTimeMs)));
  const auto c = platform::calendar::components(time);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d年%02d月%02d日", c.year, c.month, c.day);
  return buffer;
}

// "No reminder" comes first, so an entry's index equals its day: entry 15 is day 15.
std::vector<RemindDay> remindDays() {
  std::vector<RemindDay> days{{"0", "无提醒"}};
  for (int i = 1; i <= 28; ++i) days.push_back({std::to_string(i), remindDayText(i)});
  return days;
}

std::string remindDayText(int day) {
  if (day < 1) return "无提醒";
  return "每月" + std::to_string(day) + "日";
}

}  // namespace loan

}  // namespace nvx
