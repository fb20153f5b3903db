#include "standin/mainapi/TrafficRoutes.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/Clock.h"
#include "standin/mainapi/BusidRules.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/UtilityRoutes.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

constexpr std::string_view kFineBusiness = "172";
constexpr int64_t kFineInquiryFee = 50;
constexpr int64_t kDecisionFee = 500;
constexpr int64_t kDecisionPrice = 20000;
constexpr int64_t kPostageYuan = 15;
constexpr std::string_view kFineNoSuchRecord = "2005";
constexpr std::string_view kFinePaidAlready = "3003";
// The self-service sub-businesses: decisions of 广州 and of 杭州.
constexpr std::string_view kGuangzhouDecisions = "JF4401";
constexpr std::string_view kHangzhouDecisions = "JF3301";

Json trafficCity(const char* name, const char* desc, const char* id, const char* province, int provinceId,
                 const char* code = nullptr) {
  Json city = Json::object({{"cityName", name}});
  if (desc) city["cityDesption"] = desc;
  city["cityID"] = id;
  city["provinceName"] = province;
  city["provinceId"] = provinceId;
  if (code) city["cityCode"] = code;
  return city;
}

Json trafficRules(int engine, int frame, const char* city, const char* province, int provinceId) {
  return Json::object({{"engineNoLength", engine}, {"carNoLength", frame}, {"cityName", city}, {"provinceName", province},
                       {"provinceId", std::to_string(provinceId)}});
}

Json violation(const char* id, Json dealID, const char* sn, const char* fine, const char* name) {
  Json v = Json::object({{"tempID", id}, {"cityAreaID", "4401060"}, {"cityID", "440100"}, {"regulationID", "R" + std::string(id)}});
  v["violationSN"] = sn ? Json(sn) : Json(nullptr);
  v["isOnSiteSingle"] = "0";
  v["violationTime"] = "2026-11-0" + std::string(id).substr(1) + " 08:30:00";
  v["violationRoad"] = "天河路";
  v["regulationName"] = name;
  v["fineAmount"] = fine;
  v["porint"] = "3";
  v["city"] = "广州";
  v["dealID"] = std::move(dealID);
  v["errorMsg"] = "";
  v["payCharge"] = "0";
  v["needdays"] = "3";
  return v;
}

// A yuan text of whole fen ("215", "215.5", "215.50") in fen; -1 for anything else.
int64_t trafficFen(const std::string& yuan) {
  const size_t point = yuan.find('.');
  const std::string whole = yuan.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : yuan.substr(point + 1);
  if (whole.empty() || whole.size() > 9 || fraction.size() > 2) return -1;
  if ((whole + fraction).find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoll(whole) * 100 + (fraction.empty() ? 0 : std::stoll(fraction) * (fraction.size() == 1 ? 10 : 1));
}

// A form's amount as it arrives: signed (twelve digits of fen) or in yuan; -1 when absent or neither.
int64_t amountFieldFen(const Call& call) {
  const auto text = call.field("amount");
  if (!text) return -1;
  if (auto fen = Call::amount12(*text)) return *fen;
  return trafficFen(*text);
}

// The server's time of the call, as an order's "createTime" (milliseconds since 1970).
int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().wallNow().time_since_epoch()).count();
}

std::string trafficYuan(int64_t fen) {
  if (fen % 100 == 0) return std::to_string(fen / 100);
  std::string cents = std::to_string(fen % 100);
  if (cents.size() < 2) cents.insert(0, "0");
  return std::to_string(fen / 100) + "." + cents;
}

void record(Call& call) {
  call.feature<TrafficState>().calls.push_back(
      {call.request().method, call.request().path.substr(MainApiStandin::kApiPath.size()), call.request().query,
       call.request().formFields});
}

