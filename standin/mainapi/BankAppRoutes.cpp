/*
 * Checks the bank app's launch message, settles that bank's transfers and keeps its large-transfer
 * cards, with BankAppState shared between these handlers and the message builders at the end. The
 * builders run the launch check backwards: bankAppBody enciphers and signs the fields, and
 * zhaoHangVerify checks the signature, deciphers them and opens a session for the bound login.
 * Transfers lean on bills that TransferState already holds, and a commit looks up the cards that
 * partnerCards stored. addBankAppRoutes hooks all this into rule tables shared with other
 * features, so it has to run after the rules it wraps are registered.
 */
#include "standin/mainapi/BankAppRoutes.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cctype>
#include <regex>

#include "standin/StandinFixture.h"
#include "standin/mainapi/BusidRules.h"
#include "standin/mainapi/PartnerRoutes.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/TransferRoutes.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;
using namespace partner_crypto;

// Shared by three failures of the launch body: no dot, a wrong signature, or text that can't be
// deciphered.
constexpr std::string_view kBankAppBadMessage = "3102";
constexpr std::string_view kBankAppReplayed = "3103";
constexpr std::string_view kBankAppUnknownCrypt = "3105";
// Given both when the bill is missing and when it came from another business's inquiry.
constexpr std::string_view kBankAppNoBill = "3002";
constexpr const char* kBankAppChannel = "9002MB";
constexpr const char* kBankAppFeeChannel = "90CNMB";

// Takes the text between the first exact opening tag and the next closing one, so
// "<UserID>CMBU001</UserID>" gives "CMBU001". Attributes and entities are not handled, and a
// missing element looks the same as an empty one.
std::string elementText(const std::string& xml, const std::string& name) {
  const std::string open = "<" + name + ">";
  const size_t from = xml.find(open);
  if (from == std::string::npos) return {};
  const size_t start = from + open.size();
  const size_t end = xml.find("</" + name + ">", start);
  return end == std::string::npos ? std::string() : xml.substr(start, end - start);
}

// The login bound to a bank customer, or nothing.
std::optional<std::string> boundLogin(Call& call, const std::string& userId) {
  // Looks up with find, since operator[] would add an empty binding for an unknown customer and
  // make it look bound.
  auto& bindings = call.feature<PartnerState>().bindings;
  auto it = bindings.find(userId);
  if (it == bindings.end()) return std::nullopt;
  return it->second;
}

// Checks run from the outside in: cipher type, signature, deciphering, replay, then customer.
// Nothing is recorded until the signature and the deciphering have passed, so a refused forgery
// can't use up a time stamp.
HttpStandin::Reply zhaoHangVerify(Call& call) {
  auto& state = call.feature<BankAppState>();
  if (call.fieldOr("cryptType") != BankAppState::kCryptType) return call.error(kBankAppUnknownCrypt, "加密方式不支持");
  const std::string body = call.fieldOr("sResponseXml");
  // Base64 text holds no dot, so the first one separates the cipher text from its signature.
  const size_t dot = body.find('.');
  if (dot == std::string::npos) return call.error(kBankAppBadMessage, "报文验证失败");
  const std::string cipher = body.substr(0, dot);
  const std::string sign = body.substr(dot + 1);
  // The signature covers the base64 text, not the deciphered fields, so it can be checked before
  // anything is decoded. bankAppBody must sign the same text.
  const std::string expected = hmacHex(state.signKey, cipher);
  // CRYPTO_memcmp reads the same number of bytes from both sides, so the lengths have to be
  // compared first.
  if (sign.size() != expected.size() || CRYPTO_memcmp(sign.data(), expected.data(), expected.size()) != 0) {
    return call.error(kBankAppBadMessage, "报文验证失败");
  }
  auto bytes = unbase64(cipher);
  auto param = bytes ? crypt(state.cipherKey, *bytes, false) : std::nullopt;
  if (!param) return call.error(kBankAppBadMessage, "报文解密失败");
  const std::string timeStamp = elementText(*param, "TimeStamp");
  // The insert both tests and records the stamp. It comes before the customer lookup, so a body
  // answered "1002" or "1089" is used up too, and a retry needs a new stamp. A body without a
  // stamp is refused with the same code.
  if (timeStamp.empty() || !state.seenTimeStamps.insert(timeStamp).second) {
    return call.error(kBankAppReplayed, "报文已使用");
  }
  const std::string userId = elementText(*param, "UserID");
  Json answer{{"param", *param}};
  // Tested before the binding, so a customer listed here gets "1002" even when a login is bound.
  if (state.unknownUsers.count(userId)) {
    answer["retCode"] = "1002";
    return call.ok(answer);
  }
  auto login = boundLogin(call, userId);
  if (!login) {
    answer["retCode"] = "1089";
    return call.ok(answer);
  }
  // The counter is shared with bankAppBody. From a fresh state, a body built with an automatic
  // stamp takes 1, so verifying it gives "cmb-token-2" and userId "8002".
  const std::string token = "cmb-token-" + std::to_string(++state.issued);
  call.server().addSession(*login, token);
  answer["retCode"] = "0000";
  answer["userId"] = std::to_string(8000 + state.issued);
  answer["userToken"] = token;
  answer["loginName"] = *login;
  return call.ok(answer);
}

