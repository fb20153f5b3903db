/*
 * Simulates repaying a credit card by swiping a debit card or without a card, with the card
 * look-ups and saved-card records around it, all on one shared RepayState. addRepayRoutes gives
 * path routes to the server and hands the payment handlers to BusidRules under their business
 * codes. By swipe, swipeInquiry stores a quote, swipeCommit checks the payment against it, and
 * saveRepaidCard completes the reply. Without a card the order is realnameCheck, signing, a pair
 * status of "1", noCardFee and noCardRepay, and each of those handlers goes through noCardRefused
 * first.
 */
#include "standin/mainapi/RepayRoutes.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <regex>

#include "platform/foundation/Clock.h"
#include "standin/StandinFixture.h"
#include "standin/mainapi/BusidRules.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/TransferRoutes.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

// Refusal codes of the no-card handlers: a series used before, a fee serial already paid, and a
// debit card whose holder is not verified.
constexpr std::string_view kSeriesRefused = "0095";
constexpr std::string_view kRepaidRefused = "0094";
constexpr std::string_view kRealnameRefused = "3101";

bool isCardNumber(const std::string& text) {
  static const std::regex kPan("^[0-9]{10,32}$");
  return std::regex_match(text, kPan);
}

// Looks the bank up by the first six digits. Null means a shorter number or an unknown prefix. The
// pointer leads into state.bins and holds as long as that entry is not erased.
const RepayState::Bin* binOf(RepayState& state, const std::string& cardNo) {
  if (cardNo.size() < 6) return nullptr;
  auto it = state.bins.find(cardNo.substr(0, 6));
  return it == state.bins.end() ? nullptr : &it->second;
}

// True only for a well-formed number with a known prefix of the given type: "0002" is a credit
// card, "0001" a debit card. An entry typed "0000" matches neither, so such a card can be looked
// up but not used to repay.
bool isOfType(RepayState& state, const std::string& cardNo, std::string_view type) {
  const RepayState::Bin* bin = isCardNumber(cardNo) ? binOf(state, cardNo) : nullptr;
  return bin && bin->cardType == type;
}

// The user named in the address ("<method>/<login>/...") with the live token.
std::optional<HttpStandin::Reply> pathSessionRefused(Call& call) {
  if (call.segments().size() < 2) return call.error(MainApiStandin::kBadRequest, "参数错误");
  auto token = call.server().sessionToken(call.segments()[1]);
  if (!token || *token != call.fieldOr("userToken")) {
    return call.error(MainApiStandin::kTokenExpired, std::string(MainApiStandin::kTokenExpiredText));
  }
  return std::nullopt;
}

// Returns the end of the given list when no record has the id, so the result must be compared
// with, and erased from, that same list.
std::vector<Json>::iterator recordOf(std::vector<Json>& records, const std::string& cardId) {
  return std::find_if(records.begin(), records.end(),
                      [&](const Json& r) { return r.value("cardId", std::string()) == cardId; });
}

// --- the card-swipe repayment ------------------------------------------------------------------

