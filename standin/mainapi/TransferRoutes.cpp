/*
 * Answers bank transfers and phone remittances in two steps that meet in TransferState. An inquiry
 * checks the form, works out the fee and stores a Bill under a new serial number; the commit sends
 * that number back as "srcsid" and is judged against the stored Bill, not against figures of its
 * own. Judging and booking are separate handlers in BusidRules: the commit handlers only refuse,
 * and the reply handlers add the receipt's figures and then record. The form's side calls for
 * banks, fees, limits, large-transfer cards, payees and branches read the same state.
 * addTransferRoutes ties all of this to the server.
 */
#include "standin/mainapi/TransferRoutes.h"

#include <algorithm>
#include <regex>

#include "standin/StandinFixture.h"
#include "standin/mainapi/BusidRules.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/PayRoutes.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

// Answered when "srcsid" names no bill, and also when it names a bill that another kind of inquiry
// issued.
constexpr std::string_view kNoSuchBill = "3002";

// The large-transfer business codes.
struct TransferOperationsCodes {
  static constexpr const char* kList = "M50030";
  static constexpr const char* kOpen = "M20021";
  static constexpr const char* kDelete = "M30030";
};

// The order of a transfer bill's fields after the identity: what a real server's parser reads.
// "amount" is left out: the request hook signs it in its fen form and sends it last.
const std::vector<std::string> kRemitInquiryOrder = {"uid",    "vercode", "busid",   "termid",   "mobile",
                                                     "userToken", "billno", "bankname", "ebkcode", "qscode",
                                                     "ebkname", "blname",  "tranType", "remark"};
// Each of these may be missing, but those sent must keep this relative order; see inOrder.
const std::vector<std::string> kRemitInquiryOptional = {"mobileno", "chncode", "bkcustid", "bkcustlev"};

Json bank(const char* name, const char* code, const char* img, const char* batch, const char* payment,
          const char* common) {
  return Json::object({{"bankname", name}, {"bankcode", code}, {"bankimg", img}, {"batchflag", batch},
                       {"paymentflag", payment}, {"commonflag", common}, {"bankaliasp", "0"}});
}

// The rate is a fraction (0.001 is one per mille) and the bounds are in fen. "feeId" goes in as a
// number, which is why "getFee/" compares it as text.
Json rule(int id, const char* name, double rate, int64_t minFen, int64_t maxFen) {
  return Json::object({{"feeId", id}, {"isfixed", "0"}, {"minFee", minFen}, {"maxFee", maxFen},
                       {"chargeRate", rate}, {"fixFee", "0"}, {"transName", name}});
}

// The form's field names as sent, without what the request hook adds.
std::vector<std::string> sentNames(const Call& call) {
  // Keeps the order of the form, since inOrder judges positions and the bill stores the list as
  // sent.
  std::vector<std::string> names;
  for (const auto& f : call.request().formFields) {
    if (f.first != "ver" && f.first != "custlev" && f.first != "mac" && f.first != "amount") names.push_back(f.first);
  }
  return names;
}

// The required names must stand at their exact positions. The rest are matched in one forward pass
// over the optional list: "mobileno", "bkcustid" passes by skipping "chncode", while "bkcustid",
// "mobileno" fails because the pass never goes back.
bool inOrder(const std::vector<std::string>& names) {
  if (names.size() < kRemitInquiryOrder.size()) return false;
  for (size_t i = 0; i < kRemitInquiryOrder.size(); ++i) {
    if (names[i] != kRemitInquiryOrder[i]) return false;
  }
  // The optional fields follow, in their own order.
  size_t next = 0;
  for (size_t i = kRemitInquiryOrder.size(); i < names.size(); ++i) {
    while (next < kRemitInquiryOptional.size() && kRemitInquiryOptional[next] != names[i]) ++next;
    // An unknown name, a repeated one and one out of order all end here, since each runs the pass
    // to the end of the list.
    if (next == kRemitInquiryOptional.size()) return false;
    ++next;
  }
  return true;
}

