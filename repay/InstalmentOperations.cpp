/*
 * Builds the requests for paying a card bill by instalments and reads their replies. An
 * application yields a sid and the options, a choice yields a plan, and the confirmation and the
 * commits take their values out of that plan's JSON. Builders for these steps only return a
 * request; apply, choose and confirm send it, while the commits are left to the caller. No state
 * is kept between steps, so the caller carries card, bank, phone and plan along. Readers give
 * nullopt when a reply lacks the shape the next step needs.
 */
#include "repay/InstalmentOperations.h"

#include "core/session/User.h"
#include "core/text/StringsTool.h"
#include "net/ReplyReaders.h"
#include "pay/PayMoney.h"
#include "pay/PaymentOrder.h"
#include "platform/foundation/Strings.h"
#include "repay/RepayIdentityShapes.h"

namespace nvx {

namespace {

using platform::Json;

// The login name becomes a path segment, hence the URL encoding. It is read at each call, so a
// request belongs to the user current when it was built.
std::string recordOwnerSegment() { return StringsTool::encodeURL(User::currentUser().loginName()); }

// The flag and the number are derived from one optional so that they agree. Presence decides, not
// content: an empty string still sends "1" with an empty mobileno, so a caller wanting no notice
// must pass nullopt.
void addInstalmentNotice(MainApiRequest& request, const std::optional<std::string>& phone) {
  request.field("issms", phone ? "1" : "0");
  if (phone) request.field("mobileno", *phone);
}

// Accepts ASCII digits alone: a sign, a space, a point or an empty text fails. The amount readers
// below use it as their gate before PayMoney converts.
bool isDigitText(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

// --- records and banks ---------------------------------------------------------------------------

void InstalmentOperations::queryRecords(ReplyCallback<Json> done) {
  MainApiRequest::get("getZDFQRecords/" + recordOwnerSegment(), Identity::Token)
      .expiryOnSender()
      .call<Json>(readRecords, std::move(done));
}

std::optional<Json> InstalmentOperations::readRecords(const ServerReply& reply) {
  const Json* data = reply.data();
  // An empty list passes and gives an empty array, so the caller can tell "no records" from a
  // reply of the wrong shape, which gives nullopt.
  if (!data || !data->is_array()) return std::nullopt;
  Json records = Json::array();
  for (const auto& element : *data) {
    if (element.is_object()) records.push_back(element);
  }
  return records;
}

void InstalmentOperations::queryBanks(ReplyCallback<std::vector<BankForBillStage>> done, bool readOnScreen) {
  MainApiRequest::get("getZDFQCredits", Identity::Plain)
      .spinner()
      .expiryOnSender(readOnScreen)
      .call<std::vector<BankForBillStage>>(readBanks, std::move(done));
}

std::optional<std::vector<BankForBillStage>> InstalmentOperations::readBanks(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_array()) return std::nullopt;
  std::vector<BankForBillStage> banks;
  for (const auto& element : *data) {
    if (element.is_object()) banks.push_back(BankForBillStage::initWithDictionary(element));
  }
  return banks;
}

MainApiRequest InstalmentOperations::deleteRecordRequest(const std::string& recordId) {
  // The owner goes into the path and the record id into the query, so only the owner is encoded
  // here by hand.
  auto request = MainApiRequest::deleteForm("deleteZDFQRecord/" + recordOwnerSegment(), IdentityShape::tokenQuery());
  request.expiryOnSender();
  request.query("recordId", recordId).timeout(kDeleteTimeout).keepAlive(false).spinner();
  return request;
}

void InstalmentOperations::deleteRecord(const std::string& recordId, ReplyCallback<Done> done) {
  deleteRecordRequest(recordId).call<Done>(readDone, std::move(done));
}

// --- the application and its steps ---------------------------------------------------------------

MainApiRequest InstalmentOperations::applicationRequest(const std::string& cardNo, const BankForBillStage& bank,
                                                        const std::optional<std::string>& phone) {
  // Application, choice and confirmation post to the same "queryTrans"; the busid tells the steps
  // apart and must match the reader used for the answer.
  auto request = MainApiRequest::postForm("queryTrans", Identity::Profile).expiryOnSender().busid(kApplicationBusid);
  addInstalmentNotice(request, phone);
  // The key is "bankCode" in this step but "bankcode" in the choice and the confirmation, so
  // sharing one helper for the bank fields would change what is sent.
  request.field("billno", cardNo).field("bankCode", bank.bankcode()).spinner();
  return request;
}

void InstalmentOperations::apply(MainApiRequest request, ReplyCallback<InstalmentApplication> done) {
  request.call<InstalmentApplication>(readApplication, std::move(done));
}

std::optional<InstalmentApplication> InstalmentOperations::readApplication(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_object()) return std::nullopt;
  const Json* feerate = platform::json::member(*data, "feerate");
  auto sid = platform::json::text(*data, "sid");
  // Both parts are required, as options without a sid could not be followed up. An empty feerate
  // list is still accepted and gives an application without options.
  if (!feerate || !feerate->is_array() || !sid || sid->empty()) return std::nullopt;
  InstalmentApplication application{.options = {}, .sid = *sid};
  for (const auto& option : *feerate) {
    auto desc = platform::json::textOnly(option, "desc");
    // One option without a desc rejects the whole reply instead of being skipped: of two options,
    // the second lacking desc, not even the first is returned. A missing installment is tolerated
    // and becomes "".
    if (!desc) return std::nullopt;
    application.options.push_back({platform::json::text(option, "installment").value_or(""), *desc});
  }
  return application;
}

MainApiRequest InstalmentOperations::choiceRequest(const std::string& cardNo, const std::string& srcsid,
                                                   const BankForBillStage& bank, const std::optional<std::string>& pinkey,
                                                   const std::optional<std::string>& verCode,
                                                   const InstalmentOption& option,
                                                   const std::optional<std::string>& phone) {
  auto request = MainApiRequest::postForm("queryTrans", IdentityShape::billCommitPlainInAddress())
      .expiryOnSender()
      .busid(kChoiceBusid);
  request.field("billno", cardNo).field("srcsid", srcsid);
  // The two codes are independent, and an absent one leaves its key out instead of sending it
  // empty. The phone goes without "issms" in this step, which is why addInstalmentNotice is not
  // used.
  if (pinkey) request.field("pinkey", *pinkey);
  if (verCode) request.field("verCode", *verCode);
  request.field("installment", option.installment).field("desc", option.desc);
  if (phone) request.field("mobileno", *phone);
  request.field("bankcode", bank.bankcode()).field("bankname", bank.bankname()).spinner();
  return request;
}

namespace {

std::optional<InstalmentPlan> readInstalmentPlan(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_object()) return std::nullopt;
  // Any object counts as a plan, with mustpay "" when missing. The whole answer is kept because
  // later requests read further keys from a plan, such as sid and recordid.
  return InstalmentPlan{.mustpay = platform::json::text(*data, "mustpay").value_or(""), .answer = *data};
}

}  // namespace

