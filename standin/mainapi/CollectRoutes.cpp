/*
 * Keeps each user's receiving accounts, collection templates and shared collections, and signs and
 * checks the bill codes a phone scans. The calls that name a user pass ownerRefused first, then
 * read and change the one CollectState that the server holds. Money moves in three steps:
 * updateItem turns an item into an order under a new serial number, checkItemCommit judges the
 * commit that names it, and itemCommitted marks the item collected. Codes take a second path:
 * makeCode stores an answer under its data line, and knownCode finds it again once the signature
 * matches. addCollectRoutes wraps the rule already registered for "M20013", so the bill rules have
 * to be registered before it runs.
 */
#include "standin/mainapi/CollectRoutes.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <regex>

#include "platform/foundation/Clock.h"
#include "platform/media/PictureEncoder.h"
#include "standin/mainapi/BillsRoutes.h"
#include "standin/mainapi/BusidRules.h"
#include "standin/mainapi/Hex.h"
#include "standin/mainapi/TransferRoutes.h"

namespace standin {

namespace collect_routes {

using platform::Json;
using Call = MainApiStandin::RouteContext;
using Reply = HttpStandin::Reply;

// Part of the signed text, so a code presented with another version fails its signature. The
// picture call is judged with this value, not with one from the request.
constexpr const char* kCodeVersion = "1.0";
// Hashed into every code's signature: after a change here, code texts produced earlier no longer
// match.
constexpr const char* kCodeSecret = "nvx-standin-code-key";
constexpr std::string_view kNoSuchCode = "3101";
// Answered both when an order is requested for an item already collected and when a commit comes
// for one.
constexpr std::string_view kCollected = "2003";
constexpr const char* kTestLogin = "13800000000";

// Pads the cents to two digits: 1999 gives "19.99" and 5 gives "0.05". The padding is meant for
// amounts of zero or more.
std::string fenText(int64_t fen) {
  std::string digits = std::to_string(fen / 100);
  std::string cents = std::to_string(fen % 100);
  return digits + "." + (cents.size() == 1 ? "0" + cents : cents);
}

// A yuan text as the screens send it ("100", "100.5", "100.00") in fen.
std::optional<int64_t> yuanToFen(const std::string& text) {
  // At most ten digits before the point, so the product with 100 stays far inside int64_t. A sign,
  // a space or a third decimal makes the whole text no amount.
  static const std::regex kYuan("^([0-9]{1,10})(\\.([0-9]{0,2}))?$");
  std::smatch m;
  if (!std::regex_match(text, m, kYuan)) return std::nullopt;
  int64_t fen = std::stoll(m[1].str()) * 100;
  // "100." matches with an empty third group, which std::stoll would throw on, so it counts as no
  // cents.
  if (m[3].matched && !m[3].str().empty()) {
    std::string cents = m[3].str();
    // A single decimal means tenths: "100.5" becomes 10000 + 50 = 10050 fen, not 10005.
    if (cents.size() == 1) cents += "0";
    fen += std::stoll(cents);
  }
  return fen;
}

// Turns each "%" followed by two hex digits into its byte and copies everything else as it stands,
// so a cut-off "%4" at the end and a "+" both survive unchanged.
std::string percentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The user the address names ("<method>/<login>"), with the live token.
Call::Refusal ownerRefused(Call& call, std::string& login) {
  // Fills login from the address before the token is compared, so callers may use it only when
  // this returns nothing. A login without a live session is refused just like a wrong token.
  if (call.segments().size() < 2) return call.error(MainApiStandin::kBadRequest, "参数错误");
  login = call.segments()[1];
  auto token = call.server().sessionToken(login);
  if (!token || *token != call.fieldOr("userToken")) {
    return call.error(MainApiStandin::kTokenExpired, std::string(MainApiStandin::kTokenExpiredText));
  }
  return std::nullopt;
}

// The group of the call's "groupId", when the user owns it.
CollectState::Group* ownGroup(Call& call, const std::string& login) {
  // A missing group and another user's group both give nullptr, so the caller answers the same for
  // either. The pointer leads into the shared state: what a handler writes through it is kept.
  auto& groups = call.feature<CollectState>().groups;
  auto it = groups.find(call.fieldOr("groupId"));
  if (it == groups.end() || it->second.owner != login) return nullptr;
  return &it->second;
}

// The result points into the group's own list, or is nullptr when no item has the id. Don't hold
// it across adding or removing items.
CollectState::Item* itemOf(CollectState::Group& group, const std::string& itemId) {
  auto it = std::find_if(group.items.begin(), group.items.end(), [&](const auto& i) { return i.itemId == itemId; });
  return it == group.items.end() ? nullptr : &*it;
}

// The amounts go out as yuan text. The short form answers a newly made item; the full form, with
// description and paying account, is for the item list.
Json itemJson(const CollectState::Item& item, const std::string& groupId, bool full) {
  Json j = Json::object({{"groupId", groupId},
                         {"amount", fenText(item.amountFen)},
                         {"fee", fenText(item.feeFen)},
                         {"createTime", item.createTime},
                         {"itemId", item.itemId},
                         {"operateTime", item.operateTime},
                         {"state", item.state},
                         {"payType", item.payType}});
  if (full) {
    j["itemDesc"] = item.itemDesc;
    j["payAccount"] = item.payAccount;
  }
  return j;
}

// Here the total is a number in yuan, unlike the items, whose amounts are text: 10000 fen goes out
// as 100.0.
Json groupJson(const std::string& id, const CollectState::Group& group) {
  return Json::object({{"groupId", id},
                       {"totalAmount", static_cast<double>(group.totalFen) / 100.0},
                       {"currItems", group.items.size()},
                       {"groupName", group.name},
                       {"createTime", group.createTime}});
}

// Indexing by login creates an empty list for a user with no accounts yet, so that user gets an
// empty answer and no error.
Reply accounts(Call& call) {
  std::string login;
  if (auto refused = ownerRefused(call, login)) return *refused;
  return call.ok(Json(call.feature<CollectState>().accounts[login]));
}

// Serves both the add and the update route. The new entry is built whole from the call, so an
// update replaces every field of the old one and keeps only its "cardId".
Reply saveAccount(Call& call, bool update) {
  std::string login;
  if (auto refused = ownerRefused(call, login)) return *refused;
  auto& list = call.feature<CollectState>().accounts[login];
  // Checked ahead of both branches, so neither an add nor an update can store an account without a
  // number or a holder.
  if (call.fieldOr("cardNo").empty() || call.fieldOr("accountName").empty()) {
    return call.error(MainApiStandin::kBadRequest, "账户信息不完整");
  }
  Json account = Json::object({{"accountName", call.fieldOr("accountName")}, {"cardNo", call.fieldOr("cardNo")},
                               {"bankName", call.fieldOr("bankName")}, {"bankCode", call.fieldOr("bankCode")},
                               {"bankFullName", call.fieldOr("bankFullName")},
                               {"bankFullNameCode", call.fieldOr("bankFullNameCode")},
                               {"subBankFullNameCode", call.fieldOr("subBankFullNameCode")}});
  if (update) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const Json& a) { return a.value("cardId", std::string()) == call.fieldOr("cardId"); });
    if (it == list.end()) return call.error(MainApiStandin::kNotFound, "账户不存在");
    // The entry was built without an id. It has to keep the old one, because groups refer to their
    // receiving account by "cardId".
    account["cardId"] = call.fieldOr("cardId");
    *it = account;
  } else {
    account["cardId"] = call.feature<CollectState>().newId("C");
    list.push_back(account);
  }
  return call.ok();
}