// --- the transfers of the bank app --------------------------------------------------------------

bool openedInChannel(const BankAppState& state, const std::string& bkcustid, std::string_view pan) {
  // Status "1" counts as opened as well as "2"; a card moved to "9" or "0" no longer lifts the
  // limit.
  auto it = state.cards.find(bkcustid);
  if (it == state.cards.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(),
                     [&](const BankAppState::Card& c) { return c.pan == pan && (c.status == "1" || c.status == "2"); });
}

// Builds the check for one commit business, holding its own copy of the inquiry's code because the
// rule outlives this call. Returning nullopt lets the commit go on; a reply refuses it.
BusidRules::CommitCheck bankAppCommit(std::string inquiryBusid) {
  return [inquiryBusid](Call& call, std::optional<int64_t>& fen) -> Call::Refusal {
    auto& transfers = call.feature<TransferState>();
    auto bill = transfers.bills.find(call.fieldOr("srcsid"));
    if (bill == transfers.bills.end() || bill->second.busid != inquiryBusid) return call.error(kBankAppNoBill, "交易不存在");
    if (auto refused = paidBeforeRefused(call, call.fieldOr("busid"))) return *refused;
    // The amount is required here and must equal the bill's exactly; it is not filled in from the
    // bill.
    if (!fen || *fen != bill->second.amountFen) return call.error(MainApiStandin::kBadRequest, "金额与账单不符");
    if (call.fieldOr("chncode") != kBankAppChannel) return call.error(MainApiStandin::kBadRequest, "渠道错误");
    // The presence of the field is enough to refuse; its value is not read.
    if (call.field("fee")) return call.error(MainApiStandin::kBadRequest, "渠道交易不收取手续费");
    const std::string bkcustid = call.fieldOr("bkcustid");
    // An unbound customer gives nullopt, which differs from any string, even an empty "mobile".
    // One comparison thus refuses both an unbound customer and a login bound to someone else.
    if (boundLogin(call, bkcustid) != std::optional<std::string>(call.fieldOr("mobile"))) {
      return call.error(MainApiStandin::kBadRequest, "客户信息不符");
    }
    auto& state = call.feature<BankAppState>();
    // An amount equal to the threshold still passes without an opened card.
    if (*fen > transfers.largeThresholdFen && !openedInChannel(state, bkcustid, fixture::kCardPan)) {
      return call.error(MainApiStandin::kBadRequest, "金额超限，请开通大额转出");
    }
    // Recorded after the last check, so refused commits leave no entry. withFee is false because a
    // commit with a fee was turned away above.
    state.commits.push_back({call.fieldOr("busid"), call.fieldOr("srcsid"), *fen, call.fieldOr("chncode"), bkcustid,
                             call.fieldOr("bkcustlev"), false});
    return std::nullopt;
  };
}

// --- the large-transfer cards of the bank's channel ------------------------------------------------

