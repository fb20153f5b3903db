/*
 * Builds the credit-card repayment requests and turns their replies into models. Operations with a
 * callback send at once and pass a reader, which returns nothing when the reply cannot be used;
 * the swipe, fee inquiry and repayment requests are only prepared and handed back. Requests
 * without a card all go through setCusParam, which takes a serial first and gives no request
 * without one. Fields are sent in the order they are added, so the sequence of the field calls is
 * part of each request.
 */
#include "repay/RepayOperations.h"

#include "core/session/User.h"
#include "core/text/StringsTool.h"
#include "net/NoSerialReply.h"
#include "net/RandomUtil.h"
#include "net/ReplyReaders.h"
#include "platform/foundation/Strings.h"
#include "repay/RepayIdentityShapes.h"

namespace nvx {

namespace {

using platform::Json;

// Read from the current user at each call and encoded, because it becomes one segment of a path.
std::string loginSegment() { return StringsTool::encodeURL(User::currentUser().loginName()); }

// A value of a caller's dictionary as it is sent: a text as it is, a number as its text, anything
// else (missing included) empty.
std::string dicText(const Json& dic, const char* key) {
  const Json* value = platform::json::member(dic, key);
  // Booleans are refused before asText sees them, so true is sent as an empty text. The key itself
  // is still sent, with an empty value.
  if (!value || value->is_boolean()) return {};
  return platform::json::asText(*value).value_or("");
}

// Nothing sent without a serial (net/NoSerialReply.h).
template <class T, class Build>
void sendNoCard(const char* path, const char* busid, Build build, DataReader<T> read, bool spinner,
                ReplyCallback<T> done) {
  // Only a starting value: setCusParam overwrites it with the real reason whenever it returns no
  // request.
  SeriesCounter::Failure noSerial = SeriesCounter::Failure::Lost;
  auto request = RepayOperations::setCusParam(path, busid, &noSerial);
  // Here done runs before this function returns, so a caller must be ready for its callback inside
  // its own call.
  if (!request) return std::move(done)(noSerialReply<T>(noSerial));
  // The operation's fields are added after the common ones are in place, and the no-card shape has
  // no rest() slot, so they follow vercode. build runs before this function returns, which lets
  // the callers' lambdas hold their parameters by reference.
  build(*request);
  request->spinner(spinner).call<T>(std::move(read), std::move(done));
}

// The fields of the SMS notice: "issms" "1" and the number, or "0".
void addNotice(MainApiRequest& request, const std::optional<std::string>& smsPhone) {
  // The number is left out entirely when the notice is off, not sent empty. swipeRepayFeeInquiry
  // writes the same two fields by hand, so a change here belongs there too.
  request.field("issms", smsPhone ? "1" : "0");
  if (smsPhone) request.field("mobileno", *smsPhone);
}

}  // namespace

// --- saved credit cards ---------------------------------------------------------------------------

void RepayOperations::querySavedCards(ReplyCallback<std::vector<CreditCard>> done) {
  MainApiRequest::get("getUserCardRecordForXYKHK/" + loginSegment(), Identity::Token)
      .expiryOnSender()
      .spinner()
      .call<std::vector<CreditCard>>(readSavedCards, std::move(done));
}

std::optional<std::vector<CreditCard>> RepayOperations::readSavedCards(const ServerReply& reply) {
  const Json* data = reply.data();
  // Missing data is an error and not an empty list: a user without saved cards is recognised only
  // by an actual list, such as [].
  if (!data || !data->is_array()) return std::nullopt;
  std::vector<CreditCard> cards;
  for (const auto& element : *data) {
    // One element that gives no card is dropped without losing the others, so the result may be
    // shorter than the list in the reply.
    if (auto card = CreditCard::initWithJson(element)) cards.push_back(std::move(*card));
  }
  return cards;
}

MainApiRequest RepayOperations::updateCardRequest(const CreditCard& card) {
  // The card id is encoded on its own, so a "/" inside it cannot split the path. The label is not
  // in the path; it goes as the field cardMemo.
  auto request = MainApiRequest::putForm("updateUserCard/" + loginSegment() + "/" + StringsTool::encodeURL(card.cardId),
                                         IdentityShape::tokenBeforeFields()).expiryOnSender();
  request.field("cardMemo", card.cardMemo).timeout(kSavedCardTimeout).keepAlive(false).spinner();
  return request;
}

void RepayOperations::updateCardMemo(const CreditCard& card, ReplyCallback<Done> done) {
  // Building is kept apart from sending, so updateCardRequest also serves a caller that wants the
  // request without starting it. deleteSavedCard is split the same way.
  updateCardRequest(card).call<Done>(readDone, std::move(done));
}

MainApiRequest RepayOperations::deleteCardRequest(const std::string& cardId) {
  auto request = MainApiRequest::deleteForm("deleteUserCard/" + loginSegment() + "/" + StringsTool::encodeURL(cardId),
                                            IdentityShape::tokenQuery()).expiryOnSender();
  request.timeout(kSavedCardTimeout).keepAlive(false).spinner();
  return request;
}

void RepayOperations::deleteSavedCard(const std::string& cardId, ReplyCallback<Done> done) {
  deleteCardRequest(cardId).call<Done>(readDone, std::move(done));
}

// --- card numbers -------------------------------------------------------------------------------------

void RepayOperations::getbankByCardNoWithCardNo(const std::string& cardNo, ReplyCallback<BankCardEntity> done) {
  MainApiRequest::nvxQuickSafeRequest("getbankByCardNo/" + StringsTool::encodeURL(cardNo))
      .spinner()
      .call<BankCardEntity>(readCardBank, std::move(done));
}

std::optional<BankCardEntity> RepayOperations::readCardBank(const ServerReply& reply) {
  const Json* data = reply.data();
  // The check comes before the model is asked, so a list or a text as data is an error for the
  // caller and never a bank with empty fields.
  if (!data || !data->is_object()) return std::nullopt;
  return BankCardEntity::initWithJson(*data);
}

MainApiRequest RepayOperations::repayDateRequest(const std::string& cardNo) {
  auto request = MainApiRequest::nvxQuickSafeRequest("/getBankInfo/" + StringsTool::encodeURL(cardNo)).expiryOnSender();
  request.spinner();
  return request;
}

void RepayOperations::getBankInfoWithCreditCardNumber(const std::string& cardNo, ReplyCallback<CCRepayDateEntity> done) {
  // Shares readRepayDate with the overload below; the two differ in the address, in expiryOnSender
  // and in the choice of spinner.
  repayDateRequest(cardNo).call<CCRepayDateEntity>(readRepayDate, std::move(done));
}

void RepayOperations::getBankInfoWithCreditCardNumber(const std::string& cardNo, bool spinner,
                                                      ReplyCallback<CCRepayDateEntity> done) {
  MainApiRequest::nvxQuickSafeRequest("getBankInfo/" + StringsTool::encodeURL(cardNo))
      .spinner(spinner)
      .call<CCRepayDateEntity>(readRepayDate, std::move(done));
}

// A "0000" without data is no date: told in the request layer's words where the form asks for it
// (its confirmation), gone quietly where it does not. Data that is no object is a date left out.
std::optional<CCRepayDateEntity> RepayOperations::readRepayDate(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data) return std::nullopt;
  // Only an object reaches initWithJson, which gives nothing for a list. Data such as [] therefore
  // falls through to the empty entity and counts as a success without a date.
  if (data->is_object()) return CCRepayDateEntity::initWithJson(*data);
  return CCRepayDateEntity();
}