void InstalmentOperations::choose(MainApiRequest request, ReplyCallback<InstalmentPlan> done) {
  request.call<InstalmentPlan>(readInstalmentPlan, std::move(done));
}

MainApiRequest InstalmentOperations::confirmationRequest(const Json& plan, const std::string& cardNo,
                                                         const std::optional<std::string>& phone,
                                                         const std::string& srcsid, const std::string& pinkey,
                                                         const BankForBillStage& bank) {
  auto request = MainApiRequest::postForm("queryTrans", IdentityShape::profilePlainInAddress())
      .expiryOnSender()
      .busid(kConfirmationBusid);
  addInstalmentNotice(request, phone);
  const std::string mustpay = platform::json::text(plan, "mustpay").value_or("");
  request.field("bankcode", bank.bankcode()).field("bankname", bank.bankname());
  request.field("srcsid", srcsid).field("billno", cardNo).field("pinkey", pinkey).field("mustpay", mustpay);
  // The record id goes along only for mustpay "1": a plan with mustpay "1" and recordid "77" sends
  // both, while with mustpay "0" the recordid key is left out even if the plan has one. For "1"
  // without a record id the key is sent empty.
  if (mustpay == "1") request.field("recordid", platform::json::text(plan, "recordid").value_or(""));
  request.spinner();
  return request;
}

void InstalmentOperations::confirm(MainApiRequest request, ReplyCallback<InstalmentConfirmation> done) {
  request.call<InstalmentConfirmation>(readConfirmation, std::move(done));
}

std::optional<InstalmentConfirmation> InstalmentOperations::readConfirmation(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_object()) return std::nullopt;
  auto sid = platform::json::textOnly(*data, "sid");
  const Json* price = platform::json::member(*data, "price");
  // A missing price must be caught before it is dereferenced. The test below asks whether an
  // amount was read, not whether it is above zero.
  auto fen = price ? fenOf(*price) : std::nullopt;
  if (!sid || sid->empty() || !fen) return std::nullopt;
  return InstalmentConfirmation{*sid, *fen};
}

// --- the commits ------------------------------------------------------------------------------------

MainApiRequest InstalmentOperations::currentPeriodCommit(const std::string& cardNo, const Json& plan,
                                                         const std::string& bankMustpay,
                                                         const std::optional<std::string>& phone,
                                                         const std::string& amountYuan) {
  auto request = MainApiRequest::postForm("commitTransaction", IdentityShape::billCommitPlainInAddress()).busid(kCommitBusid);
  // The plan's sid goes out as srcsid, tying the payment to the plan. The amount is yuan text sent
  // as given, unlike the confirmation's price, which is read in fen.
  request.field("srcsid", platform::json::text(plan, "sid").value_or("")).field("billno", cardNo).field("amount", amountYuan);
  addInstalmentNotice(request, phone);
  // Taken from the caller's argument, whereas restCommit reads mustpay from the plan. The record
  // id below depends only on its presence in the plan, not on this value.
  request.field("mustpay", bankMustpay);
  if (auto recordid = platform::json::text(plan, "recordid")) request.field("recordid", *recordid);
  return request;
}

