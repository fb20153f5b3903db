/*
 * Answers the mall's calls on the main API from one MallMainState, which handlers and outside
 * callers share under the server's lock. Address calls check the login's session first, then read
 * or change that login's list. A bill moves through fixed steps: createMallBill stores it unpaid,
 * the M50005 inquiry gives it a serial number, the M20013 commit check compares that serial and
 * the amount, and the commit reply marks it paid. addMallRoutes registers the routes and wraps the
 * inquiry and commit rules already in place, which still receive the bills not found here.
 * linkMallToMainApi lets the mall read sessions, addresses and payments back.
 */
#include "standin/mainapi/MallRoutes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "standin/mainapi/BusidRules.h"
#include "standin/mainapi/Hex.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mall/OrderRoutes.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

// Also the answer when the address list has nothing to show, not only for an unknown id.
constexpr std::string_view kMallNoAddress = "3201";
// Covers a commit made before any inquiry as well as one that carries the serial of an earlier,
// replaced inquiry.
constexpr std::string_view kMallNoSuchInquiry = "3002";
// Given by the inquiry and by the commit check, so a second payment stops at whichever comes
// first.
constexpr std::string_view kMallPaid = "3005";
constexpr std::string_view kMallBadMac = "2002";
// The text-message key the client shares; a real server keeps it out of every reply.
constexpr std::string_view kMallSmsKey = "plokmijnuhbgg#@!))];?/-[er747xxQQ";

// The part after the route name: "getDistrictList/101" gives "101". Empty when the path ends
// before it, which callers then treat as an unknown login or id.
std::string mallSegment(const Call& call) { return call.segments().size() > 1 ? call.segments()[1] : std::string(); }

// The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both buffers. Its
// running time does not depend on where the bytes differ.
bool mallSameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The login of the address and its token name a live session.
Call::Refusal mallSession(Call& call) {
  // An empty login or one without a session is refused before the token is dereferenced. A nullopt
  // result means the handler may go on, so each handler starts by returning the refusal if there
  // is one.
  const std::string login = mallSegment(call);
  auto token = call.server().sessionToken(login);
  if (login.empty() || !token || !mallSameText(*token, call.fieldOr("userToken")))
    return call.error(MainApiStandin::kTokenExpired, "登录已失效，请重新登录");
  return std::nullopt;
}

// EVP_Digest sets size to the 16 bytes of an MD5, which become 32 lower-case digits. The case
// matters because mallSameText compares exactly.
std::string mallMd5Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
  return mainapi::lowerHex(digest, size);
}

