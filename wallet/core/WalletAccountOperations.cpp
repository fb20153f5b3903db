/*
 * Turns typed arguments into requests to the main server and hands the typed reply to the caller's
 * callback. A method picks an identity shape, adds its own fields or query pairs in the order they
 * should go out, chooses a reader for the expected data and gives up both the request and the
 * callback by move. The form requests other than getUserInfo pass through
 * walletrequest::transaction on the way. Two conditions end a call before sending: no series
 * number, or a query value that is not UTF-8. Nothing is kept between calls; the login name is
 * read from the current session while a request is being built.
 */
#include "wallet/core/WalletAccountOperations.h"

#include <memory>

#include "core/text/SeriesCounter.h"
#include "core/text/StringsTool.h"
#include "core/text/UrlEscaping.h"
#include "net/MainApiRequest.h"
#include "net/RandomUtil.h"
#include "net/ReplyReaders.h"
#include "platform/foundation/Strings.h"
#include "wallet/core/WalletIdentityShapes.h"
#include "wallet/core/WalletRequest.h"

namespace nvx {

using platform::Json;

// The series is taken first, because without one there must be no request: the failure and the
// callback go to noSerial and the method ends there.
void WalletAccountOperations::getWalletInfoIsNeedMPBHOD(bool showIndicator, ReplyCallback<WalletInfo> done) {
  const auto series = SeriesCounter::take();
  if (!series) return walletrequest::noSerial(series.failure, std::move(done));
  // rnd and series are handed to the customer shape, which places them behind its identity fields,
  // so they close the form.
  auto request = MainApiRequest::postForm("queryTrans", WalletIdentityShapes::customer(
                                                            {{"rnd", RandomUtil::random16Hexs()}, {"series", *series}}));
  // Although these are added after the shape is chosen, they go out ahead of the customer fields:
  // busid, tdtm, custid and so on up to series.
  request.field("busid", "110001").field("tdtm", StringsTool::getTime());
  walletrequest::callModel<WalletInfo>(walletrequest::transaction(std::move(request), showIndicator),
                                       walletrequest::objectOf<WalletInfo>, std::move(done));
}

// Here series is an ordinary field between busid and tdtm, and only rnd goes through the customer
// shape. The account query passes both through it, so the two forms cannot share one builder
// without changing a field order.
void WalletAccountOperations::getGifMessageType(std::optional<std::string> giftType, std::optional<std::string> giftrowno,
                                                bool showIndicator, ReplyCallback<RedPagerEntity> done) {
  const auto series = SeriesCounter::take();
  if (!series) return walletrequest::noSerial(series.failure, std::move(done));
  auto request = MainApiRequest::postForm("queryTrans",
                                          WalletIdentityShapes::customer({{"rnd", RandomUtil::random16Hexs()}}));
  // Added before busid because it leads the form when present. The test is for presence, not
  // content: "0" is a value like any other and is added, while nullopt leaves the field out.
  if (giftrowno) request.field("giftrowno", *giftrowno);
  request.field("busid", "130002").field("series", *series);
  if (giftType) request.field("giftType", *giftType);
  request.field("tdtm", StringsTool::getTime());
  walletrequest::callModel<RedPagerEntity>(walletrequest::transaction(std::move(request), showIndicator),
                                           walletrequest::objectOf<RedPagerEntity>,
                                           std::move(done));
}

// Absent options leave their pair out instead of adding an empty one: busid "M1" with platType "2"
// and no lpmercd gives busid=M1&platType=2.
void WalletAccountOperations::queryPayTypeWithBusid(std::string busid, std::optional<std::string> platType,
                                                    std::optional<std::string> lpmercd,
                                                    ReplyCallback<std::vector<PaySupportTypeEntity>> done) {
  auto request = MainApiRequest::get("queryPayType", Identity::Plain);
  request.query("busid", busid);
  if (platType) request.query("platType", *platType);
  if (lpmercd) request.query("lpmercd", *lpmercd);
  walletrequest::callModel<std::vector<PaySupportTypeEntity>>(
      std::move(request.spinner()), walletrequest::listOf<PaySupportTypeEntity>, std::move(done));
}

// The two getParameter overloads ask the same operation and differ in the dictCode pair and in the
// element type read from the list. Dropping the second argument therefore changes the result type
// too, and the callback must match it.
void WalletAccountOperations::getParameter(std::string key, ReplyCallback<std::vector<MaxAmount>> done) {
  auto request = MainApiRequest::get("getParameter", Identity::Plain);
  request.query("key", key).spinner();
  walletrequest::callModel<std::vector<MaxAmount>>(std::move(request), walletrequest::listOf<MaxAmount>, std::move(done));
}

void WalletAccountOperations::getParameter(std::string key, std::string dictCode,
                                           ReplyCallback<std::vector<GetParamterEntity>> done) {
  auto request = MainApiRequest::get("getParameter", Identity::Plain);
  request.query("key", key).query("dictCode", dictCode).spinner();
  walletrequest::callModel<std::vector<GetParamterEntity>>(std::move(request), walletrequest::listOf<GetParamterEntity>,
                                                           std::move(done));
}

// Fixes dictCode to "0002" and reads one object, where both getParameter overloads read a list.
void WalletAccountOperations::getParameterMaxnumWithKey(std::string key, ReplyCallback<MaxNum> done) {
  auto request = MainApiRequest::get("getParameter", Identity::Plain);
  request.query("key", key).query("dictCode", "0002").spinner();
  walletrequest::callModel<MaxNum>(std::move(request),
                                   walletrequest::objectOf<MaxNum>,
                                   std::move(done));
}

namespace {

// The values of a record query under their keys (an absent one empty), each escaped on its own:
// a value holding "&" or "=" cannot split into fields. False when a value is not UTF-8.
bool addEscapedValues(MainApiRequest& request, const std::map<std::string, std::string>& info,
                      std::initializer_list<const char*> keys) {
  // The key list drives the loop, so pairs go out in its order and not in the map's sorted order,
  // and entries of info that are not listed are ignored. After a false return the request already
  // holds the keys before the failing one, so the caller has to drop it.
  for (const char* key : keys) {
    auto it = info.find(key);
    auto escaped = text::escapesUTF8UrlValue(it == info.end() ? std::string() : it->second);
    if (!escaped) return false;
    // The value is already escaped, so it goes in through escapedQuery. A second escaping would
    // turn the "%20" of "2026 12" into "%2520".
    request.escapedQuery(key, *escaped);
  }
  return true;
}

}  // namespace

void WalletAccountOperations::getTradeHisList(const std::map<std::string, std::string>& info,
                                              ReplyCallback<AllTradeEntity> done) {
  // The login name becomes part of the path, so it is escaped before being joined to it.
  const std::string loginName = StringsTool::encodeURL(RequestSession::capture().loginName);
  // The token identity puts userToken directly in front of the operation's own pairs.
  auto request = MainApiRequest::get("getTradeHisList/" + loginName, Identity::Token);
  if (!addEscapedValues(request, info, {"startPage", "startTime", "endTime", "pageSize", "tradeType", "collectionAccount"})) {
    // The callback is consumed here, so the return below is required: going on would send a
    // half-filled request and use a callback that has been moved from.
    std::move(done)(Reply<AllTradeEntity>::notSent(platform::Strings::localized("Error_Data")));
    return;
  }
  // Added after the record values so that debug stays the last of the operation's pairs, behind
  // collectionAccount.
  request.escapedQuery("debug", "1").spinner();
  walletrequest::callModel<AllTradeEntity>(std::move(request),
                                           walletrequest::objectOf<AllTradeEntity>,
                                           std::move(done));
}

namespace {

using walletrequest::objectOf;

// A quick query: uid and vercode, then the operation's parameters, behind the spinner.
MainApiRequest quickQuery(std::string path) {
  auto request = MainApiRequest::get(std::move(path), Identity::Plain);
  // A statement of its own, so that the return names the local request and moves it out.
  request.spinner();
  return request;
}

// Reads the session anew on each call, so the path carries the login name that holds when the
// request is built. Escaping keeps it one segment.
std::string loginSegment() { return StringsTool::encodeURL(RequestSession::capture().loginName); }

}  // namespace

// Unlike adding and deleting, the listing sets usage as a field here and does not pass it to the
// identity shape. Without a cardId that field is left out.
void WalletAccountOperations::getUserCard(std::optional<std::string> cardId, std::string usage,
                                          ReplyCallback<std::vector<GetUserCardRecordEntity>> done) {
  auto request = MainApiRequest::postForm("getUserCard", WalletIdentityShapes::userCards());
  if (cardId) request.field("cardId", *cardId);
  request.field("usage", usage);
  walletrequest::callModel<std::vector<GetUserCardRecordEntity>>(
      walletrequest::transaction(std::move(request), true), walletrequest::listOf<GetUserCardRecordEntity>,
      std::move(done));
}

// Ends in callDone and not callModel, so a "0000" without data counts as success. The five text
// parameters share one type, so the compiler accepts them in a wrong order; note that bankCode
// comes last here but goes out before cardNo.
void WalletAccountOperations::addUserCard(std::string accountName, std::string bankName, std::string cardNo,
                                          std::string usage, std::string bankCode, ReplyCallback<Json> done) {
  auto request = MainApiRequest::postForm("addUserCard", WalletIdentityShapes::userCardAdd(std::move(usage)));
  request.field("accountName", accountName).field("bankName", bankName).field("bankCode", bankCode).field("cardNo", cardNo);
  walletrequest::callDone(walletrequest::transaction(std::move(request), true), std::move(done));
}

void WalletAccountOperations::delUserCard(std::string cardId, std::string usage, ReplyCallback<Json> done) {
  // The shape takes usage because that field opens the form, ahead of the login name and token;
  // cardId follows those and precedes uid.
  auto request = MainApiRequest::postForm("delUserCard", WalletIdentityShapes::userCardDelete(std::move(usage)));
  request.field("cardId", cardId);
  walletrequest::callDone(walletrequest::transaction(std::move(request), true), std::move(done));
}

// The card number travels in the path and the bank code in the query, as "bankCode_tl".
void WalletAccountOperations::getbankByCardNo(std::string cardNo, std::string bankCode,
                                              ReplyCallback<QuertDetailReport> done) {
  auto request = quickQuery("getbankByCardNo/" + StringsTool::encodeURL(cardNo));
  request.query("bankCode_tl", bankCode);
  walletrequest::callModel<QuertDetailReport>(std::move(request), objectOf<QuertDetailReport>, std::move(done));
}

// Sends the same request as getbankByCardNo and differs only in the model the data is read into. A
// change to the path or the query pair belongs in both.
void WalletAccountOperations::verifyWithAccount(std::string cardNo, std::string bankCode,
                                                ReplyCallback<VerifyBankEntity> done) {
  auto request = quickQuery("getbankByCardNo/" + StringsTool::encodeURL(cardNo));
  request.query("bankCode_tl", bankCode);
  walletrequest::callModel<VerifyBankEntity>(std::move(request), objectOf<VerifyBankEntity>, std::move(done));
}

void WalletAccountOperations::getAccountInfo(std::string account, ReplyCallback<AccountInfo> done) {
  // The account is a card's memo or a record's number: whatever it holds stays one segment of the
  // path, so a "/", "?" or "#" in it cannot name another address or start the query.
  auto request = MainApiRequest::get("getAccountInfo/" + StringsTool::encodeURL(account), IdentityShape::accountOwner());
  request.spinner();
  walletrequest::callModel<AccountInfo>(std::move(request), objectOf<AccountInfo>, std::move(done));
}

void WalletAccountOperations::getBankListForPay(std::string bankCode, std::string busid,
                                                ReplyCallback<std::vector<BankListEntity>> done) {
  auto request = quickQuery("getBankListForPay");
  // The pair is spelled "busId" here, while the other requests of the wallet use "busid".
  request.query("bankCode", bankCode).query("busId", busid);
  walletrequest::callModel<std::vector<BankListEntity>>(std::move(request), walletrequest::listOf<BankListEntity>,
                                                        std::move(done));
}

// Works like getTradeHisList, but with the plain identity and its own key names: the page key is
// "pageStart" here and "startPage" there. A key spelled the other way is ignored and goes out
// empty.
void WalletAccountOperations::queryDetailReport(const std::map<std::string, std::string>& info,
                                                ReplyCallback<QuertDetailReport> done) {
  auto request = quickQuery("queryDetailReport/" + loginSegment());
  if (!addEscapedValues(request, info, {"transCode", "beginTermDate", "endTermDate", "pageStart", "pageSize"})) {
    std::move(done)(Reply<QuertDetailReport>::notSent(platform::Strings::localized("Error_Data")));
    return;
  }
  walletrequest::callModel<QuertDetailReport>(std::move(request), objectOf<QuertDetailReport>, std::move(done));
}

void WalletAccountOperations::redPacketBelongForUserQuery(std::string redPacketNo, std::string ogno,
                                                          ReplyCallback<redPacketInfoEntity> done) {
  auto request = quickQuery("queryRedPacket");
  // The braces build a temporary map holding both keys, which lets two plain arguments use the
  // same escaping and the same UTF-8 check as the record queries.
  if (!addEscapedValues(request, {{"redPacketNo", redPacketNo}, {"ogno", ogno}}, {"redPacketNo", "ogno"})) {
    std::move(done)(Reply<redPacketInfoEntity>::notSent(platform::Strings::localized("Error_Data")));
    return;
  }
  walletrequest::callModel<redPacketInfoEntity>(std::move(request), objectOf<redPacketInfoEntity>, std::move(done));
}

namespace {

// No value comes back both when the reply has no data and when "total" cannot be read as an
// integer, so a missing count is never taken for zero.
std::optional<int64_t> readTotalMsg(const ServerReply& reply) {
  const Json* data = reply.data();
  return data ? platform::json::integer(*data, "total") : std::nullopt;
}

}  // namespace

// Sent without the spinner and through call directly, since the result is a bare number and not a
// wallet model.
void WalletAccountOperations::getTotalMsg(std::string messageNum, ReplyCallback<int64_t> done) {
  MainApiRequest::get("getTotalMsg", Identity::Plain)
      .query("maxMsgId", messageNum)
      .call<int64_t>(readTotalMsg, std::move(done));
}

namespace {

std::optional<MsgEntity> readMessagePage(const ServerReply& reply) {
  const Json* data = reply.data();
  // Data that is a list or a bare value is refused before the model sees it. An object with few
  // fields passes: {"totalNum": "0"} gives a page whose list is unset.
  if (!data || !data->is_object()) return std::nullopt;
  return MsgEntity::initWithJson(*data);
}

}  // namespace

void WalletAccountOperations::getBusinessMsgCurrPage(int page, ReplyCallback<MsgEntity> done) {
  MainApiRequest::get("getBusinessMsg", WalletIdentityShapes::messagePage())
      .query("currPage", std::to_string(page))
      .call<MsgEntity>(readMessagePage, std::move(done));
}

// Goes through callModel, so unlike delUserCard the reply has to carry data to count as a success.
void WalletAccountOperations::delMsg(std::string msgId, ReplyCallback<PaySupportTypeEntity> done) {
  auto request = quickQuery("delMsg");
  request.query("msgId", msgId);
  walletrequest::callModel<PaySupportTypeEntity>(std::move(request), objectOf<PaySupportTypeEntity>, std::move(done));
}

// Asks by GET with the login name in the path. getUserInfo below uses the same operation name, but
// as a form with the mobile number as a field.
void WalletAccountOperations::getUserInfoMationblock(ReplyCallback<QuertDetailReport> done) {
  auto request = MainApiRequest::get("getUserInfo/" + loginSegment(), IdentityShape::tokenQuery());
  request.query("verifyType", "1").spinner();
  walletrequest::callModel<QuertDetailReport>(std::move(request), objectOf<QuertDetailReport>, std::move(done));
}

void WalletAccountOperations::getUserInfo(std::string mobileno, ReplyCallback<Json> done) {
  auto request = MainApiRequest::postForm("getUserInfo", WalletIdentityShapes::payeeInfo());
  request.field("mobileno", mobileno);
  // Set on the request itself because this form does not pass through walletrequest::transaction:
  // no kept-alive connection, a limit of 30 seconds, and the spinner.
  request.keepAlive(false).timeout(std::chrono::seconds(30)).spinner();
  // A "0000" without data says nothing of the receiver's wallet: told in the request layer's words.
  request.call<Json>(readAnyData, std::move(done));
}

// One entry stands for a reader, not for a method: objectOf<QuertDetailReport> serves
// getbankByCardNo, queryDetailReport and getUserInfoMationblock but is added once. A method that
// brings a new result type needs its reader added here as well.
void WalletAccountOperations::registerReplyReaders() {
  walletrequest::addModelReader<WalletInfo>("wallet.readWalletInfo", walletrequest::objectOf<WalletInfo>);
  walletrequest::addModelReader<RedPagerEntity>("wallet.readGift", objectOf<RedPagerEntity>);
  walletrequest::addModelReader<MaxNum>("wallet.readMaxNum", objectOf<MaxNum>);
  walletrequest::addModelReader<AllTradeEntity>("wallet.readTradeHistory", objectOf<AllTradeEntity>);
  walletrequest::addModelReader<QuertDetailReport>("wallet.readDetailReport", objectOf<QuertDetailReport>);
  walletrequest::addModelReader<VerifyBankEntity>("wallet.readVerifiedBank", objectOf<VerifyBankEntity>);
  walletrequest::addModelReader<AccountInfo>("wallet.readAccountInfo", objectOf<AccountInfo>);
  walletrequest::addModelReader<redPacketInfoEntity>("wallet.readRedPacket", objectOf<redPacketInfoEntity>);
  walletrequest::addModelReader<PaySupportTypeEntity>("wallet.readPaySupportType", objectOf<PaySupportTypeEntity>);
  walletrequest::addModelReader<std::vector<PaySupportTypeEntity>>("wallet.readPayTypes",
                                                                   walletrequest::listOf<PaySupportTypeEntity>);
  walletrequest::addModelReader<std::vector<MaxAmount>>("wallet.readMaxAmounts", walletrequest::listOf<MaxAmount>);
  walletrequest::addModelReader<std::vector<GetParamterEntity>>("wallet.readParameters",
                                                                walletrequest::listOf<GetParamterEntity>);
  walletrequest::addModelReader<std::vector<GetUserCardRecordEntity>>("wallet.readCardRecords",
                                                                      walletrequest::listOf<GetUserCardRecordEntity>);
  walletrequest::addModelReader<std::vector<BankListEntity>>("wallet.readBankList",
                                                             walletrequest::listOf<BankListEntity>);
  // These two are hand-written functions and not objectOf or listOf readers, so they are added to
  // ReplyReaders directly.
  ReplyReaders::add<int64_t>("wallet.readTotalMsg", readTotalMsg);
  ReplyReaders::add<MsgEntity>("wallet.readMessagePage", readMessagePage);
}

}  // namespace nvx
