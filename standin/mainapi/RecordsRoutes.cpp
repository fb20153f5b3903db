/*
 * Serves trade history, trade types, receiving accounts and push-window calls out of one shared
 * RecordsState. The first three routes fill that state with test data through makeTestTrades
 * before they read it, so the first of them to get that far fixes the moment the trade times count
 * back from. A history request is checked for method, path, session and paging in that order, then
 * filtered, and then cut down to one page.
 */
#include "standin/mainapi/RecordsRoutes.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "platform/foundation/Clock.h"
#include "standin/StandinFixture.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

constexpr int kTradePageSize = 10;
constexpr int kTestTradeCount = 23;
constexpr const char* kTradePayeeMobile = "13900000000";

// Reads the whole text as one number: "12" gives 12, while "", "12a", " 12" and a value beyond 64
// bits give nothing. "-1" does parse, so callers check the range themselves.
std::optional<int64_t> tradeInteger(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// "yyyy-MM-dd HH:mm:ss" in the local time zone as milliseconds; nothing for " " or another text.
std::optional<int64_t> tradeMillis(const std::string& text) {
  std::tm tm{};
  int year = 0;
  int month = 0;
  // All six fields must convert. A blank text ends before the first one and returns EOF, which
  // lands in the same branch.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &year, &month, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
                  &tm.tm_sec) != 6) {
    return std::nullopt;
  }
  // std::tm counts years from 1900 and months from 0, so 2026 and 12 become 126 and 11.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  // A negative value lets mktime work out whether daylight saving applies at that local time.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t == -1) return std::nullopt;
  return static_cast<int64_t>(t) * 1000;
}

// Fills the state once, guarded by tradesMade. Trades already present for the test user stay in
// front of the generated ones, but tradeTypes and the payee's account are overwritten. A test that
// sets those two itself has to do so after this ran, or set tradesMade first.
void makeTestTrades(RecordsState& state) {
  if (state.tradesMade) return;
  state.tradesMade = true;
  struct Kind {
    const char* code;
    const char* name;
    const char* payType;
    const char* payName;
  };
  static constexpr Kind kKinds[] = {{"U16", "转账汇款", "PR", "刷卡支付"},
                                    {"U26", "收款", "PR", "刷卡支付"},
                                    {"U34", "手机号转账", "ZX", "余额支付"},
                                    {"U01", "账单缴费", "XH", "余额+红包支付"},
                                    {"U02", "手机充值", "PR", "刷卡支付"}};
  static constexpr const char* kStatus[] = {"SUCCESS", "PROCESSING", "FAILURE", "ACCEPT"};
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       platform::clock().wallNow().time_since_epoch())
                       .count();
  auto& trades = state.trades[std::string(fixture::kLoginName)];
  for (int i = 0; i < kTestTradeCount; ++i) {
    const Kind& kind = kKinds[i % 5];
    // Trade 0 starts a minute before now and each further one 36 hours earlier, which yields the
    // newest-first order. The cast is needed: for i = 22 the product is 2,851,200,000, more than a
    // 32-bit int holds.
    const int64_t start = now - static_cast<int64_t>(i) * 36 * 3600 * 1000 - 60'000;
    // Kind, status and charge cycle with lengths 5, 4 and 2, so a kind meets the same status again
    // only after 20 trades. Trade 22 is a "U34" with "FAILURE", amount 17200, charge 200 and an
    // account ending in 122.
    Json record = Json::object({{"dealStartDateTime", start},
                                {"dealEndDateTime", start + 5'000},
                                {"dealTypeCode", kind.code},
                                {"dealTypeName", kind.name},
                                {"dealAmount", 15'000 + 100 * i},
                                {"handlingCharge", i % 2 == 0 ? 200 : 0},
                                {"paymentMobile", std::string(fixture::kLoginName)},
                                {"paymentAccount", std::string(fixture::kCardPan)},
                                {"sysSeq", "SEQ" + std::to_string(100000 + i)},
                                {"status", kStatus[i % 4]},
                                {"collectionAccount", "6217000000000" + std::to_string(100 + i)},
                                {"collectionMobile", kTradePayeeMobile},
                                {"payTypeCode", kind.payType},
                                {"payTypeName", kind.payName}});
    trades.push_back({start, std::move(record)});
  }
  // Every generated trade names this mobile number, so getAccountInfo finds an account for each of
  // them. The card number is that of trade 0.
  state.accounts[kTradePayeeMobile] = Json::object(
      {{"accountName", "李四"}, {"bankName", "示例银行"}, {"cardNo", "6217000000000100"}, {"transMsg", "已到账"}});
  state.tradeTypes = Json::array({Json::object({{"code", "U16"}, {"name", "转账汇款"}}),
                                  Json::object({{"code", "U26"}, {"name", "收款"}}),
                                  Json::object({{"code", "U34"}, {"name", "手机号转账"}}),
                                  Json::object({{"code", "U01"}, {"name", "账单缴费"}})});
}

}  // namespace