// The user named in the address ("<method>/<login>") with the live token; the login in login.
Call::Refusal trafficOwnerRefused(Call& call, std::string& login) {
  if (call.segments().size() < 2 || call.segments()[1].empty()) return call.error(MainApiStandin::kBadRequest, "参数错误");
  login = call.segments()[1];
  auto token = call.server().sessionToken(login);
  if (!token || *token != call.fieldOr("userToken")) {
    return call.error(MainApiStandin::kTokenExpired, std::string(MainApiStandin::kTokenExpiredText));
  }
  return std::nullopt;
}

// A route on the user's own data: recorded, then the owner checked.
MainApiStandin::Handler ownRoute(std::function<HttpStandin::Reply(Call&, const std::string& login)> handle) {
  return [handle = std::move(handle)](Call& call) {
    record(call);
    std::string login;
    if (auto refused = trafficOwnerRefused(call, login)) return *refused;
    return handle(call, login);
  };
}

MainApiStandin::Handler listRoute(Json TrafficState::*list) {
  return [list](Call& call) {
    record(call);
    return call.ok(call.feature<TrafficState>().*list);
  };
}

// The processing state of an order's violations, by the order's state and processing state: "1"
// waiting (unpaid), "2" in hand, "3" done, "7" withdrawn (an order neither unpaid nor paid).
std::string dealResultOf(const Json& order) {
  const std::string state = order.value("state", "");
  if (state == "0") return "1";
  if (state != "1") return "7";
  return order.value("orderState", "") == "2" ? "3" : "2";
}

// The violations follow their order's state.
void markViolations(Json& order) {
  const std::string deal = dealResultOf(order);
  for (auto& v : order["violations"]) v["dealResult"] = deal;
}

// A violation of an order, in a city of a province (its "provinceName" and "cityName" together
// name the place: "广东广州", "浙江杭州").
struct FinePlace {
  const char* province;
  const char* city;
};
constexpr FinePlace kGuangzhou{"广东", "广州"};
constexpr FinePlace kHangzhou{"浙江", "杭州"};

Json orderViolation(const std::string& plate, FinePlace place, const std::string& area, const std::string& regulation,
                    const std::string& fine, const std::string& charge) {
  return Json::object({{"shopSign", plate},
                       {"provinceName", place.province},
                       {"cityName", place.city},
                       {"areaName", area},
                       {"regulationName", regulation},
                       {"fineAmount", fine},
                       {"payCharge", charge},
                       {"zhouQi", "3"}});
}

Json orderOf(const std::string& id, const char* plate, const char* amount, const char* state, const char* orderState,
             int64_t createdMs, Json violations = Json()) {
  Json order = Json::object({{"orderId", id}, {"carNum", plate}, {"createTime", createdMs}, {"errors", ""}});
  order["amount"] = amount;
  order["state"] = state;
  order["orderState"] = orderState;
  order["cityid"] = "440100";
  order["custID"] = "C" + id;
  order["orderTime"] = "20261201";
  order["postage"] = "0";
  order["violations"] = violations.is_array()
                            ? std::move(violations)
                            : Json::array({orderViolation(plate, kGuangzhou, "天河区", "违反禁止标线指示", "200", "15")});
  markViolations(order);
  return order;
}

Json& ordersOf(TrafficState& state, const std::string& login) {
  auto [it, made] = state.orders.try_emplace(login, Json::array());
  if (made) {
    const std::string n = std::to_string(state.orders.size());
    it->second.push_back(orderOf("JFP" + n, "粤A12345", "215", "1", "2", 1764547200000));
    it->second.push_back(orderOf("JFU" + n, "粤A12345", "215", "0", "1", 1764633600000));
    it->second.push_back(orderOf("JFV" + n, "粤A12345", "215", "0", "1", 1764640800000));
    it->second.push_back(orderOf("JFH" + n, "粤A12345", "100", "0", "4", 1764720000000));
    it->second.push_back(orderOf("JFX" + n, "粤A12345", "100", "2", "1", 1764806400000));
  }
  return it->second;
}

Json* findOrder(TrafficState& state, std::string_view id) {
  for (auto& [login, list] : state.orders) {
    for (auto& order : list) {
      if (order.value("orderId", "") == id) return &order;
    }
  }
  return nullptr;
}