HttpStandin::Reply swipeInquiry(Call& call) {
  // An answer a test set for the code stands (the pay screens' own tests drive the fee so).
  if (auto set = call.server().queryTransData("M50001")) return call.ok(*set);
  const std::string inpan = call.fieldOr("inpan");
  auto& state = call.feature<RepayState>();
  if (!isOfType(state, inpan, "0002")) return call.error(MainApiStandin::kBadRequest, "信用卡卡号错误");
  auto fen = Call::amount12(call.fieldOr("amount"));
  if (!fen || *fen <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
  // The phone number matters only when a text message is asked for with "1"; otherwise it may be
  // missing.
  if (call.fieldOr("issms") == "1" && call.fieldOr("mobileno").size() != 11) {
    return call.error(MainApiStandin::kBadRequest, "通知手机号错误");
  }
  // Count plus one gives "H1", "H2" and so on. This stays unique because inquiries are kept after
  // payment; erasing one would let a later quote overwrite another.
  const std::string sid = "H" + std::to_string(state.inquiries.size() + 1);
  // swipeCommit compares the payment with this card and amount. A preset answer returned above
  // stores nothing here.
  state.inquiries[sid] = {inpan, *fen};
  return call.ok(Json::object({{"sid", sid}, {"fee", std::to_string(state.swipeFeeFen)}}));
}

// Returns nothing to let the payment pass, or the refusal to send. The unknown serial is checked
// first, since the later steps read the stored inquiry.
Call::Refusal swipeCommit(Call& call, std::optional<int64_t>& fen) {
  // The repayment commits on "commitTransaction"; the code on another method is not this business.
  if (call.method() != "commitTransaction") return std::nullopt;
  auto& state = call.feature<RepayState>();
  auto it = state.inquiries.find(call.fieldOr("srcsid"));
  if (it == state.inquiries.end()) return call.error("3002", "交易不存在");
  // One repayment per fee inquiry, whatever card a second one is swiped with.
  if (auto refused = paidBeforeRefused(call, "M90000")) return *refused;
  if (it->second.inpan != call.fieldOr("inpan")) return call.error(MainApiStandin::kBadRequest, "信用卡卡号与查询不符");
  // The amount is the one quoted without the fee: a quote for 10000 is refused when 9999 or 10150
  // is sent.
  if (!fen || *fen != it->second.amountFen) return call.error(MainApiStandin::kBadRequest, "金额与查询不符");
  // A repayment is paid with the PIN of the swiped debit card.
  if (!call.field("pinkey")) return call.error("0055", "密码错误");
  return std::nullopt;
}

// An accepted repayment saves its credit card for the user.
void saveRepaidCard(Call& call, Json& data) {
  // Same condition as in swipeCommit: other methods using this code were let through unchecked
  // there and must not save a card here.
  if (call.method() != "commitTransaction") return;
  auto& state = call.feature<RepayState>();
  auto& cards = state.savedCards[call.fieldOr("mobile")];
  const std::string inpan = call.fieldOr("inpan");
  // A card saved earlier keeps its id and memo; repaying it again adds no second record.
  const bool known = std::any_of(cards.begin(), cards.end(),
                                 [&](const Json& c) { return c.value("cardNo", std::string()) == inpan; });
  if (!known) {
    // One counter serves all users, so a card id given out here is not repeated under another
    // login.
    cards.push_back(Json::object({{"cardId", std::to_string(state.nextCardId++)}, {"cardNo", inpan}, {"cardMemo", ""}}));
  }
  // The card paid the repayment and its fee.
  if (auto it = state.inquiries.find(call.fieldOr("srcsid")); it != state.inquiries.end()) {
    // The inquiry holds the amount without the fee. With 10000 repaid and a fee of 150, the price
    // is 10150.
    data["fee"] = std::to_string(state.swipeFeeFen);
    data["price"] = std::to_string(it->second.amountFen + state.swipeFeeFen);
  }
}

// --- repayment without a card --------------------------------------------------------------------

// What every no-card call must carry besides the token: the virtual terminal's MAC, the customer
// level "00", its user id, the wallet marker removed by the client, and a serial not used before.
Call::Refusal noCardRefused(Call& call, bool commit) {
  if (auto refused = call.mac(commit)) return *refused;
  if (call.field("wallet")) return call.error(MainApiStandin::kBadRequest, "钱包标记未处理");
  if (call.fieldOr("custlev") != "00") return call.error(MainApiStandin::kBadRequest, "客户级别错误");
  if (call.fieldOr("custid").empty()) return call.error(MainApiStandin::kBadRequest, "缺少客户号");
  if (call.fieldOr("termid") != fixture::kVirtualTermid) return call.error(MainApiStandin::kBadRequest, "终端错误");
  static const std::regex kSeries("^[0-9]{6}$");
  const std::string series = call.fieldOr("series");
  if (!std::regex_match(series, kSeries)) return call.error(MainApiStandin::kBadRequest, "流水号错误");
  auto& state = call.feature<RepayState>();
  // Checked last, so a call refused above does not use its series up. A call that its handler
  // refuses later has used it, and a retry needs a new one.
  if (!state.usedSeries[call.fieldOr("termid")].insert(series).second) return call.error(kSeriesRefused, "流水号重复");
  // The length of this list also numbers the replies of pairsInquiry.
  state.noCardCalls.push_back(call.fieldOr("busid"));
  return std::nullopt;
}

// The state is "0" for a debit card never checked, "1" for a verified one and "2" for a pair just
// signed. The time is the same fixed text in every reply.
Json regstat(const std::string& state) {
  return Json::object({{"regstat", state}, {"sytm", "20261212040000"}});
}

// Marks a debit card as verified, the precondition of signing. There are two ways through: a card
// already verified may come without identity, any other must match the stored holder in name, id
// number and phone.
HttpStandin::Reply realnameCheck(Call& call) {
  if (auto refused = noCardRefused(call, true)) return *refused;
  auto& state = call.feature<RepayState>();
  const std::string pan = call.fieldOr("pan");
  if (!isOfType(state, pan, "0001")) return call.error(MainApiStandin::kBadRequest, "储蓄卡卡号错误");
  // A further credit card for a signed debit card comes without the holder's identity: the card's
  // holder was checked when it was signed, and the check stands.
  const bool noIdentity =
      call.fieldOr("idtype").empty() && call.fieldOr("idnumber").empty() && call.fieldOr("bkcontact").empty();
  // Uses find so that merely asking about a card does not add an entry for it.
  const auto checked = state.realname.find(pan);
  // All three identity fields must be blank for the short way. With even one filled in, the call
  // goes through the full comparison.
  if (noIdentity && call.fieldOr("curcode") == "156" && checked != state.realname.end() && checked->second == "1") {
    return call.ok(regstat("1"));
  }
  if (call.fieldOr("idtype") != "01" || call.fieldOr("curcode") != "156") {
    return call.error(MainApiStandin::kBadRequest, "参数错误");
  }
  auto holder = state.holders.find(pan);
  std::string id = call.fieldOr("idnumber");
  // An id number may end in a letter, so "x" is accepted for "X"; the stored number must therefore
  // be in upper case. The unsigned char parameter matters because std::toupper is undefined for
  // negative values.
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // A card without a stored holder and a wrong detail get the same answer.
  if (holder == state.holders.end() || holder->second.name != call.fieldOr("custname") ||
      holder->second.idnumber != id || holder->second.phone != call.fieldOr("bkcontact")) {
    return call.error(kRealnameRefused, "持卡人身份信息验证未通过");
  }
  // Kept per debit card, not per user.
  state.realname[pan] = "1";
  return call.ok(regstat("1"));
}

HttpStandin::Reply realnameState(Call& call) {
  if (auto refused = noCardRefused(call, true)) return *refused;
  if (call.fieldOr("qrytype") != "5" || call.fieldOr("rownum") != "0") {
    return call.error(MainApiStandin::kBadRequest, "查询类型错误");
  }
  // Both fields only have to be present; their content is not looked at.
  if (!call.field("instcode") || !call.field("ipaddr")) return call.error(MainApiStandin::kBadRequest, "参数错误");
  auto& state = call.feature<RepayState>();
  auto it = state.realname.find(call.fieldOr("pan"));
  return call.ok(regstat(it == state.realname.end() ? "0" : it->second));
}

// Ties a verified debit card to a credit card for the user. The new pair starts at "2", which
// verifiedPair does not accept; it can pay only once setPairStatus has moved it to "1".
HttpStandin::Reply signing(Call& call) {
  if (auto refused = noCardRefused(call, true)) return *refused;
  auto& state = call.feature<RepayState>();
  const std::string pan = call.fieldOr("pan");
  const std::string inpan = call.fieldOr("inpan");
  if (state.realname[pan] != "1") return call.error(kRealnameRefused, "请先完成实名验证");
  if (!isOfType(state, inpan, "0002")) return call.error(MainApiStandin::kBadRequest, "信用卡卡号错误");
  if (call.fieldOr("curcode") != "156") return call.error(MainApiStandin::kBadRequest, "币种错误");
  auto& pairs = state.pairs[call.fieldOr("mobile")];
  // The same two cards are refused whatever the status of their pair. The same debit card with
  // another credit card is a new pair.
  for (const auto& p : pairs) {
    if (p.pan == pan && p.inpan == inpan) return call.error(MainApiStandin::kBadRequest, "该卡已签约");
  }
  pairs.push_back({pan, inpan, call.fieldOr("custname"), "2"});
  return call.ok(regstat("2"));
}

struct BankOfCard {
  std::string code;
  std::string name;
  std::string icon;
};

// An unknown prefix gives three empty texts, so a pair is still listed when its bank is not known.
BankOfCard bankOfCard(RepayState& state, const std::string& card) {
  const RepayState::Bin* bin = binOf(state, card);
  if (!bin) return {};
  return {bin->bankCode, bin->bankName, "https://127.0.0.1/images/bank/" + bin->bankCode + ".png"};
}

// In the reply the prefix "o" marks the debit card the money leaves and "i" the credit card it
// goes to.
Json itemOf(RepayState& state, const RepayState::Pair& p) {
  const BankOfCard o = bankOfCard(state, p.pan);
  const BankOfCard i = bankOfCard(state, p.inpan);
  return Json::object({{"obankcode", o.code}, {"obankname", o.name}, {"oicon", o.icon}, {"ocardNo", p.pan},
                       {"ibankcode", i.code}, {"ibankname", i.name}, {"iicon", i.icon}, {"icardNo", p.inpan},
                       {"status", p.status}});
}

// Lists the user's pairs by query type: "2" those of one debit card, "3" those of one credit card,
// "6" one pair for each debit card.
HttpStandin::Reply pairsInquiry(Call& call) {
  if (auto refused = noCardRefused(call, false)) return *refused;
  auto& state = call.feature<RepayState>();
  const std::string type = call.fieldOr("qrytype");
  const std::string pan = call.fieldOr("pan");
  const std::string inpan = call.fieldOr("inpan");
  Json info = Json::array();
  std::set<std::string> debitCards;
  std::string custname;
  for (const auto& p : state.pairs[call.fieldOr("mobile")]) {
    // Taken before the filters, so the name comes back even when no pair matches; without any
    // pairs it is empty.
    custname = p.custname;
    if (type == "2" && p.pan != pan) continue;
    if (type == "3" && p.inpan != inpan) continue;
    // insert reports false for a debit card seen before. Pairs A-x, A-y and B-x are thus listed as
    // A-x and B-x.
    if (type == "6" && !debitCards.insert(p.pan).second) continue;
    if (type != "2" && type != "3" && type != "6") return call.error(MainApiStandin::kBadRequest, "查询类型错误");
    info.push_back(itemOf(state, p));
  }
  // noCardRefused has already counted this call, so the first no-card call of all would get "Q1"
  // and two listings never share a serial.
  return call.ok(Json::object({{"custname", custname}, {"rownum", std::to_string(info.size())}, {"info", info},
                               {"sid", "Q" + std::to_string(state.noCardCalls.size())}}));
}

// Removes the pair whatever its status. The debit card stays verified, so it can be signed again
// through the short way of realnameCheck.
HttpStandin::Reply unbinding(Call& call) {
  if (auto refused = noCardRefused(call, true)) return *refused;
  auto& pairs = call.feature<RepayState>().pairs[call.fieldOr("mobile")];
  auto it = std::find_if(pairs.begin(), pairs.end(), [&](const RepayState::Pair& p) {
    return p.pan == call.fieldOr("pan") && p.inpan == call.fieldOr("inpan");
  });
  if (it == pairs.end()) return call.error(MainApiStandin::kNotFound, "签约关系不存在");
  pairs.erase(it);
  return call.ok(Json::object({{"sytm", "20261212040000"}, {"fee", "0"}}));
}

// --- repayment without a card: fee and commit ------------------------------------------------------

// The pair of the caller's debit and credit card, when it is signed and verified.
bool verifiedPair(Call& call) {
  // A pair still at "2" does not count, nor does one signed under another user's mobile number.
  for (const auto& p : call.feature<RepayState>().pairs[call.fieldOr("mobile")]) {
    if (p.pan == call.fieldOr("pan") && p.inpan == call.fieldOr("inpan") && p.status == "1") return true;
  }
  return false;
}

// Quotes the fee for a verified pair and stores what was quoted; the repayment itself is recorded
// by noCardRepay.
HttpStandin::Reply noCardFee(Call& call) {
  if (auto refused = noCardRefused(call, true)) return *refused;
  auto& state = call.feature<RepayState>();
  if (!verifiedPair(call)) return call.error(MainApiStandin::kBadRequest, "未签约的还款卡");
  auto fen = Call::amount12(call.fieldOr("amount"));
  if (!fen || *fen <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
  const std::string sid = "L" + std::to_string(state.noCardInquiries.size() + 1);
  // The entry carries its own serial, so that its copy among the paid ones can be recognised
  // later. The customer name stays empty until the repayment brings it.
  state.noCardInquiries[sid] = {call.fieldOr("inpan"), call.fieldOr("pan"), *fen, {}, sid};
  return call.ok(Json::object({{"sid", sid}, {"fee", std::to_string(state.noCardFeeFen)}}));
}

// Pays a quote from noCardFee. An unknown serial is refused first, then one already paid, and only
// then are cards and amount compared, so repeating a paid call reports the repetition even if its
// other fields changed.
HttpStandin::Reply noCardRepay(Call& call) {
  if (auto refused = noCardRefused(call, true)) return *refused;
  auto& state = call.feature<RepayState>();
  auto it = state.noCardInquiries.find(call.fieldOr("srcsid"));
  if (it == state.noCardInquiries.end()) return call.error("3002", "交易不存在");
  // One repayment per fee serial: a further one naming a serial already paid moves no money.
  for (const auto& paid : state.noCardRepayments) {
    if (paid.srcsid == it->first) return call.error(kRepaidRefused, "重复交易");
  }
  // The pair is checked again because it may have been unbound since the quote, and both cards
  // must be those of the quote.
  if (!verifiedPair(call) || it->second.inpan != call.fieldOr("inpan") || it->second.pan != call.fieldOr("pan")) {
    return call.error(MainApiStandin::kBadRequest, "还款卡与查询不符");
  }
  auto fen = Call::amount12(call.fieldOr("amount"));
  if (!fen || *fen != it->second.amountFen) return call.error(MainApiStandin::kBadRequest, "金额与查询不符");
  if (call.fieldOr("issms") != "0") return call.error(MainApiStandin::kBadRequest, "参数错误");
  // A copy: the quote stays in noCardInquiries, which is why a second attempt is answered as a
  // repetition and not as an unknown serial.
  RepayState::NoCardRepayment paid = it->second;
  paid.custname = call.fieldOr("custname");
  state.noCardRepayments.push_back(paid);
  const std::string amt = std::to_string(*fen);
  // The debit card comes back masked, as the server shows it.
  std::string pan = call.fieldOr("pan");
  // Keeps the first six and last four digits: a 16-digit card shows six stars between them. At 10
  // characters or fewer nothing lies between, and the length subtraction would wrap below 10.
  if (pan.size() > 10) pan = pan.substr(0, 6) + std::string(pan.size() - 10, '*') + pan.substr(pan.size() - 4);
  return call.ok(Json::object({{"sid", "M" + std::to_string(state.noCardRepayments.size())},
                               {"pan", pan},
                               {"T", call.fieldOr("inpan")},
                               {"amt", amt},
                               {"fee", std::to_string(state.noCardFeeFen)},
                               {"price", std::to_string(*fen + state.noCardFeeFen)},
                               {"sytm", "20261212040000"}}));
}

}  // namespace

// Every state starts with two debit prefixes, two credit prefixes and one of type "0000", which
// isOfType matches to neither kind.
RepayState::RepayState() {
  bins["622202"] = {"01020000", "中国工商银行", "0001"};
  bins["621700"] = {"01050000", "中国建设银行", "0001"};
  bins["622588"] = {"03080000", "招商银行", "0002"};
  bins["436742"] = {"01050000", "中国建设银行", "0002"};
  bins["623456"] = {"09990000", "诺维萨测试银行", "0000"};
  // The same holder owns the reader's test card and the signing debit card.
  for (std::string_view pan : {fixture::kCardPan, kSigningDebitPan}) {
    holders[std::string(pan)] = {std::string(kHolderName), std::string(kHolderId), std::string(kHolderPhone)};
  }
}

// Moves a signed pair on, for example from "2" to "1" so that it can pay. Returns false when the
// user has no such pair, and changes nothing then but for an empty list added for an unknown
// login. It takes no lock itself.
bool RepayState::setPairStatus(const std::string& loginName, const std::string& pan, const std::string& inpan,
                               const std::string& status) {
  bool found = false;
  for (auto& p : pairs[loginName]) {
    if (p.pan == pan && p.inpan == inpan) {
      p.status = status;
      found = true;
    }
  }
  return found;
}

void addRepayRoutes(MainApiStandin& server) {
  server.addRoute("getbankByCardNo/", [](Call& call) {
    auto& state = call.feature<RepayState>();
    // Without a card in the path the text is empty, fails isCardNumber and ends as an unknown
    // card.
    const std::string card = call.segments().size() > 1 ? call.segments()[1] : "";
    const RepayState::Bin* bin = isCardNumber(card) ? binOf(state, card) : nullptr;
    if (!bin) return call.error(MainApiStandin::kNotFound, "未知卡号");
    // Asked with the bank the user chose, the look-up checks that the card is that bank's.
    if (auto chosen = call.field("bankCode_tl"); chosen && !chosen->empty() && *chosen != bin->bankCode) {
      return call.error(MainApiStandin::kBadRequest, "卡号与所选银行不符");
    }
    // Every type other than "0002" is named a debit card, the "0000" entry included.
    return call.ok(Json::object({{"bankCode", bin->bankCode}, {"bankName", bin->bankName}, {"cardType", bin->cardType},
                                 {"cardName", bin->cardType == "0002" ? "信用卡" : "借记卡"}}));
  });

  server.addRoute("getUserCardRecordForXYKHK/", [](Call& call) {
    if (auto refused = pathSessionRefused(call)) return *refused;
    // A user without saved cards gets an empty list, not an error.
    return call.ok(Json(call.feature<RepayState>().savedCards[call.segments()[1]]));
  });

  server.addRoute("updateUserCard/", [](Call& call) {
    if (call.request().method != "PUT") return call.error(MainApiStandin::kBadRequest, "方法错误");
    // The path holds method, login and card id; the count must be checked before the third segment
    // is read.
    if (call.segments().size() < 3) return call.error(MainApiStandin::kBadRequest, "参数错误");
    if (auto refused = pathSessionRefused(call)) return *refused;
    // The field must be present but may be empty, which clears the memo.
    auto memo = call.field("cardMemo");
    if (!memo) return call.error(MainApiStandin::kBadRequest, "缺少标识");
    auto& cards = call.feature<RepayState>().savedCards[call.segments()[1]];
    auto it = recordOf(cards, call.segments()[2]);
    if (it == cards.end()) return call.error(MainApiStandin::kNotFound, "记录不存在");
    (*it)["cardMemo"] = *memo;
    return call.ok();
  });

  // One address deletes a saved credit card or a saved payee: only the owner's records.
  server.addRoute("deleteUserCard/", [](Call& call) {
    if (call.request().method != "DELETE") return call.error(MainApiStandin::kBadRequest, "方法错误");
    if (call.segments().size() < 3) return call.error(MainApiStandin::kBadRequest, "参数错误");
    if (auto refused = pathSessionRefused(call)) return *refused;
    // Saved cards are searched first, so a payee with the same id is deleted only when no card has
    // it. Both lists belong to the login whose token was just checked.
    for (auto* records : {&call.feature<RepayState>().savedCards[call.segments()[1]],
                          &call.feature<TransferState>().payeeRecords[call.segments()[1]]}) {
      if (auto it = recordOf(*records, call.segments()[2]); it != records->end()) {
        // Erasing invalidates the iterator, so the handler returns at once and removes a single
        // record.
        records->erase(it);
        return call.ok(Json::object());
      }
    }
    return call.error(MainApiStandin::kNotFound, "记录不存在");
  });

  server.addRoute("getBankInfo/", [](Call& call) {
    auto& state = call.feature<RepayState>();
    const std::string card = call.segments().size() > 1 ? call.segments()[1] : "";
    // Passing this check also guarantees that binOf finds an entry, which the reply below
    // dereferences without asking.
    if (!isOfType(state, card, "0002")) return call.error(MainApiStandin::kBadRequest, "信用卡卡号错误");
    // Becomes true when any user has a pair at "1" for this credit card, not just the caller.
    bool agreement = false;
    for (const auto& [login, pairs] : state.pairs) {
      for (const auto& p : pairs) agreement = agreement || (p.inpan == card && p.status == "1");
    }
    return call.ok(Json::object({{"agreement", agreement}, {"bankname", binOf(state, card)->bankName},
                                 {"cardcode", card}, {"repaydate", state.repaydate}}));
  });

  server.setParameter("XYBDCX0", "0002", Json::object({{"maxnum", "3"}}));

  auto& rules = server.feature<BusidRules>();
  rules.inquiries["M50001"] = swipeInquiry;
  rules.commits["M90000"] = swipeCommit;
  rules.commitReplies["M90000"] = saveRepaidCard;
  rules.ownCommits["18Q"] = realnameCheck;
  rules.ownCommits["18J"] = realnameState;
  rules.ownCommits["18I"] = signing;
  rules.ownCommits["18K"] = unbinding;
  // The code "18J" has two handlers: registered here it lists the pairs, and under ownCommits it
  // reports the state of a debit card.
  rules.inquiries["18J"] = pairsInquiry;
  rules.ownCommits["18L"] = noCardFee;
  rules.ownCommits["18M"] = noCardRepay;
}

// Readies the state so that the test user can repay without a card at once, with no realnameCheck
// or signing before. Meant to run once: unlike signing, it does not look for an existing pair, so
// a second run would add the same one again.
void stockSimulatedRepayments(MainApiStandin& server) {
  // Held to the end of the function, as the state is shared with the handlers.
  auto lock = server.lock();
  auto& state = server.feature<RepayState>();
  state.swipeFeeFen = 150;
  // A repayment made now reaches the card the next day, as the service tells its users.
  const std::time_t tomorrow =
      std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
          platform::clock().wallNow() + std::chrono::hours(24)));
  std::tm local{};
  localtime_r(&tomorrow, &local);
  char date[16];
  // The date takes 10 characters plus the terminator, within the 16 reserved. Were formatting to
  // fail, the earlier repaydate would stay.
  if (std::strftime(date, sizeof date, "%Y-%m-%d", &local) > 0) state.repaydate = date;
  // Credit cards beginning with these digits are known only after this call.
  state.bins["625900"] = {"03080000", "招商银行", "0002"};
  const std::string debit(RepayState::kSigningDebitPan);
  // Paying needs just the pair below; this entry lets the user sign further credit cards without
  // giving the identity again.
  state.realname[debit] = "1";
  state.pairs[std::string(fixture::kLoginName)].push_back(
      {debit, std::string(kSimulatedAgreementCard), std::string(RepayState::kHolderName), "1"});
}

}  // namespace standin