namespace {

// The common part of the two public calls below, which differ only in the spinner.
void getMaxnum(const std::string& key, bool spinner, ReplyCallback<MaxNum> done) {
  MainApiRequest::get("getParameter", Identity::Plain)
      .query("key", key)
      .query("dictCode", "0002")
      .spinner(spinner)
      .call<MaxNum>(RepayOperations::readMaxNum, std::move(done));
}

}  // namespace

void RepayOperations::getParameterMaxnumWithKey(const std::string& key, ReplyCallback<MaxNum> done) {
  getMaxnum(key, true, std::move(done));
}

void RepayOperations::getParameterMaxnumWithKeyNotUi(const std::string& key, ReplyCallback<MaxNum> done) {
  getMaxnum(key, false, std::move(done));
}

std::optional<MaxNum> RepayOperations::readMaxNum(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_object()) return std::nullopt;
  const Json* value = platform::json::member(*data, "maxnum");
  // A missing limit is an error rather than 0, since 0 is itself a valid limit.
  if (!value) return std::nullopt;
  // A boolean is turned into no text here, so the check below refuses it along with lists and
  // objects.
  auto text = value->is_boolean() ? std::nullopt : platform::json::asText(*value);
  // A whole number of at least 0, at most six digits (a limit of cards, never more).
  if (!text || text->empty() || text->size() > 6 || text->find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  MaxNum limit;
  // stoi can neither throw nor overflow here: the text is one to six digits, so the largest value
  // is 999999. "007" gives 7, while "-1", "+5", "1.5" and "1000000" have already been refused.
  limit.setMaxnum(std::stoi(*text));
  return limit;
}

