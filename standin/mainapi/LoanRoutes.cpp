/*
 * Lets a user keep loan groups and repay a loan through an inquiry followed by a commit.
 * addLoanRoutes fills in the bank list and limits and registers the handlers. loanInquiry checks
 * group, account and limits and stores a bill under its sid; loanCommit holds the commit against
 * that bill; loanCommitted turns the bill into a repayment, which getGrhdRecod lists. They meet
 * only in LoanState, so an inquiry needs a stored group and a commit needs an issued bill.
 */
#include "standin/mainapi/LoanRoutes.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/media/PictureEncoder.h"
#include "standin/mainapi/BusidRules.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/TransferRoutes.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

constexpr const char* kLoanInquiryBusid = "168";
constexpr const char* kLoanCommitBusid = "169";
constexpr std::string_view kLoanNoSuchGroup = "3101";
constexpr std::string_view kLoanNoSuchBill = "3102";
constexpr int kLoanLogoSize = 40;
constexpr int64_t kLoanDayMs = 86'400'000;

// The add form's fields after the identity, in the order the real server's parser reads them.
const std::vector<std::string> kLoanAddOrder = {"uid", "vercode", "userToken", "groupName", "bankCode",
                                                "bankName", "accountName", "cardNo"};
const std::vector<std::string> kLoanUpdateOrder = {"uid", "vercode", "userToken", "groupId", "groupName"};

// The image path is built from the same code the logo route cuts out again, so "01020000" gives
// "/images/loan/01020000.png".
Json loanBank(const char* name, const char* code, const char* batch, const char* common, const char* payment) {
  return Json::object({{"bankname", name},
                       {"bankcode", code},
                       {"bankimg", std::string(LoanState::kLogoPath) + code + ".png"},
                       {"batchflag", batch},
                       {"commonflag", common},
                       {"paymentflag", payment}});
}

// The form's field names as sent, without what the request hook adds.
std::vector<std::string> loanFormNames(const Call& call) {
  std::vector<std::string> names;
  for (const auto& f : call.request().formFields) {
    // These names would break the order comparison in loanFieldsInOrder, so they are dropped
    // before it.
    if (f.first != "ver" && f.first != "custlev" && f.first != "mac") names.push_back(f.first);
  }
  return names;
}

// The names start with the expected ones and go on only with the optional ones.
bool loanFieldsInOrder(const std::vector<std::string>& names, const std::vector<std::string>& expected,
                       const std::vector<std::string>& optional) {
  // The size test must come first: std::equal reads as many names as are expected and would run
  // past a shorter list.
  if (names.size() < expected.size() || !std::equal(expected.begin(), expected.end(), names.begin())) return false;
  // Optional names may come in any order or not at all; one unknown name refuses the form.
  return std::all_of(names.begin() + static_cast<std::ptrdiff_t>(expected.size()), names.end(), [&](const std::string& n) {
    return std::find(optional.begin(), optional.end(), n) != optional.end();
  });
}

// The user named in the address ("<method>/<login>") with the live token.
Call::Refusal loanOwnerRefused(Call& call) {
  // The route handlers read segments()[1] without a check of their own, so they must call this
  // first.
  if (call.segments().size() < 2 || call.segments()[1].empty()) return call.error(MainApiStandin::kBadRequest, "参数错误");
  auto token = call.server().sessionToken(call.segments()[1]);
  if (!token || *token != call.fieldOr("userToken")) {
    return call.error(MainApiStandin::kTokenExpired, std::string(MainApiStandin::kTokenExpiredText));
  }
  return std::nullopt;
}

// Writes fen as yuan with two decimals: 2005 becomes "20.05" and 100 becomes "1.00". The amount
// must not be negative.
std::string loanYuan(int64_t fen) {
  std::string cents = std::to_string(fen % 100);
  if (cents.size() < 2) cents.insert(0, "0");
  return std::to_string(fen / 100) + "." + cents;
}