// Pads with zeros to 12 characters, so 42 becomes "000000000042". The min keeps the unsigned
// subtraction from wrapping: a longer number gets no padding and comes out whole.
std::string transferFen12(int64_t fen) {
  std::string digits = std::to_string(fen);
  return std::string(12 - std::min<size_t>(12, digits.size()), '0') + digits;
}

// Finds the bill that the call's "srcsid" names. The inquiry code must match as well, so a
// remittance bill cannot be paid by a transfer commit or the other way round. The pointer leads
// into the state's map: adding bills leaves it valid, erasing that bill would not.
TransferState::Bill* issuedBill(Call& call, const std::string& inquiryBusid) {
  auto& state = call.feature<TransferState>();
  auto it = state.bills.find(call.fieldOr("srcsid"));
  if (it == state.bills.end() || it->second.busid != inquiryBusid) return nullptr;
  return &it->second;
}

HttpStandin::Reply queryRemitTrans(Call& call) {
  auto& own = call.feature<BusidRules>().remitInquiries;
  // A business code with its own inquiry handler leaves here, before the checks below, so none of
  // them apply to it.
  if (auto it = own.find(call.fieldOr("busid")); it != own.end()) return it->second(call);
  if (auto refused = call.token()) return *refused;
  if (auto refused = call.mac(false)) return *refused;
  auto names = sentNames(call);
  // The names are checked before any value, so a form in the wrong order gets this error even when
  // its amount is wrong too.
  if (!inOrder(names)) return call.error(MainApiStandin::kBadRequest, "字段顺序错误");
  auto fen = Call::amount12(call.fieldOr("amount"));
  if (!fen || *fen <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
  if (call.fieldOr("billno").empty() || call.fieldOr("blname").empty()) {
    return call.error(MainApiStandin::kBadRequest, "收款账户错误");
  }
  auto& state = call.feature<TransferState>();
  TransferState::Bill bill;
  bill.busid = call.fieldOr("busid");
  bill.billno = call.fieldOr("billno");
  bill.amountFen = *fen;
  // The fee is fixed here and stored. The commit is compared with this stored figure, so changing
  // the schedule between inquiry and commit does not affect a bill already issued.
  bill.feeFen = state.feeFreeChannels.count(call.fieldOr("chncode")) > 0 ? 0 : state.transferBillFeeFen(*fen);
  bill.blname = call.fieldOr("blname");
  bill.bankname = call.fieldOr("bankname");
  bill.qscode = call.fieldOr("qscode");
  bill.fieldNames = names;
  // Numbers come from the size of the map, which transfers and remittances share: after "R1" a
  // remittance gets "P2". They stay unique only as long as bills are never erased.
  const std::string serial = std::to_string(state.bills.size() + 1);
  const std::string sid = "R" + serial;
  bill.orderId = "O" + transferFen12(static_cast<int64_t>(state.bills.size() + 1));
  state.bills[sid] = bill;
  // Fee and price go out as fen in decimal text. For 100000 fen with a fee of 250 the price is
  // "100250".
  return call.ok(Json::object({{"sid", sid},
                               {"orderId", bill.orderId},
                               {"billno", bill.billno},
                               {"fee", std::to_string(bill.feeFen)},
                               {"price", std::to_string(bill.amountFen + bill.feeFen)}}));
}

bool isOpenedForLargeTransfers(const TransferState& state, const std::string& loginName, std::string_view pan) {
  auto it = state.largeCards.find(loginName);
  if (it == state.largeCards.end()) return false;
  for (const auto& card : it->second) {
    // Only states "1" and "2" count as opened. A card in another state is passed over, and the
    // search goes on through the user's list.
    if (card.pan == pan && (card.status == "1" || card.status == "2")) return true;
  }
  return false;
}

// The transfer commit's own checks: the issued bill, not paid before, its amount, the channel and
// the fee. What it books waits for the acceptance (bookTransfer): a commit the shared checks refuse
// after these (a wrong PIN) keeps no payee and counts nothing towards the day's limit.
Call::Refusal transferCommit(Call& call, std::optional<int64_t>& fen) {
  // The order of the checks decides which error a commit with several faults gets: first the bill,
  // then an earlier payment, the amount, the threshold, the fee and the channel. Nothing is
  // written to the state here.
  auto& state = call.feature<TransferState>();
  const TransferState::Bill* bill = issuedBill(call, "M50010");
  if (!bill) return call.error(kNoSuchBill, "交易不存在");
  if (auto refused = paidBeforeRefused(call, "M80001")) return *refused;
  if (!fen || *fen != bill->amountFen) return call.error(MainApiStandin::kBadRequest, "金额与账单不符");
  // The reader box swipes the test card only: that is the paying card.
  if (*fen > state.largeThresholdFen &&
      !isOpenedForLargeTransfers(state, call.fieldOr("mobile"), fixture::kCardPan)) {
    // The threshold itself still passes: with the default, 2000000 fen needs no opened card and
    // 2000001 fen does.
    return call.error(MainApiStandin::kBadRequest, "金额超限，请开通大额转出");
  }
  // Stays empty when the form has no "fee". A fee that is sent must parse and equal the bill's,
  // whatever the channel; a missing one is refused only for the channel tested below.
  std::optional<int64_t> feeFen;
  if (auto feeText = call.field("fee")) {
    feeFen = Call::amount12(*feeText);
    if (!feeFen || *feeFen != bill->feeFen) return call.error(MainApiStandin::kBadRequest, "手续费错误");
  }
  const std::string chncode = call.fieldOr("chncode");
  if (chncode == "NUVEXA" && !feeFen) return call.error(MainApiStandin::kBadRequest, "缺少手续费");
  if (chncode.empty()) return call.error(MainApiStandin::kBadRequest, "缺少渠道");
  return std::nullopt;
}

// An accepted transfer commit: the payee kept when asked, the day's total, the commit recorded.
void bookTransfer(Call& call, const TransferState::Bill& bill) {
  auto& state = call.feature<TransferState>();
  // Filled by position, so the values must follow the order of Commit's fields. The amount comes
  // from the bill and leaves the fee out.
  TransferState::Commit commit{call.fieldOr("busid"), call.fieldOr("srcsid"), bill.amountFen, call.fieldOr("savMark"),
                               call.fieldOr("chncode"), std::nullopt};
  if (auto feeText = call.field("fee")) commit.feeFen = Call::amount12(*feeText);
  if (commit.savMark == "1") {
    // This list grows with every marked commit, repeats included, whereas the user's records below
    // hold each account number once.
    state.savedPayees.push_back(Json::object({{"billno", bill.billno}}));
    auto& records = state.payeeRecords[call.fieldOr("mobile")];
    const bool known = std::any_of(records.begin(), records.end(), [&](const Json& r) {
      return r.value("cardNo", std::string()) == bill.billno;
    });
    if (!known) {
      // The id counter is shared by all users, so a "cardId" is unique across logins and not just
      // within one list.
      records.push_back(Json::object({{"cardId", std::to_string(state.nextPayeeId++)},
                                      {"accountName", bill.blname},
                                      {"cardNo", bill.billno},
                                      {"bankName", bill.bankname},
                                      {"bankCode", bill.qscode},
                                      {"bankFullName", bill.bankname},
                                      {"bankFullNameCode", bill.qscode},
                                      {"subBankFullNameCode", ""}}));
    }
  }
  // Adds the amount without the fee. This is the total that checkAmountLimit reads; a user's first
  // transfer starts from zero.
  state.dayTotalFen[call.fieldOr("mobile")] += bill.amountFen;
  // The move comes last because "savMark" is still read from the commit above.
  state.commits.push_back(std::move(commit));
}

bool isRemitBillno(const std::string& billno) {
  // Seven fixed digits and ten free ones, 17 in all. The fixed part ends in the "1" that starts
  // the mobile number, so substr(6) elsewhere yields the 11-digit number. A change of this pattern
  // must keep that offset.
  static const std::regex kBillno("^3102001[0-9]{10}$");
  return std::regex_match(billno, kBillno);
}

HttpStandin::Reply queryPhoneRemit(Call& call) {
  // The request hook turned the wallet marker into the virtual terminal's id and signature.
  if (call.field("wallet")) return call.error(MainApiStandin::kBadRequest, "钱包标记未处理");
  const std::string billno = call.fieldOr("billno");
  if (!isRemitBillno(billno)) return call.error(MainApiStandin::kBadRequest, "收款手机号错误");
  auto fen = Call::amount12(call.fieldOr("amount"));
  if (!fen || *fen <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
  auto& state = call.feature<TransferState>();
  // Filled by position, in the order of Bill's fields. The empty braces are the order id and the
  // payee's name and bank, which a remittance does not have.
  TransferState::Bill bill{"199", billno, *fen, state.remitFeeFen, {}, sentNames(call), {}, {}, {}};
  const std::string sid = "P" + std::to_string(state.bills.size() + 1);
  state.bills[sid] = bill;
  return call.ok(Json::object({{"sid", sid},
                               {"billno", billno},
                               {"fee", std::to_string(bill.feeFen)},
                               {"price", std::to_string(bill.amountFen + bill.feeFen)},
                               {"content", "汇款至手机号" + billno.substr(6)}}));
}

// Mirrors transferCommit for remittances: it only refuses, and bookRemittance records later.
Call::Refusal phoneRemitCommit(Call& call, std::optional<int64_t>& fen) {
  const TransferState::Bill* bill = issuedBill(call, "199");
  if (!bill) return call.error(kNoSuchBill, "交易不存在");
  if (auto refused = paidBeforeRefused(call, "19A")) return *refused;
  // The payee is sent twice, as the full number and as the bare mobile number, and both must agree
  // with the bill.
  if (call.fieldOr("billno") != bill->billno || call.fieldOr("mobileno") != bill->billno.substr(6)) {
    return call.error(MainApiStandin::kBadRequest, "收款手机号错误");
  }
  // A card commit names the remitted amount, a wallet commit what leaves the wallet: the amount and
  // the inquiry's fee, the price its pay screen showed.
  const int64_t named = bill->amountFen + (isWalletCommit(call) ? bill->feeFen : 0);
  if (!fen || *fen != named) return call.error(MainApiStandin::kBadRequest, "金额与账单不符");
  return std::nullopt;
}

// An accepted remittance commit is recorded; one the shared checks refused after the remittance's
// own (a wrong PIN, a short balance) is not.
void bookRemittance(Call& call, const TransferState::Bill& bill) {
  // The recorded amount is the bill's without the fee, even for a wallet commit that named the
  // sum. The fee is recorded for the wallet only; a card commit leaves it empty.
  const bool wallet = isWalletCommit(call);
  call.feature<TransferState>().commits.push_back({call.fieldOr("busid"), call.fieldOr("srcsid"), bill.amountFen, {}, {},
                                                   wallet ? std::optional<int64_t>(bill.feeFen) : std::nullopt});
}

// --- the transfer form's calls ----------------------------------------------------------------

// The user named in the address ("checkAmountLimit/<login>/<amount>") with the live token.
std::optional<HttpStandin::Reply> pathSessionRefused(Call& call, const std::string& loginName) {
  // A login without a session and a token that belongs to another login get the same answer.
  auto token = call.server().sessionToken(loginName);
  if (!token || *token != call.fieldOr("userToken")) {
    return call.error(MainApiStandin::kTokenExpired, std::string(MainApiStandin::kTokenExpiredText));
  }
  return std::nullopt;
}

// A yuan text of an address ("100.00", "100") in fen.
std::optional<int64_t> yuanToFen(const std::string& text) {
  // At most ten digits before the point keep the product with 100 far inside 64 bits. The fraction
  // needs one or two digits, so "100." and "100.005" give no value.
  static const std::regex kYuan("^([0-9]{1,10})(\\.([0-9]{1,2}))?$");
  std::smatch m;
  if (!std::regex_match(text, m, kYuan)) return std::nullopt;
  int64_t fen = std::stoll(m[1].str()) * 100;
  if (m[3].matched) {
    std::string cents = m[3].str();
    // A single digit means tenths: "100.5" is 10050 fen, not 10005.
    if (cents.size() == 1) cents += "0";
    fen += std::stoll(cents);
  }
  return fen;
}

HttpStandin::Reply checkAmountLimit(Call& call) {
  const auto& segments = call.segments();
  // The segments are the route's name, the login and the amount.
  if (segments.size() < 3) return call.error(MainApiStandin::kBadRequest, "参数错误");
  if (auto refused = pathSessionRefused(call, segments[1])) return *refused;
  auto fen = yuanToFen(segments[2]);
  if (!fen || *fen <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
  auto& state = call.feature<TransferState>();
  // Reaching the limit exactly is allowed. With 4990000 fen booked and a limit of 5000000,
  // "100.00" passes and "100.01" is refused. The check reserves nothing; the total moves only when
  // bookTransfer runs.
  if (state.dayTotalFen[segments[1]] + *fen > state.dayLimitFen) {
    return call.error("1008", "超出当日累计转账限额");
  }
  return call.ok();
}

// Joins the cards from "from" up to but not including "to": "||" between the fields of a card,
// "^^" between cards. An empty range gives an empty text.
std::string infoOf(const std::vector<TransferState::LargeCard>& cards, size_t from, size_t to) {
  std::string info;
  for (size_t i = from; i < to; ++i) {
    const auto& c = cards[i];
    if (!info.empty()) info += "^^";
    info += c.pan + "||" + c.name + "||" + c.bankName + "||" + c.status + "||" + c.bankCode;
  }
  return info;
}

// The large-transfer calls name the user by login name and user id in the address.
std::optional<HttpStandin::Reply> largeTransferRefused(Call& call) {
  if (call.fieldOr("chncode") != "NUVEXA") return call.error(MainApiStandin::kBadRequest, "渠道错误");
  if (call.fieldOr("debug") != "1") return call.error(MainApiStandin::kBadRequest, "参数错误");
  if (call.fieldOr("bkcustid").empty()) return call.error(MainApiStandin::kBadRequest, "缺少客户号");
  return std::nullopt;
}

// "rownum" counts the cards already delivered, and the reply returns the new count to send next
// time. With 12 cards and pages of 10, "0" yields ten cards and "10", then "10" yields two cards
// and "12".
HttpStandin::Reply listLargeCards(Call& call) {
  if (auto refused = largeTransferRefused(call)) return *refused;
  auto& state = call.feature<TransferState>();
  const auto& cards = state.largeCards[call.fieldOr("mobile")];
  size_t from = 0;
  const std::string rownum = call.fieldOr("rownum", "0");
  // Only digits, and at most six of them, reach stoul, which throws on an empty text or a number
  // too large.
  if (rownum.empty() || rownum.find_first_not_of("0123456789") != std::string::npos || rownum.size() > 6) {
    return call.error(MainApiStandin::kBadRequest, "参数错误");
  }
  // A start past the end is pulled back to the end, so the answer is an empty page and not an
  // error.
  from = std::min(static_cast<size_t>(std::stoul(rownum)), cards.size());
  const size_t to = std::min(cards.size(), from + state.largePageSize);
  return call.ok(Json::object({{"info", infoOf(cards, from, to)},
                               {"sid", "L" + std::to_string(to)},
                               {"rownum", std::to_string(to)},
                               {"acctsum", std::to_string(cards.size())}}));
}

HttpStandin::Reply openLargeCard(Call& call) {
  if (auto refused = largeTransferRefused(call)) return *refused;
  if (call.fieldOr("curcode") != "156") return call.error(MainApiStandin::kBadRequest, "币种错误");
  const std::string pan = call.fieldOr("pan");
  static const std::regex kPan("^[0-9]{10,32}$");
  if (!std::regex_match(pan, kPan)) return call.error(MainApiStandin::kBadRequest, "卡号错误");
  if (call.fieldOr("blname").empty() || call.fieldOr("ebkcode").empty()) {
    return call.error(MainApiStandin::kBadRequest, "参数错误");
  }
  auto& cards = call.feature<TransferState>().largeCards[call.fieldOr("mobile")];
  // A card number can be opened once per user, whatever its state; it must be deleted before it
  // can be opened again. Other users' lists are not searched.
  for (const auto& c : cards) {
    if (c.pan == pan) return call.error(MainApiStandin::kBadRequest, "该卡已申请");
  }
  // State "2" already satisfies isOpenedForLargeTransfers, so a card counts from the moment it is
  // opened. The values follow the order of LargeCard's fields.
  cards.push_back({pan, call.fieldOr("blname"), call.fieldOr("ebkname"), "2", call.fieldOr("ebkcode")});
  return call.ok(Json::object({{"sid", "O" + std::to_string(cards.size())}}));
}

HttpStandin::Reply deleteLargeCard(Call& call) {
  if (auto refused = largeTransferRefused(call)) return *refused;
  if (call.fieldOr("curcode") != "156") return call.error(MainApiStandin::kBadRequest, "币种错误");
  auto& cards = call.feature<TransferState>().largeCards[call.fieldOr("mobile")];
  // Openings refuse duplicates, so the first match is the only one unless a test filled the list
  // itself.
  auto it = std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return c.pan == call.fieldOr("pan"); });
  if (it == cards.end()) return call.error(MainApiStandin::kNotFound, "卡不存在");
  cards.erase(it);
  return call.ok(Json::object({{"sid", "D"}}));
}

}  // namespace