// --- card-swipe repayment ----------------------------------------------------------------------------

MainApiRequest RepayOperations::swipeRepayCommit(const std::string& cardNo, const std::string& amountYuan,
                                                 const std::optional<std::string>& smsPhone) {
  auto request = MainApiRequest::postForm("commitTransaction", IdentityShape::billCommit());
  // The card number and amount are added before the notice, giving inpan, amount, issms and, with
  // a number, mobileno.
  request.busid(kSwipeCommitBusid).field("inpan", cardNo).field("amount", amountYuan);
  addNotice(request, smsPhone);
  return request;
}

MainApiRequest RepayOperations::swipeRepayFeeInquiry(const std::string& cardNo, const std::string& amountYuan,
                                                     const std::optional<std::string>& smsPhone) {
  // These go into the shape instead of through field(), because fields added to the request stand
  // after the token. With a notice number the form runs: identity, inpan, amount, issms "1",
  // mobileno, userToken, then whatever is added later.
  std::vector<std::pair<std::string, std::string>> stored{{"inpan", cardNo}, {"amount", amountYuan},
                                                          {"issms", smsPhone ? "1" : "0"}};
  if (smsPhone) stored.emplace_back("mobileno", *smsPhone);
  auto request = MainApiRequest::postForm("queryTrans", RepayIdentityShapes::storedInquiry(std::move(stored)));
  // The busid is set on the request, but the shape decides where it stands: third, after uid and
  // vercode.
  request.busid(kSwipeInquiryBusid);
  return request;
}

// --- repayment without a card --------------------------------------------------------------------------

std::optional<MainApiRequest> RepayOperations::setCusParam(std::string path, std::string busid,
                                                          SeriesCounter::Failure* noSerial) {
  // The serial is on disk before the request can carry it: it is used up whether or not the
  // request goes out.
  const auto series = SeriesCounter::take();
  if (!series) {
    // The reason is written only on failure; after a success the caller's variable keeps its old
    // value.
    if (noSerial) *noSerial = series.failure;
    return std::nullopt;
  }
  // The serial is fixed in the shape, so a prepared request keeps its number. Calling setCusParam
  // again for the same payment takes another serial.
  auto request = MainApiRequest::postForm(std::move(path), RepayIdentityShapes::noCardRepay(*series));
  request.busid(std::move(busid)).timeout(kNoCardTimeout).keepAlive(false);
  return request;
}

