/*
 * Builds the requests for bank lists, fee rules, transfer bills and commits, saved payees, large
 * transfers and phone remittance, and turns the replies into typed values. A query method sends
 * its request and hands a reader to the call together with the caller's callback; a method whose
 * name ends in "Request" returns the request unsent. Committing money takes two steps: an
 * inquiry's reply passes through readBill, and the resulting RemitBill supplies the serial number
 * that the commit request carries. Amounts are held in fen and become yuan text as a request is
 * written. The methods keep no state between calls, so the caller holds the order and the bill
 * from inquiry to commit.
 */
#include "transfer/TransferOperations.h"

#include "core/session/User.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "net/ReplyReaders.h"
#include "pay/PayMoney.h"
#include "transfer/TransferIdentityShapes.h"

namespace nvx {

namespace {

using platform::Json;

// A text of the hand-off dictionary ("" when missing).

bool isBlank(const std::optional<std::string>& text) {
  // An empty text is blank too, since the search finds no character in it. Spaces alone are
  // ignored: a tab makes the text count as filled.
  return !text || text->find_first_not_of(' ') == std::string::npos;
}

// A fen amount of the bill: nothing when the key is missing or not whole fen.
std::optional<int64_t> fenOf(const Json& dic, const char* key) {
  // Testing the key first lets a caller tell nothing for a missing key apart from a real zero;
  // readBill does its own test for "fee" because there a missing key means 0.
  if (!dic.contains(key)) return std::nullopt;
  return PayMoney::fenFromWire(dic[key]);
}

// Splits at "|", keeping empty parts.
std::vector<std::string> splitBars(const std::string& text) {
  // The result holds at least one part, so parts[0] exists even for an empty text. "a||b" gives
  // "a", "" and "b", which keeps later parts at their fixed positions.
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t bar = text.find('|', start);
    // With no bar left, bar is npos and the length becomes larger than what remains; substr cuts
    // it at the end of the text, so the last part needs no case of its own.
    parts.push_back(text.substr(start, bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

// A limit in yuan ("5000", "5000.50", "0.01") in fen; nothing for a negative or malformed text.
std::optional<int64_t> limitFen(const std::string& yuan) {
  // The conversion lets a minus sign through, so the range is tested afterwards. "5000.50" becomes
  // 500050 fen; zero and kMaxFen itself both pass, and a caller that needs a positive amount tests
  // for that itself.
  auto fen = transfer_money::signedFenOfYuan(yuan);
  if (!fen || *fen < 0 || *fen > PayMoney::kMaxFen) return std::nullopt;
  return fen;
}

// A yuan amount of a reply (a number or a text) in fen; nothing when it is no money.
std::optional<int64_t> yuanFen(const Json& dic, const char* key) {
  if (!dic.is_object() || !dic.contains(key)) return std::nullopt;
  auto text = platform::json::asText(dic[key]);
  // A boolean is refused here even if asText gives a text for it, so true or false cannot pass as
  // an amount.
  if (!text || dic[key].is_boolean()) return std::nullopt;
  return limitFen(*text);
}

// A path segment of the login name.
std::string loginSegment() { return StringsTool::encodeURL(User::currentUser().loginName()); }

}  // namespace

void TransferOperations::queryBanks(std::optional<std::string> busId, ReplyCallback<std::vector<BankInfos>> done,
                                    bool readOnScreen) {
  auto request = MainApiRequest::get("getBankListForPay", Identity::Plain);
  // A blank busId leaves the parameter out altogether; appending the suffix to it would ask for a
  // business named "_1". A filled one is sent as given, without trimming.
  if (!isBlank(busId)) request.query("busId", *busId + "_1");
  request.spinner().expiryOnSender(readOnScreen).call<std::vector<BankInfos>>(readBanks, std::move(done));
}

std::optional<std::vector<BankInfos>> TransferOperations::readBanks(const ServerReply& reply) {
  auto data = readData(reply);
  // Data that is not a list is an error, while an empty list is a good answer with no banks. The
  // caller can therefore tell "no banks" from a reply that could not be read.
  if (!data || !data->is_array()) return std::nullopt;
  std::vector<BankInfos> banks;
  for (const auto& element : *data) {
    if (element.is_object()) banks.push_back(BankInfos::initWithDic(element));
  }
  return banks;
}

void TransferOperations::queryFeeRules(ReplyCallback<std::vector<CheckRule>> done) {
  // Type "0" in the path asks for the whole list, which is the shape readFeeRules expects;
  // queryFeeRule pairs the other types with the reader of a single rule.
  MainApiRequest::get("getFee/0", Identity::Plain)
      .expiryOnSender()
      .spinner().call<std::vector<CheckRule>>(readFeeRules, std::move(done));
}

void TransferOperations::queryFeeRule(std::string type, ReplyCallback<CheckRule> done) {
  MainApiRequest::get("getFee/" + type, Identity::Plain)
      .expiryOnSender()
      .spinner().call<CheckRule>(readFeeRule, std::move(done));
}

std::optional<std::vector<CheckRule>> TransferOperations::readFeeRules(const ServerReply& reply) {
  auto data = readData(reply);
  if (!data || !data->is_array()) return std::nullopt;
  std::vector<CheckRule> rules;
  for (const auto& element : *data) {
    // Elements that are not rules are passed over; a rule whose money cannot be read spoils the
    // list (a fee computed from it would be wrong).
    if (!element.is_object()) continue;
    auto rule = CheckRule::fromReply(element);
    // One unreadable rule discards the rules already collected: with three rules of which the
    // second fails, the caller gets an error and not a list of two.
    if (!rule) return std::nullopt;
    rules.push_back(std::move(*rule));
  }
  return rules;
}

std::optional<CheckRule> TransferOperations::readFeeRule(const ServerReply& reply) {
  auto data = readData(reply);
  if (!data) return std::nullopt;
  // No shape is tested here, unlike in the list readers; whether the data makes a rule is left to
  // CheckRule::fromReply.
  return CheckRule::fromReply(*data);
}

MainApiRequest TransferOperations::remitInquiryRequest(const TransferOrder& order) {
  // Builds the inquiry without sending it; queryRemitTrans adds the reader and sends it. The
  // bank's code and name are each written under two field names, so a change to one of them has to
  // reach both.
  auto request = MainApiRequest::postForm("queryRemitTrans", IdentityShape::billCommit());
  request.busid(order.inquiryBusid.value_or(kTransferInquiryBusid))
      .field("billno", order.billno)
      .field("amount", PayMoney::yuanFromFen(order.amountFen))
      .field("bankname", order.bankName)
      .field("ebkcode", order.bankCode)
      .field("qscode", order.bankCode)
      .field("ebkname", order.bankName)
      .field("blname", order.payeeName)
      .field("tranType", order.tranType)
      .field("remark", order.remark);
  // The pairs hold addresses of the order's members, so nothing is copied and the loop must run
  // while the order is alive, as it does here.
  for (const auto& [name, value] : {std::pair{"mobileno", &order.mobileno}, std::pair{"chncode", &order.chncode},
                                    std::pair{"bkcustid", &order.bkcustid}, std::pair{"bkcustlev", &order.bkcustlev}}) {
    // The test is for presence, not for content: an optional that holds an empty text is still
    // sent as an empty field. The first star follows the pointer, the second opens the optional.
    if (*value) request.field(name, **value);
  }
  request.timeout(kTimeout).keepAlive(false).spinner();
  return request;
}

void TransferOperations::queryRemitTrans(const TransferOrder& order, ReplyCallback<RemitBill> done) {
  remitInquiryRequest(order).call<RemitBill>(readBill, std::move(done));
}

std::optional<RemitBill> TransferOperations::readBill(const ServerReply& reply) {
  auto data = readData(reply);
  // An empty object is refused together with missing data, before any field is looked up.
  if (!data || !data->is_object() || data->empty()) return std::nullopt;
  RemitBill bill;
  auto sid = platform::json::text(*data, "sid");
  auto price = fenOf(*data, "price");
  // Both values are required: the serial number goes back as "srcsid" in the commit, and a bill
  // without a readable price cannot be shown as an amount.
  if (!sid || sid->empty() || !price) return std::nullopt;
  // A bill without a fee costs nothing more; a fee that is there must be whole fen.
  std::optional<int64_t> fee = data->contains("fee") ? fenOf(*data, "fee") : std::optional<int64_t>(0);
  // Nothing here means that "fee" was present but unreadable, and the whole bill is refused. A
  // missing key has already become 0 above, so an unreadable fee cannot pass for a free transfer.
  if (!fee) return std::nullopt;
  bill.sid = *sid;
  bill.priceFen = *price;
  bill.feeFen = *fee;
  // The model is built before the next line moves the data away; in the other order it would read
  // a moved-from value.
  bill.data = TradeInquiryReturnData::initWithDic(*data);
  bill.dic = std::move(*data);
  return bill;
}

MainApiRequest TransferOperations::remitCommitRequest(const TransferOrder& order, const RemitBill& bill,
                                                      const std::string& userId) {
  auto request = MainApiRequest::postForm("commitRemitTransaction", IdentityShape::billCommit());
  // The bill number and serial number come from the queried bill, while the amount is the order's
  // own. A bill without a number or an "orderId" sends those fields empty instead of dropping
  // them.
  request.busid(order.commitBusid.value_or(kTransferCommitBusid))
      .field("billno", bill.data.billno().value_or(""))
      .field("srcsid", bill.sid)
      .field("amount", PayMoney::yuanFromFen(order.amountFen))
      // Always "1", whatever the payee form's record mark: what the server makes of another mark
      // here is not known (the collection item's commit gives "0" a meaning of its own), so a
      // transfer never risks one.
      .field("savMark", kTransferSavMark)
      .field("orderId", platform::json::text(bill.dic, "orderId").value_or(""));
  // A partner's channel is sent without a fee. Otherwise the client's own channel goes with the
  // fee of the bill, not the order's feeFen that the form showed; a bill without a fee still sends
  // the field, with zero.
  if (order.chncode) {
    request.field("chncode", *order.chncode);
  } else {
    request.field("chncode", "NUVEXA").field("fee", PayMoney::yuanFromFen(bill.feeFen));
  }
  // This field is written in both cases. The user id steps in when the order has no customer at
  // all; an empty text in the order counts as set and is sent.
  request.field("bkcustid", order.bkcustid.value_or(userId));
  if (order.bkcustlev) request.field("bkcustlev", *order.bkcustlev);
  request.timeout(kTimeout).keepAlive(false);
  return request;
}

void TransferOperations::queryBank(const std::string& bankCode, const std::string& busid,
                                   ReplyCallback<std::vector<BankInfos>> done) {
  // Both parameters are written even when empty, in contrast to queryBankOfBusiness, which drops
  // empty ones.
  MainApiRequest::get("getBankListForPay", Identity::Plain)
      .expiryOnSender()
      .query("bankCode", bankCode)
      .query("busId", busid + "_1")
      .spinner()
      .call<std::vector<BankInfos>>(readBanks, std::move(done));
}

void TransferOperations::queryBankOfBusiness(const std::string& busid, const std::string& bankCode,
                                             ReplyCallback<std::vector<BankInfos>> done) {
  auto request = MainApiRequest::get("getBankListForPay", Identity::Plain);
  // An empty busid is skipped so that the suffix alone is not sent. The test is for emptiness, so
  // a text of spaces is still sent, unlike in queryBanks.
  if (!busid.empty()) request.query("busId", busid + "_1");
  if (!bankCode.empty()) request.query("bankCode", bankCode);
  request.spinner().call<std::vector<BankInfos>>(readBanks, std::move(done));
}

// --- the transfer form -------------------------------------------------------------------------

void TransferOperations::queryBusinessLimits(const std::string& busId, ReplyCallback<BusinessLimits> done) {
  // The business code goes out bare here, without the "_1" that the bank list queries append.
  MainApiRequest::get("getBusMaxAmount", Identity::Plain)
      .expiryOnSender()
      .query("busId", busId)
      .spinner()
      .call<BusinessLimits>(readBusinessLimits, std::move(done));
}

std::optional<BusinessLimits> TransferOperations::readBusinessLimits(const ServerReply& reply) {
  auto data = readData(reply);
  if (!data || !data->is_array()) return std::nullopt;
  // Starts with both limits absent, and an empty list returns it like that: a good answer that
  // sets no limits, as opposed to the error for data that is not a list.
  BusinessLimits limits;
  // A list without an object first changes nothing.
  if (data->empty() || !(*data)[0].is_object()) return limits;
  // The two sides are read independently, so an unreadable maximum still leaves a usable minimum.
  // A "payAmount" of "5000" gives a maxFen of 500000.
  limits.maxFen = yuanFen((*data)[0], "payAmount");
  limits.minFen = yuanFen((*data)[0], "minAmount");
  return limits;
}

MainApiRequest TransferOperations::amountLimitRequest(const std::string& amountYuan) {
  // The login name and the amount are path segments, so each is escaped before it is joined with
  // the slashes.
  return MainApiRequest::get("checkAmountLimit/" + loginSegment() + "/" + StringsTool::encodeURL(amountYuan),
                             Identity::Token).expiryOnSender();
}

MainApiRequest TransferOperations::largeTransferThresholdRequest() {
  return MainApiRequest::get("getParameter", Identity::Plain).query("key", kLargeTransferKey).query("dictCode", "0001");
}

std::optional<LargeTransferThreshold> TransferOperations::readThreshold(const ServerReply& reply) {
  auto data = readData(reply);
  LargeTransferThreshold threshold;
  // Unlike the other readers, this one answers with an empty threshold where they report an error,
  // so missing or misshapen data means that no large-transfer check applies. The tests run left to
  // right, and the first element is touched once the list is known to have one.
  if (!data || !data->is_array() || data->empty() || !(*data)[0].is_object() || (*data)[0].empty()) return threshold;
  auto value = platform::json::textOnly((*data)[0], "dictValue");
  if (!value) return threshold;
  auto parts = splitBars(*value);
  // Three parts are required although two are used: "tip|50000|x" gives the tip and 5000000 fen,
  // while "tip|50000" gives neither.
  if (parts.size() < 3) return threshold;
  threshold.tip = parts[0];
  auto fen = limitFen(parts[1]);
  // A zero or unreadable threshold stays absent, but the tip read above is kept. Storing zero
  // would make any amount count as above the threshold.
  if (fen && *fen > 0) threshold.thresholdFen = fen;
  return threshold;
}

// --- saved payees and branches -----------------------------------------------------------------

void TransferOperations::querySavedPayees(ReplyCallback<std::vector<BankAccount>> done) {
  MainApiRequest::get("getUserCardRecord/" + loginSegment(), Identity::Token)
      .expiryOnSender()
      .spinner()
      .call<std::vector<BankAccount>>(readPayees, std::move(done));
}

std::optional<std::vector<BankAccount>> TransferOperations::readPayees(const ServerReply& reply) {
  auto data = readData(reply);
  // As with the banks, an empty list means that the user has no saved payees, and nothing means
  // that the reply could not be read.
  if (!data || !data->is_array()) return std::nullopt;
  std::vector<BankAccount> payees;
  for (const auto& element : *data) {
    if (element.is_object()) payees.push_back(BankAccount::initWithDic(element));
  }
  return payees;
}

MainApiRequest TransferOperations::deletePayeeRequest(const std::string& cardId) {
  // The login name and the card id form the address of the record, and both are escaped so that
  // their characters cannot change the path.
  auto request = MainApiRequest::deleteForm(
      "deleteUserCard/" + loginSegment() + "/" + StringsTool::encodeURL(cardId), IdentityShape::tokenInAddress())
          .expiryOnSender();
  request.keepAlive(false).timeout(kTimeout).spinner();
  return request;
}

void TransferOperations::deletePayee(const std::string& cardId, ReplyCallback<Done> done) {
  deletePayeeRequest(cardId).call<Done>(readDone, std::move(done));
}

MainApiRequest TransferOperations::branchSearchRequest(const std::string& keyword, const std::string& bankCode) {
  auto request = MainApiRequest::get("getBankListByKey", IdentityShape::plainAfterFields()).expiryOnSender();
  request.query("keyWord", keyword).query("bankCode", bankCode).spinner();
  return request;
}

void TransferOperations::searchBranches(const std::string& keyword, const std::string& bankCode,
                                        ReplyCallback<std::vector<BankOpenInfo>> done) {
  branchSearchRequest(keyword, bankCode).call<std::vector<BankOpenInfo>>(readBranches, std::move(done));
}

std::optional<std::vector<BankOpenInfo>> TransferOperations::readBranches(const ServerReply& reply) {
  auto data = readData(reply);
  // No match is an empty list and a good answer; only data of another shape is an error.
  if (!data || !data->is_array()) return std::nullopt;
  std::vector<BankOpenInfo> branches;
  for (const auto& element : *data) {
    if (element.is_object()) branches.push_back(BankOpenInfo::initWithDic(element));
  }
  return branches;
}

// --- large transfers ---------------------------------------------------------------------------

MainApiRequest TransferOperations::largeTransferListRequest(const QueryTransParams& params) {
  auto request = MainApiRequest::get("queryTrans", TransferIdentityShapes::largeTransferList());
  // Without a row number the list is asked for from "0", its start.
  request.busid(kLargeListBusid).query("rownum", params.rownum.value_or("0")).spinner();
  return request;
}

namespace {

// The large-transfer service's replies, read with readAnyData: a "0000" without data answers
// nothing (no list, no opening, no deletion to rely on).
template <class T, class Make>
Reply<T> withData(Reply<Json> reply, Make make) {
  // A failure is passed on in the caller's type and make does not run, so the model is built from
  // data that is really there.
  if (!reply.isOk()) return reply.failureAs<T>();
  return Reply<T>::ok(make(reply.data()));
}

Reply<QueryTrans> queryTransOf(Reply<Json> reply) {
  return withData<QueryTrans>(std::move(reply), [](const Json& data) { return QueryTrans::initWithJson(data); });
}

void callForQueryTrans(const MainApiRequest& request, ReplyCallback<QueryTrans> done) {
  // The callback is moved into shared storage so that the lambda can be copied while one callback
  // exists. It is called as an rvalue, which uses it up with the one reply. start is used in place
  // of call because readQueryTrans returns a whole Reply and not an optional.
  auto shared = std::make_shared<ReplyCallback<QueryTrans>>(std::move(done));
  request.start(OnceCompletion<void(ServerReply)>(
      [shared](ServerReply reply) { std::move(*shared)(TransferOperations::readQueryTrans(reply)); }));
}

}  // namespace

void TransferOperations::queryTransWithparams(const QueryTransParams& params, ReplyCallback<QueryTrans> done) {
  callForQueryTrans(largeTransferListRequest(params), std::move(done));
}

MainApiRequest TransferOperations::largeTransferOpenRequest(const QueryTransParams& params) {
  auto request = MainApiRequest::get("queryTrans", TransferIdentityShapes::largeTransferChange());
  // Missing details are sent as empty parameters here; the partner channel's request leaves them
  // out instead.
  request.busid(kLargeOpenBusid)
      .query("ebkname", params.ebkname.value_or(""))
      .query("ebkcode", params.ebkcode.value_or(""))
      .query("blname", params.blname.value_or(""))
      .query("pan", params.pan.value_or(""))
      .spinner();
  return request;
}

void TransferOperations::openTransWithparams(const QueryTransParams& params, ReplyCallback<QueryTrans> done) {
  callForQueryTrans(largeTransferOpenRequest(params), std::move(done));
}

MainApiRequest TransferOperations::largeTransferDeleteRequest(const QueryTransParams& params) {
  auto request = MainApiRequest::get("queryTrans", TransferIdentityShapes::largeTransferChange());
  // The card number alone names what to close; the other members of params are not read.
  request.busid(kLargeDeleteBusid).query("pan", params.pan.value_or("")).spinner();
  return request;
}

void TransferOperations::deleteTransWithparams(const QueryTransParams& params, ReplyCallback<QueryTrans> done) {
  callForQueryTrans(largeTransferDeleteRequest(params), std::move(done));
}

Reply<QueryTrans> TransferOperations::readQueryTrans(const ServerReply& reply) {
  return queryTransOf(readReply<Json>(reply, readAnyData));
}

MainApiRequest TransferOperations::feeRulesByChannelRequest(const std::string& busid,
                                                            const std::optional<std::string>& channel) {
  // The path keeps type "0", so the answer is a list for readFeeRules; the business code travels
  // as the "type" parameter.
  auto request = MainApiRequest::get("getFee/0", Identity::Plain);
  request.query("type", busid);
  // A channel that is present but empty is still written; passing no channel is the way to ask by
  // business alone.
  if (channel) request.query("channel", *channel);
  request.spinner();
  return request;
}

void TransferOperations::getFeeWithBusid(const std::string& busid, const std::optional<std::string>& channel,
                                         ReplyCallback<std::vector<CheckRule>> done) {
  feeRulesByChannelRequest(busid, channel).call<std::vector<CheckRule>>(readFeeRules, std::move(done));
}

MainApiRequest TransferOperations::partnerRequest(const std::string& busid, const QueryTransParams& params) {
  // The channel, customer and level go into the identity shape, not into the parameters below. The
  // customer is escaped here, so a caller passes it raw, whereas the names for an opening must
  // arrive escaped.
  auto request = MainApiRequest::get(
      "queryTrans", TransferIdentityShapes::largeTransferPartner(params.chncode.value_or(""),
                                                        StringsTool::encodeURL(params.bkcustid.value_or("")),
                                                        params.bkcustlev.value_or("")));
  request.busid(busid);
  // The channel's fields are written only when they hold something.
  auto put = [&request](const char* name, const std::optional<std::string>& value, bool escaped = false) {
    // Tabs and line ends count as blank here, which is wider than isBlank. The test decides only
    // whether to write; a value that is kept goes out untrimmed.
    if (!value || value->find_first_not_of(" \t\r\n") == std::string::npos) return;
    if (escaped) {
      // The value is escaped already. Escaping it again would turn each "%" into "%25", and the
      // server would read the escapes as part of the name.
      request.escapedQuery(name, *value);
    } else {
      request.query(name, *value);
    }
  };
  // The business code selects which parameters are added. A code that matches none of the three
  // branches is sent with the business code and the identity alone.
  if (busid == kLargeOpenBusid) {
    // The caller escapes the two names once, as the bank's channel reads them.
    put("ebkname", params.ebkname, true);
    put("ebkcode", params.ebkcode);
    put("blname", params.blname, true);
    put("pan", params.pan);
  } else if (busid == kLargeDeleteBusid) {
    put("pan", params.pan);
  } else if (busid == kLargeListBusid) {
    // The default covers a missing row number only; a blank one is sent as it stands, since this
    // line does not go through put.
    request.query("rownum", params.rownum.value_or("0"));
  }
  request.spinner();
  return request;
}

namespace {

Reply<PartnerAnswer> partnerAnswerOf(Reply<Json> reply, std::string serverText) {
  return withData<PartnerAnswer>(std::move(reply), [&serverText](const Json& data) {
    // The text is captured by reference and moved out, which holds because withData runs the
    // lambda at most once and before this function returns. isPage is taken from the raw data,
    // since the model alone does not tell whether an object was there.
    return PartnerAnswer{QueryTrans::initWithJson(data), std::move(serverText), data.is_object()};
  });
}

Reply<PartnerAnswer> readPartnerAnswer(const ServerReply& reply) {
  // The server's text comes from the envelope, which may be absent and then gives an empty text.
  // On a failed reply it is dropped, and the failure alone reaches the caller.
  return partnerAnswerOf(readReply<Json>(reply, readAnyData),
                         reply.envelope ? reply.envelope->errMsg().value_or("") : std::string());
}

}  // namespace

void TransferOperations::queryTransWithBusid(const std::string& busid, const QueryTransParams& params,
                                             ReplyCallback<PartnerAnswer> done) {
  // The callback is shared for the same reason as in callForQueryTrans: the reader yields a
  // finished Reply, so the request goes through start.
  auto shared = std::make_shared<ReplyCallback<PartnerAnswer>>(std::move(done));
  partnerRequest(busid, params).start(
      OnceCompletion<void(ServerReply)>([shared](ServerReply reply) { std::move(*shared)(readPartnerAnswer(reply)); }));
}

void TransferOperations::queryRemitLimits(ReplyCallback<RemitLimits> done) {
  MainApiRequest::get("getParameter", Identity::Plain)
      .query("key", "MNHK0")
      .query("dictCode", "0001")
      .spinner()
      .call<RemitLimits>(readRemitLimits, std::move(done));
}

std::optional<RemitLimits> TransferOperations::readRemitLimits(const ServerReply& reply) {
  auto data = readData(reply);
  // The same parameter shape as in readThreshold, but here a misshapen reply is an error: a
  // remittance form without limits has nothing to test an amount against.
  if (!data || !data->is_array() || data->empty() || !(*data)[0].is_object() || (*data)[0].empty()) return std::nullopt;
  auto value = platform::json::textOnly((*data)[0], "dictValue");
  if (!value) return std::nullopt;
  auto parts = splitBars(*value);
  // Later parts are ignored, so a text with four or more parts is read by its first three.
  if (parts.size() < 3) return std::nullopt;
  auto minFen = limitFen(parts[1]);
  auto maxFen = limitFen(parts[2]);
  // Equal limits pass and allow a single amount. "tip|1|5000" gives 100 and 500000 fen;
  // "tip|5000|1" is refused, as no amount could satisfy it.
  if (!minFen || !maxFen || *minFen > *maxFen) return std::nullopt;
  return RemitLimits{parts[0], *minFen, *maxFen};
}

void TransferOperations::queryPhoneRemit(const std::string& phoneNumber, int64_t amountFen,
                                         ReplyCallback<RemitBill> done) {
  // The bill number is the fixed prefix followed by the phone number. The reply goes through
  // readBill, so the rules on serial number, price and fee are those of a transfer bill.
  MainApiRequest::postForm("queryTrans", Identity::Wallet)
      .busid(kRemitInquiryBusid)
      .field("billno", kRemitBillPrefix + phoneNumber)
      .field("amount", PayMoney::yuanFromFen(amountFen))
      .timeout(kTimeout)
      .spinner()
      .call<RemitBill>(readBill, std::move(done));
}

MainApiRequest TransferOperations::phoneRemitCommitRequest(const std::string& phoneNumber, int64_t amountFen,
                                                           const RemitBill& bill) {
  // Bill number and amount are rebuilt from the arguments and not taken from the bill; the caller
  // must pass the phone number and amount it queried with, or "srcsid" would refer to a different
  // inquiry.
  auto request = MainApiRequest::postForm("commitTransaction", TransferIdentityShapes::walletCommit());
  request.busid(kRemitCommitBusid)
      .field("srcsid", bill.sid)
      .field("billno", kRemitBillPrefix + phoneNumber)
      .field("amount", PayMoney::yuanFromFen(amountFen))
      .field("issms", "1")
      .field("mobileno", phoneNumber)
      .timeout(kTimeout)
      .keepAlive(false);
  return request;
}

void TransferOperations::registerReplyReaders() {
  // Readers that return an optional are added with add, those that return a whole Reply with
  // addReplyReader. A new reader needs its own entry here to be reachable by name, and
  // readPartnerAnswer, local to this source, can be registered from nowhere else.
  ReplyReaders::add<std::vector<BankInfos>>("transfer.readBanks", readBanks);
  ReplyReaders::add<std::vector<CheckRule>>("transfer.readFeeRules", readFeeRules);
  ReplyReaders::add<CheckRule>("transfer.readFeeRule", readFeeRule);
  ReplyReaders::add<RemitBill>("transfer.readBill", readBill);
  ReplyReaders::add<BusinessLimits>("transfer.readBusinessLimits", readBusinessLimits);
  ReplyReaders::add<LargeTransferThreshold>("transfer.readThreshold", readThreshold);
  ReplyReaders::add<std::vector<BankAccount>>("transfer.readPayees", readPayees);
  ReplyReaders::add<std::vector<BankOpenInfo>>("transfer.readBranches", readBranches);
  ReplyReaders::addReplyReader<QueryTrans>("transfer.readQueryTrans", readQueryTrans);
  ReplyReaders::addReplyReader<PartnerAnswer>("transfer.readPartnerAnswer", readPartnerAnswer);
  ReplyReaders::add<RemitLimits>("transfer.readRemitLimits", readRemitLimits);
}

}  // namespace nvx