// The fields of the entries "<list>[i].<name>" as records, in order of i.
std::vector<std::map<std::string, std::string>> entriesOf(const Call& call, std::string_view list) {
  std::vector<std::map<std::string, std::string>> entries;
  for (const auto& [key, value] : call.fields()) {
    if (key.rfind(std::string(list) + "[", 0) != 0) continue;
    const size_t close = key.find("].");
    if (close == std::string::npos) continue;
    const std::string digits = key.substr(list.size() + 1, close - list.size() - 1);
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const size_t i = std::stoul(digits);
    if (entries.size() <= i) entries.resize(i + 1);
    entries[i][key.substr(close + 2)] = value;
  }
  return entries;
}

const Json* stockViolation(const TrafficState& state, const std::string& tempID) {
  for (const auto& v : state.violations) {
    if (v.value("tempID", "") == tempID) return &v;
  }
  return nullptr;
}

HttpStandin::Reply priceViolations(Call& call) {
  record(call);
  if (auto refused = call.token()) return *refused;
  auto& state = call.feature<TrafficState>();
  const auto entries = entriesOf(call, "violationsDetails");
  if (entries.empty()) return call.error(MainApiStandin::kBadRequest, "请选择违章");
  Json lines = Json::array();
  int64_t totalFen = kPostageYuan * 100;
  for (const auto& entry : entries) {
    auto it = entry.find("TempID");
    const Json* v = it == entry.end() ? nullptr : stockViolation(state, it->second);
    const Json deal = v ? v->value("dealID", Json()) : Json();
    if (!(deal == Json(1) || deal == Json("1"))) {
      return call.error(MainApiStandin::kBadRequest, "违章不可办理");
    }
    const std::string fine = (*v)["fineAmount"].get<std::string>();
    totalFen += trafficFen(fine);
    lines.push_back(Json::object({{"regulationName", (*v)["regulationName"]},
                                  {"fineAmount", fine},
                                  {"mlateFee", "0"},
                                  {"payCharge", "0"},
                                  {"charge", "0"}}));
  }
  return call.ok(Json::object({{"totalAmount", trafficYuan(totalFen)},
                               {"postage", std::to_string(kPostageYuan)},
                               {"orderDetail", Json::object({{"orderDetail", std::move(lines)}})}}));
}