// Used by both the real-name check (18Q) and the signing (18I), so a field added, dropped or moved
// here changes both requests. It returns the request it was given, for chaining.
MainApiRequest& RepayOperations::addSigningFields(MainApiRequest& request, const SigningParams& p) {
  return request.field("custname", p.custname)
      .field("pan", p.pan)
      .field("inpan", p.inpan)
      .field("idtype", p.idtype)
      .field("idnumber", p.idnumber)
      .field("bkcontact", p.bkcontact)
      .field("iebkcode", p.iebkcode)
      .field("iebkname", p.iebkname)
      .field("oebkcode", p.oebkcode)
      .field("oebkname", p.oebkname)
      .field("curcode", p.curcode)
      .field("ibankcode", p.ibankcode)
      .field("instcode", p.instcode);
}

void RepayOperations::realnameAuthCommitTransaction(const SigningParams& params, ReplyCallback<SigningEntity> done) {
  // Differs from signingCommitTransaction only in the busid; the fields and the reader are the
  // same.
  sendNoCard<SigningEntity>(
      "commitTransaction", "18Q", [&](MainApiRequest& r) { addSigningFields(r, params); }, readSigning, true,
      std::move(done));
}

void RepayOperations::realnameAuthQueryTrans(const CCRepaySignQueueParams& params, ReplyCallback<SigningEntity> done) {
  sendNoCard<SigningEntity>(
      "commitTransaction", "18J",
      [&](MainApiRequest& r) {
        // instcode and ipaddr are sent as empty texts, not left out. rownum() is "0" when the
        // caller gave no row.
        r.field("pan", params.pan)
            .field("inpan", params.inpan)
            .field("rownum", params.rownum())
            .field("qrytype", params.qrytype)
            .field("instcode", "")
            .field("ipaddr", "");
      },
      readSigning, true, std::move(done));
}

void RepayOperations::signingCommitTransaction(const SigningParams& params, ReplyCallback<SigningEntity> done) {
  sendNoCard<SigningEntity>(
      "commitTransaction", "18I", [&](MainApiRequest& r) { addSigningFields(r, params); }, readSigning, true,
      std::move(done));
}

void RepayOperations::inquiryQueryTrans(const CCRepaySignQueueParams& params, bool spinner,
                                        ReplyCallback<InquiryEntity> done) {
  sendNoCard<InquiryEntity>(
      "queryTrans", "18J",
      [&](MainApiRequest& r) {
        // The busid is the one realnameAuthQueryTrans uses, but the path, the field order and the
        // reader differ, so the two calls cannot stand in for each other.
        r.field("rownum", params.rownum()).field("qrytype", params.qrytype).field("pan", params.pan).field("inpan", params.inpan);
      },
      readInquiry, spinner, std::move(done));
}

void RepayOperations::relievingCommitTransaction(const Json& dic, ReplyCallback<repayEntity> done) {
  sendNoCard<repayEntity>(
      "commitTransaction", "18K",
      [&](MainApiRequest& r) {
        // The order of the keys in this list is the sending order. A key missing from dic is still
        // sent, with an empty value.
        for (const char* key : {"inpan", "pan", "ipaddr", "instcode"}) r.field(key, dicText(dic, key));
      },
      readRelieving, true, std::move(done));
}

std::optional<MainApiRequest> RepayOperations::feeInquiryQueryTrans(const Json& dic, SeriesCounter::Failure* noSerial) {
  // Goes to commitTransaction although it is an inquiry; the busid is what sets it apart from the
  // repayment. A serial is used up here even if the caller never sends the result, so prepare it
  // only when it is needed.
  auto request = setCusParam("commitTransaction", "18L", noSerial);
  if (!request) return std::nullopt;
  for (const char* key : {"inpan", "pan", "amount", "ipaddr", "instcode"}) request->field(key, dicText(dic, key));
  return request;
}