// "now" as milliseconds since 1970.
std::string collectNowMillis() {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      platform::clock().wallNow().time_since_epoch());
  return std::to_string(now.count());
}

Reply addTemplate(Call& call) {
  std::string login;
  if (auto refused = ownerRefused(call, login)) return *refused;
  if (call.request().method != "POST") return call.error(MainApiStandin::kBadRequest, "方法错误");
  auto& state = call.feature<CollectState>();
  auto& list = state.templates[login];
  // The limit counts this login's templates only: the thirtieth is accepted and the next one
  // refused.
  if (list.size() >= 30) return call.error(MainApiStandin::kBadRequest, "收账项目已达上限");
  const std::string name = call.fieldOr("groupName");
  if (name.empty()) return call.error(MainApiStandin::kBadRequest, "名称为空");
  const std::string total = call.fieldOr("totalAmount");
  // An empty total is allowed and stored as 0.0. Any other text has to parse here, since the line
  // that builds the template dereferences the parsed value without asking again.
  if (!total.empty() && !yuanToFen(total)) return call.error(MainApiStandin::kBadRequest, "金额错误");
  list.push_back(Json::object({{"id", state.newId("T")}, {"groupName", name},
                               {"totalAmount", total.empty() ? 0.0 : static_cast<double>(*yuanToFen(total)) / 100.0},
                               {"defaultItems", call.fieldOr("defaultItems")}}));
  return call.ok();
}