void addRecordsRoutes(MainApiStandin& server) {
  server.addRoute("getTradeHisList/", [](Call& call) {
    if (call.request().method != "GET") return call.error(MainApiStandin::kBadRequest, "请求方式错误");
    if (call.segments().size() != 2) return call.error(MainApiStandin::kBadRequest, "参数错误");
    const std::string& login = call.segments()[1];
    // A user without a live session and one with a differing token get the same answer.
    const auto live = call.server().sessionToken(login);
    if (!live || *live != call.fieldOr("userToken")) {
      return call.error(MainApiStandin::kTokenExpired, std::string(MainApiStandin::kTokenExpiredText));
    }
    auto page = tradeInteger(call.fieldOr("startPage"));
    auto size = tradeInteger(call.fieldOr("pageSize"));
    // Pages count from 1. The size must equal kTradePageSize because the arithmetic below uses the
    // constant, not the request's value.
    if (!page || *page < 1 || !size || *size != kTradePageSize) return call.error(MainApiStandin::kBadRequest, "参数错误");
    auto& state = call.feature<RecordsState>();
    makeTestTrades(state);
    // " " (or nothing) is no filter; "" is every type.
    const auto from = tradeMillis(call.fieldOr("startTime", " "));
    const auto to = tradeMillis(call.fieldOr("endTime", " "));
    std::string type = call.fieldOr("tradeType", " ");
    if (type == " ") type.clear();
    const std::string account = call.fieldOr("collectionAccount");
    std::vector<const Json*> matching;
    // A login without trades gets an empty list here, and so an empty page rather than an error.
    for (const auto& trade : state.trades[login]) {
      // Both bounds are inclusive: a trade starting exactly at either one stays in.
      if (from && trade.startMillis < *from) continue;
      if (to && trade.startMillis > *to) continue;
      if (!type.empty() && trade.record.value("dealTypeCode", "") != type) continue;
      if (!account.empty() && trade.record.value("collectionAccount", "") != account) continue;
      // These pointers lead into the user's trade list, which must not change until the page has
      // been copied out.
      matching.push_back(&trade.record);
    }
    const int64_t total = static_cast<int64_t>(matching.size());
    // Rounds up: 23 matches give (23 + 9) / 10 = 3 pages, and none give 0.
    const int64_t pages = (total + kTradePageSize - 1) / kTradePageSize;
    const int64_t first = (*page - 1) * kTradePageSize;
    Json details = Json::array();
    // Page 3 of 23 matches starts at 20 and copies 20 to 22. Page 4 starts at 30, so the loop does
    // not run and the details stay empty while the totals are still reported.
    for (int64_t i = first; i < std::min(total, first + kTradePageSize); ++i) details.push_back(*matching[static_cast<size_t>(i)]);
    return call.ok(Json::object({{"pageResult", Json::object({{"pageSize", kTradePageSize},
                                                              {"pageStart", first},
                                                              {"pageNo", *page},
                                                              {"totalCount", total},
                                                              {"totalPage", pages}})},
                                 {"dealDetails", std::move(details)}}));
  });

  server.addRoute("getTradeType", [](Call& call) {
    auto& state = call.feature<RecordsState>();
    makeTestTrades(state);
    return call.ok(state.tradeTypes);
  });

  server.addRoute("getAccountInfo/", [](Call& call) {
    if (auto refused = call.token("mobile")) return *refused;
    if (call.segments().size() != 2) return call.error(MainApiStandin::kBadRequest, "参数错误");
    auto& state = call.feature<RecordsState>();
    makeTestTrades(state);
    auto it = state.accounts.find(call.segments()[1]);
    if (it == state.accounts.end()) return call.error(MainApiStandin::kNotFound, "未找到收款账户");
    return call.ok(it->second);
  });

  server.addRoute("addIphoneToken", [](Call& call) {
    if (call.request().method != "POST") return call.error(MainApiStandin::kBadRequest, "请求方式错误");
    call.feature<RecordsState>().pushWindowCalls.push_back(call.request().formFields);
    return call.ok();
  });
}

}  // namespace standin