// Integer arithmetic keeps the amount exact: 9990 gives "99" and "90", so "99.90", and 5 gives
// "0.05" through the added zero. Expects an amount that is not negative.
std::string mallYuanOf(int64_t fen) {
  std::string cents = std::to_string(fen % 100);
  return std::to_string(fen / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
}

// Puts a mall layer over three rules. Each lambda keeps its own copy of the rule it replaces and
// calls it for a bill number missing from state.bills, so rules set before this call keep working.
// The caller holds the server's lock.
void judgeMallBills(MainApiStandin& server) {
  auto& rules = server.feature<BusidRules>();
  // May be empty when no inquiry was set, which is why the lambda tests it before the call.
  BusidRules::Inquiry inquiryBefore = rules.inquiries["M50005"];
  rules.inquiries["M50005"] = [inquiryBefore](Call& call) -> HttpStandin::Reply {
    auto& state = call.feature<MallMainState>();
    auto bill = state.bills.find(call.fieldOr("billno"));
    if (bill == state.bills.end()) {
      if (inquiryBefore) return inquiryBefore(call);
      return call.error(MainApiStandin::kNotFound, "账单不存在");
    }
    // The request hook writes the yuan amount as twelve digits of fen.
    auto fen = Call::amount12(call.fieldOr("amount"));
    // "000000009990" reads as 9990. Text that does not read as an amount gives no value and is
    // refused like a wrong one.
    if (!fen || *fen != bill->second.amountFen) return call.error(MainApiStandin::kBadRequest, "金额不符");
    if (bill->second.paid) return call.error(kMallPaid, "订单已支付");
    // Every inquiry replaces the serial, so only the latest one can be committed. The counter also
    // numbers the bills: after bill MB00000001 the first inquiry gets "MS2".
    bill->second.sid = "MS" + std::to_string(++state.issued);
    // The price is the bill alone and the fee stands beside it; the commit check below adds the
    // two again from the same state.
    return call.ok(Json{{"sid", bill->second.sid},
                        {"billno", bill->first},
                        {"price", bill->second.amountFen},
                        {"fee", state.inquiryFeeFen},
                        {"content", "商城订单" + bill->second.orderNo}});
  };
  BusidRules::CommitCheck commitBefore = rules.commits["M20013"];
  // Returns a refusal, or nullopt to accept. On acceptance fen holds the amount to charge, which
  // can differ from the amount the request named.
  rules.commits["M20013"] = [commitBefore](Call& call, std::optional<int64_t>& fen) -> Call::Refusal {
    auto& state = call.feature<MallMainState>();
    auto bill = state.bills.find(call.fieldOr("billno"));
    if (bill == state.bills.end()) return commitBefore ? commitBefore(call, fen) : std::nullopt;
    // The empty test matters: before any inquiry sid is "", and a commit without srcsid would
    // otherwise compare equal to it.
    if (bill->second.sid.empty() || call.fieldOr("srcsid") != bill->second.sid)
      return call.error(kMallNoSuchInquiry, "查询流水号不存在");
    // A card commit names the bill and the card is charged it with the fee the inquiry quoted; a
    // wallet commit names what leaves the wallet, the bill and that fee, as its pay screen showed.
    const bool wallet = isWalletCommit(call);
    // With a bill of 9990 and a fee of 150, a card commit must name 9990 and a wallet commit
    // 10140.
    const int64_t named = bill->second.amountFen + (wallet ? state.inquiryFeeFen : 0);
    auto amount = Call::amount12(call.fieldOr("amount"));
    if (!amount || *amount != named) return call.error(MainApiStandin::kBadRequest, "金额不符");
    if (bill->second.paid) return call.error(kMallPaid, "订单已支付");
    // Both branches reach the same charge, 10140 in that example: the wallet's amount already
    // includes the fee, the card's does not.
    fen = wallet ? *amount : *amount + state.inquiryFeeFen;
    return std::nullopt;
  };
  // The bill is paid only once the commit is accepted: one refused after the bill's checks (a
  // wrong PIN, a low balance) leaves it to pay.
  BusidRules::CommitReply replyBefore = rules.commitReplies["M20013"];
  rules.commitReplies["M20013"] = [replyBefore](Call& call, Json& data) {
    auto& state = call.feature<MallMainState>();
    auto bill = state.bills.find(call.fieldOr("billno"));
    if (bill == state.bills.end()) {
      if (replyBefore) replyBefore(call, data);
      return;
    }
    // mallOrderPaid and both checks above read this flag. The serial stays in place, so a repeated
    // commit passes the serial test and is told that the order is paid.
    bill->second.paid = true;
  };
}

}  // namespace

// Decides on the merchant id alone; whether the rest of the order is complete is checked in
// createMallBill.
bool isMallBill(Call& call) { return call.fieldOr("merId") == MallOrders::kMerchantId; }

