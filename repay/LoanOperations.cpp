/*
 * Builds the loan repayment requests and turns their replies into typed values. A query method
 * pairs a MainApiRequest with a reader and moves the caller's callback into call(); the reader
 * gets the ServerReply and returns nullopt when its data lacks the needed shape. Where a separate
 * builder method exists, it assembles the request without sending it. The repayment runs in two
 * steps: the inquiry comes first, and the commit takes its sid and orderId from the parsed answer.
 * Nothing is kept between calls; the login name is read from User::currentUser() each time a path
 * is built.
 */
#include "repay/LoanOperations.h"

#include "core/session/User.h"
#include "core/text/StringsTool.h"
#include "net/ReplyReaders.h"
#include "pay/PayMoney.h"
#include "repay/RepayIdentityShapes.h"
#include "repay/RepayOperations.h"

namespace nvx {

namespace {

using platform::Json;

// A path segment of the login name.
std::string loanLoginSegment() { return StringsTool::encodeURL(User::currentUser().loginName()); }


}  // namespace

// --- the entry's preloads ------------------------------------------------------------------------

namespace {

// The outer optional says whether the reply could be read, the inner one whether there is a
// description. An empty list gives a filled outer with an empty inner; missing data or an object
// gives an empty outer, which is the error case.
std::optional<std::optional<std::string>> readLoanDescription(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_array()) return std::nullopt;
  // The inner type is spelled out because a plain nullopt here would empty the outer optional and
  // turn "no description" into a failed read.
  if (data->empty()) return std::optional<std::string>();
  // A first element without a usable "aContent" gives an empty string, which callers can tell
  // apart from the empty list's nothing.
  return std::optional<std::string>(platform::json::textOnly((*data)[0], "aContent").value_or(""));
}

}  // namespace

void LoanOperations::queryDescription(ReplyCallback<std::optional<std::string>> done) {
  MainApiRequest::get("/getBusiDesc", IdentityShape::plainAfterFields())
      .expiryOnSender()
      .query("busId", loan::kBusid)
      .call<std::optional<std::string>>(readLoanDescription, std::move(done));
}

void LoanOperations::queryGroups(bool spinner, ReplyCallback<std::vector<LoanGroup>> done) {
  MainApiRequest::get("/getGrhdGroups/" + loanLoginSegment(), IdentityShape::tokenBeforeFields())
      .expiryOnSender()
      .spinner(spinner)
      .call<std::vector<LoanGroup>>(readGroups, std::move(done));
}

// Refuses only a reply without data; which shapes count as a list of groups is decided by
// LoanGroup::listFrom.
std::optional<std::vector<LoanGroup>> LoanOperations::readGroups(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data) return std::nullopt;
  return LoanGroup::listFrom(*data);
}

void LoanOperations::queryBanks(const std::optional<std::string>& busid, bool spinner, ReplyCallback<Json> done) {
  auto request = MainApiRequest::get("getBankListForPay", Identity::Plain).expiryOnSender();
  // The suffix is added to whatever text is given, so an engaged but empty busid would ask for
  // "_1". Callers pass nullopt to leave the parameter out.
  if (busid) request.query("busId", *busid + "_1");
  request.spinner(spinner).call<Json>(readBanks, std::move(done));
}

std::optional<Json> LoanOperations::readBanks(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_array()) return std::nullopt;
  // Copies into a new array, so positions may shift: a list of object, null, object becomes two
  // banks with indexes 0 and 1. Code that indexes the result can count on finding an object there.
  Json banks = Json::array();
  for (const auto& bank : *data) {
    if (bank.is_object()) banks.push_back(bank);
  }
  return banks;
}

// The reader belongs to TransferOperations, so a change to how transfer fee rules are read also
// changes the loan pages.
void LoanOperations::queryFeeRules(ReplyCallback<std::vector<CheckRule>> done) {
  MainApiRequest::get("getFee/0", Identity::Plain)
      .expiryOnSender()
      .call<std::vector<CheckRule>>(TransferOperations::readFeeRules, std::move(done));
}

// --- the repayment form --------------------------------------------------------------------------

MainApiRequest LoanOperations::historyRequest(const std::string& groupId) {
  auto request = MainApiRequest::get("getGrhdRecod/" + loanLoginSegment(), IdentityShape::tokenBeforeFields());
  request.expiryOnSender();
  request.query("groupId", groupId);
  return request;
}