HttpStandin::Reply partnerCards(Call& call) {
  // Serves three businesses on one customer's list: M50030 pages through it, M20021 adds a card,
  // and what is left, M30030, removes one.
  auto& state = call.feature<BankAppState>();
  const std::string bkcustid = call.fieldOr("bkcustid");
  if (bkcustid.empty() || !boundLogin(call, bkcustid)) return call.error(MainApiStandin::kBadRequest, "客户信息不符");
  // A reference into the state, so the push and the erase below change the stored list. A bound
  // customer's first call creates an empty one.
  auto& cards = state.cards[bkcustid];
  const std::string busid = call.fieldOr("busid");
  if (busid == "M50030") {
    const std::string rownum = call.fieldOr("rownum", "0");
    // At most six digits, which keeps std::stoul from throwing on junk or overflow.
    if (rownum.empty() || rownum.size() > 6 || rownum.find_first_not_of("0123456789") != std::string::npos) {
      return call.error(MainApiStandin::kBadRequest, "参数错误");
    }
    // rownum is the count of cards already read, and an offset past the end gives an empty page.
    // With 12 cards and pages of 10, "0" returns ten cards and rownum "10"; sending "10" back
    // returns the last two and "12".
    const size_t from = std::min(static_cast<size_t>(std::stoul(rownum)), cards.size());
    const size_t to = std::min(cards.size(), from + state.pageSize);
    std::string info;
    for (size_t i = from; i < to; ++i) {
      // "^^" separates cards and "||" separates the fields within one.
      if (!info.empty()) info += "^^";
      info += cards[i].pan + "||" + cards[i].name + "||" + cards[i].bankName + "||" + cards[i].status;
    }
    return call.ok(Json{{"info", info}, {"rownum", std::to_string(to)}, {"acctsum", std::to_string(cards.size())}});
  }
  const std::string pan = call.fieldOr("pan");
  static const std::regex kPan("^[0-9]{10,32}$");
  if (!std::regex_match(pan, kPan)) return call.error(MainApiStandin::kBadRequest, "卡号错误");
  if (busid == "M20021") {
    if (call.fieldOr("blname").empty() || call.fieldOr("ebkcode").empty()) {
      return call.error(MainApiStandin::kBadRequest, "参数错误");
    }
    // One entry per number is kept, which lets the removal below stop at its first match.
    for (const auto& c : cards) {
      if (c.pan == pan) return call.error(MainApiStandin::kBadRequest, "该卡已申请");
    }
    cards.push_back({pan, call.fieldOr("blname"), call.fieldOr("ebkname"), "2"});
    HttpStandin::Reply reply = call.ok(Json{{"sid", "CO" + std::to_string(cards.size())}});
    return reply;
  }
  auto it = std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return c.pan == pan; });
  if (it == cards.end()) return call.error(MainApiStandin::kNotFound, "卡不存在");
  cards.erase(it);
  return call.ok(Json{{"sid", "CD"}});
}

}  // namespace

