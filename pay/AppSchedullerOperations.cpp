/*
 * Builds the main API requests of a call from another app, for its partner bindings, bank app
 * login check and merchant bills, and reads the replies into models. An operation assembles a
 * MainApiRequest and ends in call, which gets a reader and the caller's completion; commitRequest
 * instead hands its request back unsent. Readers check only that a reply has the shape its next
 * step needs and return nothing otherwise, so most missing members travel on as unset or empty.
 * The models can also be archived, through tables that pair each text member with its key.
 */
#include "pay/AppSchedullerOperations.h"

#include <initializer_list>
#include <utility>

#include "core/text/UrlEscaping.h"
#include "net/MainApiRequest.h"
#include "net/ReplyReaders.h"
#include "pay/TradeInquiryReturnData.h"
#include "platform/foundation/Strings.h"

namespace nvx {

namespace {

using platform::Json;

// The text form of a member (texts as they are, numbers in digits); missing otherwise.
std::optional<std::string> member(const Json& json, const char* key) { return replyText(json, key); }

// Appends one line, so "funcNo" with "12" gives "funcNo : 12". A missing value and an empty one
// print alike, with nothing after the colon; a description cannot tell them apart.
void describe(std::string& out, const char* name, const std::optional<std::string>& value) {
  out += name;
  out += " : ";
  out += value.value_or("");
  out += "\n";
}

// "retData" as an object.
std::optional<Json> readObject(const ServerReply& reply) {
  // The pointer is null when the reply carries no data, so it is tested before its type. A text,
  // number or list is refused like no data, and an accepted object is returned as a copy.
  const Json* data = reply.data();
  if (data && data->is_object()) return *data;
  return std::nullopt;
}

// A binding's or an unbinding's answer: "0000" says it is done, whatever data comes with it (a
// text, a list, none: none counts as an empty object). Told as failed, the user would be sent
// back to the partner's app, or try again, while the server has made the change.
std::optional<Json> readDoneWithAnyData(const ServerReply& reply) {
  // The data is passed on whatever its type, so a completion must not take it for an object: a
  // reply whose data is the text "ok" arrives as a JSON text.
  const Json* data = reply.data();
  if (!data) return Json::object();
  return *data;
}

// Only the object shape is required. An empty object still gives a BindSearch, with all three
// members unset, so whoever receives it has to test the members it needs.
std::optional<BindSearch> readBinding(const ServerReply& reply) {
  auto data = readObject(reply);
  if (!data) return std::nullopt;
  return BindSearch::fromJson(*data);
}

// Missing members become empty texts here, unlike in BindSearch, where they stay unset. An empty
// object therefore passes as five empty texts, and the caller cannot tell an absent member from an
// empty one.
std::optional<AppSchedullerOperations::BankAppVerification> readBankAppVerification(const ServerReply& reply) {
  auto data = readObject(reply);
  if (!data) return std::nullopt;
  // A number stands for its digits: a login name is a phone number, an id a number, either of which
  // a server may write unquoted.
  auto text = [&data](std::string_view key) { return platform::json::text(*data, key).value_or(""); };
  // The values are placed by position, so they must stay in the order the struct declares its
  // members. All five come from the same lambda with the same type, so a swapped pair would still
  // compile.
  return AppSchedullerOperations::BankAppVerification{text("param"), text("retCode"), text("userToken"),
                                                      text("loginName"), text("userId")};
}

// A merchant's bill: a bill without any of its data cannot be paid.
std::optional<AppSchedullerOperations::CheckoutBill> readCheckoutBill(const ServerReply& reply) {
  // An object with no members is refused, but one with any member passes: {"cnSName":"Shop"} gives
  // a bill whose billno is empty.
  auto data = readObject(reply);
  if (!data || data->empty()) return std::nullopt;
  return AppSchedullerOperations::CheckoutBill{replyText(*data, "billno").value_or(""),
                                               replyText(*data, "cnSName").value_or("")};
}

// The bill's inquiry: a bill without its serial number cannot be committed, nothing to pay.
std::optional<TradeInquiryReturnData> readBillInquiry(const ServerReply& reply) {
  auto data = readObject(reply);
  if (!data) return std::nullopt;
  auto inquiry = TradeInquiryReturnData::initWithDic(*data);
  // The serial number is tested on the finished model rather than on the raw object, so what
  // counts as present is decided by the model's own reading of the data.
  if (!inquiry.sid()) return std::nullopt;
  return inquiry;
}

// The partner's message as the server decrypted it ("paramsVerify"), read as the scheduller reads
// it once the server approved it.
std::optional<TPVerifyDecryptEntity> readVerifiedMessage(const ServerReply& reply) {
  // Like readBinding, this asks only for an object; members the server left out stay unset in the
  // entity, and no single one of them is required here.
  auto data = readObject(reply);
  if (!data) return std::nullopt;
  return TPVerifyDecryptEntity::fromJson(*data);
}

// A safe query of the partner family: uid, vercode, then orgId and the escaped orgUserId.
MainApiRequest bindingQuery(std::string path, const std::string& orgId, const std::string& orgUserId,
                            std::optional<RequestSession> session = std::nullopt) {
  // With a session given, the request is made from that one, so an address built from it and the
  // request agree on the account. The session is moved out here, and only in the branch where it
  // is known to be set.
  auto request = session ? MainApiRequest::get(std::move(path), Identity::Plain, std::move(*session))
                         : MainApiRequest::get(std::move(path), Identity::Plain);
  request.query("orgId", orgId).query("orgUserId", orgUserId);
  return request;
}

}  // namespace

// --- models -----------------------------------------------------------------------------------

TPMessageEntity TPMessageEntity::fromJson(const Json& json) {
  // Each member goes through the text reading, so a versionCode sent as the number 2 is kept as
  // "2". A missing member stays unset instead of becoming empty, a difference the archive keeps
  // too.
  TPMessageEntity e;
  e.funcNo = member(json, "funcNo");
  e.params = member(json, "params");
  e.charset = member(json, "charset");
  e.channelCode = member(json, "channelCode");
  e.crypType = member(json, "crypType");
  e.sign = member(json, "sign");
  e.versionCode = member(json, "versionCode");
  return e;
}

std::string TPMessageEntity::description() const {
  std::string out;
  describe(out, "funcNo", funcNo);
  describe(out, "params", params);
  describe(out, "charset", charset);
  describe(out, "channelCode", channelCode);
  describe(out, "crypType", crypType);
  describe(out, "sign", sign);
  describe(out, "versionCode", versionCode);
  return out;
}

TPVerifyDecryptEntity TPVerifyDecryptEntity::fromJson(const Json& json) {
  TPVerifyDecryptEntity e;
  e.phoneNumber = member(json, "phoneNumber");
  e.timeStamp = member(json, "timeStamp");
  e.callbackUrl = member(json, "callbackUrl");
  e.channelNo = member(json, "channelNo");
  e.userId = member(json, "userId");
  e.userType = member(json, "userType");
  // The qualified name matters: the local member function returns only text forms, while the cards
  // are needed as JSON. Anything but a list leaves bankcards at its default, so a text or an
  // object under this key never gets into the model.
  if (const Json* cards = platform::json::member(json, "bankcards"); cards && cards->is_array()) e.bankcards = *cards;
  e.bankOfDeposit = member(json, "bankOfDeposit");
  e.accountName = member(json, "accountName");
  return e;
}

std::string TPVerifyDecryptEntity::description() const {
  std::string out;
  describe(out, "phoneNumber", phoneNumber);
  describe(out, "timeStamp", timeStamp);
  describe(out, "callbackUrl", callbackUrl);
  describe(out, "channelNo", channelNo);
  describe(out, "userId", userId);
  describe(out, "userType", userType);
  // The cards are JSON rather than an optional text, so they are dumped to text first and take the
  // same one-line form as the other members.
  describe(out, "bankcards", platform::json::dump(bankcards));
  describe(out, "bankOfDeposit", bankOfDeposit);
  describe(out, "accountName", accountName);
  return out;
}

BindSearch BindSearch::fromJson(const Json& json) {
  BindSearch bound;
  bound.userId = member(json, "userId");
  bound.userToken = member(json, "userToken");
  bound.loginName = member(json, "loginName");
  return bound;
}

std::string BindSearch::description() const {
  std::string out;
  describe(out, "userId", userId);
  // The token is a credential: never written out.
  describe(out, "userToken", userToken ? std::optional<std::string>("***") : std::nullopt);
  describe(out, "loginName", loginName);
  return out;
}

// --- archives -----------------------------------------------------------------------------------

namespace {

// Each text member of a model under its archive key.
template <class Model>
using PartnerArchivedTexts = std::initializer_list<std::pair<const char*, std::optional<std::string> Model::*>>;

// One table drives both encoding and decoding, so a new text member needs just one entry, and a
// changed key makes existing archives read back without that member. The list is brace-initialized
// at namespace scope, which keeps its backing array alive for the whole run; a list built inside a
// function and returned would dangle.
const PartnerArchivedTexts<TPMessageEntity> kPartnerMessageKeys = {
    {"nvx_funcNo", &TPMessageEntity::funcNo},   {"nvx_params", &TPMessageEntity::params},
    {"nvx_charset", &TPMessageEntity::charset}, {"nvx_channelCode", &TPMessageEntity::channelCode},
    {"nvx_crypType", &TPMessageEntity::crypType}, {"nvx_sign", &TPMessageEntity::sign},
    {"nvx_versionCode", &TPMessageEntity::versionCode}};
// The cards are absent from this table because it can point only to optional texts; the
// constructor and encode handle them separately under kPartnerCardsKey.
const PartnerArchivedTexts<TPVerifyDecryptEntity> kPartnerDecryptKeys = {
    {"nvx_phoneNumber", &TPVerifyDecryptEntity::phoneNumber}, {"nvx_timeStamp", &TPVerifyDecryptEntity::timeStamp},
    {"nvx_callbackUrl", &TPVerifyDecryptEntity::callbackUrl}, {"nvx_channelNo", &TPVerifyDecryptEntity::channelNo},
    {"nvx_userId", &TPVerifyDecryptEntity::userId},           {"nvx_userType", &TPVerifyDecryptEntity::userType},
    {"nvx_bankOfDeposit", &TPVerifyDecryptEntity::bankOfDeposit},
    {"nvx_accountName", &TPVerifyDecryptEntity::accountName}};
constexpr const char* kPartnerCardsKey = "nvx_bankcards";
// Two keys without the prefix and one with it, as archives of this model have always been kept.
const PartnerArchivedTexts<BindSearch> kBindSearchKeys = {{"userId", &BindSearch::userId},
                                            {"userToken", &BindSearch::userToken},
                                            {"nvx_loginName", &BindSearch::loginName}};

// A missing member writes nothing, and reads back missing.
template <class Model>
void encodeArchivedTexts(const Model& model, const PartnerArchivedTexts<Model>& keys, platform::Archiver& coder) {
  // The test is whether the optional holds a value, not whether the text is empty: an empty text
  // is written under its key, so it remains distinct from a missing one.
  for (const auto& [key, field] : keys) {
    if (model.*field) coder.setText(key, *(model.*field));
  }
}

// Assigns every listed member, also when the archive has nothing under its key, so any value the
// model held before is replaced. It is used from constructors, where there is no earlier value to
// lose.
template <class Model>
void decodeArchivedTexts(Model& model, const PartnerArchivedTexts<Model>& keys, const platform::Unarchiver& coder) {
  for (const auto& [key, field] : keys) model.*field = coder.text(key);
}

}  // namespace

TPMessageEntity::TPMessageEntity(const platform::Unarchiver& coder) { decodeArchivedTexts(*this, kPartnerMessageKeys, coder); }

void TPMessageEntity::encode(platform::Archiver& coder) const { encodeArchivedTexts(*this, kPartnerMessageKeys, coder); }

void TPMessageEntity::registerArchiveClass() { platform::registerArchivable<TPMessageEntity>(kArchiveClass); }

TPVerifyDecryptEntity::TPVerifyDecryptEntity(const platform::Unarchiver& coder) {
  decodeArchivedTexts(*this, kPartnerDecryptKeys, coder);
  // Repeats the list check of fromJson, so the entity keeps the same rule whether it was read from
  // a reply or from an archive; otherwise bankcards stays at its default.
  if (auto cards = coder.value(kPartnerCardsKey); cards && cards->is_array()) bankcards = std::move(*cards);
}

void TPVerifyDecryptEntity::encode(platform::Archiver& coder) const {
  encodeArchivedTexts(*this, kPartnerDecryptKeys, coder);
  // Written unconditionally, unlike the texts, so an entity without cards still stores its
  // bankcards value.
  coder.setValue(kPartnerCardsKey, bankcards);
}

void TPVerifyDecryptEntity::registerArchiveClass() {
  platform::registerArchivable<TPVerifyDecryptEntity>(kArchiveClass);
}

BindSearch::BindSearch(const platform::Unarchiver& coder) { decodeArchivedTexts(*this, kBindSearchKeys, coder); }

void BindSearch::encode(platform::Archiver& coder) const { encodeArchivedTexts(*this, kBindSearchKeys, coder); }

void BindSearch::registerArchiveClass() { platform::registerArchivable<BindSearch>(kArchiveClass); }

// --- partner calls ------------------------------------------------------------------------------

void AppSchedullerOperations::paramsVerify(const TPMessageEntity& message, Completion<Json> completion) {
  // All four fields are sent, a missing one as an empty text. The names differ in one place: the
  // message's channelCode goes out as "channelNo". The completion receives the decrypted data as a
  // plain object, so turning it into a TPVerifyDecryptEntity is left to the caller.
  auto request = MainApiRequest::postForm("paramsVerify", IdentityShape::plainAfterFields());
  request.field("params", message.params.value_or(""))
      .field("channelNo", message.channelCode.value_or(""))
      .field("sign", message.sign.value_or(""))
      .field("crypType", message.crypType.value_or(""))
      .spinner()
      .call<Json>(readObject, std::move(completion));
}

void AppSchedullerOperations::userVerifyBind(const std::string& orgId, const std::string& orgUserId,
                                             Completion<BindSearch> completion) {
  // orgId is sent twice: escaped here as the last segment of the path, and again as a query value
  // by bindingQuery.
  bindingQuery("userVerifyBind/" + text::encodeURLString(orgId), orgId, orgUserId)
      .spinner()
      .call<BindSearch>(readBinding, std::move(completion));
}

// Binds the partner's user to the account logged in. Unlike the other binding calls it asks for no
// spinner, and its completion may receive data of any JSON type.
void AppSchedullerOperations::rediectRegiste(const std::string& orgId, const std::string& orgUserId,
                                             Completion<Json> completion) {
  // The account bound is the one logged in: its name is the address's last segment, taken from
  // the same session that stamps the request.
  RequestSession session = RequestSession::capture();
  // The path must be complete before the next statement moves the session into the request;
  // reading loginName after that move could yield an empty or unspecified name.
  const std::string path = "thirdPartyRediectRegiste/" + text::encodeURLString(session.loginName);
  bindingQuery(path, orgId, orgUserId, std::move(session)).call<Json>(readDoneWithAnyData, std::move(completion));
}

// Gives the same result as userVerifyBind through the same reader, but the partner is named only
// in the query, not in the path.
void AppSchedullerOperations::verifyBind(const std::string& orgId, const std::string& orgUserId,
                                         Completion<BindSearch> completion) {
  bindingQuery("thirdPartyVerifyBind", orgId, orgUserId).spinner().call<BindSearch>(readBinding, std::move(completion));
}

void AppSchedullerOperations::unbind(const std::string& orgId, const std::string& orgUserId,
                                     Completion<Json> completion) {
  bindingQuery("thirdPartyUnbind", orgId, orgUserId).spinner().call<Json>(readDoneWithAnyData, std::move(completion));
}

// The reader passes retCode on without judging it, so a completion that receives a
// BankAppVerification does not yet have a verified user: it must look at retCode itself and expect
// empty texts.
void AppSchedullerOperations::zhaoHangVerify(const std::string& responseXml, const std::string& cryptType,
                                             Completion<BankAppVerification> completion) {
  auto request = MainApiRequest::postForm("zhaoHangVerify", IdentityShape::plainAfterFields());
  request.field("sResponseXml", responseXml)
      .field("cryptType", cryptType)
      .spinner()
      .call<BankAppVerification>(readBankAppVerification, std::move(completion));
}

// --- merchant checkout ----------------------------------------------------------------------------

std::string AppSchedullerOperations::billQuery(const Pairs& pairs) {
  // Pairs are joined in the order they are held, and only the values are escaped, so names must
  // already fit a URL. For a=1 and b=2 the first pass finds the query empty and adds no "&", the
  // second adds one, giving "a=1&b=2". Even an empty name and value add "=", so the emptiness test
  // holds only for the first pair; no pairs give an empty text.
  std::string query;
  for (const auto& [name, value] : pairs) {
    if (!query.empty()) query += "&";
    query += name + "=" + text::encodeURLString(value);
  }
  return query;
}

std::shared_ptr<NetService> AppSchedullerOperations::createBill(const Pairs& pairs, bool identityFirst,
                                                                Completion<CheckoutBill> completion) {
  // The flag changes only how the identity is put on the request, plain or in the bill creation
  // shape with kBillVersion; the pairs then follow in the same order either way.
  auto request = identityFirst ? MainApiRequest::get("createBill", Identity::Plain)
                               : MainApiRequest::get("createBill", IdentityShape::billCreation(kBillVersion));
  for (const auto& [name, value] : pairs) request.query(name, value);
  request.timeout(kTimeout).keepAlive(false).spinner();
  return request.call<CheckoutBill>(readCheckoutBill, std::move(completion));
}

std::shared_ptr<NetService> AppSchedullerOperations::createOlderBill(
    const Pairs& pairs, const std::shared_ptr<platform::ui::ViewController>& readOn, Completion<CheckoutBill> completion) {
  // The older checkout has no choice of identity: it uses the bill creation shape every time. Its
  // values also go through escapedQuery where createBill uses query, so the two loops are not
  // interchangeable.
  auto request = MainApiRequest::get("createBill", IdentityShape::billCreation(kBillVersion));
  for (const auto& [name, value] : pairs) request.escapedQuery(name, value);
  // Sent by the older checkout's coordinator over whatever screen is shown: the request names it.
  request.timeout(kTimeout).keepAlive(false).spinner().expiryOn(readOn).sentBy(kOlderCheckoutSender);
  return request.call<CheckoutBill>(readCheckoutBill, std::move(completion));
}

namespace {

// Shared by queryBill and queryOlderBill, so a change here reaches both checkouts. The request is
// returned unsent, which lets the older one add its screen and sender before calling. The amount
// is passed on as the text received, in yuan, with no conversion.
MainApiRequest billInquiry(const std::string& billno, const std::string& amountYuan, bool wallet) {
  auto request = MainApiRequest::postForm("queryTrans",
                                          wallet ? IdentityShape::billInquiryForWallet() : IdentityShape::billInquiry());
  request.busid("M50005").field("billno", billno).field("amount", amountYuan);
  request.timeout(AppSchedullerOperations::kTimeout).keepAlive(false).spinner();
  return request;
}

}  // namespace

void AppSchedullerOperations::queryBill(const std::string& billno, const std::string& amountYuan, bool wallet,
                                        Completion<TradeInquiryReturnData> completion) {
  billInquiry(billno, amountYuan, wallet).call<TradeInquiryReturnData>(readBillInquiry, std::move(completion));
}

// Asks the same inquiry as queryBill with wallet fixed to false, and reads it with the same
// reader, so a bill without a serial number is refused here as well.
void AppSchedullerOperations::queryOlderBill(const std::string& billno, const std::string& amountYuan,
                                             const std::shared_ptr<platform::ui::ViewController>& coordinator,
                                             Completion<TradeInquiryReturnData> completion) {
  billInquiry(billno, amountYuan, false)
      .expiryOn(coordinator)
      .sentBy(kOlderCheckoutSender)
      .call<TradeInquiryReturnData>(readBillInquiry, std::move(completion));
}

// Only prepares the commit: nothing is sent until the caller supplies a reader and a completion
// through call. No spinner is set either, unlike in the other bill requests, so a caller that
// wants one has to add it.
MainApiRequest AppSchedullerOperations::commitRequest(const std::string& srcsid, const std::string& billno,
                                                      const std::string& amountYuan,
                                                      const std::optional<std::string>& lpmercd) {
  auto request = MainApiRequest::postForm("commitTransaction", IdentityShape::billCommit());
  request.busid("M20013")
      .field("srcsid", srcsid)
      .field("billno", billno)
      .field("amount", amountYuan)
      .field("issms", "1");
  // Unset, the field is left out of the form altogether; an empty text that is set would still be
  // sent as an empty field.
  if (lpmercd) request.field("lpmercd", *lpmercd);
  request.timeout(kTimeout).keepAlive(false);
  return request;
}

// Lists each reader of this file under a name of its own. The reply type alone would not do as a
// key, since readObject and readDoneWithAnyData both yield Json yet treat missing data
// differently. A new reader needs its line here, with the same type as in its call.
void AppSchedullerOperations::registerReplyReaders() {
  ReplyReaders::add<Json>("appscheduller.readObject", readObject);
  ReplyReaders::add<Json>("appscheduller.readDoneWithAnyData", readDoneWithAnyData);
  ReplyReaders::add<BindSearch>("appscheduller.readBinding", readBinding);
  ReplyReaders::add<BankAppVerification>("appscheduller.readBankAppVerification", readBankAppVerification);
  ReplyReaders::add<CheckoutBill>("appscheduller.readCheckoutBill", readCheckoutBill);
  ReplyReaders::add<TradeInquiryReturnData>("appscheduller.readBillInquiry", readBillInquiry);
  ReplyReaders::add<TPVerifyDecryptEntity>("appscheduller.readVerifiedMessage", readVerifiedMessage);
}

}  // namespace nvx
