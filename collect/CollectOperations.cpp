/*
 * Builds the requests of the group collections and of scanned codes, and turns the replies into
 * typed values. The request builders fix path, identity order and fields without sending anything;
 * the senders add the spinner and pass the matching reader, or go through send() when the screen
 * takes the data as raw JSON. In the readers an empty outer optional stands for a reply that
 * cannot be used, and some add an inner optional or a wellFormed mark for readable data of an
 * unexpected or empty kind. Item amounts are kept as whole fen and become text when a request is
 * built.
 */
#include "collect/CollectOperations.h"

#include "collect/CollectIdentityShapes.h"
#include "core/session/User.h"
#include "core/text/StringsTool.h"
#include "net/ReplyReaders.h"
#include "pay/PayMoney.h"
#include "pay/TradeInquiryReturnData.h"
#include "platform/foundation/Strings.h"

namespace nvx {

namespace collect_operations {

using platform::Json;

// The login name as a path segment: "<path>/<login>".
std::string userPath(const char* path) { return std::string(path) + "/" + StringsTool::encodeURL(User::currentUser().loginName()); }

// A missing member, a null and a value that has no text form all come out as empty text, so
// callers cannot tell them apart. An id may arrive as a number or as text and reads the same.
std::string ktwText(const Json& dic, const char* key) {
  const Json* value = platform::json::member(dic, key);
  if (!value || value->is_null()) return {};
  return platform::json::asText(*value).value_or("");
}

std::string orEmpty(const std::optional<std::string>& text) { return text.value_or(""); }

// The three bank-code fields of an account form carry one value: the bank code, or the branch's
// bank code when there is none.
std::string accountBankCode(const BankAccount& account) {
  // An empty bank code counts as none: bankCode "" with bankFullNameCode "3051" gives "3051". With
  // neither present the result is empty.
  if (account.bankCode && !account.bankCode->empty()) return *account.bankCode;
  return orEmpty(account.bankFullNameCode);
}

// Appends the seven account fields to a request that the add and update builders have begun, so
// both forms describe an account alike. The result refers to the caller's own request; those
// builders return it by value, which copies it before the local one is gone.
MainApiRequest& accountFields(MainApiRequest& request, const BankAccount& account) {
  const std::string code = accountBankCode(account);
  return request.field("cardNo", orEmpty(account.cardNo))
      .field("accountName", orEmpty(account.accountName))
      .field("bankName", orEmpty(account.bankName))
      .field("bankCode", code)
      .field("subBankFullNameCode", code)
      .field("bankFullNameCode", code)
      .field("bankFullName", orEmpty(account.bankName));
}

// A form request of the feature: persistent connections off, 60 s.
MainApiRequest form(MainApiRequest request) {
  // The request is a copy of its own, so these settings go to the returned request and callers
  // must use the result.
  request.keepAlive(false).timeout(CollectOperations::kFormTimeout);
  return request;
}

std::string number(int value) { return std::to_string(value); }

// A scanned bill's inquiry: its serial number and a whole, non-negative fen price.
std::optional<ScannedBill> readScannedBill(const ServerReply& reply) {
  // The whole reply is rejected when the price is missing, unreadable or negative, or when there
  // is no serial number. A price of 0 passes, and missing content becomes empty text.
  auto data = readRequiredData(reply);
  if (!data || !data->is_object()) return std::nullopt;
  auto inquiry = TradeInquiryReturnData::initWithDic(*data);
  const platform::Json* price = platform::json::member(*data, "price");
  auto priceFen = price ? PayMoney::fenFromWire(*price) : std::nullopt;
  if (!priceFen || *priceFen < 0 || !inquiry.sid()) return std::nullopt;
  return ScannedBill{.sid = *inquiry.sid(), .priceFen = *priceFen, .content = inquiry.content().value_or("")};
}

}  // namespace collect_operations

using namespace collect_operations;
using platform::Json;

// --- templates ---------------------------------------------------------------------------------

MainApiRequest CollectOperations::templateListRequest() {
  return MainApiRequest::get(userPath("getKTWTemplateList"), IdentityShape::tokenFirstInAddress()).expiryOnSender();
}

void CollectOperations::queryTemplates(ReplyCallback<ReceivableItemList> done) {
  templateListRequest().spinner().call<ReceivableItemList>(readTemplates, std::move(done));
}

// Has three outcomes. It gives nullopt when the data or a total cannot be read, a list whose
// wellFormed is left at its default when templateInfo is missing or no array, and a list marked
// wellFormed, possibly empty, when the array was read to its end. Elements that are not objects
// are skipped.
std::optional<ReceivableItemList> CollectOperations::readTemplates(const ServerReply& reply) {
  auto data = readData(reply);
  if (!data) return std::nullopt;
  ReceivableItemList list;
  const Json* templates = data->is_object() ? platform::json::member(*data, "templateInfo") : nullptr;
  if (!templates || !templates->is_array()) return list;
  for (const auto& element : *templates) {
    if (!element.is_object()) continue;
    ReceivableItem item;
    item.iid = ktwText(element, "id");
    item.name = ktwText(element, "groupName");
    // A default total is only shown and offered as a starting total: read to the fen it is shown
    // at, so a total the server keeps in single precision lists as its amount.
    const Json* total = platform::json::member(element, "totalAmount");
    auto fen = total && !total->is_null() ? collect_money::shownFenOfYuan(*total) : std::optional<int64_t>(0);
    // One unreadable total discards the whole list, while a missing or null total counts as 0.
    if (!fen) return std::nullopt;
    item.amountFen = *fen;
    auto count = platform::json::integer(element, "defaultItems");
    // The range is checked before the value is narrowed to int. 1000 is kept; 1001, -1 and a value
    // that is no integer become 0.
    item.count = count && *count >= 0 && *count <= 1000 ? static_cast<int>(*count) : 0;
    list.items.push_back(std::move(item));
  }
  list.wellFormed = true;
  return list;
}

MainApiRequest CollectOperations::addTemplateRequest(const std::string& name, const std::string& totalAmount,
                                                     const std::string& defaultItems) {
  // The total and the item count arrive as text and are sent as given, so the caller has to check
  // and format them first.
  return form(MainApiRequest::postForm(userPath("addKTWTemplate"), Identity::Token)
                  .expiryOnSender()
                  .field("groupName", name)
                  .field("totalAmount", totalAmount)
                  .field("defaultItems", defaultItems));
}

// templateId goes to the shape and not through field(), which would put it in the Rest slot,
// behind uid, vercode and userToken, instead of at the head of the form.
MainApiRequest CollectOperations::updateTemplateRequest(const std::string& templateId, const std::string& name,
                                                        const std::string& totalAmount,
                                                        const std::string& defaultItems) {
  return form(MainApiRequest::putForm(userPath("updateKTWTemplate"),
                                      CollectIdentityShapes::leadingFieldThenToken("templateId", templateId))
                  .expiryOnSender()
                  .field("groupName", name)
                  .field("totalAmount", totalAmount)
                  .field("defaultItems", defaultItems));
}

MainApiRequest CollectOperations::deleteTemplateRequest(const std::string& templateId) {
  // The id travels as a query field rather than in the form, as it does in the item and group
  // deletions.
  return form(MainApiRequest::deleteForm(userPath("deleteKTWTemplate"), IdentityShape::tokenInAddress())
                  .expiryOnSender()
                  .query("templateId", templateId));
}

// --- the account and the limits ----------------------------------------------------------------

MainApiRequest CollectOperations::accountsRequest() {
  return MainApiRequest::get(userPath("getKTWAccounts"), IdentityShape::tokenInAddress()).expiryOnSender();
}

void CollectOperations::queryAccount(ReplyCallback<std::optional<BankAccount>> done) {
  accountsRequest().spinner().call<std::optional<BankAccount>>(readAccount, std::move(done));
}

// The outer optional tells whether the reply could be read, the inner one whether there is an
// account: an empty array is a good reply without one. When the array holds several, the last is
// taken and the earlier ones are not looked at.
std::optional<std::optional<BankAccount>> CollectOperations::readAccount(const ServerReply& reply) {
  auto data = readData(reply);
  if (!data || !data->is_array()) return std::nullopt;
  if (data->empty()) return std::optional<BankAccount>();
  const Json& last = data->back();
  if (!last.is_object()) return std::nullopt;
  return std::optional<BankAccount>(BankAccount::initWithDic(last));
}

MainApiRequest CollectOperations::addAccountRequest(const BankAccount& account) {
  auto request = form(MainApiRequest::postForm(userPath("addKTWAccount"), Identity::Token).expiryOnSender());
  return accountFields(request, account);
}

// The account's id leads the form through the shape, and an account without an id sends an empty
// cardId. The remaining fields are the same as for adding an account.
MainApiRequest CollectOperations::updateAccountRequest(const BankAccount& account) {
  auto request = form(MainApiRequest::putForm(userPath("updateKTWAccount"),
                                              CollectIdentityShapes::leadingFieldThenToken("cardId", orEmpty(account.cardID)))
                                                  .expiryOnSender());
  return accountFields(request, account);
}

MainApiRequest CollectOperations::bankOfCardRequest(const std::string& cardNo) {
  // The card number is part of the path and is therefore encoded here. Unlike the account requests
  // above, this one has no login name in its path and asks for the plain identity.
  return MainApiRequest::get("/getbankByCardNo/" + StringsTool::encodeURL(cardNo), Identity::Plain)
      .expiryOnSender()
      .timeout(std::chrono::seconds(30));
}

// Uses start() with its own completion, since readBankCodeOfCard returns a finished Reply and not
// an optional. The callback sits in a shared_ptr so that the non-mutable lambda can still invoke
// it as an rvalue.
void CollectOperations::queryBankCodeOfCard(const std::string& cardNo, ReplyCallback<std::string> done) {
  auto shared = std::make_shared<ReplyCallback<std::string>>(std::move(done));
  bankOfCardRequest(cardNo).spinner().start(OnceCompletion<void(ServerReply)>(
      [shared](ServerReply reply) { std::move(*shared)(readBankCodeOfCard(reply)); }));
}

// A failure keeps its kind and just changes its type. Success does not promise a code: callers
// must test the text for empty, and a bankCode sent as a number also ends up empty.
Reply<std::string> CollectOperations::readBankCodeOfCard(const ServerReply& serverReply) {
  Reply<Json> reply = readReply<Json>(serverReply, readAnyData);
  if (!reply.isOk()) return reply.failureAs<std::string>();
  // Data of another shape is unreadable.
  if (!reply.data().is_object()) return Reply<std::string>::outcomeUnknown(unreadableDataText());
  // A bank the server does not name is an empty code: no bank a user can choose.
  const Json* code = platform::json::member(reply.data(), "bankCode");
  return Reply<std::string>::ok(code && code->is_string() ? code->get<std::string>() : std::string());
}

void CollectOperations::queryLimits(ReplyCallback<BusinessLimits> done) {
  // The limits come from the transfer feature, asked for under the business code of the
  // collections.
  TransferOperations::queryBusinessLimits(kBusinessCode, std::move(done));
}

// --- groups and items --------------------------------------------------------------------------

MainApiRequest CollectOperations::addGroupRequest(const std::string& name, const std::string& cardId,
                                                  const std::string& totalAmount, const std::string& payers) {
  // payers goes out under the name defaultItems, the same name the template forms use. The values
  // are sent as given, without a check here.
  return form(MainApiRequest::postForm(userPath("addKTWGroup"), Identity::Token)
                  .expiryOnSender()
                  .field("groupName", name)
                  .field("cardId", cardId)
                  .field("totalAmount", totalAmount)
                  .field("defaultItems", payers));
}

void CollectOperations::addGroup(const std::string& name, const std::string& cardId, const std::string& totalAmount,
                                 const std::string& payers, ReplyCallback<NewReceivableGroup> done) {
  addGroupRequest(name, cardId, totalAmount, payers)
      .spinner()
      .call<NewReceivableGroup>(readNewGroup, std::move(done));
}

// An empty array is accepted and gives a group without entries whose id has not been set. An
// element that is no object, or that fromJson refuses, fails the whole reply.
std::optional<NewReceivableGroup> CollectOperations::readNewGroup(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_array()) return std::nullopt;
  NewReceivableGroup group;
  for (const auto& element : *data) {
    if (!element.is_object()) return std::nullopt;
    // The server made the group whatever its elements say: an amount or a fee that is no money
    // reads as none (0), as a missing one does, so the group and its other items are not lost.
    // An item of no amount can only be deleted or given an amount on the group screen. An amount
    // with a fraction of a fen is money all the same: neither 0 nor rounded (each payer would owe
    // another amount than the server's), so such a reply cannot be read.
    Json readable = element;
    // The values are repaired in a copy before fromJson sees them. With amount null or "abc" the
    // entry gets "0". An amount of 1.005 yuan is 100.5 fen and fails the reply. The fraction test
    // has to run first, or such an amount could fall to the second test and turn into 0.
    for (const char* key : {"amount", "fee"}) {
      const Json* value = platform::json::member(element, key);
      if (value && collect_money::namesFractionOfFen(*value)) return std::nullopt;
      if (!value || value->is_null() || !collect_money::fenOfYuan(*value)) readable[key] = "0";
    }
    auto entry = ReceivableEntry::fromJson(readable);
    if (!entry) return std::nullopt;
    // The new-group reply carries neither description nor paying account.
    entry->itemDesc.clear();
    entry->payAccount.clear();
    group.entries.push_back(std::move(*entry));
    // When several elements carry the group's id the last one wins, and an element without it
    // leaves the earlier id alone.
    if (element.contains("groupId")) group.groupId = ktwText(element, "groupId");
  }
  return group;
}