// Looks for the id only among the caller's own templates, so another user's template answers as
// not found. The id stays; the other three fields are overwritten with what the call sends.
Reply updateTemplate(Call& call) {
  std::string login;
  if (auto refused = ownerRefused(call, login)) return *refused;
  if (call.request().method != "PUT") return call.error(MainApiStandin::kBadRequest, "方法错误");
  auto& list = call.feature<CollectState>().templates[login];
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const Json& t) { return t.value("id", std::string()) == call.fieldOr("templateId"); });
  if (it == list.end()) return call.error(MainApiStandin::kNotFound, "收账项目不存在");
  const std::string total = call.fieldOr("totalAmount");
  if (!total.empty() && !yuanToFen(total)) return call.error(MainApiStandin::kBadRequest, "金额错误");
  (*it)["groupName"] = call.fieldOr("groupName");
  (*it)["totalAmount"] = total.empty() ? 0.0 : static_cast<double>(*yuanToFen(total)) / 100.0;
  (*it)["defaultItems"] = call.fieldOr("defaultItems");
  return call.ok();
}

Reply deleteTemplate(Call& call) {
  std::string login;
  if (auto refused = ownerRefused(call, login)) return *refused;
  if (call.request().method != "DELETE") return call.error(MainApiStandin::kBadRequest, "方法错误");
  auto& list = call.feature<CollectState>().templates[login];
  // Erasing by condition doesn't say whether anything matched; an unchanged size is what tells an
  // unknown id.
  const auto before = list.size();
  std::erase_if(list, [&](const Json& t) { return t.value("id", std::string()) == call.fieldOr("templateId"); });
  if (list.size() == before) return call.error(MainApiStandin::kNotFound, "收账项目不存在");
  return call.ok();
}

// Opening an account also enters the login among the phone receivers, which is what
// "checkMobilePayAcct" looks at afterwards.
Reply openMobilePayAcct(Call& call) {
  std::string login;
  if (auto refused = ownerRefused(call, login)) return *refused;
  auto& state = call.feature<CollectState>();
  std::map<std::string, std::string> account;
  for (const char* name : {"accountName", "bankName", "bankFullName", "cardNo", "bankCode", "bankFullNameCode",
                           "subBankFullNameCode"}) {
    account[name] = call.fieldOr(name);
  }
  if (account["accountName"].empty() || account["cardNo"].empty()) {
    return call.error(MainApiStandin::kBadRequest, "账户信息不完整");
  }
  // Every accepted call is recorded here, repeats included, while the receiver list below takes a
  // login only once.
  state.openedAccounts.push_back(account);
  if (std::find(state.phoneReceivers.begin(), state.phoneReceivers.end(), login) == state.phoneReceivers.end()) {
    state.phoneReceivers.push_back(login);
  }
  return call.ok();
}