// Checks the order's fields, then the amount's form, then the MAC, and only then looks for or
// stores a bill, so a refused request leaves state.bills unchanged.
HttpStandin::Reply createMallBill(Call& call) {
  auto& state = call.feature<MallMainState>();
  std::map<std::string, std::string> query;
  for (const auto& [k, v] : call.request().queryFields) query.emplace(k, v);
  // Recorded before the checks, so refused creations are kept too. emplace keeps the first value
  // of a repeated name.
  state.billRequests.push_back(query);
  const std::string amount = call.fieldOr("amount");
  const std::string orderNo = call.fieldOr("orderId");
  if (orderNo.empty() || call.fieldOr("ver") != MallOrders::kBillVersion)
    return call.error(MainApiStandin::kBadRequest, "订单信息不全");
  // At most twelve digits and nothing else, so std::stoll below can neither throw nor overflow.
  if (amount.empty() || amount.size() > 12 || amount.find_first_not_of("0123456789") != std::string::npos)
    return call.error(MainApiStandin::kBadRequest, "金额错误");
  // The MAC is computed over the amount as it was sent, not over the parsed number: "0990" and
  // "990" are different inputs.
  const std::string expected = mallBillMac(call.fieldOr("merId"), orderNo, amount, call.fieldOr("randnum"));
  if (!mallSameText(expected, call.fieldOr("mac"))) return call.error(kMallBadMac, "订单签名错误");
  // One bill per order: a second creation names the same bill.
  for (const auto& [number, bill] : state.bills)
    if (bill.orderNo == orderNo) return call.ok(Json{{"billno", number}, {"cnSName", "诺维萨商城"}});
  // Reached only for an order that has no bill yet. A repeated creation has already returned the
  // first bill's number, and that bill keeps its first amount.
  MallMainState::Bill bill;
  bill.orderNo = orderNo;
  bill.merId = call.fieldOr("merId");
  bill.amountFen = std::stoll(amount);
  std::string number = std::to_string(++state.issued);
  // Pads to eight digits: 1 becomes "MB00000001". The std::min keeps the unsigned subtraction from
  // wrapping once the number is longer than eight digits.
  number = "MB" + std::string(8 - std::min<size_t>(8, number.size()), '0') + number;
  state.bills[number] = bill;
  return call.ok(Json{{"billno", number}, {"cnSName", "诺维萨商城"}});
}

namespace {

// The number of characters of a UTF-8 text.
size_t mallCharacters(const std::string& text) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so "张三" is six bytes but
  // two characters.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// The district record of that id, or nothing.
const Json* mallDistrict(const MallMainState& state, const std::string& aid) {
  // Searches the districts of every city, because only the district id is given; the caller then
  // compares the record's own city and province with the form. The pointer leads into state.
  for (const auto& [city, list] : state.districts)
    for (const auto& district : list)
      if (district.value("aId", std::string()) == aid) return &district;
  return nullptr;
}

// The address of the user with that id, or nothing.
Json* mallAddressOf(MallMainState& state, const std::string& login, const std::string& id) {
  // The pointer leads into the user's list and is valid only until that list changes. An empty id
  // is refused early because a record without an id would read as "" and match.
  auto list = state.addresses.find(login);
  if (list == state.addresses.end() || id.empty()) return nullptr;
  for (auto& record : list->second)
    if (record.value("id", std::string()) == id) return &record;
  return nullptr;
}

// The user's one default address becomes the one of that id.
void mallMakeDefault(MallMainState& state, const std::string& login, const std::string& id) {
  // Rewrites the flag of every record, "0" for the chosen one and "1" for the rest, which keeps at
  // most one default. An id that matches none would clear them all, so callers make sure it
  // exists.
  for (auto& record : state.addresses[login]) record["defaultFlag"] = record.value("id", std::string()) == id ? "0" : "1";
}

// All checks come before the first change, so a refused form leaves the address book as it was. A
// change replaces the whole record and does not merge it with the old one.
HttpStandin::Reply mallSaveAddress(Call& call) {
  if (auto refused = mallSession(call)) return *refused;
  auto& state = call.feature<MallMainState>();
  const std::string login = mallSegment(call);
  const std::string name = call.fieldOr("perName");
  const std::string mobile = call.fieldOr("mobile");
  const std::string street = call.fieldOr("address");
  // Limits count characters, not bytes, since a Chinese character usually takes three bytes in
  // UTF-8.
  if (name.empty() || mallCharacters(name) > 32) return call.error(MainApiStandin::kBadRequest, "收货人姓名错误");
  if (mobile.size() != 11 || mobile[0] != '1' || mobile.find_first_not_of("0123456789") != std::string::npos)
    return call.error(MainApiStandin::kBadRequest, "手机号错误");
  const Json* district = mallDistrict(state, call.fieldOr("aid"));
  // The district must lie in the city and province sent with it: aid 10101 goes with cid 101 and
  // pid 1, and is refused with cid 201.
  if (!district || district->value("cId", std::string()) != call.fieldOr("cid") ||
      district->value("pId", std::string()) != call.fieldOr("pid"))
    return call.error(MainApiStandin::kBadRequest, "地区错误");
  if (mallCharacters(street) < 5 || mallCharacters(street) > 50) return call.error(MainApiStandin::kBadRequest, "详细地址错误");
  // Anything but "0", a missing flag included, means not the default.
  const std::string flag = call.fieldOr("defaultFlag") == "0" ? "0" : "1";
  Json record = Json::object({{"perName", name}, {"mobile", mobile}, {"province", call.fieldOr("province")},
                              {"pid", call.fieldOr("pid")}, {"city", call.fieldOr("city")}, {"cid", call.fieldOr("cid")},
                              {"area", call.fieldOr("area")}, {"aid", call.fieldOr("aid")}, {"address", street},
                              {"zipcode", call.fieldOr("zipcode", "000000")}, {"defaultFlag", flag}});
  // An id that is sent selects a change and must belong to this login; an unknown one is refused
  // and not added as a new address.
  if (auto id = call.field("id")) {
    Json* existing = mallAddressOf(state, login, *id);
    if (!existing) return call.error(kMallNoAddress, "收货地址不存在");
    record["id"] = *id;
    *existing = record;
  } else {
    // The counter starts at 600, so the first new address gets "601", clear of the "501" the state
    // begins with.
    record["id"] = std::to_string(++state.addressesIssued);
    state.addresses[login].push_back(record);
  }
  // Runs once the record is in the list, because mallMakeDefault sets the flags by walking that
  // list.
  if (flag == "0") mallMakeDefault(state, login, record["id"].get<std::string>());
  return call.ok();
}

}  // namespace