// Both lists use one path and differ in two query values: state 0 with order 2 for the unfinished
// groups, state 1 with order 1 otherwise. The shape gets an empty list here, so nothing follows
// vercode.
MainApiRequest CollectOperations::groupListRequest(GroupList which) {
  if (which == GroupList::Unfinished) {
    return MainApiRequest::get(userPath("getKTWGroupList"), CollectIdentityShapes::tokenAroundFields({}))
        .expiryOnSender()
        .query("state", "0")
        .query("orderBy", "2");
  }
  return MainApiRequest::get(userPath("getKTWGroupList"), CollectIdentityShapes::tokenAroundFields({}))
      .expiryOnSender()
      .query("state", "1")
      .query("orderBy", "1");
}

// The list request narrowed to one group, with the same state and order as the unfinished list.
// The id is given as a fixed slot behind vercode and not through query(), and it is encoded before
// it is handed over. The reply has the form of a list, so readGroups reads it too.
MainApiRequest CollectOperations::oneGroupRequest(const std::string& groupId) {
  return MainApiRequest::get(userPath("getKTWGroupList"),
                             CollectIdentityShapes::tokenAroundFields({{"groupId", StringsTool::encodeURL(groupId)}}))
      .expiryOnSender()
      .query("state", "0")
      .query("orderBy", "2");
}