TransferState::TransferState() {
  banks = Json::array({bank("中国工商银行", "01020000", "https://127.0.0.1/images/bank/01020000.png", "1", "0", "1"),
                       bank("中国建设银行", "01050000", "https://127.0.0.1/images/bank/01050000.png", "1", "1", "1"),
                       bank("诺维萨测试银行", "09990000", "https://127.0.0.1/images/bank/09990000.png", "0", "0", "1")});
  // The first rule states the same rate and bounds as ratePerMille, minFeeFen and maxFeeFen.
  // Change them together, or transferFeeFen no longer agrees with the listed rule.
  feeRules = Json::array({rule(1, "普通到账", 0.001, 200, 2500), rule(2, "次日到账", 0.0008, 150, 2000),
                          rule(3, "实时到账", 0.0015, 300, 5000)});
  // These limits are texts in yuan, unlike the fen used elsewhere in the state.
  busMaxAmount["M50010"] = Json::array({Json::object({{"payAmount", "50000.00"}, {"minAmount", "1.00"}})});
  branches = Json::array({Json::object({{"bankCodeZ", "0105"}, {"bankCode", "01050000"}, {"subCode", "105100000017"},
                                        {"subName", "中国建设银行北京西单支行"}, {"bankName", "中国建设银行"}}),
                          Json::object({{"bankCodeZ", "0105"}, {"bankCode", "01050000"}, {"subCode", "105290000018"},
                                        {"subName", "中国建设银行上海分行营业部"}, {"bankName", "中国建设银行"}}),
                          Json::object({{"bankCodeZ", "0102"}, {"bankCode", "01020000"}, {"subCode", "102100099996"},
                                        {"subName", "中国工商银行北京分行营业部"}, {"bankName", "中国工商银行"}})});
}