// Checks everything before it makes the group, so a refused call uses up no ids and stores
// nothing. The answer is the list of new items in their short form.
Reply addGroup(Call& call) {
  std::string login;
  if (auto refused = ownerRefused(call, login)) return *refused;
  auto& state = call.feature<CollectState>();
  auto total = yuanToFen(call.fieldOr("totalAmount"));
  const std::string payersText = call.fieldOr("defaultItems");
  // One to ten payers, written plainly: "0", "11" and "01" are refused. Ten is also where addItem
  // stops.
  static const std::regex kPayers("^([1-9]|10)$");
  if (!total || *total <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
  if (!std::regex_match(payersText, kPayers)) return call.error(MainApiStandin::kBadRequest, "人数错误");
  // The group keeps only the account's id. updateItem later finds the card number through it, so
  // the id has to name one of this user's accounts.
  const auto& mine = state.accounts[login];
  if (std::none_of(mine.begin(), mine.end(),
                   [&](const Json& a) { return a.value("cardId", std::string()) == call.fieldOr("cardId"); })) {
    return call.error(MainApiStandin::kBadRequest, "收账账户不存在");
  }
  const int payers = std::stoi(payersText);
  CollectState::Group group;
  group.owner = login;
  group.name = call.fieldOr("groupName");
  group.cardId = call.fieldOr("cardId");
  group.totalFen = *total;
  const std::string id = state.newId("G");
  Json reply = Json::array();
  for (int i = 0; i < payers; ++i) {
    CollectState::Item item;
    item.itemId = state.newId("I");
    // Whole fen only, with the remainder put on the first item so that the shares add up to the
    // total. 10000 fen for 3 payers gives 3334, 3333 and 3333.
    item.amountFen = *total / payers + (i == 0 ? *total % payers : 0);
    // The answer is built before the item is moved into the group; afterwards its texts could no
    // longer be relied on.
    reply.push_back(itemJson(item, id, false));
    group.items.push_back(std::move(item));
  }
  state.groups[id] = std::move(group);
  return call.ok(std::move(reply));
}

Reply groupList(Call& call) {
  std::string login;
  if (auto refused = ownerRefused(call, login)) return *refused;
  // "1" asks for the finished groups; any other value, or none, gives the open ones.
  const bool finished = call.fieldOr("state") == "1";
  Json list = Json::array();
  for (const auto& [id, group] : call.feature<CollectState>().groups) {
    if (group.owner != login || group.finished != finished) continue;
    // "groupId" is an optional filter: when sent, it narrows the list to that one group, still
    // subject to the owner and state tests above.
    if (auto one = call.field("groupId"); one && *one != id) continue;
    list.push_back(groupJson(id, group));
  }
  return call.ok(Json::object({{"groupInfo", std::move(list)}}));
}

Reply items(Call& call) {
  std::string login;
  if (auto refused = ownerRefused(call, login)) return *refused;
  auto* group = ownGroup(call, login);
  if (!group) return call.error(MainApiStandin::kNotFound, "收账不存在");
  Json list = Json::array();
  for (const auto& item : group->items) list.push_back(itemJson(item, call.fieldOr("groupId"), true));
  return call.ok(std::move(list));
}

Reply addItem(Call& call) {
  std::string login;
  if (auto refused = ownerRefused(call, login)) return *refused;
  auto* group = ownGroup(call, login);
  if (!group) return call.error(MainApiStandin::kNotFound, "收账不存在");
  // Counts the items the group holds now, so a place freed by deleteItem can be filled again. The
  // group's total isn't touched here; completeGroup sets it anew.
  if (group->items.size() >= 10) return call.error(MainApiStandin::kBadRequest, "收账人数已满");
  CollectState::Item item;
  item.itemId = call.feature<CollectState>().newId("I");
  group->items.push_back(item);
  return call.ok(itemJson(item, call.fieldOr("groupId"), false));
}

// The payment type picks one of three paths. "1" needs a MAC and issues an order to be paid by
// card, without marking the item collected; "2" notes a request to a phone number; "3" marks the
// item collected at once. The first two send the amount as the API's twelve-digit field, the third
// as yuan text.
Reply updateItem(Call& call) {
  std::string login;
  if (auto refused = ownerRefused(call, login)) return *refused;
  auto& state = call.feature<CollectState>();
  auto* group = ownGroup(call, login);
  if (!group) return call.error(MainApiStandin::kNotFound, "收账不存在");
  auto* item = itemOf(*group, call.fieldOr("itemId"));
  if (!item) return call.error(MainApiStandin::kNotFound, "收账项不存在");
  if (call.fieldOr("busid") != "M50011") return call.error(MainApiStandin::kBadRequest, "业务错误");
  const std::string payType = call.fieldOr("payType");
  if (payType == "1") {
    if (auto refused = call.mac(false)) return *refused;
    auto fen = Call::amount12(call.fieldOr("amount"));
    if (!fen || *fen <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
    // Asked before an order is made, and again in checkItemCommit, because another order for the
    // same item may be paid in between.
    if (item->state == 1) return call.error(kCollected, "该收账项已收款");
    const auto& mine = state.accounts[login];
    // The order's bill number has to be the card number of the account the group collects into. It
    // is looked up now, so a number changed by updateKTWAccount counts from then on.
    auto account = std::find_if(mine.begin(), mine.end(), [&](const Json& a) {
      return a.value("cardId", std::string()) == group->cardId;
    });
    if (account == mine.end() || account->value("cardNo", std::string()) != call.fieldOr("billno")) {
      return call.error(MainApiStandin::kBadRequest, "收账账户不符");
    }
    item->amountFen = *fen;
    // The order keeps ids instead of pointers, since the group or item may be deleted before the
    // commit arrives. It also fixes the fee at this moment, so a later change of itemFeeFen
    // doesn't alter it.
    CollectState::Order order{call.fieldOr("groupId"), item->itemId, state.newId("O"), call.fieldOr("billno"), *fen,
                              state.itemFeeFen};
    // This serial number is the key of the order, and the commit has to send it back as "srcsid".
    const std::string sid = state.newId("K");
    state.orders[sid] = order;
    // The price includes the fee and both are texts in fen: an amount of 3334 with a fee of 200
    // answers "3534". The commit still has to name the amount alone.
    return call.ok(Json::object({{"orderId", order.orderId},
                                 {"billno", order.billno},
                                 {"sid", sid},
                                 {"price", std::to_string(order.amountFen + order.feeFen)},
                                 {"fee", std::to_string(order.feeFen)},
                                 {"isfee", order.feeFen > 0 ? "1" : "0"},
                                 {"itemId", item->itemId},
                                 {"content", "收账"}}));
  }
  // Type "1" has returned by now, so this reaches only the other types, which must come without a
  // "mac" field.
  if (call.field("mac")) return call.error(MainApiStandin::kBadRequest, "不应签名");
  if (payType == "2") {
    auto fen = Call::amount12(call.fieldOr("amount"));
    static const std::regex kMobile("^1[0-9]{10}$");
    if (!fen || !std::regex_match(call.fieldOr("mobile"), kMobile)) {
      return call.error(MainApiStandin::kBadRequest, "参数错误");
    }
    item->amountFen = *fen;
    // Only the way of paying and the time are noted. The item's state stays as it was, so
    // completeGroup doesn't count it as collected on account of this call.
    item->payType = 2;
    item->itemDesc = call.fieldOr("itemDesc");
    item->operateTime = collectNowMillis();
    return call.ok();
  }
  if (payType == "3") {
    // This path takes yuan text, so "12.5" is stored as 1250 fen.
    auto fen = yuanToFen(call.fieldOr("amount"));
    if (!fen) return call.error(MainApiStandin::kBadRequest, "金额错误");
    item->amountFen = *fen;
    // No order or commit follows for this type, so the state is set right here.
    item->state = 1;
    item->payType = 3;
    item->itemDesc = call.fieldOr("itemDesc");
    item->operateTime = collectNowMillis();
    return call.ok();
  }
  return call.error(MainApiStandin::kBadRequest, "付款方式错误");
}

Reply deleteItem(Call& call) {
  std::string login;
  if (auto refused = ownerRefused(call, login)) return *refused;
  if (call.request().method != "DELETE") return call.error(MainApiStandin::kBadRequest, "方法错误");
  auto* group = ownGroup(call, login);
  if (!group) return call.error(MainApiStandin::kNotFound, "收账不存在");
  auto it = std::find_if(group->items.begin(), group->items.end(),
                         [&](const auto& i) { return i.itemId == call.fieldOr("itemId"); });
  if (it == group->items.end()) return call.error(MainApiStandin::kNotFound, "收账项不存在");
  // The share has to leave the group's total before the erase, which ends the iterator it is read
  // through.
  group->totalFen -= it->amountFen;
  group->items.erase(it);
  return call.ok();
}

// Takes the items as numbered form fields, "tabKtwItems[0].itemId", "tabKtwItems[1].itemId" and so
// on, and sets the group's total and finished mark from them.
Reply completeGroup(Call& call) {
  std::string login;
  if (auto refused = ownerRefused(call, login)) return *refused;
  auto* group = ownGroup(call, login);
  if (!group) return call.error(MainApiStandin::kNotFound, "收账不存在");
  auto& state = call.feature<CollectState>();
  // Recorded before the items are checked, so a call refused further down is in the list as well.
  state.completions.push_back(call.request().formFields);
  int64_t total = 0;
  // The count isn't sent: the first index without an "itemId" ends the list, and entries after a
  // gap go unread.
  for (size_t i = 0;; ++i) {
    const std::string prefix = "tabKtwItems[" + std::to_string(i) + "].";
    auto itemId = call.field(prefix + "itemId");
    if (!itemId) break;
    auto* item = itemOf(*group, *itemId);
    auto fen = yuanToFen(call.fieldOr(prefix + "amount"));
    if (!item || !fen) return call.error(MainApiStandin::kBadRequest, "收账项错误");
    // The phone sends the amounts; the states are the server's own.
    item->amountFen = *fen;
    item->itemDesc = call.fieldOr(prefix + "itemDesc");
    total += *fen;
  }
  // The total becomes the sum of the items sent in this call, whatever it was before.
  group->totalFen = total;
  // Finished needs every item of the group collected, including those the call didn't name. States
  // 1, 1, 0 leave it open; a group with no items counts as finished.
  group->finished = std::all_of(group->items.begin(), group->items.end(), [](const auto& i) { return i.state == 1; });
  return call.ok();
}

Reply deleteGroup(Call& call) {
  std::string login;
  if (auto refused = ownerRefused(call, login)) return *refused;
  auto& groups = call.feature<CollectState>().groups;
  // Searches the map directly instead of through ownGroup, because the erase needs the iterator.
  // Orders made for the group stay behind, and checkItemCommit then answers that the group doesn't
  // exist.
  auto it = groups.find(call.fieldOr("groupId"));
  if (it == groups.end() || it->second.owner != login) return call.error(MainApiStandin::kNotFound, "收账不存在");
  groups.erase(it);
  return call.ok();
}

// Only judges and changes nothing: the item is marked by itemCommitted once the commit is
// accepted.
Call::Refusal checkItemCommit(Call& call, std::optional<int64_t>& fen) {
  auto& state = call.feature<CollectState>();
  auto order = state.orders.find(call.fieldOr("srcsid"));
  if (order == state.orders.end()) return call.error("3002", "订单不存在");
  // The serial number alone isn't enough: the commit has to repeat the order's id, item and bill
  // number as updateItem answered them.
  if (order->second.orderId != call.fieldOr("orderId") || order->second.itemId != call.fieldOr("itemId") ||
      order->second.billno != call.fieldOr("billno")) {
    return call.error(MainApiStandin::kBadRequest, "订单不符");
  }
  // Compared with the amount without the fee. For an order of 3334 with a fee of 200, a commit of
  // 3334 passes and one of 3534 is refused; a commit with no amount is refused too.
  if (!fen || *fen != order->second.amountFen) return call.error(MainApiStandin::kBadRequest, "金额不符");
  const std::string savMark = call.fieldOr("savMark");
  if (savMark != "0" && savMark != "1") return call.error(MainApiStandin::kBadRequest, "参数错误");
  // The group or the item may have been deleted since the order was issued, so both are looked up
  // afresh.
  auto group = state.groups.find(order->second.groupId);
  if (group == state.groups.end()) return call.error(MainApiStandin::kNotFound, "收账不存在");
  auto* item = itemOf(group->second, order->second.itemId);
  if (!item) return call.error(MainApiStandin::kNotFound, "收账项不存在");
  // An item can have several orders, one per inquiry. The first one paid marks the item, and the
  // others are refused here.
  if (item->state == 1) return call.error(kCollected, "该收账项已收款");
  return std::nullopt;
}

// Runs after the commit was accepted, so it has no refusal to give: if the order or group can't be
// found, it leaves the reply as it is. If only the item is gone, the payment is still recorded and
// priced.
void itemCommitted(Call& call, Json& data) {
  auto& state = call.feature<CollectState>();
  auto order = state.orders.find(call.fieldOr("srcsid"));
  if (order == state.orders.end()) return;
  auto group = state.groups.find(order->second.groupId);
  if (group == state.groups.end()) return;
  if (auto* item = itemOf(group->second, order->second.itemId)) {
    item->state = 1;
    item->payType = 1;
    item->payAccount = "622202******0123";
    item->operateTime = collectNowMillis();
  }
  state.commits.push_back({order->second.itemId, call.fieldOr("srcsid"), order->second.orderId, call.fieldOr("savMark"),
                           order->second.amountFen});
  data["fee"] = std::to_string(order->second.feeFen);
  data["price"] = std::to_string(order->second.amountFen + order->second.feeFen);
}

// --- service codes -------------------------------------------------------------------------------
// Whether the commit's bill number is one of a code the stand-in signed.
bool scannedBill(Call& call) {
  // Goes by the bill number in the stored answers, not by the data line, as the commit carries
  // nothing else of the code. Codes that knownCode rebuilt are in this map too.
  for (const auto& [data, reply] : call.feature<CollectState>().codes) {
    if (reply.value("bid", std::string()) == "M50005" && reply.value("bn", std::string()) == call.fieldOr("billno")) {
      return true;
    }
  }
  return false;
}

Call::Refusal checkScannedBillCommit(Call& call, std::optional<int64_t>& fen) {
  auto& bills = call.feature<BillsState>();
  auto it = bills.inquiries.find(call.fieldOr("srcsid"));
  // A serial number issued for another business gets the same answer as one never issued.
  if (it == bills.inquiries.end() || it->second.busid != "M50005") return call.error("3002", "查询流水号不存在");
  if (it->second.billno != call.fieldOr("billno")) return call.error(MainApiStandin::kBadRequest, "账单号不符");
  // A bill is paid once, whichever inquiry a second payment names.
  if (isBillCommitted(call, it->second.billno, "M20013")) return call.error("3003", "交易已支付");
  // Either the bill's amount or the price with the fee is accepted: for an inquiry of 1999 priced
  // at 2199, both pass and 2000 is refused.
  if (fen && *fen != it->second.amountFen && *fen != it->second.priceFen) {
    return call.error(MainApiStandin::kBadRequest, "金额不符");
  }
  // A commit that sent no amount is given the inquiry's price, handed back through the reference
  // so that the caller goes on with it.
  if (!fen) fen = it->second.priceFen;
  if (call.fieldOr("issms") != "1") return call.error(MainApiStandin::kBadRequest, "短信标志错误");
  return std::nullopt;
}


// This line is both the key in the map of codes and the text that is signed, for example
// "bid=M50005&bn=8800123&am=1999". Another order or spelling of the fields would make it a
// different code.
std::string billData(const std::string& billno, int64_t amountFen) {
  return "bid=M50005&bn=" + billno + "&am=" + std::to_string(amountFen);
}

// Depends on the bill number and amount alone, so an answer rebuilt from a data line equals the
// one makeBillCode stored.
Json billReply(const std::string& billno, int64_t amountFen) {
  return Json::object({{"bid", "M50005"}, {"bn", billno}, {"oid", "OD" + billno}, {"ot", "20261211093000"},
                       {"mn", "诺维萨测试商户"}, {"am", std::to_string(amountFen)}});
}

// The fields of a data line "k=v&k=v".
std::map<std::string, std::string> dataFields(const std::string& data) {
  std::map<std::string, std::string> fields;
  size_t start = 0;
  // The bound includes the size itself: at the end of the text the last piece is cut there, and
  // start then moves one past it, which ends the loop even for empty data.
  while (start <= data.size()) {
    size_t end = data.find('&', start);
    if (end == std::string::npos) end = data.size();
    const std::string pair = data.substr(start, end - start);
    // Splits at the first "=", so a value may contain more of them. A piece without one is
    // dropped, and the last of two equal keys wins.
    if (size_t eq = pair.find('='); eq != std::string::npos) fields[pair.substr(0, eq)] = pair.substr(eq + 1);
    start = end + 1;
  }
  return fields;
}

// Returns the stored answer for a code, or nullptr when the signature doesn't fit or the data line
// is neither stored nor a complete bill. The pointer leads into the shared map.
const Json* knownCode(Call& call, const std::string& data, const std::string& sign, const std::string& version) {
  if (sign != codeSign(version, data)) return nullptr;
  auto& codes = call.feature<CollectState>().codes;
  auto it = codes.find(data);
  if (it != codes.end()) return &it->second;
  // A bill code the stand-in signed in an earlier run (a script's code): its data line says it.
  auto fields = dataFields(data);
  // At most twelve digits, so the std::stoll below can neither throw nor overflow. A missing "am"
  // reads as empty and fails the match.
  static const std::regex kDigits("^[0-9]{1,12}$");
  if (fields["bid"] != "M50005" || fields["bn"].empty() || !std::regex_match(fields["am"], kDigits)) return nullptr;
  // Storing the rebuilt answer does more than save work: scannedBill searches this map, so the
  // bill's commit is then judged as a scanned one.
  codes[data] = billReply(fields["bn"], std::stoll(fields["am"]));
  return &codes[data];
}

// Asks for no login and no token: a code is judged by its signature and data line alone.
Reply verify(Call& call) {
  const std::string data = percentDecoded(call.fieldOr("params"));
  const Json* code = knownCode(call, data, call.fieldOr("sign"), call.fieldOr("version"));
  if (!code) return call.error(kNoSuchCode, "二维码无效或已过期");
  return call.ok(*code);
}

Reply billPicture(Call& call) {
  std::string login;
  if (auto refused = ownerRefused(call, login)) return *refused;
  // Counted once the user is accepted but before the code is judged, so a request for an unknown
  // code counts as well.
  call.feature<CollectState>().pictureRequests++;
  // Undoes two layers of escaping: "%253D" becomes "%3D" and then "=". Text without percent signs
  // comes through unchanged, so data escaped less often works too.
  const std::string data = percentDecoded(percentDecoded(call.fieldOr("data")));
  const Json* code = knownCode(call, data, call.fieldOr("sign"), kCodeVersion);
  // This route answers with a picture, so the failure is a small page with status 404 instead of
  // the API's error reply.
  if (call.fieldOr("bid") != "M50005" || !code) return Reply::text("<html><body>二维码无效</body></html>", 404);
  // A small picture standing for the bill's code: dark modules on white.
  constexpr int kSide = 33;
  // Four bytes per pixel, all 255: opaque white. The loop below darkens only the first three, so
  // the alpha stays full.
  std::vector<uint8_t> rgba(static_cast<size_t>(kSide * kSide * 4), 255);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // Integer division groups the pixels into squares of 3 by 3, 11 to a side, and squares with
      // an even sum are dark. The pattern is the same for every bill and doesn't encode its data.
      if (((x / 3) + (y / 3)) % 2 == 0) {
        const size_t at = static_cast<size_t>((y * kSide + x) * 4);
        rgba[at] = rgba[at + 1] = rgba[at + 2] = 0;
      }
    }
  }
  auto png = platform::media::PictureEncoder::png(kSide, kSide, rgba);
  if (!png.isOk()) return Reply::text("error", 500);
  Reply reply;
  reply.body = std::move(png.value());
  reply.contentType = "image/png";
  return reply;
}

}  // namespace collect_routes