// The fee of a loan bill under the fee rule of the mode: amount x rate, rounded to the fen, held
// between the rule's bounds; no rule or a rate of 0 costs nothing.
int64_t loanFeeFen(Call& call, int64_t amountFen, const std::string& tranType) {
  for (const auto& rule : call.feature<TransferState>().feeRules) {
    // The first rule whose feeId equals the transaction type decides; later ones with the same id
    // are not read.
    if (!rule.is_object() || platform::json::text(rule, "feeId") != tranType) continue;
    // The rate in millionths.
    const auto rate = platform::json::asDouble(rule.value("chargeRate", Json(0)));
    // Adding a half rounds to the nearest millionth, so a rate stored slightly under its decimal
    // value is not cut down: 0.0025 gives 2500.
    const int64_t perMillion = rate ? static_cast<int64_t>(*rate * 1'000'000 + 0.5) : 0;
    if (perMillion <= 0 || amountFen <= 0) return 0;
    // Half a million is half a fen here: 12345 fen at 2500 per million is 30.8625 and becomes 31.
    const int64_t fee = (amountFen * perMillion + 500'000) / 1'000'000;
    const int64_t minFen = platform::json::integer(rule, "minFee").value_or(0);
    const int64_t maxFen = platform::json::integer(rule, "maxFee").value_or(0);
    // With bounds of 200 and 5000 a fee of 31 is raised to 200. The upper bound is applied last
    // and wins if the two conflict.
    return std::min(std::max(fee, minFen), maxFen);
  }
  return 0;
}

// One repayment stays within the limits the service gives for the business ("getBusMaxAmount"):
// above the highest, or below the lowest, it is refused.
Call::Refusal loanLimitRefused(Call& call, int64_t fen) {
  const auto& limits = call.feature<TransferState>().busMaxAmount;
  const auto it = limits.find(kLoanInquiryBusid);
  // A business without a limit entry is not limited.
  if (it == limits.end() || !it->second.is_array() || it->second.empty()) return std::nullopt;
  const Json& limit = it->second[0];
  const auto bound = [&](const char* key) -> std::optional<int64_t> {
    const auto yuan = platform::json::asDouble(limit.value(key, Json()));
    if (!yuan) return std::nullopt;
    // Limits are in yuan and amounts in fen. Rounding matters because a product such as 0.29 * 100
    // falls just below 29 and would be truncated to 28.
    return std::llround(*yuan * 100);
  };
  // Both comparisons are strict, so an amount equal to a limit passes: with "1.00" and "20000.00",
  // 100 and 2000000 fen are accepted.
  if (auto most = bound("payAmount"); most && fen > *most) return call.error("00E", "单笔还款金额超限");
  if (auto least = bound("minAmount"); least && fen < *least) return call.error(MainApiStandin::kBadRequest, "还款金额低于最低限额");
  return std::nullopt;
}

// Judges a repayment inquiry and issues its bill. Nothing is stored in bills until every check has
// passed, so a refused inquiry uses up no serial.
HttpStandin::Reply loanInquiry(Call& call) {
  if (auto refused = call.token()) return *refused;
  if (auto refused = call.mac(false)) return *refused;
  auto& state = call.feature<LoanState>();
  // Recorded after the token and MAC checks but before the others, so an inquiry refused for its
  // group or amount still leaves its names here.
  state.lastInquiryFields.clear();
  for (const auto& name : loanFormNames(call)) {
    if (name != "amount" && name != "fee") state.lastInquiryFields.push_back(name);
  }
  const std::string loginName = call.fieldOr("mobile");
  const std::string groupId = call.fieldOr("groupId");
  Json* group = state.groupOf(loginName, groupId);
  if (!group) return call.error(kLoanNoSuchGroup, "还贷项目不存在");
  // The empty test keeps a missing account number from matching a group that has no cardNo.
  if (call.fieldOr("billno").empty() || call.fieldOr("billno") != group->value("cardNo", std::string())) {
    return call.error(MainApiStandin::kBadRequest, "还款账号错误");
  }
  auto fen = Call::amount12(call.fieldOr("amount"));
  if (!fen || *fen <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
  if (auto refused = loanLimitRefused(call, *fen)) return *refused;
  LoanState::Bill bill;
  bill.loginName = loginName;
  bill.groupId = groupId;
  bill.billno = call.fieldOr("billno");
  bill.amountFen = *fen;
  bill.feeFen = loanFeeFen(call, *fen, call.fieldOr("tranType", "1"));
  // Bills are never removed here, so the count plus one is a fresh serial. The seventh bill gets
  // sid "L7" and orderId "LO0000000007"; std::min keeps the padding length from wrapping below
  // zero on a longer serial.
  const std::string serial = std::to_string(state.bills.size() + 1);
  bill.orderId = "LO" + std::string(10 - std::min<size_t>(10, serial.size()), '0') + serial;
  const std::string sid = "L" + serial;
  state.bills[sid] = bill;
  return call.ok(Json::object({{"sid", sid},
                               {"orderId", bill.orderId},
                               {"fee", std::to_string(bill.feeFen)},
                               {"price", std::to_string(bill.amountFen + bill.feeFen)}}));
}

// Finds the bill by the commit's srcsid; nullptr when no inquiry issued it. loanCommit and
// loanCommitted both rely on it, so they see the same bill.
const LoanState::Bill* loanBillOf(Call& call) {
  auto& bills = call.feature<LoanState>().bills;
  auto it = bills.find(call.fieldOr("srcsid"));
  return it == bills.end() ? nullptr : &it->second;
}

// Compares a commit with its bill; an empty result means no objection. It changes nothing itself,
// the repayment being recorded in loanCommitted.
Call::Refusal loanCommit(Call& call, std::optional<int64_t>& fen) {
  const LoanState::Bill* bill = loanBillOf(call);
  // Another user's bill gets the same answer as an unknown one.
  if (!bill || bill->loginName != call.fieldOr("mobile")) return call.error(kLoanNoSuchBill, "交易不存在");
  // Asked before the fields are compared, so a paid bill is reported as paid even when the order
  // number or amount differs too.
  if (auto refused = paidBeforeRefused(call, kLoanCommitBusid)) return *refused;
  if (call.fieldOr("orderId") != bill->orderId) return call.error(MainApiStandin::kBadRequest, "订单号错误");
  if (call.fieldOr("itemId") != bill->groupId || call.fieldOr("billno") != bill->billno) {
    return call.error(MainApiStandin::kBadRequest, "还贷项目不符");
  }
  // The commit repeats the amount without the fee: for a bill of 10000 with a fee of 200, 10000 is
  // accepted and 10200 refused.
  if (!fen || *fen != bill->amountFen) return call.error(MainApiStandin::kBadRequest, "金额与账单不符");
  return std::nullopt;
}

// An accepted repayment joins the group's history.
void loanCommitted(Call& call, Json& data) {
  const LoanState::Bill* bill = loanBillOf(call);
  if (!bill) return;
  auto& state = call.feature<LoanState>();
  state.repayments.push_back({bill->loginName, bill->groupId, bill->amountFen, state.nextPayTimeMs});
  // Moving the clock by a fixed day gives each repayment its own, later time, independent of the
  // real clock.
  state.nextPayTimeMs += kLoanDayMs;
  data["fee"] = std::to_string(bill->feeFen);
  data["price"] = std::to_string(bill->amountFen + bill->feeFen);
}

// The id is stored as a number, while requests carry text; lookups therefore compare the text form
// of groupId.
Json loanGroupFromForm(Call& call, int id) {
  Json group = Json::object({{"groupId", id},
                             {"groupName", call.fieldOr("groupName")},
                             {"bankCode", call.fieldOr("bankCode")},
                             {"bankName", call.fieldOr("bankName")},
                             {"accountName", call.fieldOr("accountName")},
                             {"cardNo", call.fieldOr("cardNo")}});
  // The key is left out when the form did not send it, so a group without a reminder has no
  // remindDay at all.
  if (auto day = call.field("remindDay")) group["remindDay"] = *day;
  return group;
}

}  // namespace

LoanState::LoanState() {
  banks = Json::array({loanBank("中国工商银行", "01020000", "1", "1", "0"), loanBank("中国建设银行", "01050000", "1", "1", "1"),
                       loanBank("招商银行", "03080000", "0", "1", "1")});
}

// Searches with find, so asking for an unknown login adds no entry. The pointer leads into the
// user's vector and must not be kept across adding or deleting a group.
Json* LoanState::groupOf(const std::string& loginName, const std::string& groupId) {
  auto it = groups.find(loginName);
  if (it == groups.end() || groupId.empty()) return nullptr;
  for (auto& group : it->second) {
    if (platform::json::text(group, "groupId") == groupId) return &group;
  }
  return nullptr;
}

std::string loanLogoPng(const std::string& bankCode) {
  const int size = kLoanLogoSize;
  // A coloured disc on white, its colour from the code's digits.
  unsigned hash = 0;
  // Unsigned arithmetic may wrap without harm, and the cast gives the same hash whether char is
  // signed or not. "01" gives 48 * 31 + 49 = 1537, or 0x601: red 1, green 6, blue 0.
  for (char c : bankCode) hash = hash * 31 + static_cast<unsigned char>(c);
  // Filling with 255 makes each pixel opaque white; the loop sets only the three colour bytes and
  // leaves alpha alone.
  std::vector<uint8_t> rgba(static_cast<size_t>(size * size * 4), 255);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int dx = x - size / 2;
      const int dy = y - size / 2;
      // The radius is 20 - 2 = 18 pixels around (20, 20), which leaves a white margin; a pixel
      // exactly 18 away is still coloured.
      if (dx * dx + dy * dy > (size / 2 - 2) * (size / 2 - 2)) continue;
      uint8_t* p = &rgba[static_cast<size_t>((y * size + x) * 4)];
      p[0] = static_cast<uint8_t>(hash & 0xff);
      p[1] = static_cast<uint8_t>((hash >> 8) & 0xff);
      p[2] = static_cast<uint8_t>((hash >> 16) & 0xff);
    }
  }
  auto png = platform::media::PictureEncoder::png(size, size, rgba);
  // A failed encoding gives an empty string, which the logo route sends as an empty body.
  return png.isOk() ? *png : std::string();
}