namespace {

// amount x rate per `per`, rounded half up to the fen, within the bounds.
int64_t scheduledFeeFen(int64_t amountFen, int64_t rate, int64_t per, int64_t minFen, int64_t maxFen) {
  // Adding half of "per" before the integer division rounds half up: 300450 fen at 12 per 10000 is
  // 360.54 and gives 361. This holds for amounts that are not negative, and clamp needs minFen to
  // be no greater than maxFen.
  const int64_t fee = (amountFen * rate + per / 2) / per;
  return std::clamp(fee, minFen, maxFen);
}

}  // namespace

// With the defaults, 1000000 fen costs 1000, while 100000 fen works out at 100 and is raised to
// the minimum of 200.
int64_t TransferState::transferFeeFen(int64_t amountFen) const {
  return scheduledFeeFen(amountFen, ratePerMille, 1000, minFeeFen, maxFeeFen);
}

// With the defaults, 100000 fen gives 120 and is raised to 250, 1000000 fen gives 1200, and
// 5000000 fen gives 6000 and is cut to 3000.
int64_t TransferState::transferBillFeeFen(int64_t amountFen) const {
  return scheduledFeeFen(amountFen, billRatePer10k, 10000, billMinFeeFen, billMaxFeeFen);
}

// A logo kept on this server ("bankimg" a path from "/") is served with this server's address.
static Json withLogoAddresses(Call& call, Json list) {
  // The list is a copy, so the stored banks keep their short paths and the server's address is put
  // in afresh for each reply.
  for (auto& b : list) {
    if (!b.is_object()) continue;
    auto img = platform::json::textOnly(b, "bankimg");
    if (img && img->starts_with('/')) b["bankimg"] = call.server().baseUrl() + *img;
  }
  return list;
}