std::optional<MainApiRequest> RepayOperations::repayCommitTransaction(const Json& dic, SeriesCounter::Failure* noSerial) {
  auto request = setCusParam("commitTransaction", "18M", noSerial);
  if (!request) return std::nullopt;
  for (const char* key : {"inpan", "pan", "amount", "custname", "srcsid", "issms"}) request->field(key, dicText(dic, key));
  // Drawn once while the request is prepared and placed between issms and the identity fields,
  // which is why the keys are added in two loops.
  request->field("rnd", RandomUtil::random16Hexs());
  // The first ipaddr set here does not keep its place. After the line below, the end of the form
  // reads rnd, instcode, idtype, idnumber, ipaddr.
  for (const char* key : {"ipaddr", "instcode", "idtype", "idnumber"}) request->field(key, dicText(dic, key));
  // Setting a field again moves it to the end: "ipaddr" is sent once, last.
  request->field("ipaddr", dicText(dic, "ipaddr"));
  return request;
}

std::optional<SigningEntity> RepayOperations::readSigning(const ServerReply& reply) {
  const Json* data = reply.data();
  // Only missing data is handled here; whether the data has a usable form is left to initWithJson.
  return data ? SigningEntity::initWithJson(*data) : std::nullopt;
}

std::optional<InquiryEntity> RepayOperations::readInquiry(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_object()) return std::nullopt;
  // A list that is no list, or a pair whose fields are no texts, is not read as "no signed card"
  // (which would invite the user to sign again, or pay from an empty card): the reply cannot be
  // judged. Elements that are no pair at all are skipped.
  if (const Json* info = platform::json::member(*data, "info"); info && !info->is_null()) {
    // For {"info": "6222"} initWithJson alone would give an entity with no pairs, so this must
    // come before it. A missing or null info passes and is read by the model.
    if (!info->is_array()) return std::nullopt;
    for (const auto& element : *info) {
      // An element such as "x" or 3 is passed over here, and the model leaves it out of the pairs
      // as well.
      if (!element.is_object()) continue;
      for (const auto& [key, value] : element.items()) {
        // One pair with a boolean, a list or an object as a value refuses the whole reply, even if
        // the other pairs are good. {"status": 2} passes, since the model reads a number as its
        // text, and so does a null.
        if (!value.is_string() && !value.is_number() && !value.is_null()) return std::nullopt;
      }
    }
  }
  return InquiryEntity::initWithJson(*data);
}

std::optional<repayEntity> RepayOperations::readRelieving(const ServerReply& reply) {
  // The client reads nothing of the unbinding's data: a "0000" without it has unbound the pair
  // all the same, and telling the user it failed would leave a pair on the list that is gone.
  const Json* data = reply.data();
  // Absent data and a JSON null are treated alike, as a successful unbinding with an empty entity.
  // Only other data is given to the model, which may still refuse it.
  if (!data || data->is_null()) return repayEntity();
  return repayEntity::initWithJson(*data);
}

// Registers the same functions the calls above use, each under a name of its own, so what is read
// through ReplyReaders follows the live code. A new reader in this class needs its line here too.
void RepayOperations::registerReplyReaders() {
  ReplyReaders::add<std::vector<CreditCard>>("repay.card.readSavedCards", readSavedCards);
  ReplyReaders::add<BankCardEntity>("repay.card.readCardBank", readCardBank);
  ReplyReaders::add<CCRepayDateEntity>("repay.card.readRepayDate", readRepayDate);
  ReplyReaders::add<MaxNum>("repay.card.readMaxNum", readMaxNum);
  ReplyReaders::add<SigningEntity>("repay.card.readSigning", readSigning);
  ReplyReaders::add<InquiryEntity>("repay.card.readInquiry", readInquiry);
  ReplyReaders::add<repayEntity>("repay.card.readRelieving", readRelieving);
}

}  // namespace nvx