namespace {

std::optional<LoanHistory> readLoanHistory(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data) return std::nullopt;
  return LoanHistory::fromJson(*data);
}

}  // namespace

void LoanOperations::queryHistory(const std::string& groupId, ReplyCallback<LoanHistory> done) {
  historyRequest(groupId).call<LoanHistory>(readLoanHistory, std::move(done));
}

void LoanOperations::queryLimits(ReplyCallback<BusinessLimits> done) {
  MainApiRequest::get("getBusMaxAmount", Identity::Plain)
      .expiryOnSender()
      .query("busId", loan::kBusid)
      .call<BusinessLimits>(TransferOperations::readBusinessLimits, std::move(done));
}

// Maps the form to the wire names: the group's account name goes out as "blname" and its card
// number as "billno". Nothing is checked here, so the form must be complete and its amount valid
// before this is called.
MainApiRequest LoanOperations::inquiryRequest(const LoanPayForm& form) {
  const LoanGroup& g = form.group;
  auto request = MainApiRequest::postForm("queryRemitTrans", IdentityShape::billCommit()).expiryOnSender();
  // The bank code and the bank name each go out under two keys; a change to one of a pair needs
  // the same change in the other.
  request.busid(loan::kBusid)
      .field("tranType", form.tranType)
      .field("ebkcode", g.bankCode)
      .field("qscode", g.bankCode)
      .field("bankname", g.bankName)
      .field("ebkname", g.bankName)
      .field("blname", g.accountName)
      .field("billno", g.cardNo)
      .field("groupName", g.groupName)
      .field("groupId", g.groupId);
  // A limit the server did not give is left out entirely rather than sent as zero.
  if (form.maxFen) request.field("maxAmount", loan::yuanText(*form.maxFen));
  if (form.minFen) request.field("minAmount", loan::yuanText(*form.minFen));
  // The amount is sent exactly as typed, already in yuan, while the fee is held in fen and
  // converted. The fee is sent even when it is 0.
  request.field("amount", form.amount).field("fee", loan::yuanText(form.feeFen));
  request.timeout(kTimeout).keepAlive(false).spinner();
  return request;
}

void LoanOperations::queryRemitTrans(const LoanPayForm& form, ReplyCallback<LoanInquiry> done) {
  inquiryRequest(form).call<LoanInquiry>(readInquiry, std::move(done));
}

// Accepts the reply only as a whole: a missing serial or one unreadable sum rejects it, so a
// caller never gets a half-filled inquiry.
std::optional<LoanInquiry> LoanOperations::readInquiry(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_object()) return std::nullopt;
  LoanInquiry inquiry;
  inquiry.data = *data;
  // Without its serial the bill cannot be committed; money that is not whole fen is never shown.
  auto sid = platform::json::text(*data, "sid");
  if (!sid || sid->empty()) return std::nullopt;
  inquiry.sid = *sid;
  // Unlike the serial, a missing order does not reject the reply; the commit then carries an empty
  // "orderId".
  inquiry.orderId = platform::json::text(*data, "orderId").value_or("");
  // Reads both sums by the same rule through pointers into the local inquiry. An absent key leaves
  // its field empty and the reply valid; a key whose value fenFromWire cannot convert fails the
  // whole reply. With a sid, a good fee and no price, the result has feeFen set and priceFen
  // empty.
  for (auto [key, target] : {std::pair{"fee", &inquiry.feeFen}, std::pair{"price", &inquiry.priceFen}}) {
    const Json* value = platform::json::member(*data, key);
    if (!value) continue;
    *target = PayMoney::fenFromWire(*value);
    if (!*target) return std::nullopt;
  }
  return inquiry;
}

// Returns the request unsent, so the caller completes and sends it. The inquiry must come from
// readInquiry, which guarantees a non-empty sid. The amount is the caller's yuan text and is not
// taken from inquiry.priceFen.
MainApiRequest LoanOperations::commitRequest(const std::string& billno, const std::string& amountYuan,
                                             const std::string& groupId, const LoanInquiry& inquiry) {
  auto request = MainApiRequest::postForm("commitRemitTransaction", IdentityShape::billCommit());
  // The commit runs under its own business id, not the kBusid of the inquiry and the limits. The
  // serial changes its name on the way, from "sid" to "srcsid", and the group is sent as "itemId".
  request.busid(loan::kCommitBusid)
      .field("billno", billno)
      .field("srcsid", inquiry.sid)
      .field("amount", amountYuan)
      .field("itemId", groupId)
      .field("orderId", inquiry.orderId);
  request.timeout(kTimeout).keepAlive(false);
  return request;
}