using namespace collect_routes;

// Gives the test login one account, "C0", so a group can be created for it without saving an
// account first.
CollectState::CollectState() {
  accounts[kTestLogin].push_back(Json::object({{"accountName", "张三"}, {"cardNo", "6222021234567890123"},
                                                {"bankName", "中国工商银行"}, {"bankCode", "01020000"},
                                                {"cardId", "C0"}, {"bankFullName", "中国工商银行北京分行营业部"},
                                                {"bankFullNameCode", "01020000"},
                                                {"subBankFullNameCode", "102100099996"}}));
}

// Hashes the secret, version and data with SHA-256, with line breaks between them, and writes out
// the first 16 of the 32 digest bytes. makeCode and knownCode both depend on it, so the form of
// the input can't change for one without the other.
std::string codeSign(const std::string& version, const std::string& data) {
  const std::string input = std::string(kCodeSecret) + "\n" + version + "\n" + data;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
  return mainapi::upperHex(digest, 16);
}

// Stores the answer that a scan of this data line will get, replacing an earlier one for the same
// line. It takes the server's lock itself, for the change to the map only, and builds the text
// after releasing it.
std::string makeCode(MainApiStandin& server, const std::string& data, Json retData) {
  {
    auto lock = server.lock();
    server.feature<CollectState>().codes[data] = std::move(retData);
  }
  return std::string("NUVEXA\nQR\n") + kCodeVersion + "\n-\n" + data + "\n" + codeSign(kCodeVersion, data);
}

