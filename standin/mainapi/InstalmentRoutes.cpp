/*
 * Walks a credit-card bill through its instalment steps, all on the one InstalmentState that the
 * server keeps as a feature. An application is stored under an "L" serial, a choice turns it into
 * a plan under an "M" serial and adds a user record, and a confirmation turns a plan into a price
 * under a "C" serial. The commit takes an "M" or a "C" serial. Each step finds the serial the step
 * before issued and compares the request with what was stored, so the steps must run in that
 * order. The record handlers read and shorten the lists that the choice fills.
 */
#include "standin/mainapi/InstalmentRoutes.h"

#include <cmath>
#include <cstdlib>

#include <openssl/crypto.h>

#include <algorithm>
#include <regex>

#include "standin/mainapi/BusidRules.h"
#include "standin/mainapi/PayRoutes.h"

namespace standin {

namespace instalment_routes {

using platform::Json;
using Call = MainApiStandin::RouteContext;

// Answers a refused PIN block as well as a verification code of the wrong length.
constexpr std::string_view kInstalmentPinRefused = "0055";
// Shared by choice, confirmation and commit for a source serial that is not in the map they look
// in.
constexpr std::string_view kNoSuchDeal = "3002";

// The mustpay text decides later what the choice demands: "1" a PIN block, anything else a
// verification code.
Json bank(const char* name, std::string_view code, const char* mustpay) {
  return Json::object({{"bankcode", std::string(code)},
                       {"bankname", name},
                       {"bankimg", "https://127.0.0.1/images/bank/" + std::string(code) + ".png"},
                       {"mustpay", mustpay},
                       {"status", "1"}});
}

// Checks length and digits alone: 10 to 32 digits pass, with no check-digit test.
bool isCardNumber(const std::string& text) {
  static const std::regex kPan("^[0-9]{10,32}$");
  return std::regex_match(text, kPan);
}

// The pointer reaches into state.banks, so it holds only while that list is unchanged. An unlisted
// code gives null, which callers must test.
const Json* bankOf(const InstalmentState& state, const std::string& code) {
  for (const auto& b : state.banks) {
    if (b.value("bankcode", std::string()) == code) return &b;
  }
  return nullptr;
}

// The user named in the address ("<method>/<login>") with the live token.
Call::Refusal pathSessionRefused(Call& call) {
  // The size is tested first because the login is read from segments()[1]. An empty result means
  // the caller may go on.
  if (call.segments().size() < 2) return call.error(MainApiStandin::kBadRequest, "参数错误");
  auto token = call.server().sessionToken(call.segments()[1]);
  // A login without a live token gets the same answer as a wrong token.
  if (!token || *token != call.fieldOr("userToken")) {
    return call.error(MainApiStandin::kTokenExpired, std::string(MainApiStandin::kTokenExpiredText));
  }
  return std::nullopt;
}

// The notice: "issms" "1" with an 11-digit number, or "0" without one; the choice sends the
// number alone.
Call::Refusal noticeRefused(Call& call, bool withFlag) {
  // Application, confirmation and commit pass withFlag true; only the choice passes false. An
  // empty result means the notice fields are acceptable.
  const auto issms = call.field("issms");
  const auto mobileno = call.field("mobileno");
  if (!withFlag) {
    if (issms) return call.error(MainApiStandin::kBadRequest, "多余的通知标志");
    if (mobileno && mobileno->size() != 11) return call.error(MainApiStandin::kBadRequest, "通知手机号错误");
    return std::nullopt;
  }
  // The fields are optionals, so a missing issms equals neither "0" nor "1" and falls through to
  // the refusal. So does "0" sent together with a number.
  if (issms == "0" && !mobileno) return std::nullopt;
  if (issms == "1" && mobileno && mobileno->size() == 11) return std::nullopt;
  return call.error(MainApiStandin::kBadRequest, "通知手机号错误");
}

// A bank's PIN or code of four to six digits in a PIN block: RSA, then the reader's PIK, then "0",
// the number of digits, the digits and "F" to 16 hex digits. The digits are wiped at once.
bool codeBlockOk(Call& call) {
  // Set to false before anything else, so that every early return leaves the verdict refused; it
  // turns true only after the whole block has passed.
  call.verdict().pinOk = false;
  const auto pinkey = call.field("pinkey");
  auto keys = call.server().issuedKeys(call.fieldOr("termid"));
  if (!pinkey || !keys || keys->pik.empty()) return false;
  auto inner = call.server().pinKey().decryptHex(*pinkey);
  // A decryption that fails or does not give 16 characters leaves the block empty, and the size
  // test below then refuses it.
  std::string block = inner && inner->size() == 16 ? MainApiStandin::unwrapKey(*inner, keys->pik) : std::string();
  if (inner) OPENSSL_cleanse(inner->data(), inner->size());
  OPENSSL_cleanse(keys->pik.data(), keys->pik.size());
  // The size test stands first and guards the indexing. For example, "041234FFFFFFFFFF" passes:
  // "0", a count of 4, four digits and ten "F".
  bool ok = block.size() == 16 && block[0] == '0' && block[1] >= '4' && block[1] <= '6';
  const size_t digits = ok ? static_cast<size_t>(block[1] - '0') : 0;
  // Covers the 14 characters after the count: those before the count's end must be decimal digits,
  // the rest "F". A block whose count disagrees with its digits therefore fails.
  for (size_t i = 0; ok && i < 14; ++i) {
    const char c = block[2 + i];
    ok = i < digits ? (c >= '0' && c <= '9') : c == 'F';
  }
  // Wiped before the result is looked at, so a refused block is cleared as well as an accepted
  // one.
  OPENSSL_cleanse(block.data(), block.size());
  if (!ok) return false;
  call.feature<InstalmentState>().provedPinLengths.push_back(digits);
  call.verdict().pinOk = true;
  return true;
}

// Expects an amount that is not negative. The cents are padded to two digits: 100005 gives
// "1000.05", where plain joining would give "1000.5".
std::string yuan(int64_t fen) {
  std::string cents = std::to_string(fen % 100);
  if (cents.size() < 2) cents.insert(0, "0");
  return std::to_string(fen / 100) + "." + cents;
}

// --- records ---------------------------------------------------------------------------------

HttpStandin::Reply records(Call& call) {
  if (auto refused = pathSessionRefused(call)) return *refused;
  const auto& all = call.feature<InstalmentState>().records;
  // Looks the login up without creating an entry; a user with no records gets an empty list, not
  // an error.
  auto it = all.find(call.segments()[1]);
  Json list = Json::array();
  if (it != all.end())
    for (const auto& r : it->second) list.push_back(r);
  return call.ok(std::move(list));
}

// Searches only the list of the login whose token was proved, so another user's record id is
// answered as not found.
HttpStandin::Reply deleteRecord(Call& call) {
  if (call.request().method != "DELETE") return call.error(MainApiStandin::kBadRequest, "请求方法错误");
  if (auto refused = pathSessionRefused(call)) return *refused;
  auto& list = call.feature<InstalmentState>().records[call.segments()[1]];
  const std::string id = call.fieldOr("recordId");
  auto it = std::find_if(list.begin(), list.end(), [&](const Json& r) { return r.value("id", std::string()) == id; });
  // The empty id is refused separately, because a record without an "id" reads as empty text and
  // would otherwise match it.
  if (id.empty() || it == list.end()) return call.error(MainApiStandin::kNotFound, "记录不存在");
  list.erase(it);
  return call.ok();
}

// --- application, choice, confirmation ---------------------------------------------------------

HttpStandin::Reply application(Call& call) {
  // Nothing is stored until the card, bank and notice checks have passed, so a refused application
  // uses up no serial.
  auto& state = call.feature<InstalmentState>();
  const std::string card = call.fieldOr("billno");
  if (!isCardNumber(card)) return call.error(MainApiStandin::kBadRequest, "信用卡卡号错误");
  if (!bankOf(state, call.fieldOr("bankCode"))) return call.error(MainApiStandin::kBadRequest, "银行不支持账单分期");
  if (auto refused = noticeRefused(call, true)) return *refused;
  // The number is the map's size plus one: "L1", then "L2". It stays unique because no handler
  // here erases an application; erasing one would let a later serial overwrite a live one.
  const std::string sid = "L" + std::to_string(state.applications.size() + 1);
  state.applications[sid] = {call.fieldOr("mobile"), card, call.fieldOr("bankCode")};
  return call.ok(Json::object({{"feerate", state.feerate}, {"sid", sid}}));
}

// What each period of the plan chosen costs: the instalable amount shared out over the periods,
// plus that period's fee at the rate its description names ("6期 每期手续费0.75%"), to the fen.
int64_t perPeriodFen(int64_t instalableFen, const std::string& installment, const std::string& desc) {
  // Text that is not a number reads as 0, and the lower bound of 1 then prevents a division by
  // zero.
  const int periods = std::max(1, std::atoi(installment.c_str()));
  double ratePercent = 0;
  if (const auto fee = desc.find("手续费"); fee != std::string::npos) {
    // Starts right behind the fee word, counted in bytes as find does, and stops at the percent
    // sign. Without the fee word the rate stays 0.
    ratePercent = std::atof(desc.c_str() + fee + std::string_view("手续费").size());
  }
  // The fee is taken on the whole instalable amount for each period, not on the period's share.
  // With 400000 fen, 6 periods and 0.75%: 66666.67 + 3000 = 69666.67, rounded to 69667.
  const double fen = static_cast<double>(instalableFen) / periods + static_cast<double>(instalableFen) * ratePercent / 100;
  return static_cast<int64_t>(std::llround(fen));
}

// Turns an "L" serial into a plan. Every refusal comes before the plan and record are written, so
// a refused choice leaves neither behind.
HttpStandin::Reply choice(Call& call) {
  auto& state = call.feature<InstalmentState>();
  auto app = state.applications.find(call.fieldOr("srcsid"));
  if (app == state.applications.end()) return call.error(kNoSuchDeal, "申请不存在");
  if (app->second.card != call.fieldOr("billno")) return call.error(MainApiStandin::kBadRequest, "卡号与申请不符");
  const Json* b = bankOf(state, call.fieldOr("bankcode"));
  // The bank must still be listed and also be the one the application named; another listed bank
  // is refused.
  if (!b || app->second.bankCode != call.fieldOr("bankcode")) return call.error(MainApiStandin::kBadRequest, "银行与申请不符");
  if (call.fieldOr("bankname") != b->value("bankname", std::string())) return call.error(MainApiStandin::kBadRequest, "银行名称错误");
  const std::string mustpay = b->value("mustpay", std::string());
  // The two proofs exclude each other: a PIN bank refuses a request that carries verCode, and a
  // code bank refuses one that carries pinkey.
  if (mustpay == "1") {
    if (call.field("verCode")) return call.error(MainApiStandin::kBadRequest, "不应发送验证码");
    if (!codeBlockOk(call)) return call.error(kInstalmentPinRefused, "密码错误");
  } else {
    if (call.field("pinkey")) return call.error(MainApiStandin::kBadRequest, "不应发送密码");
    const std::string code = call.fieldOr("verCode");
    if (code.size() < 4 || code.size() > 6) return call.error(kInstalmentPinRefused, "验证码错误");
  }
  const std::string installment = call.fieldOr("installment");
  const std::string desc = call.fieldOr("desc");
  // Number and description must match within the same option. This also means perPeriodFen gets
  // its rate from an option the server offered, not from free text.
  const bool offered = std::any_of(state.feerate.begin(), state.feerate.end(), [&](const Json& o) {
    return platform::json::text(o, "installment") == installment && platform::json::text(o, "desc") == desc;
  });
  if (!offered) return call.error(MainApiStandin::kBadRequest, "分期期数错误");
  if (auto refused = noticeRefused(call, false)) return *refused;

  const std::string n = std::to_string(state.plans.size() + 1);
  const std::string sid = "M" + n;
  // Record numbers come from a counter of their own, since deleteRecord shortens the lists and a
  // number based on their size could repeat.
  const std::string recordid = "R" + std::to_string(state.nextRecordId++);
  // The due amount is copied into the plan, so a later change of state.dueFen affects new plans
  // only; the commit compares with this copy.
  state.plans[sid] = {app->second.login, app->second.card, app->second.bankCode, mustpay, recordid, state.dueFen};
  // The record appears as soon as the plan is chosen, without waiting for a commit.
  state.records[app->second.login].push_back(Json::object({{"id", recordid},
                                                            {"cardno", app->second.card},
                                                            {"bankname", b->value("bankname", std::string())},
                                                            {"fqdesc", desc},
                                                            {"bankcode", app->second.bankCode}}));
  // The current period paid by card now comes in yuan texts; every other plan in fen.
  const bool cardNow = mustpay == "1" && app->second.bankCode != InstalmentState::kConfirmingBank;
  // A bill of 500000 fen goes out as "5000.00" for kPinBank and as "500000" for kCodeBank and
  // kConfirmingBank, although the last has mustpay "1" too.
  auto amount = [&](int64_t fen) { return cardNow ? yuan(fen) : std::to_string(fen); };
  return call.ok(Json::object({{"mustpay", mustpay},
                               {"sid", sid},
                               {"recordid", recordid},
                               {"zdamt", amount(state.billFen)},
                               {"kfamt", amount(state.instalableFen)},
                               {"mqamt", amount(perPeriodFen(state.instalableFen, installment, desc))},
                               {"dqamt", amount(state.dueFen)}}));
}

// Turns an "M" serial into a confirmed price under a "C" serial. The plan itself stays in place.
HttpStandin::Reply confirmation(Call& call) {
  auto& state = call.feature<InstalmentState>();
  auto plan = state.plans.find(call.fieldOr("srcsid"));
  if (plan == state.plans.end()) return call.error(kNoSuchDeal, "分期不存在");
  if (plan->second.card != call.fieldOr("billno")) return call.error(MainApiStandin::kBadRequest, "卡号与分期不符");
  if (plan->second.bankCode != call.fieldOr("bankcode")) return call.error(MainApiStandin::kBadRequest, "银行与分期不符");
  const Json* b = bankOf(state, plan->second.bankCode);
  if (!b || call.fieldOr("bankname") != b->value("bankname", std::string())) {
    return call.error(MainApiStandin::kBadRequest, "银行名称错误");
  }
  if (call.field("mustpay") != plan->second.mustpay) return call.error(MainApiStandin::kBadRequest, "还款标志错误");
  const auto recordid = call.field("recordid");
  // A plan with mustpay "1" must send back its own record number, and a missing one counts as
  // wrong; any other plan must send none.
  if (plan->second.mustpay == "1" ? recordid != plan->second.recordid : recordid.has_value()) {
    return call.error(MainApiStandin::kBadRequest, "记录号错误");
  }
  if (auto refused = noticeRefused(call, true)) return *refused;
  // Checked last, so provedPinLengths grows only for a confirmation whose other fields were right.
  if (!codeBlockOk(call)) return call.error(kInstalmentPinRefused, "密码错误");
  const std::string sid = "C" + std::to_string(state.confirmations.size() + 1);
  state.confirmations[sid] = {plan->second.card, state.priceFen};
  return call.ok(Json::object({{"sid", sid}, {"price", std::to_string(state.priceFen)}}));
}

// --- the commit ------------------------------------------------------------------------------

Call::Refusal commit(Call& call, std::optional<int64_t>& fen) {
  // Other methods that reach this rule pass without any of the checks below.
  if (call.method() != "commitTransaction") return std::nullopt;
  auto& state = call.feature<InstalmentState>();
  const std::string srcsid = call.fieldOr("srcsid");
  std::string card;
  int64_t due = -1;
  // Plans are tried first, then confirmations; the "M" and "C" prefixes keep the two sets of
  // serials apart. Each branch supplies the card and the exact amount for the shared checks below.
  if (auto plan = state.plans.find(srcsid); plan != state.plans.end()) {
    card = plan->second.card;
    due = plan->second.dueFen;
    if (call.fieldOr("mustpay") != plan->second.mustpay) return call.error(MainApiStandin::kBadRequest, "还款标志错误");
    // Unlike in the confirmation, the record number may be left out here; it is compared only when
    // sent.
    if (auto recordid = call.field("recordid"); recordid && *recordid != plan->second.recordid) {
      return call.error(MainApiStandin::kBadRequest, "记录号错误");
    }
  } else if (auto confirmed = state.confirmations.find(srcsid); confirmed != state.confirmations.end()) {
    card = confirmed->second.card;
    due = confirmed->second.priceFen;
  } else {
    return call.error(kNoSuchDeal, "交易不存在");
  }
  if (card != call.fieldOr("billno")) return call.error(MainApiStandin::kBadRequest, "信用卡卡号与分期不符");
  // Stands before the amount check, so its refusal takes precedence over a wrong amount.
  if (auto refused = paidBeforeRefused(call, "16X")) return *refused;
  // A missing amount is refused too. With the default state an "M" serial costs 100000 fen and a
  // "C" serial 120000.
  if (!fen || *fen != due) return call.error(MainApiStandin::kBadRequest, "金额与分期不符");
  if (auto refused = noticeRefused(call, true)) return *refused;
  if (!call.field("pinkey")) return call.error(kInstalmentPinRefused, "密码错误");
  return std::nullopt;
}

}  // namespace instalment_routes

// One bank for each path through the choice: PIN, code, and PIN with amounts in fen. The
// descriptions are also data: perPeriodFen reads the rate that follows the fee word, so rewording
// them changes the amounts.
InstalmentState::InstalmentState()
    : banks(platform::Json::array({instalment_routes::bank("招商银行", kPinBank, "1"), instalment_routes::bank("中国建设银行", kCodeBank, "0"),
                         instalment_routes::bank("广发银行", kConfirmingBank, "1")})),
      feerate(platform::Json::array({platform::Json::object({{"installment", "3"}, {"desc", "3期 每期手续费0.90%"}}),
                           platform::Json::object({{"installment", "6"}, {"desc", "6期 每期手续费0.75%"}}),
                           platform::Json::object({{"installment", "12"}, {"desc", "12期 每期手续费0.72%"}})})) {}

void addInstalmentRoutes(MainApiStandin& server) {
  namespace r = instalment_routes;
  // The two record paths end in a slash because the login follows as the next segment.
  server.addRoute("getZDFQRecords/", r::records);
  server.addRoute("deleteZDFQRecord/", r::deleteRecord);
  server.addRoute("getZDFQCredits", [](MainApiStandin::RouteContext& call) { return call.ok(call.feature<InstalmentState>().banks); });
  auto& rules = server.feature<BusidRules>();
  // These steps are found by business code rather than by path: three answer as inquiries, and 16X
  // only checks a commit.
  rules.inquiries["16L"] = r::application;
  rules.inquiries["16M"] = r::choice;
  rules.inquiries["177"] = r::confirmation;
  rules.commits["16X"] = r::commit;
}

}  // namespace standin