HttpStandin::Reply mallCities(Call& call) {
  auto& state = call.feature<MallMainState>();
  auto list = state.cities.find(mallSegment(call));
  if (list == state.cities.end()) return call.error(MainApiStandin::kNotFound, "省份不存在");
  return call.ok(Json(list->second));
}

// Takes the lock itself, since the mall asks from outside any handler here. An order without a
// bill counts as unpaid.
bool mallOrderPaid(MainApiStandin& server, const std::string& orderNo) {
  auto lock = server.lock();
  for (const auto& [number, bill] : server.feature<MallMainState>().bills)
    if (bill.orderNo == orderNo && bill.paid) return true;
  return false;
}

// The callbacks keep a plain pointer to main, so main must outlive the mall's use of them. They
// ask at each call, so the mall sees logins, address changes and payments as they stand then.
void linkMallToMainApi(MallStandin& mall, MainApiStandin& main) {
  MainApiStandin* server = &main;
  mall.editOrders([server](MallOrders& orders) {
    orders.sessionOk = [server](const std::string& mobile, const std::string& token) {
      // A user without a session has no token, and an empty optional never equals a string.
      return server->sessionToken(mobile) == token;
    };
    orders.addressOf = [server](const std::string& mobile, const std::string& id) {
      return mallAddressRecord(*server, mobile, id);
    };
    orders.billPaid = [server](const std::string& orderNo) { return mallOrderPaid(*server, orderNo); };
  });
}

// Returns a copy made under the lock, because the pointer found is good only while the list cannot
// change.
Json mallAddressRecord(MainApiStandin& server, const std::string& loginName, const std::string& addressId) {
  auto lock = server.lock();
  const Json* record = mallAddressOf(server.feature<MallMainState>(), loginName, addressId);
  return record ? *record : Json();
}