HttpStandin::Reply saveOrder(Call& call) {
  record(call);
  // The request hook puts its own protocol version in place of the form's.
  if (call.fieldOr("ver") != "28") return call.error(MainApiStandin::kBadRequest, "版本错误");
  const std::string login = call.fieldOr("mobilePhone");
  auto token = call.server().sessionToken(login);
  if (!token || *token != call.fieldOr("userToken")) {
    return call.error(MainApiStandin::kTokenExpired, std::string(MainApiStandin::kTokenExpiredText));
  }
  const std::string amount = call.fieldOr("amount");
  if (trafficFen(amount) <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
  const auto entries = entriesOf(call, "violationsDetailInfos");
  if (entries.empty()) return call.error(MainApiStandin::kBadRequest, "请选择违章");
  auto& state = call.feature<TrafficState>();
  const std::string id = "JF" + std::to_string(100 + ++state.serial);
  const auto plate = entries.front().count("voiture.ShopSign") ? entries.front().at("voiture.ShopSign") : std::string();
  Json violations = Json::array();
  for (const auto& entry : entries) {
    auto value = [&](const char* key) { return entry.count(key) ? entry.at(key) : std::string(); };
    violations.push_back(orderViolation(value("voiture.ShopSign"), kGuangzhou, "天河区", value("RegulationName"),
                                        value("FineAmount"), value("PayCharge")));
  }
  Json order = orderOf(id, plate.c_str(), amount.c_str(), "0", "1", nowMs(), std::move(violations));
  order["cityid"] = call.fieldOr("cityid");
  order["mailed"] = call.fieldOr("isNeedMailInvoice") == "1";
  ordersOf(state, login).push_back(order);
  return call.ok(Json::object({{"billID", id}, {"amount", amount}, {"customerID", order["custID"]}}));
}

Json summaryOf(const Json& order) {
  Json summary = Json::object();
  for (const char* key : {"orderId", "carNum", "createTime", "errors", "amount", "state", "orderState", "cityid"}) {
    summary[key] = order[key];
  }
  return summary;
}

HttpStandin::Reply orderDetail(Call& call) {
  record(call);
  auto& state = call.feature<TrafficState>();
  const Json* order = findOrder(state, call.fieldOr("orderId"));
  if (!order) return call.error(kFineNoSuchRecord, "订单不存在");
  return call.ok(Json::object({{"violateOrderID", (*order)["orderId"]},
                               {"orderTime", (*order)["orderTime"]},
                               {"amount", (*order)["amount"]},
                               {"custID", (*order)["custID"]},
                               {"postage", (*order)["postage"]},
                               {"orderList", Json::object({{"violationOrderInfoList", (*order)["violations"]}})}}));
}

// The car of the form, in the list's form.
Json carOf(const Call& call, const std::string& plate) {
  return Json::object({{"plateNo", plate},
                       {"plateType", call.fieldOr("plateType")},
                       {"voitureType", call.fieldOr("voitureType")},
                       {"engineType", call.fieldOr("engineType")},
                       {"chejiaNo", call.fieldOr("chejiaNo")},
                       {"ownerName", call.fieldOr("ownerName")}});
}

Json::iterator carNamed(Json& cars, std::string_view plate) {
  return std::find_if(cars.begin(), cars.end(), [&](const Json& car) { return car.value("plateNo", "") == plate; });
}

Json addressOf(const Call& call, const std::string& id) {
  Json address = Json::object({{"id", id}});
  for (const char* key : {"receiver", "mobile", "cityCode", "cityName", "mailAddress", "zipCode", "billTitle", "isDefault"}) {
    address[key] = call.fieldOr(key);
  }
  return address;
}

Json::iterator addressWithId(Json& list, std::string_view id) {
  return std::find_if(list.begin(), list.end(), [&](const Json& a) { return a.value("id", "") == id; });
}

// One address is the default: a new default takes the mark from the others.
void keepOneDefault(Json& list, std::string_view id) {
  for (auto& a : list) {
    if (a.value("id", "") != id) a["isDefault"] = "0";
  }
}

void addCarRoutes(MainApiStandin& server) {
  server.addRoute("getViolationsRulesForPro", listRoute(&TrafficState::provinces));
  server.addRoute("getCarType", listRoute(&TrafficState::plateTypes));
  server.addRoute("getMyCarInfo/", ownRoute([](Call& call, const std::string& login) {
    auto& cars = call.feature<TrafficState>().cars;
    auto it = cars.find(login);
    return call.ok(it != cars.end() ? it->second : Json::array());
  }));
  server.addRoute("insertCarsInfo/", ownRoute([](Call& call, const std::string& login) {
    const std::string plate = call.fieldOr("plateNo");
    if (plate.empty()) return call.error(MainApiStandin::kBadRequest, "请输入车牌号");
    auto [it, made] = call.feature<TrafficState>().cars.try_emplace(login, Json::array());
    if (carNamed(it->second, plate) != it->second.end()) return call.error(MainApiStandin::kBadRequest, "车辆已存在");
    it->second.push_back(carOf(call, plate));
    return call.ok();
  }));
  server.addRoute("updateCarsInfo/", ownRoute([](Call& call, const std::string& login) {
    auto& cars = call.feature<TrafficState>().cars[login];
    if (!cars.is_array()) cars = Json::array();
    auto car = carNamed(cars, call.fieldOr("plateNo"));
    if (car == cars.end()) return call.error(kFineNoSuchRecord, "车辆不存在");
    *car = carOf(call, call.fieldOr("newPlateNo"));
    return call.ok();
  }));
  server.addRoute("deleteCarsInfo/", ownRoute([](Call& call, const std::string& login) {
    auto& cars = call.feature<TrafficState>().cars[login];
    if (!cars.is_array()) cars = Json::array();
    auto car = carNamed(cars, call.fieldOr("plateNo"));
    if (car == cars.end()) return call.error(kFineNoSuchRecord, "车辆不存在");
    cars.erase(car);
    return call.ok();
  }));
}

void addAddressRoutes(MainApiStandin& server) {
  server.addRoute("getNotifyEmail/", ownRoute([](Call& call, const std::string& login) {
    auto& all = call.feature<TrafficState>().addresses;
    auto it = all.find(login);
    return call.ok(it != all.end() ? it->second : Json::array());
  }));
  server.addRoute("addNotifyEmail/", ownRoute([](Call& call, const std::string& login) {
    auto& state = call.feature<TrafficState>();
    auto [it, made] = state.addresses.try_emplace(login, Json::array());
    if (call.fieldOr("receiver").empty() || call.fieldOr("mailAddress").empty()) {
      return call.error(MainApiStandin::kBadRequest, "地址不完整");
    }
    const std::string id = std::to_string(++state.addressSerial);
    it->second.push_back(addressOf(call, id));
    if (call.fieldOr("isDefault") == "1") keepOneDefault(it->second, id);
    return call.ok();
  }));
  server.addRoute("updateNotifyEmail/", ownRoute([](Call& call, const std::string& login) {
    auto& list = call.feature<TrafficState>().addresses[login];
    if (!list.is_array()) list = Json::array();
    const std::string id = call.fieldOr("emailId");
    auto address = addressWithId(list, id);
    if (address == list.end()) return call.error(kFineNoSuchRecord, "地址不存在");
    *address = addressOf(call, id);
    if (call.fieldOr("isDefault") == "1") keepOneDefault(list, id);
    return call.ok();
  }));
  server.addRoute("deleteNotifyEmail/", ownRoute([](Call& call, const std::string& login) {
    auto& list = call.feature<TrafficState>().addresses[login];
    if (!list.is_array()) list = Json::array();
    auto address = addressWithId(list, call.fieldOr("emailId"));
    if (address == list.end()) return call.error(kFineNoSuchRecord, "地址不存在");
    list.erase(address);
    return call.ok();
  }));
}

void addQueryRoutes(MainApiStandin& server) {
  server.addRoute("getViolationsServiceCity", listRoute(&TrafficState::serviceCities));
  server.addRoute("getViolationsCity", listRoute(&TrafficState::addressCities));
  server.addRoute("getViolationsVoitureType", listRoute(&TrafficState::voitureTypes));
  server.addRoute("getViolationsRules/", [](Call& call) {
    record(call);
    auto& rules = call.feature<TrafficState>().rules;
    auto it = call.segments().size() == 2 ? rules.find(call.segments()[1]) : rules.end();
    if (it == rules.end()) return call.error(kFineNoSuchRecord, "该城市暂未开通");
    return call.ok(it->second);
  });
  server.addRoute("getViolationsInfo/", ownRoute([](Call& call, const std::string&) {
    if (call.fieldOr("shopSign").empty()) return call.error(MainApiStandin::kBadRequest, "请输入车牌号");
    return call.ok(Json::object(
        {{"violationList", Json::object({{"regulations", call.feature<TrafficState>().violations}})}}));
  }));
  server.addRoute("getOrderDetail", priceViolations);
  server.addRoute("violationsOrderSave", saveOrder);
  server.addRoute("getMyJFOrderInfo/", ownRoute([](Call& call, const std::string& login) {
    Json list = Json::array();
    for (const auto& order : ordersOf(call.feature<TrafficState>(), login)) list.push_back(summaryOf(order));
    return call.ok(std::move(list));
  }));
  server.addRoute("getOrderListInfo", orderDetail);
}

// --- the bill inquiry and the commits ---

bool isFineBusiness(Call& call) {
  const std::string subbusid = call.fieldOr("subbusid");
  return subbusid == kFineBusiness || call.feature<TrafficState>().selfServiceSubbusids.count(subbusid) > 0;
}

HttpStandin::Reply fineInquiry(Call& call) {
  auto& state = call.feature<TrafficState>();
  const std::string billno = call.fieldOr("billno");
  const std::string subbusid = call.fieldOr("subbusid");
  TrafficState::Inquiry inquiry{billno, subbusid, 0, 0};
  if (subbusid == kFineBusiness) {
    const Json* order = findOrder(state, billno);
    if (!order) return call.error(kFineNoSuchRecord, "订单不存在");
    if ((*order)["state"] != "0") return call.error(kFinePaidAlready, "订单已支付");
    const std::string amount = (*order)["amount"].get<std::string>();
    if (amountFieldFen(call) != trafficFen(amount)) return call.error(MainApiStandin::kBadRequest, "金额不符");
    inquiry.feeFen = kFineInquiryFee;
    inquiry.priceFen = trafficFen(amount) + kFineInquiryFee;
  } else {
    if (billno.size() < 15 || billno.size() > 18 || billno.find_first_not_of("0123456789") != std::string::npos) {
      return call.error(MainApiStandin::kBadRequest, "决定书号错误");
    }
    if (state.paidBills.count(billno) > 0) return call.error(kFinePaidAlready, "罚款已缴纳");
    inquiry.priceFen = call.field("amount") ? amountFieldFen(call) : kDecisionPrice;
    if (inquiry.priceFen <= kDecisionFee) return call.error(MainApiStandin::kBadRequest, "金额错误");
    inquiry.feeFen = kDecisionFee;
  }
  const std::string sid = "JFQ" + std::to_string(++state.serial);
  state.inquiries[sid] = inquiry;
  call.feature<PayState>().quotedPrices[sid] = inquiry.priceFen;
  return call.ok(Json::object({{"sid", sid},
                               {"billno", billno},
                               {"price", std::to_string(inquiry.priceFen)},
                               {"fee", std::to_string(inquiry.feeFen)}}));
}

Call::Refusal checkFineCommit(Call& call, std::optional<int64_t>& fen) {
  auto& state = call.feature<TrafficState>();
  auto it = state.inquiries.find(call.fieldOr("srcsid"));
  if (it == state.inquiries.end()) return call.error(MainApiStandin::kBadRequest, "查询流水号不存在");
  const TrafficState::Inquiry& inquiry = it->second;
  if (inquiry.billno != call.fieldOr("billno") || inquiry.subbusid != call.fieldOr("subbusid")) {
    return call.error(MainApiStandin::kBadRequest, "账单号不符");
  }
  if (!fen || *fen != inquiry.priceFen - inquiry.feeFen) return call.error(MainApiStandin::kBadRequest, "金额错误");
  if (state.paidBills.count(inquiry.billno) > 0) return call.error(kFinePaidAlready, "订单已支付");
  // A decision's fee is the payer's: the form sends the fine less the fee, while the card pays
  // (and the reply names) the whole price the inquiry asked. A fine order's card pays what was sent.
  if (inquiry.subbusid != kFineBusiness) fen = inquiry.priceFen;
  return std::nullopt;
}

// The self-service city of a sub-business: its city id, its place and its plates' province
// character (the cities the self-service screen's note names).
struct SelfServiceCity {
  std::string id;
  FinePlace place{"", ""};
  std::string province;
};
SelfServiceCity selfServiceCity(std::string_view subbusid) {
  if (subbusid == kGuangzhouDecisions) return {"440100", kGuangzhou, "粤"};
  if (subbusid == kHangzhouDecisions) return {"330100", kHangzhou, "浙"};
  return {};
}

// A fine paid by its decision number joins the payer's orders, paid, as a fine order paid by card
// does: its number the decision number, made at the time of the payment, its amount what was
// paid, the plate as the form gave it (the province character, not sent, is the city's).
void decisionPaid(Call& call, TrafficState& state, const TrafficState::Inquiry& inquiry) {
  const std::string login = call.fieldOr("mobile");
  if (login.empty()) return;
  const SelfServiceCity city = selfServiceCity(inquiry.subbusid);
  const std::string carno = call.fieldOr("carno");
  const std::string plate = carno.empty() ? std::string() : city.province + carno;
  Json order = orderOf(inquiry.billno, plate.c_str(), trafficYuan(inquiry.priceFen).c_str(), "1", "2", nowMs(),
                       Json::array({orderViolation(plate, city.place, "", "决定书号 " + inquiry.billno,
                                                   trafficYuan(inquiry.priceFen - inquiry.feeFen),
                                                   trafficYuan(inquiry.feeFen))}));
  order["cityid"] = city.id;
  order["orderTime"] = call.fieldOr("jfdate", "20261212");
  ordersOf(state, login).push_back(std::move(order));
}

// An accepted commit pays its bill once; the fine paid is listed among the payer's paid orders.
void finePaid(Call& call) {
  auto& state = call.feature<TrafficState>();
  auto it = state.inquiries.find(call.fieldOr("srcsid"));
  if (it == state.inquiries.end()) return;
  state.paidBills.insert(it->second.billno);
  if (Json* order = findOrder(state, it->second.billno)) {
    (*order)["state"] = "1";
    (*order)["orderState"] = "2";
    markViolations(*order);
  } else if (it->second.subbusid != kFineBusiness) {
    decisionPaid(call, state, it->second);
  }
}

void wrapBillRules(MainApiStandin& server) {
  auto& rules = server.feature<BusidRules>();
  auto inquiry = rules.inquiries["M50020"];
  rules.inquiries["M50020"] = [inquiry](Call& call) {
    if (isFineBusiness(call)) return fineInquiry(call);
    return inquiry ? inquiry(call) : call.error(MainApiStandin::kBadRequest, "业务不支持");
  };
  for (const char* busid : {"M80003", "M80004"}) {
    auto commit = rules.commits[busid];
    rules.commits[busid] = [commit](Call& call, std::optional<int64_t>& fen) -> Call::Refusal {
      if (isFineBusiness(call)) return checkFineCommit(call, fen);
      return commit ? commit(call, fen) : std::nullopt;
    };
    auto reply = rules.commitReplies[busid];
    rules.commitReplies[busid] = [reply](Call& call, Json& data) {
      if (isFineBusiness(call)) finePaid(call);
      if (reply) reply(call, data);
    };
  }
}

// The self-service cities and forms, served by the utility bills' routes as one more business.
void stockSelfService(MainApiStandin& server) {
  auto& utility = server.feature<UtilityState>();
  utility.cities["jiaofa"] = Json::array({Json::object({{"text", "广州"}, {"value", "440100"}}),
                                          Json::object({{"text", "杭州"}, {"value", "330100"}})});
  Json decisionCell = Json::object({{"key", "juedingshuhao"},
                                    {"title", "决定书号"},
                                    {"hint", "请输入15-18位决定书号"},
                                    {"minLength", "15"},
                                    {"maxLength", "18"}});
  utility.jsonDescriptions["jiaofa/440100"] = Json::object({{"cells", Json::array({decisionCell})},
                                                             {"label", Json::object({{"value", "请核对决定书号后缴纳"}})},
                                                             {"queryTrans", Json::object({{"value", std::string(kGuangzhouDecisions)}})},
                                                             {"provinceId", "19"}});
  Json amounts = Json::array();
  for (const char* yuan : {"50", "100", "150", "200"}) amounts.push_back(Json::object({{"value", yuan}}));
  utility.jsonDescriptions["jiaofa/330100"] = Json::object(
      {{"cells", Json::array({decisionCell,
                              Json::object({{"key", "chujushijian"}, {"title", "处罚日期"}}),
                              Json::object({{"key", "licenseplatenumber"}, {"title", "车牌号码"}}),
                              Json::object({{"key", "vehicletype"}, {"title", "号牌种类"}})})},
       {"radiogroup", Json::array({Json::object({{"title", "罚款金额"}, {"data", std::move(amounts)}})})},
       {"label", Json::object({{"value", "罚款金额以决定书为准"}})},
       {"queryTrans", Json::object({{"value", std::string(kHangzhouDecisions)}})},
       {"provinceId", 11}});
  auto& state = server.feature<TrafficState>();
  state.selfServiceSubbusids = {std::string(kGuangzhouDecisions), std::string(kHangzhouDecisions)};
}

std::string trafficDescription(std::string_view busId) {
  if (busId == "172") return "<p>交罚办理：查询违章并在线缴纳罚款。</p>";
  if (busId == "J172") return "<p>交罚须知：罚款缴纳后一般3个工作日内处理完毕。</p>";
  return std::string(MainApiStandin::kBusiDesc);
}

}  // namespace