void CollectOperations::queryGroups(GroupList which, ReplyCallback<ReceivableItemList> done) {
  groupListRequest(which).spinner().call<ReceivableItemList>(readGroups, std::move(done));
}

void CollectOperations::queryOneGroup(const std::string& groupId, ReplyCallback<ReceivableItemList> done) {
  oneGroupRequest(groupId).spinner().call<ReceivableItemList>(readGroups, std::move(done));
}

// Has the same three outcomes as readTemplates, with groupInfo as the array. The count comes from
// currItems and is held to the same range of 0 to 1000. In contrast to a template, a group also
// needs a usable time, or the whole list is refused.
std::optional<ReceivableItemList> CollectOperations::readGroups(const ServerReply& reply) {
  auto data = readData(reply);
  if (!data) return std::nullopt;
  ReceivableItemList list;
  const Json* groups = data->is_object() ? platform::json::member(*data, "groupInfo") : nullptr;
  if (!groups || !groups->is_array()) return list;
  for (const auto& element : *groups) {
    if (!element.is_object()) continue;
    ReceivableItem item;
    item.iid = ktwText(element, "groupId");
    item.name = ktwText(element, "groupName");
    // The group's total is shown (and stands as the group screen's starting total, which the user's
    // item amounts then change): read to the fen it is shown at, so a server's sum of binary
    // fractions lists as its amount rather than failing the list.
    const Json* total = platform::json::member(element, "totalAmount");
    auto fen = total && !total->is_null() ? collect_money::shownFenOfYuan(*total) : std::optional<int64_t>(0);
    if (!fen) return std::nullopt;
    item.amountFen = *fen;
    auto count = platform::json::integer(element, "currItems");
    item.count = count && *count >= 0 && *count <= 1000 ? static_cast<int>(*count) : 0;
    // Milliseconds since 1970, as a number or its text; a missing one is time 0. A text that is
    // no time at all is a damaged reply: no made-up date is shown for a group.
    item.date = ktwText(element, "createTime");
    if (item.date.empty()) item.date = "0";
    // With at most 15 digits the text fits a signed 64-bit number when it is converted later.
    // "1700000000000" has 13 digits and passes; "-1", "1.7e12" and a text with a space are
    // refused.
    if (item.date.size() > 15 || item.date.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    list.items.push_back(std::move(item));
  }
  list.wellFormed = true;
  return list;
}

MainApiRequest CollectOperations::itemsRequest(const std::string& groupId) {
  return MainApiRequest::get(userPath("getKTWItems"), IdentityShape::tokenFirstInAddress())
      .expiryOnSender()
      .query("groupId", groupId);
}

void CollectOperations::queryItems(const std::string& groupId,
                                   ReplyCallback<std::optional<std::vector<ReceivableEntry>>> done) {
  itemsRequest(groupId).spinner().call<std::optional<std::vector<ReceivableEntry>>>(readItems, std::move(done));
}

// The outer optional is empty for a reply that cannot be read, the inner one for readable data
// that is not an array. So {} gives an empty inner optional and [] an empty list, and the screen
// can tell a group without items from an answer without a list.
std::optional<std::optional<std::vector<ReceivableEntry>>> CollectOperations::readItems(const ServerReply& reply) {
  auto data = readData(reply);
  if (!data) return std::nullopt;
  if (!data->is_array()) return std::optional<std::vector<ReceivableEntry>>();
  std::vector<ReceivableEntry> entries;
  for (const auto& element : *data) {
    // An item whose amount cannot be read is a damaged list, not an item of 0.00: completing the
    // group sends every item's amount back, and would overwrite what the payer owes.
    auto entry = ReceivableEntry::fromJson(element);
    if (!entry) return std::nullopt;
    entries.push_back(std::move(*entry));
  }
  return std::optional<std::vector<ReceivableEntry>>(std::move(entries));
}

MainApiRequest CollectOperations::addItemRequest(const std::string& groupId) {
  // The item is created with no amount; the amount the user gives it is sent by a later update.
  return form(MainApiRequest::postForm(userPath("addKTWItem"), Identity::Token)
                  .expiryOnSender()
                  .field("groupId", groupId)
                  .field("amount", "0.00"));
}

void CollectOperations::addItem(const std::string& groupId, ReplyCallback<ReceivableEntry> done) {
  addItemRequest(groupId).spinner().call<ReceivableEntry>(readItem, std::move(done));
}

// Clears the description and the paying account as readNewGroup does. Amounts are not repaired
// first here, so one that fromJson refuses fails the reply instead of becoming 0.
std::optional<ReceivableEntry> CollectOperations::readItem(const ServerReply& reply) {
  auto data = readData(reply);
  if (!data || !data->is_object()) return std::nullopt;
  auto entry = ReceivableEntry::fromJson(*data);
  if (!entry) return std::nullopt;
  entry->itemDesc.clear();
  entry->payAccount.clear();
  return entry;
}

MainApiRequest CollectOperations::cardUpdateRequest(const std::string& groupId, const ReceivableEntry& entry,
                                                    const std::optional<std::string>& tranType,
                                                    const std::string& billno) {
  std::vector<std::pair<std::string, std::string>> after;
  // The list is sent in its order, so tranType has to be added before billno. Without a tranType
  // the field is left out altogether rather than sent empty.
  if (tranType) after.emplace_back("tranType", *tranType);
  after.emplace_back("billno", billno);
  // Just the group's and the item's own fields are added here; termid, busid and mobile come from
  // the shape and land between them and the list above. payType is set to the card value whatever
  // the entry holds, while the entry's state is sent unchanged.
  auto request = MainApiRequest::putForm(userPath("updateKTWItem"), CollectIdentityShapes::itemCardUpdate(std::move(after)))
                     .expiryOnSender()
                     .busid(kItemBusid)
                     .field("groupId", groupId)
                     .field("itemId", entry.itemId)
                     .field("amount", collect_money::yuan(entry.amountFen))
                     .field("state", number(entry.state))
                     .field("payType", number(ReceivableEntry::kPaidByCard));
  // form() is not used because it would also set the timeout, which depends on tranType below.
  request.keepAlive(false);
  // The new-group screen bounds it; the history screen keeps the client's default.
  if (tranType) request.timeout(kFormTimeout);
  return request;
}

// This update comes before the card payment: its reply is read as the bill to be paid, with the
// serial number, price and fee that the server gives.
void CollectOperations::orderItem(const std::string& groupId, const ReceivableEntry& entry,
                                  const std::optional<std::string>& tranType, const std::string& billno,
                                  ReplyCallback<ItemBill> done) {
  cardUpdateRequest(groupId, entry, tranType, billno).spinner().call<ItemBill>(readItemBill, std::move(done));
}

std::optional<ItemBill> CollectOperations::readItemBill(const ServerReply& reply) {
  auto data = readRequiredData(reply);
  if (!data || !data->is_object()) return std::nullopt;
  // An order whose money cannot be read is never paid; an order without a fee has none.
  const Json* price = platform::json::member(*data, "price");
  const Json* fee = platform::json::member(*data, "fee");
  // -1 marks money that cannot be read, so the single check below rejects it together with a
  // negative value from the server. A missing price gives -1 and fails, a missing fee gives 0 and
  // passes, and a fee that is present but unreadable gives -1 and fails.
  const int64_t priceFen = price ? PayMoney::fenFromWire(*price).value_or(-1) : -1;
  const int64_t feeFen = fee ? PayMoney::fenFromWire(*fee).value_or(-1) : 0;
  const auto inquiry = TradeInquiryReturnData::initWithDic(*data);
  if (priceFen < 0 || feeFen < 0 || !inquiry.sid()) return std::nullopt;
  // billno and orderId may be absent and are then empty, so a caller cannot rely on them as it can
  // on sid.
  return ItemBill{.sid = *inquiry.sid(),
                  .billno = inquiry.billno().value_or(""),
                  .orderId = platform::json::text(*data, "orderId").value_or(""),
                  .priceFen = priceFen,
                  .feeFen = feeFen};
}

MainApiRequest CollectOperations::messageUpdateRequest(const std::string& groupId, const ReceivableEntry& entry,
                                                       const std::string& text, const std::string& phone) {
  std::string fen = std::to_string(entry.amountFen);
  // Pads the fen digits with zeros to 12 places: 1250 becomes 000000001250. The size test keeps
  // the unsigned subtraction from wrapping round when there are more than 12 digits. The card and
  // collected updates send the same field as yuan text, so the two formats must not be exchanged.
  fen = std::string(fen.size() < 12 ? 12 - fen.size() : 0, '0') + fen;
  return form(MainApiRequest::postForm(userPath("updateKTWItem"), Identity::Token)
                  .expiryOnSender()
                  .field("groupId", groupId)
                  .field("itemId", entry.itemId)
                  .field("itemDesc", text)
                  .field("amount", fen)
                  .field("state", number(entry.state))
                  .field("payType", number(ReceivableEntry::kTextMessage))
                  .field("busid", kItemBusid)
                  .field("mobile", phone));
}

// Sets both state and payType to the values of a collected item, whatever the entry holds; the
// entry supplies its id and amount. The message update differs in that it sends the entry's
// present state.
MainApiRequest CollectOperations::collectedUpdateRequest(const std::string& groupId, const ReceivableEntry& entry,
                                                         const std::string& remark) {
  return form(MainApiRequest::postForm(userPath("updateKTWItem"), Identity::Token)
                  .expiryOnSender()
                  .field("groupId", groupId)
                  .field("itemId", entry.itemId)
                  .field("amount", collect_money::yuan(entry.amountFen))
                  .field("itemDesc", remark)
                  .field("state", number(ReceivableEntry::kCollected))
                  .field("payType", number(ReceivableEntry::kMarkedCollected))
                  .field("busid", kItemBusid));
}

MainApiRequest CollectOperations::deleteItemRequest(const std::string& groupId, const std::string& itemId) {
  return form(MainApiRequest::deleteForm(userPath("deleteKTWItem"), IdentityShape::tokenFirstInAddress())
                  .expiryOnSender()
                  .query("groupId", groupId)
                  .query("itemId", itemId));
}

// Sends the whole group in one form, with five fields for each item under an indexed name: the
// second item's amount is tabKtwItems[1].amount. The index is the position in entries and counts
// from 0 without gaps. The pointers in entries must not be null, and an empty list sends groupId
// alone.
MainApiRequest CollectOperations::completeGroupRequest(const std::string& groupId, const ReceivableEntries& entries) {
  auto request = form(MainApiRequest::putForm(userPath("completeKTWGroup"), Identity::Token).field("groupId", groupId));
  request.expiryOnSender();
  for (size_t i = 0; i < entries.size(); ++i) {
    const ReceivableEntry& entry = *entries[i];
    const std::string prefix = "tabKtwItems[" + std::to_string(i) + "].";
    request.field(prefix + "itemId", entry.itemId)
        .field(prefix + "amount", collect_money::yuan(entry.amountFen))
        .field(prefix + "state", number(entry.state))
        .field(prefix + "payType", number(entry.payType))
        // An item without a description sends the empty text, never a placeholder of its own.
        .field(prefix + "itemDesc", entry.itemDesc);
  }
  return request;
}

MainApiRequest CollectOperations::deleteGroupRequest(const std::string& groupId) {
  return form(MainApiRequest::deleteForm(userPath("deleteKTWGroup"), IdentityShape::tokenFirstInAddress())
                  .expiryOnSender()
                  .query("groupId", groupId));
}

// The common end of the calls whose data goes to the screen as raw JSON. The parameter is const,
// so the spinner is set on a copy and the caller's request stays as it was.
void CollectOperations::send(const MainApiRequest& request, ReplyCallback<Json> done) {
  MainApiRequest copy = request;
  copy.spinner().call<Json>(readData, std::move(done));
}

void CollectOperations::addTemplate(const std::string& name, const std::string& totalAmount,
                                    const std::string& defaultItems, ReplyCallback<Json> done) {
  send(addTemplateRequest(name, totalAmount, defaultItems), std::move(done));
}

void CollectOperations::updateTemplate(const std::string& templateId, const std::string& name,
                                       const std::string& totalAmount, const std::string& defaultItems,
                                       ReplyCallback<Json> done) {
  send(updateTemplateRequest(templateId, name, totalAmount, defaultItems), std::move(done));
}

void CollectOperations::deleteTemplate(const std::string& templateId, ReplyCallback<Json> done) {
  send(deleteTemplateRequest(templateId), std::move(done));
}

void CollectOperations::addAccount(const BankAccount& account, ReplyCallback<Json> done) {
  send(addAccountRequest(account), std::move(done));
}

void CollectOperations::updateAccount(const BankAccount& account, ReplyCallback<Json> done) {
  send(updateAccountRequest(account), std::move(done));
}

void CollectOperations::updateForMessage(const std::string& groupId, const ReceivableEntry& entry,
                                         const std::string& text, const std::string& phone, ReplyCallback<Json> done) {
  send(messageUpdateRequest(groupId, entry, text, phone), std::move(done));
}

void CollectOperations::updateAsCollected(const std::string& groupId, const ReceivableEntry& entry,
                                          const std::string& remark, ReplyCallback<Json> done) {
  send(collectedUpdateRequest(groupId, entry, remark), std::move(done));
}

void CollectOperations::deleteItem(const std::string& groupId, const std::string& itemId, ReplyCallback<Json> done) {
  send(deleteItemRequest(groupId, itemId), std::move(done));
}

void CollectOperations::completeGroup(const std::string& groupId, const ReceivableEntries& entries,
                                      ReplyCallback<Json> done) {
  send(completeGroupRequest(groupId, entries), std::move(done));
}

void CollectOperations::deleteGroup(const std::string& groupId, ReplyCallback<Json> done) {
  send(deleteGroupRequest(groupId), std::move(done));
}

void CollectOperations::checkMobilePayAcct(ReplyCallback<Json> done) { send(checkMobilePayAcctRequest(), std::move(done)); }

void CollectOperations::openMobilePayAcct(const BankAccount& account, ReplyCallback<Json> done) {
  send(openMobilePayAcctRequest(account), std::move(done));
}

// --- phone receiving, text messages, the amount check --------------------------------------------

MainApiRequest CollectOperations::checkMobilePayAcctRequest() {
  // The reply is not given a reader of its own: checkMobilePayAcct sends this through send(), so
  // the screen has to interpret the JSON.
  return MainApiRequest::get(userPath("checkMobilePayAcct"), IdentityShape::tokenInAddress()).expiryOnSender();
}

MainApiRequest CollectOperations::openMobilePayAcctRequest(const BankAccount& account) {
  // The account's values as the account list gave them, none filled in from another: a code the
  // account lacks goes out empty (the account forms alone send the bank code for the branch codes).
  // Each value escaped on its own: an "&" or "=" in a name stays in the name.
  auto request = MainApiRequest::get(userPath("openMobilePayAcct"), IdentityShape::tokenFirstInAddress());
  request.expiryOnSender();
  // A vector of pairs keeps the query fields in the order written here, which a map sorted by name
  // would not.
  for (const auto& [name, value] : std::vector<std::pair<const char*, std::string>>{
           {"accountName", orEmpty(account.accountName)},
           {"bankName", orEmpty(account.bankName)},
           {"bankFullName", orEmpty(account.bankFullName)},
           {"cardNo", orEmpty(account.cardNo)},
           {"bankCode", orEmpty(account.bankCode)},
           {"bankFullNameCode", orEmpty(account.bankFullNameCode)},
           {"subBankFullNameCode", orEmpty(account.subBankFullNameCode)}}) {
    request.query(name, value);
  }
  request.keepAlive(false).timeout(kFormTimeout);
  return request;
}

// The amount goes into the request because the server writes the message text for it; the text
// comes back as smsContent.
MainApiRequest CollectOperations::smsTemplateRequest(int64_t amountFen) {
  return MainApiRequest::get(userPath("getKTWSMSTemplate"), IdentityShape::tokenBeforeFields())
      .expiryOnSender()
      .query("amount", collect_money::yuan(amountFen));
}

void CollectOperations::querySmsTemplate(int64_t amountFen, ReplyCallback<std::string> done) {
  smsTemplateRequest(amountFen).spinner().call<std::string>(readSmsContent, std::move(done));
}

std::optional<std::string> CollectOperations::readSmsContent(const ServerReply& reply) {
  auto data = readData(reply);
  if (!data || !data->is_object()) return std::nullopt;
  const Json* content = platform::json::member(*data, "smsContent");
  if (!content || !content->is_string()) return std::nullopt;
  std::string text = content->get<std::string>();
  // size() counts bytes and not characters. In UTF-8 a common Chinese character takes three bytes,
  // so the limit is reached with a third as many of them as of Latin letters. A text of exactly
  // the limit passes; an empty one is treated as unreadable, like a missing one.
  if (text.empty() || text.size() > kMaxSmsContentBytes) return std::nullopt;
  return text;
}

MainApiRequest CollectOperations::amountCheckRequest(int64_t amountFen) {
  // The transfer feature builds the check itself; this step turns the fen into the yuan text it is
  // given.
  return TransferOperations::amountLimitRequest(collect_money::yuan(amountFen));
}

void CollectOperations::checkAmount(int64_t amountFen, ReplyCallback<Done> done) {
  amountCheckRequest(amountFen).spinner().call<Done>(readDone, std::move(done));
}

// The amount charged is the amountFen argument; entry.amountFen is not read here, so the caller
// decides which of the two is committed. The entry supplies its id and, through payType, the
// savMark: "0" for an item paid by card, "1" for other kinds.
MainApiRequest CollectOperations::itemCommitRequest(const std::string& billno, const std::string& srcsid,
                                                    int64_t amountFen, const ReceivableEntry& entry,
                                                    const std::string& orderId) {
  auto request = MainApiRequest::postForm("commitRemitTransaction", IdentityShape::billCommit())
                     .busid(kCommitBusid)
                     .field("billno", billno)
                     .field("srcsid", srcsid)
                     .field("amount", PayMoney::yuanFromFen(amountFen, 6))
                     .field("itemId", entry.itemId)
                     .field("savMark", entry.payType == ReceivableEntry::kPaidByCard ? "0" : "1")
                     .field("orderId", orderId);
  request.keepAlive(false).timeout(kFormTimeout);
  return request;
}

// --- the remark form ----------------------------------------------------------------------------

MainApiRequest CollectOperations::suggestionRequest(const std::string& suggestion) {
  // uid and vercode stand in the address for this path, and loginName leads the form. An empty
  // remark is sent as a single space, so the field is not empty.
  auto request = MainApiRequest::postForm("postSuggestion", CollectIdentityShapes::suggestionInAddress())
                     .field("suggestion", suggestion.empty() ? " " : suggestion)
                     // The form asks for no contact.
                     .field("linkedInfo", " ");
  // The form reads the envelope itself: any code but a success, an expired login's too, is a text
  // the server would not take.
  request.timeout(kSuggestionTimeout).readsEnvelopeItself();
  return request;
}

void CollectOperations::postSuggestion(const std::string& suggestion, ReplyCallback<Done> done) {
  suggestionRequest(suggestion).spinner().call<Done>(readDone, std::move(done));
}

// --- scanned service codes -----------------------------------------------------------------------

MainApiRequest CollectOperations::verifyRequest(const std::string& escapedData, const std::string& sign,
                                                const std::string& version) {
  // Sets neither keep-alive nor a timeout, so the client's defaults apply, unlike the form
  // requests above.
  return MainApiRequest::postForm("verifyTowcode", IdentityShape::plainAfterFields())
      .field("params", escapedData)
      .field("sign", sign)
      .field("version", version);
}

void CollectOperations::verifyTowcode(const std::string& escapedData, const std::string& sign,
                                      const std::string& version, ReplyCallback<Json> done) {
  // Does not go through send(), which reads with readData; this reply is read with
  // readRequiredData instead.
  verifyRequest(escapedData, sign, version).spinner().call<Json>(readRequiredData, std::move(done));
}

// data must reach this method already escaped. Passing it to query() instead of escapedQuery()
// would escape it a third time, and passing sign to escapedQuery() would let an "&" in it split
// the query.
MainApiRequest CollectOperations::billPictureRequest(const std::string& data, const std::string& sign) {
  // "data" is escaped twice already and goes as it stands; "sign" is escaped here, so that
  // whatever was scanned reaches the server whole.
  return MainApiRequest::get(userPath("towcodeForDill"), CollectIdentityShapes::billPicture())
      .query("bid", kBillBusid)
      .escapedQuery("data", data)
      .query("sign", sign);
}

// The reply's body is handed over as raw bytes, with no envelope read and no check that they form
// a picture, so the caller must be ready for bytes that do not decode. An empty body is the one
// failure told apart here; it is reported as an unknown outcome with the reply's message.
void CollectOperations::billPicture(const std::string& data, const std::string& sign, ReplyCallback<std::string> done) {
  auto shared = std::make_shared<ReplyCallback<std::string>>(std::move(done));
  billPictureRequest(data, sign).spinner().start(OnceCompletion<void(ServerReply)>([shared](ServerReply reply) {
    if (reply.body.empty()) return std::move(*shared)(Reply<std::string>::outcomeUnknown(reply.message()));
    std::move(*shared)(Reply<std::string>::ok(std::move(reply.body)));
  }));
}

MainApiRequest CollectOperations::billInquiryRequest(const std::string& billno, const std::string& amountYuan) {
  auto request = MainApiRequest::postForm("queryTrans", IdentityShape::billInquiry())
                     .expiryOnSender()
                     .busid(kBillBusid)
                     .field("billno", billno)
                     .field("amount", amountYuan);
  request.keepAlive(false).timeout(kFormTimeout);
  return request;
}

// The price in the ScannedBill is the one the server returns, in fen, and not the amountYuan
// passed in. A caller that needs the two to agree has to compare them.
void CollectOperations::queryBill(const std::string& billno, const std::string& amountYuan,
                                  ReplyCallback<ScannedBill> done) {
  billInquiryRequest(billno, amountYuan)
      .spinner()
      .call<ScannedBill>(readScannedBill, std::move(done));
}

// Uses the same identity shape as the item commit, but its own path and busid. The amount is yuan
// text that is sent as given, so its format is up to the caller.
MainApiRequest CollectOperations::billCommitRequest(const std::string& srcsid, const std::string& billno,
                                                    const std::string& amountYuan) {
  auto request = MainApiRequest::postForm("commitTransaction", IdentityShape::billCommit())
                     .busid(kBillCommitBusid)
                     .field("srcsid", srcsid)
                     .field("billno", billno)
                     .field("amount", amountYuan)
                     .field("issms", "1");
  request.keepAlive(false).timeout(kFormTimeout);
  return request;
}

// Enters the readers under fixed names. The type argument is the reader's result without its outer
// optional, so readAccount is entered as an optional account. readBankCodeOfCard needs
// addReplyReader because it returns a Reply. A change to a reader's result type has to be made
// here as well.
void CollectOperations::registerReplyReaders() {
  ReplyReaders::add<ReceivableItemList>("collect.readTemplates", readTemplates);
  ReplyReaders::add<std::optional<BankAccount>>("collect.readAccount", readAccount);
  ReplyReaders::add<NewReceivableGroup>("collect.readNewGroup", readNewGroup);
  ReplyReaders::add<ReceivableItemList>("collect.readGroups", readGroups);
  ReplyReaders::add<std::optional<std::vector<ReceivableEntry>>>("collect.readItems", readItems);
  ReplyReaders::add<ReceivableEntry>("collect.readItem", readItem);
  ReplyReaders::add<ItemBill>("collect.readItemBill", readItemBill);
  ReplyReaders::add<std::string>("collect.readSmsContent", readSmsContent);
  ReplyReaders::addReplyReader<std::string>("collect.readBankCodeOfCard", readBankCodeOfCard);
  ReplyReaders::add<ScannedBill>("collect.readScannedBill", readScannedBill);
}

}  // namespace nvx
