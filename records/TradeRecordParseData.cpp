#include "records/TradeRecordParseData.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/text/MoneyFormat.h"
#include "core/text/StringsTool.h"
#include "pay/PayMoney.h"
#include "pay/ResultRows.h"
#include "platform/foundation/Strings.h"

namespace nvx {

using platform::Json;

namespace {

std::string blankOr(const Json& data, std::string_view key) {
  return platform::json::text(data, key).value_or(" ");
}

// Milliseconds as the record keeps them: the value read as a number, written with six decimals.
std::string millisecondsText(const Json& data, std::string_view key) {
  const Json* value = platform::json::member(data, key);
  const double ms = value ? platform::json::asDouble(*value).value_or(0) : 0;
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%f", ms);
  return text.data();
}

// Money text of whole fen with the currency unit of the string table: "1.50元", "1,000.00元".
std::string tradeMoneyText(int64_t fen) {
  std::string text = ResultRows::moneyText(fen);
  constexpr std::string_view kUnit = " 元";
  if (text.ends_with(kUnit)) text.resize(text.size() - kUnit.size());
  return text + platform::Strings::localized("CurrencyUnit");
}

// An amount of the history in fen as the reply gives it: a number or a numeric text, of either sign
// (a refund is negative) and possibly with a fraction of a fen; a missing one counts as nothing
// paid. Nothing for a value that is no number at all or lies beyond any amount.
std::optional<double> fenOf(const Json& data, std::string_view key) {
  const Json* value = platform::json::member(data, key);
  if (!value || value->is_null()) return 0.0;
  std::optional<double> fen;
  if (value->is_number()) {
    fen = value->get<double>();
  } else if (value->is_string()) {
    const std::string& text = value->get_ref<const std::string&>();
    double parsed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::fixed);
    if (error == std::errc() && end == text.data() + text.size()) fen = parsed;
  }
  if (!fen || !std::isfinite(*fen) || std::fabs(*fen) > static_cast<double>(PayMoney::kMaxFen)) return std::nullopt;
  return fen;
}

// The money text of an amount in fen: whole fen exactly, a fraction of a fen as the money
// formatter rounds it (three decimals of a yuan at most); an amount no number can be read from is
// told as such, not left blank like a field the record leaves out.
std::string fenText(std::optional<double> fen) {
  if (!fen) return text::kUnreadableAmount;
  if (std::floor(*fen) == *fen) return tradeMoneyText(static_cast<int64_t>(*fen));
  return StringsTool::moneyStringForNumber(*fen / 100);
}

std::optional<int64_t> wholeFen(std::optional<double> fen) {
  if (!fen || std::floor(*fen) != *fen) return std::nullopt;
  return static_cast<int64_t>(*fen);
}

bool oneOf(const std::string& code, std::initializer_list<std::string_view> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// A paging number: integer value of a number or a text, held within a range where sums of two
// stay far from overflowing.
int pagingNumber(const Json& result, std::string_view key, int fallback) {
  constexpr int64_t kLimit = 1'000'000'000;
  auto value = platform::json::integer(result, key);
  if (!value) return fallback;
  return static_cast<int>(std::clamp<int64_t>(*value, -kLimit, kLimit));
}

}  // namespace

TradeRecordParseData TradeRecordParseData::initWithDic(const Json& data) {
  TradeRecordParseData r;
  if (!data.is_object()) return r;
  using platform::json::text;
  r.dealStartDateTime = millisecondsText(data, "dealStartDateTime");
  r.dealEndDateTime = millisecondsText(data, "dealEndDateTime");
  r.dealTypeCode = blankOr(data, "dealTypeCode");
  r.dealTypeName = blankOr(data, "dealTypeName");
  const auto amount = fenOf(data, "dealAmount");
  r.dealAmount = fenText(amount);
  r.dealAmount1 = wholeFen(amount);
  r.paymentMobile = blankOr(data, "paymentMobile");
  r.paymentAccount = blankOr(data, "paymentAccount");
  r.sysSeq = blankOr(data, "sysSeq");
  r.pasm = blankOr(data, "pasm");
  r.status = StringsTool::getTradeHisStatus(text(data, "status").value_or(""));
  r.collectionAccount = blankOr(data, "collectionAccount");
  r.collectionMobile = blankOr(data, "collectionMobile");
  const auto fee = fenOf(data, "handlingCharge");
  r.handlingCharge = fenText(fee);
  r.handlingCharge1 = wholeFen(fee);
  r.issuerBandCode = blankOr(data, "issuerBandCode");
  r.issuerBandName = blankOr(data, "issuerBandName");
  r.spStat = text(data, "spStat");
  r.collectionAccountOwnerName = text(data, "collectionAccountOwnerName");
  r.sid = text(data, "sid");
  r.payTypeName = text(data, "payTypeName");
  r.retCode = text(data, "retCode");
  r.busId = text(data, "busId");
  r.busName = text(data, "busName");
  r.collectionBankName = text(data, "collectionBankName");
  r.payTypeCode = text(data, "payTypeCode");
  r.payStat = text(data, "payStat");
  r.dealPlace = text(data, "dealPlace");
  r.terminalTypeCode = text(data, "terminalTypeCode");
  return r;
}

bool TradeRecordParseData::showsStatusHint() const { return oneOf(dealTypeCode, {"U16", "U20", "U17"}); }

bool TradeRecordParseData::isNeedRequestStatusAgain() const {
  return oneOf(dealTypeCode, {"U16", "U20", "U17", "U26", "U33", "U32"});
}

GetTradingTypeParse GetTradingTypeParse::initWithDic(const Json& data) {
  GetTradingTypeParse type;
  if (!data.is_object()) return type;
  type.code = platform::json::text(data, "code");
  type.name = platform::json::text(data, "name");
  return type;
}

TradeRecordPage TradeRecordPage::initWithData(const Json& data) {
  TradeRecordPage page;
  if (!data.is_object()) return page;
  page.isObject = true;
  if (const Json* result = platform::json::member(data, "pageResult"); result && result->is_object()) {
    page.pageResult = TradePageResult{.pageSize = pagingNumber(*result, "pageSize", 0),
                                      .pageStart = pagingNumber(*result, "pageStart", 0),
                                      .pageNo = pagingNumber(*result, "pageNo", 0),
                                      .totalCount = pagingNumber(*result, "totalCount", 0),
                                      .totalPage = pagingNumber(*result, "totalPage", 0)};
  }
  if (const Json* details = platform::json::member(data, "dealDetails"); details && details->is_array()) {
    std::vector<TradeRecordParseData> records;
    for (const auto& element : *details) {
      if (element.is_object()) records.push_back(TradeRecordParseData::initWithDic(element));
    }
    page.dealDetails = std::move(records);
  }
  return page;
}

}  // namespace nvx