TrafficState::TrafficState() {
  serviceCities = Json::array({trafficCity("广州", "guangzhou", "440100", "广东", 19),
                               trafficCity("深圳", "shenzhen", "440300", "广东", 19),
                               trafficCity("北京", "beijing", "110100", "北京", 1),
                               trafficCity("上海", "shanghai", "310100", "上海", 2),
                               trafficCity("三沙", nullptr, "460300", "海南", 21)});
  addressCities = Json::array({trafficCity("广州", "guangzhou", "440100", "广东", 19, "020"),
                               trafficCity("北京", "beijing", "110100", "北京", 1, "010")});
  rules["440100"] = trafficRules(6, 0, "广州", "广东", 19);
  rules["440300"] = trafficRules(0, 6, "深圳", "广东", 19);
  rules["110100"] = trafficRules(6, 6, "北京", "北京", 1);
  rules["310100"] = trafficRules(0, 0, "上海", "上海", 2);
  provinces = Json::array();
  const std::pair<const char*, const char*> kProvinces[] = {{"粤", "广东"}, {"京", "北京"}, {"沪", "上海"}, {"浙", "浙江"}, {"苏", "江苏"}};
  const int kProvinceIds[] = {19, 1, 2, 11, 10};
  for (size_t i = 0; i < std::size(kProvinces); ++i) {
    provinces.push_back(Json::object(
        {{"pshortTitle", kProvinces[i].first}, {"provinceName", kProvinces[i].second}, {"provinceId", kProvinceIds[i]}}));
  }
  voitureTypes = Json::array({Json::object({{"voitureTypeID", "1"}, {"voitureTypeName", "小型汽车"}}),
                              Json::object({{"voitureTypeID", 2}, {"voitureTypeName", "大型汽车"}})});
  plateTypes = Json::array({Json::object({{"carTypeId", "1"}, {"carTypeName", "大型汽车号牌"}}),
                            Json::object({{"carTypeId", "2"}, {"carTypeName", "小型汽车号牌"}})});
  violations = Json::array({violation("T1", "0", "", "50", "未按规定停车"),
                            violation("T2", 1, nullptr, "100", "违反禁止标线指示"),
                            violation("T3", "1", "440100000000000123", "100", "机动车违反规定使用专用车道"),
                            violation("T4", "2", "440100000000000124", "200", "超速行驶"),
                            violation("T5", "3", "440100000000000125", "200", "闯红灯"),
                            violation("T6", "4", "", "150", "不按导向车道行驶")});
}

std::vector<TrafficState::Call> TrafficState::callsTo(std::string_view method) const {
  std::vector<Call> out;
  for (const auto& call : calls) {
    if (call.path.substr(0, call.path.find_first_of("/.")) == method) out.push_back(call);
  }
  return out;
}

void addTrafficRoutes(MainApiStandin& server) {
  addQueryRoutes(server);
  addCarRoutes(server);
  addAddressRoutes(server);
  wrapBillRules(server);
  stockSelfService(server);
  server.setBusinessDescriptions(trafficDescription);
}

}  // namespace standin