// Call it once per server: a second call would append the regional bank again and wrap the card
// rules around themselves.
void addBankAppRoutes(MainApiStandin& server) {
  server.addRoute("zhaoHangVerify", zhaoHangVerify);
  auto lock = server.lock();
  auto& transfers = server.feature<TransferState>();
  // The bank's channel charges no fee: its bills say so, as its fee rules and its commits do.
  transfers.feeFreeChannels.insert(kBankAppChannel);
  transfers.feeRulesByChannel[kBankAppFeeChannel] =
      Json::array({Json{{"feeId", 1}, {"isfixed", "0"}, {"minFee", 0}, {"maxFee", 0}, {"chargeRate", 0},
                        {"fixFee", "0"}, {"transName", "普通到账"}},
                   Json{{"feeId", 3}, {"isfixed", "0"}, {"minFee", 0}, {"maxFee", 0}, {"chargeRate", 0},
                        {"fixFee", "0"}, {"transName", "实时到账"}}});
  Json cmbBank{{"bankname", "招商银行"}, {"bankcode", "308"}, {"bankimg", ""}, {"batchflag", "0"},
               {"paymentflag", "0"}, {"commonflag", "1"}, {"bankaliasp", "0"}};
  // The lists are copies of the banks as they stand now, so later changes to transfers.banks don't
  // reach them. 17O is stored before the bank "308" is appended, so 17Q alone gains it.
  Json ownBanks = transfers.banks;
  transfers.banksOfBusiness["17O_1"] = ownBanks;
  ownBanks.push_back(cmbBank);
  transfers.banksOfBusiness["17Q_1"] = ownBanks;
  transfers.banksOfBusiness["9002MB_1"] = transfers.banks;
  transfers.banksByCodeOnly.push_back(Json{{"bankname", "德阳银行"}, {"bankcode", "04986580"}, {"bankimg", ""},
                                           {"batchflag", "0"}, {"paymentflag", "0"}, {"commonflag", "1"},
                                           {"bankaliasp", "0"}});
  auto& rules = server.feature<BusidRules>();
  rules.commits["17P"] = bankAppCommit("17O");
  rules.commits["17R"] = bankAppCommit("17Q");
  for (const auto& [commitBusid, inquiryBusid] : {std::pair{"17P", "17O"}, std::pair{"17R", "17Q"}}) {
    // The reply's price comes from the stored bill rather than from the request, and stays
    // untouched when srcsid names no bill of the matching inquiry.
    rules.commitReplies[commitBusid] = [inquiry = std::string(inquiryBusid)](Call& call, Json& data) {
      auto& bills = call.feature<TransferState>().bills;
      if (auto bill = bills.find(call.fieldOr("srcsid")); bill != bills.end() && bill->second.busid == inquiry) {
        data["fee"] = "0";
        data["price"] = std::to_string(bill->second.amountFen);
      }
    };
  }
  for (const char* busid : {"M50030", "M20021", "M30030"}) {
    // Keeps the rule registered earlier, which may be empty, and falls back to it for other
    // channels. Registering the same codes again after this would drop the bank's branch.
    BusidRules::Inquiry before = rules.getInquiries[busid];
    rules.getInquiries[busid] = [before](Call& call) -> HttpStandin::Reply {
      if (call.fieldOr("chncode") == kBankAppChannel) return partnerCards(call);
      if (before) return before(call);
      return call.error(MainApiStandin::kNotFound, "业务不存在");
    };
  }
}

// Builds what zhaoHangVerify takes apart, so the element names, the dot and the signed text must
// stay in step with it. Field values go in unescaped.
std::string bankAppBody(MainApiStandin& server, const BankAppCall& call) {
  std::string signKey;
  std::string cipherKey;
  std::string corpNo;
  std::string timeStamp = call.timeStamp;
  {
    auto lock = server.lock();
    auto& state = server.feature<BankAppState>();
    signKey = state.signKey;
    cipherKey = state.cipherKey;
    corpNo = state.corpNo;
    // Each call without a stamp gets a new one, so its body is not taken for a replay. Passing the
    // same stamp twice produces a replay on purpose.
    if (timeStamp.empty()) timeStamp = "20261211" + std::to_string(100000 + ++state.issued);
  }
  const std::string param = "<CorpNo>" + corpNo + "</CorpNo><CorpName>招商银行</CorpName><AppName>招行手机银行</AppName>" +
                            "<Version>1.0</Version><UserID>" + call.userId + "</UserID><UserType>" + call.userType +
                            "</UserType><UserAccount>" + call.userAccount + "</UserAccount><UserName>" + call.userName +
                            "</UserName><FuncNo>" + call.funcNo + "</FuncNo><TimeStamp>" + timeStamp + "</TimeStamp>";
  const std::string cipher = base64(crypt(cipherKey, param, true).value_or(""));
  return cipher + "." + hmacHex(signKey, cipher);
}

// The cipher type is stated here, apart from the body, so a message can name an unknown type while
// its body is still enciphered and signed properly.
std::string bankAppMessage(const std::string& body, const std::string& cryptType) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CMBMobileBank><ClientInfomation><ClientVersion>6.0</ClientVersion>"
         "<SupportVersion>1.0</SupportVersion></ClientInfomation><Response><Head><ResultType>Y</ResultType><CryptType>" +
         cryptType + "</CryptType></Head><Body>" + body + "</Body></Response></CMBMobileBank>";
}

std::string bankAppUrlOfMessage(const std::string& xml) {
  return "cmbnuvexa://cmbmobilebank&sResponseXml=" + percentEscaped(xml);
}

std::string bankAppUrl(MainApiStandin& server, const BankAppCall& call) {
  return bankAppUrlOfMessage(bankAppMessage(bankAppBody(server, call), call.cryptType));
}

}  // namespace standin