MainApiRequest InstalmentOperations::restCommit(const std::string& cardNo, const Json& plan,
                                                const std::optional<std::string>& phone, const std::string& amountYuan) {
  // Differs from the current-period commit in its identity shape and in sending no recordid; the
  // two are not interchangeable.
  auto request = MainApiRequest::postForm("commitTransaction", RepayIdentityShapes::instalmentRestCommit()).busid(kCommitBusid);
  request.field("billno", cardNo).field("srcsid", platform::json::text(plan, "sid").value_or("")).field("amount", amountYuan);
  addInstalmentNotice(request, phone);
  request.field("mustpay", platform::json::text(plan, "mustpay").value_or(""));
  return request;
}

void InstalmentOperations::describeCardPayment(PaymentOrder& order, const char* navTitleKey, int businessType,
                                               const std::string& cardNo, const std::string& amountYuan) {
  using platform::Strings;
  // Sets the texts, business type, display values and pay screen, and leaves the rest of the order
  // to the caller. navTitleKey is a key for Strings::localized, not the title itself.
  order.texts = PaymentTexts::card(Strings::localized("Comment_Card_Number"), /*debitCard=*/true, Strings::localized("Pay_Confirm"),
                                   Strings::localized(navTitleKey));
  order.traits.businessType = businessType;
  order.display = Json::object({{"K_TRANSACTION_TARGET", cardNo}, {"K_TRANSACTION_AMOUNT", amountYuan}});
  order.payScreen = PaymentOrder::kSwipeScreen;
}

// --- amounts -------------------------------------------------------------------------------------------

std::optional<int64_t> InstalmentOperations::fenOf(const Json& value) {
  if (value.is_number_integer() || value.is_number_unsigned()) return PayMoney::fenFromWire(value);
  // Text must be whole digits, so "1250" is passed on while "12.50" gives nullopt; a JSON number
  // with a fraction is refused too. Yuan amounts with decimals belong to yuanTextFen.
  if (value.is_string() && isDigitText(value.get_ref<const std::string&>())) return PayMoney::fenFromWire(value);
  return std::nullopt;
}

std::string InstalmentOperations::plainYuanText(const Json& value) {
  if (!value.is_string()) return {};
  std::string text = value.get<std::string>();
  // Grouping commas go wherever they stand: "1,234.50" becomes "1234.50". A JSON number is not
  // converted and gives an empty text.
  std::erase(text, ',');
  return text;
}

std::string InstalmentOperations::failurePrompt(const std::string& replyText) {
  using platform::Strings;
  // Compares with the localized text, so the swap happens only on an exact match in the current
  // language; other texts pass unchanged.
  return replyText == Strings::localized("NetworkConnectionFailed") ? Strings::localized("NetWord_Failed") : replyText;
}

std::optional<int64_t> InstalmentOperations::yuanTextFen(const Json& value) {
  const std::string text = plainYuanText(value);
  const size_t point = text.find('.');
  // Without a point, find gives npos and substr takes the whole text. "1,234.5" arrives as
  // "1234.5" and splits into "1234" and "5".
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  // Ten digits at most keep the result far inside int64: 9999999999.99 yuan is 999999999999 fen.
  // An empty whole part fails as well, so ".5" and a non-string value give nullopt.
  if (!isDigitText(whole) || whole.size() > 10) return std::nullopt;
  // After a point one or two digits must follow: "12." and "1.234" are refused. A second point
  // lands in the fraction, so "1.2.3" fails by length and "1.2." by its non-digit.
  if (point != std::string::npos && (fraction.empty() || fraction.size() > 2 || !isDigitText(fraction))) return std::nullopt;
  return PayMoney::fenFromYuanText(text);
}

void InstalmentOperations::registerReplyReaders() {
  // The type argument must be the reader's result type without the optional, the same type that
  // its call names. readInstalmentPlan is local to this source, so it has to be registered from
  // here.
  ReplyReaders::add<Json>("repay.instalment.readRecords", readRecords);
  ReplyReaders::add<std::vector<BankForBillStage>>("repay.instalment.readBanks", readBanks);
  ReplyReaders::add<InstalmentApplication>("repay.instalment.readApplication", readApplication);
  ReplyReaders::add<InstalmentPlan>("repay.instalment.readPlan", readInstalmentPlan);
  ReplyReaders::add<InstalmentConfirmation>("repay.instalment.readConfirmation", readConfirmation);
}

}  // namespace nvx