// --- the groups ----------------------------------------------------------------------------------

void LoanOperations::checkCard(const std::string& cardNo, ReplyCallback<BankCardEntity> done) {
  // The card number is a path segment here, so it is URL-encoded like the login name.
  MainApiRequest::get("/getbankByCardNo/" + StringsTool::encodeURL(cardNo), Identity::Plain)
      .expiryOnSender()
      .spinner()
      .call<BankCardEntity>(RepayOperations::readCardBank, std::move(done));
}

MainApiRequest LoanOperations::addRequest(const NewGroup& group) {
  auto request = MainApiRequest::postForm("/addGrhdGroup/" + loanLoginSegment(), Identity::Token).expiryOnSender();
  request.field("groupName", group.groupName)
      .field("bankCode", group.bankCode)
      .field("bankName", group.bankName)
      .field("accountName", group.accountName)
      .field("cardNo", group.cardNo);
  // Without a reminder day the field is absent, not empty.
  if (group.remindDay) request.field("remindDay", *group.remindDay);
  request.timeout(kTimeout).keepAlive(false).spinner();
  return request;
}

namespace {

// Uses the same two levels as readLoanDescription: data that is no object is an error, while an
// object without an identifier is a success with nothing to report.
std::optional<std::optional<std::string>> readAddedGroupId(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_object()) return std::nullopt;
  auto id = platform::json::text(*data, "groupId");
  if (id && id->empty()) id.reset();
  // Returning the inner optional fills the outer one even when the id was just reset, so the
  // addition still counts as done.
  return id;
}

}  // namespace

void LoanOperations::addGroup(const NewGroup& group, ReplyCallback<std::optional<std::string>> done) {
  addRequest(group).call<std::optional<std::string>>(readAddedGroupId, std::move(done));
}

// Carries only the name and the reminder day beside the identifier, so bank, account name and card
// number cannot be changed through it.
MainApiRequest LoanOperations::updateRequest(const std::string& groupId, const std::string& groupName,
                                             const std::optional<std::string>& remindDay) {
  auto request = MainApiRequest::putForm("/updateGrhdGroup/" + loanLoginSegment(), Identity::Token).expiryOnSender();
  request.field("groupId", groupId).field("groupName", groupName);
  if (remindDay) request.field("remindDay", *remindDay);
  request.timeout(kTimeout).keepAlive(false).spinner();
  return request;
}

void LoanOperations::updateGroup(const std::string& groupId, const std::string& groupName,
                                 const std::optional<std::string>& remindDay, ReplyCallback<Done> done) {
  updateRequest(groupId, groupName, remindDay).call<Done>(readDone, std::move(done));
}

// The group is named in the query, not in a form field as in the update. No kTimeout is set on
// this request.
MainApiRequest LoanOperations::deleteRequest(const std::string& groupId) {
  auto request = MainApiRequest::deleteForm("/deleteGrhdGroup/" + loanLoginSegment(), RepayIdentityShapes::loanGroupDeletion());
  request.expiryOnSender();
  request.query("groupId", groupId).spinner();
  return request;
}

void LoanOperations::deleteGroup(const std::string& groupId, ReplyCallback<Done> done) {
  deleteRequest(groupId).call<Done>(readDone, std::move(done));
}

// The type argument must match what the reader yields inside its outer optional. Two readers share
// the type optional<string>, so their names are what tells them apart. Readers borrowed from
// TransferOperations and RepayOperations are not registered here.
void LoanOperations::registerReplyReaders() {
  ReplyReaders::add<std::optional<std::string>>("repay.loan.readDescription", readLoanDescription);
  ReplyReaders::add<std::vector<LoanGroup>>("repay.loan.readGroups", readGroups);
  ReplyReaders::add<Json>("repay.loan.readBanks", readBanks);
  ReplyReaders::add<LoanHistory>("repay.loan.readHistory", readLoanHistory);
  ReplyReaders::add<LoanInquiry>("repay.loan.readInquiry", readInquiry);
  ReplyReaders::add<std::optional<std::string>>("repay.loan.readAddedGroupId", readAddedGroupId);
}

}  // namespace nvx