void addTransferRoutes(MainApiStandin& server) {
  server.addRoute("getBankListForPay", [](Call& call) {
    auto& state = call.feature<TransferState>();
    const Json* list = &state.banks;
    // The receipts' own lists name the business in lower case ("busid").
    auto busId = call.field("busId");
    if (!busId) busId = call.field("busid");
    if (busId && !busId->empty()) {
      // A business without a list of its own falls back to all banks.
      auto it = state.banksOfBusiness.find(*busId);
      if (it != state.banksOfBusiness.end()) list = &it->second;
    }
    // Only a query by code also looks into banksByCodeOnly, so those banks stay out of the full
    // lists. A code that matches nothing gives an empty array, not an error.
    if (auto code = call.field("bankCode"); code && !code->empty()) {
      Json one = Json::array();
      for (const Json* source : std::initializer_list<const Json*>{list, &state.banksByCodeOnly}) {
        for (const auto& b : *source) {
          if (b.is_object() && b.value("bankcode", std::string()) == *code) one.push_back(b);
        }
      }
      return call.ok(withLogoAddresses(call, std::move(one)));
    }
    return call.ok(withLogoAddresses(call, *list));
  });

  server.addRoute("getFee/", [](Call& call) {
    auto& state = call.feature<TransferState>();
    if (call.segments().size() < 2) return call.error(MainApiStandin::kBadRequest, "缺少类型");
    const std::string& type = call.segments()[1];
    // Type "0" asks for a whole list: the business's rules win over the channel's, and the
    // channel's over the general ones. Other types pick a single rule by its "feeId", from the
    // general list only.
    if (type == "0") {
      if (auto byType = state.feeRulesByType.find(call.fieldOr("type")); byType != state.feeRulesByType.end()) {
        return call.ok(byType->second);
      }
      auto channel = state.feeRulesByChannel.find(call.fieldOr("channel"));
      return call.ok(channel != state.feeRulesByChannel.end() ? channel->second : state.feeRules);
    }
    for (const auto& r : state.feeRules) {
      if (r.is_object() && r.contains("feeId") && platform::json::asText(r["feeId"]) == type) return call.ok(r);
    }
    return call.error(MainApiStandin::kNotFound, "费率不存在");
  });

  server.addRoute("queryRemitTrans", queryRemitTrans);

  // The limit stands in the tip and again after the last bar, so both must change together.
  server.setParameter("MNHK0", "0001",
                      Json::array({Json::object({{"dictValue", "手机号汇款单笔限额5000元，资金实时到达收款人的诺维萨钱包。|1|5000"}})}));

  server.addRoute("getBusMaxAmount", [](Call& call) {
    auto& state = call.feature<TransferState>();
    auto it = state.busMaxAmount.find(call.fieldOr("busId"));
    // An unlisted business is answered with success and an empty array.
    if (it == state.busMaxAmount.end()) return call.ok(Json::array());
    return call.ok(it->second);
  });

  server.addRoute("checkAmountLimit/", checkAmountLimit);

  // The 20000 yuan here, in the tip and between the bars, must move together with
  // largeThresholdFen, or the threshold announced differs from the one transferCommit applies.
  server.setParameter("DEZZXE0", "0001",
                      Json::array({Json::object({{"dictValue",
                                                  "转账金额超过2万元，付款银行卡需开通大额转账功能，开通后单笔转账金额提升至5万，是否开通？|20000|50000"}})}));

  server.addRoute("getUserCardRecord/", [](Call& call) {
    if (call.segments().size() < 2) return call.error(MainApiStandin::kBadRequest, "参数错误");
    if (auto refused = pathSessionRefused(call, call.segments()[1])) return *refused;
    auto& records = call.feature<TransferState>().payeeRecords[call.segments()[1]];
    return call.ok(Json(records));
  });

  // "deleteUserCard/<login>/<id>" deletes a saved payee or a saved credit card: one address, so the
  // repayment routes answer it for both.

  server.addRoute("getBankListByKey", [](Call& call) {
    auto& state = call.feature<TransferState>();
    auto keyword = call.field("keyWord");
    if (!keyword) return call.error(MainApiStandin::kBadRequest, "缺少关键字");
    // Recorded before the search, so a keyword that finds nothing is kept as well.
    state.searchedKeywords.push_back(*keyword);
    const std::string code = call.fieldOr("bankCode");
    Json found = Json::array();
    for (const auto& b : state.branches) {
      if (!b.is_object() || b.value("bankCode", std::string()) != code) continue;
      // The keyword may stand anywhere in the branch name. An empty one is found in every name and
      // so lists all branches of the bank.
      if (b.value("subName", std::string()).find(*keyword) != std::string::npos) found.push_back(b);
    }
    return call.ok(found);
  });

  // The handlers are stored by business code, and assigning one replaces whatever was stored under
  // that code before.
  auto& rules = server.feature<BusidRules>();
  rules.getInquiries[TransferOperationsCodes::kList] = listLargeCards;
  rules.getInquiries[TransferOperationsCodes::kOpen] = openLargeCard;
  rules.getInquiries[TransferOperationsCodes::kDelete] = deleteLargeCard;
  rules.commits["M80001"] = transferCommit;
  rules.inquiries["199"] = queryPhoneRemit;
  rules.commits["19A"] = phoneRemitCommit;
  // The receipt states what was charged: the bill's amount plus its fee.
  for (const auto& [commitBusid, inquiryBusid] : {std::pair{"M80001", "M50010"}, std::pair{"19A", "199"}}) {
    // The handler keeps its own copy of the inquiry code because it runs long after this loop. If
    // the bill is not found, the reply stays as it was.
    rules.commitReplies[commitBusid] = [inquiry = std::string(inquiryBusid)](Call& call, Json& data) {
      if (const TransferState::Bill* bill = issuedBill(call, inquiry)) {
        data["fee"] = std::to_string(bill->feeFen);
        data["price"] = std::to_string(bill->amountFen + bill->feeFen);
      }
    };
  }
  // An accepted commit books what it asked for, besides its receipt's figures.
  rules.commitReplies["M80001"] = [receipt = rules.commitReplies["M80001"]](Call& call, Json& data) {
    // The capture copied the loop's handler before this assignment replaced it, so the receipt's
    // figures are still written first. The loop must therefore run before these two assignments.
    receipt(call, data);
    if (const TransferState::Bill* bill = issuedBill(call, "M50010")) bookTransfer(call, *bill);
  };
  rules.commitReplies["19A"] = [receipt = rules.commitReplies["19A"]](Call& call, Json& data) {
    receipt(call, data);
    // Booking hangs on the reply, so it happens once the commit has been accepted, with the bill
    // looked up again from the same call.
    if (const TransferState::Bill* bill = issuedBill(call, "199")) bookRemittance(call, *bill);
  };
}

}  // namespace standin