void addLoanRoutes(MainApiStandin& server) {
  // The loan banks are a business list of the bank-list route.
  {
    auto lock = server.lock();
    server.feature<TransferState>().banksOfBusiness["168_1"] = server.feature<LoanState>().banks;
    // loanLimitRefused reads this same entry, so changing it changes both what is announced and
    // what is enforced.
    server.feature<TransferState>().busMaxAmount[kLoanInquiryBusid] =
        Json::array({Json::object({{"payAmount", "20000.00"}, {"minAmount", "1.00"}})});
  }

  server.http().route("GET", std::string(LoanState::kLogoPath) + "*", [](const HttpStandin::Request& request) {
    std::string name = request.path.substr(std::string_view(LoanState::kLogoPath).size());
    // Any name ending in ".png" is drawn, whether or not a listed bank has that code.
    if (!name.ends_with(".png")) return HttpStandin::Reply::text("not found", 404);
    name.resize(name.size() - 4);
    HttpStandin::Reply reply;
    reply.body = loanLogoPng(name);
    reply.contentType = "image/png";
    return reply;
  });

  server.addRoute("getGrhdGroups/", [](Call& call) {
    if (auto refused = loanOwnerRefused(call)) return *refused;
    // Indexing creates an empty list for a user who has no groups yet, so he gets an empty answer
    // and not an error.
    auto& groups = call.feature<LoanState>().groups[call.segments()[1]];
    return call.ok(Json::object({{"grhdGroup", Json(groups)}}));
  });

  server.addRoute("addGrhdGroup/", [](Call& call) {
    if (call.request().method != "POST") return call.error(MainApiStandin::kBadRequest, "方法错误");
    if (auto refused = loanOwnerRefused(call)) return *refused;
    if (!loanFieldsInOrder(loanFormNames(call), kLoanAddOrder, {"remindDay"})) {
      return call.error(MainApiStandin::kBadRequest, "字段顺序错误");
    }
    // The order check proves only that the fields were sent; this one refuses those sent empty.
    for (const char* key : {"groupName", "bankCode", "bankName", "accountName", "cardNo"}) {
      if (call.fieldOr(key).empty()) return call.error(MainApiStandin::kBadRequest, "参数错误");
    }
    auto& state = call.feature<LoanState>();
    // One counter serves all users and never goes back, so a deleted group's id, and the
    // repayments kept under it, do not pass to a new group.
    const int id = state.nextGroupId++;
    state.groups[call.segments()[1]].push_back(loanGroupFromForm(call, id));
    return call.ok(Json::object({{"groupId", id}}));
  });

  server.addRoute("updateGrhdGroup/", [](Call& call) {
    if (call.request().method != "PUT") return call.error(MainApiStandin::kBadRequest, "方法错误");
    if (auto refused = loanOwnerRefused(call)) return *refused;
    if (!loanFieldsInOrder(loanFormNames(call), kLoanUpdateOrder, {"remindDay"})) {
      return call.error(MainApiStandin::kBadRequest, "字段顺序错误");
    }
    Json* group = call.feature<LoanState>().groupOf(call.segments()[1], call.fieldOr("groupId"));
    if (!group) return call.error(kLoanNoSuchGroup, "还贷项目不存在");
    // Checked before the first write, so a refused update leaves the group as it was.
    if (call.fieldOr("groupName").empty()) return call.error(MainApiStandin::kBadRequest, "参数错误");
    (*group)["groupName"] = call.fieldOr("groupName");
    // An update without remindDay keeps the earlier one.
    if (auto day = call.field("remindDay")) (*group)["remindDay"] = *day;
    return call.ok();
  });

  server.addRoute("deleteGrhdGroup/", [](Call& call) {
    if (call.request().method != "DELETE") return call.error(MainApiStandin::kBadRequest, "方法错误");
    if (auto refused = loanOwnerRefused(call)) return *refused;
    auto& groups = call.feature<LoanState>().groups[call.segments()[1]];
    const std::string id = call.fieldOr("groupId");
    // Searches the vector directly because erase needs an iterator, which groupOf does not give.
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const Json& g) { return platform::json::text(g, "groupId") == id; });
    if (id.empty() || it == groups.end()) return call.error(kLoanNoSuchGroup, "还贷项目不存在");
    groups.erase(it);
    return call.ok();
  });

  server.addRoute("getGrhdRecod/", [](Call& call) {
    if (auto refused = loanOwnerRefused(call)) return *refused;
    auto& state = call.feature<LoanState>();
    const std::string loginName = call.segments()[1];
    const std::string id = call.fieldOr("groupId");
    // Once a group is deleted its history is refused here, although the repayments stay in the
    // state.
    if (!state.groupOf(loginName, id)) return call.error(kLoanNoSuchGroup, "还贷项目不存在");
    Json records = Json::array();
    // Summed in whole fen and formatted once at the end: 10000 and 2550 give "125.50".
    int64_t totalFen = 0;
    for (const auto& r : state.repayments) {
      if (r.loginName != loginName || r.groupId != id) continue;
      records.push_back(Json::object({{"amount", loanYuan(r.amountFen)}, {"payTime", r.payTimeMs}}));
      totalFen += r.amountFen;
    }
    return call.ok(Json::object({{"grhdRecord", records}, {"totalAmount", loanYuan(totalFen)}}));
  });

  // The shared inquiry and commit reach the loan code through these entries: the check under 169
  // judges the commit, the reply entry completes an accepted one.
  auto& rules = server.feature<BusidRules>();
  rules.remitInquiries[kLoanInquiryBusid] = loanInquiry;
  rules.commits[kLoanCommitBusid] = loanCommit;
  rules.commitReplies[kLoanCommitBusid] = loanCommitted;
}

}  // namespace standin