// The rules are wrapped last, so judgeMallBills captures whatever inquiry and commit rules exist
// when this function is called.
void addMallRoutes(MainApiStandin& server) {
  server.addRoute("getUseAddressInfo/", [](Call& call) {
    if (auto refused = mallSession(call)) return *refused;
    auto& addresses = call.feature<MallMainState>().addresses;
    const auto list = addresses.find(mallSegment(call));
    Json out = Json::array();
    if (list != addresses.end()) {
      const bool defaultOnly = call.field("defaultFlag").value_or("") == "0";
      for (const auto& record : list->second)
        if (!defaultOnly || record.value("defaultFlag", std::string()) == "0") out.push_back(record);
    }
    // A user without addresses and a user without a default who asks only for it both get this
    // error, never an empty list.
    if (out.empty()) return call.error(kMallNoAddress, "无常用收获地址信息");
    return call.ok(out);
  });

  server.addRoute("sendSMSmsgInfo/", [](Call& call) {
    if (auto refused = mallSession(call)) return *refused;
    auto& state = call.feature<MallMainState>();
    const std::string billNo = call.fieldOr("billNo");
    auto bill = state.bills.find(billNo);
    if (bill == state.bills.end()) return call.error(MainApiStandin::kNotFound, "账单不存在");
    const std::string amount = call.fieldOr("amount");
    // The parts are joined without separators, with the amount exactly as sent and the shared key
    // last.
    const std::string expected = mallMd5Hex(call.fieldOr("merId") + billNo + amount + std::string(kMallSmsKey));
    if (!mallSameText(expected, call.fieldOr("MAC"))) return call.error(kMallBadMac, "校验失败");
    // The amount here is yuan text with two decimals: for a bill of 9990 fen only "99.90" matches,
    // not "99.9" or "9990".
    if (amount != mallYuanOf(bill->second.amountFen)) return call.error(MainApiStandin::kBadRequest, "金额不符");
    // The bill's number goes out only for the merchant it was made for.
    if (call.fieldOr("merId") != bill->second.merId) return call.error(MainApiStandin::kBadRequest, "商户不符");
    const std::string mobile = call.fieldOr("mobile");
    if (mobile.size() != 11 || mobile[0] != '1' || mobile.find_first_not_of("0123456789") != std::string::npos)
      return call.error(MainApiStandin::kBadRequest, "手机号错误");
    std::map<std::string, std::string> message;
    for (const auto& [k, v] : call.fields()) message.emplace(k, v);
    // Only a message that passed every check is recorded, unlike billRequests, which also keeps
    // refused ones.
    state.messages.push_back(std::move(message));
    return call.ok();
  });

  server.addRoute("delAddressMsg/", [](Call& call) {
    if (auto refused = mallSession(call)) return *refused;
    auto& state = call.feature<MallMainState>();
    const std::string login = mallSegment(call);
    if (!mallAddressOf(state, login, call.fieldOr("id"))) return call.error(kMallNoAddress, "收货地址不存在");
    // The check above has shown that the login has a list, so operator[] does not create one here.
    std::erase_if(state.addresses[login],
                  [&](const Json& record) { return record.value("id", std::string()) == call.fieldOr("id"); });
    return call.ok();
  });

  server.addRoute("modifyDefaultMsg/", [](Call& call) {
    if (auto refused = mallSession(call)) return *refused;
    auto& state = call.feature<MallMainState>();
    const std::string login = mallSegment(call);
    if (!mallAddressOf(state, login, call.fieldOr("id"))) return call.error(kMallNoAddress, "收货地址不存在");
    // This call can only choose a default, not take one away, so any flag but "0" is refused
    // before the list is touched.
    if (call.fieldOr("defaultFlag") != "0") return call.error(MainApiStandin::kBadRequest, "参数错误");
    mallMakeDefault(state, login, call.fieldOr("id"));
    return call.ok();
  });

  server.addRoute("addOrModifyAddress/", mallSaveAddress);

  server.addRoute("getProvinceList", [](Call& call) { return call.ok(Json(call.feature<MallMainState>().provinces)); });

  server.addRoute("getDistrictList/", [](Call& call) {
    auto& state = call.feature<MallMainState>();
    auto list = state.districts.find(mallSegment(call));
    if (list == state.districts.end()) return call.error(MainApiStandin::kNotFound, "城市不存在");
    return call.ok(Json(list->second));
  });

  // Handlers read the rules under this lock, so it is held while they are swapped.
  auto lock = server.lock();
  judgeMallBills(server);
}

}  // namespace standin