std::string makeBillCode(MainApiStandin& server, const std::string& billno, int64_t amountFen) {
  return makeCode(server, billData(billno, amountFen), billReply(billno, amountFen));
}

// Gives the same text as makeBillCode without needing a server. A server that meets it for the
// first time accepts it in knownCode, which rebuilds the answer from the data line.
std::string billCodeText(const std::string& billno, int64_t amountFen) {
  const std::string data = billData(billno, amountFen);
  return std::string("NUVEXA\nQR\n") + kCodeVersion + "\n-\n" + data + "\n" + codeSign(kCodeVersion, data);
}

void addCollectRoutes(MainApiStandin& server) {
  server.feature<TransferState>().busMaxAmount["B00002"] =
      Json::array({Json::object({{"payAmount", 20000.0}, {"minAmount", 1.0}})});

  server.addRoute("getKTWTemplateList/", [](Call& call) {
    std::string login;
    if (auto refused = ownerRefused(call, login)) return *refused;
    return call.ok(Json::object({{"templateInfo", Json(call.feature<CollectState>().templates[login])}}));
  });
  server.addRoute("getKTWAccounts/", accounts);
  server.addRoute("addKTWAccount/", [](Call& call) { return saveAccount(call, false); });
  server.addRoute("updateKTWAccount/", [](Call& call) { return saveAccount(call, true); });
  // "getbankByCardNo" is the repayment routes' (one card-number lookup for every business).
  server.addRoute("addKTWGroup/", addGroup);
  server.addRoute("getKTWGroupList/", groupList);
  server.addRoute("getKTWItems/", items);
  server.addRoute("addKTWItem/", addItem);
  server.addRoute("updateKTWItem/", updateItem);
  server.addRoute("deleteKTWItem/", deleteItem);
  server.addRoute("completeKTWGroup/", completeGroup);
  server.addRoute("deleteKTWGroup/", deleteGroup);
  // Both outcomes go out through error: the code tells them apart, "0001" for a login that has not
  // been entered as a receiver and "0002" for one that has.
  server.addRoute("checkMobilePayAcct/", [](Call& call) {
    std::string login;
    if (auto refused = ownerRefused(call, login)) return *refused;
    const auto& receivers = call.feature<CollectState>().phoneReceivers;
    if (std::find(receivers.begin(), receivers.end(), login) == receivers.end()) {
      return call.error("0001", "用户不存在");
    }
    return call.error("0002", "用户已存在");
  });
  server.addRoute("getKTWSMSTemplate/", [](Call& call) {
    std::string login;
    if (auto refused = ownerRefused(call, login)) return *refused;
    // The "#02" marks are sent as they stand; only the amount is put in, in the text form the call
    // used.
    return call.ok(Json::object({{"smsContent", "您好，#02发起了AA收账，请向#02支付" + call.fieldOr("amount") + "元。"}}));
  });
  server.addRoute("openMobilePayAcct/", openMobilePayAcct);
  server.addRoute("addKTWTemplate/", addTemplate);
  server.addRoute("updateKTWTemplate/", updateTemplate);
  server.addRoute("deleteKTWTemplate/", deleteTemplate);

  auto& rules = server.feature<BusidRules>();
  rules.commits["M80002"] = checkItemCommit;
  rules.commitReplies["M80002"] = itemCommitted;
  // A scanned bill's commit carries no phone number for the text message: judged here when its
  // bill came from a code the stand-in signed, by the bill rules otherwise.
  auto billRule = rules.commits["M20013"];
  // Holds a copy of the rule registered so far, since the lambda outlives this function; a rule
  // set for "M20013" later would replace this one whole. A commit with "mobileno" goes to the
  // earlier rule even when its bill was scanned, and without an earlier rule it passes this check.
  rules.commits["M20013"] = [billRule](Call& call, std::optional<int64_t>& fen) -> Call::Refusal {
    if (call.field("mobileno") || !scannedBill(call)) {
      if (billRule) return billRule(call, fen);
      return std::nullopt;
    }
    return checkScannedBillCommit(call, fen);
  };

  server.addRoute("verifyTowcode", verify);
  server.addRoute("towcodeForDill/", billPicture);
}

}  // namespace standin
