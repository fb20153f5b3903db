#include "standin/mall/MyMallRoutes.h"

#include "standin/mall/OrderRoutes.h"

namespace standin {

namespace {

using platform::Json;
using Answer = MallStandin::Answer;

constexpr std::string_view kRefused = "2003";
constexpr std::string_view kExpired = "1012";
constexpr std::string_view kNoOrders = "2004";

// Unlike an empty value, a missing field gives nullopt; the callers here turn it into an empty
// string.
std::optional<std::string> myQuery(const HttpStandin::Request& r, std::string_view key) {
  for (const auto& [name, value] : r.queryFields)
    if (name == key) return value;
  return std::nullopt;
}

std::string myText(const Json& object, std::string_view key) {
  const Json* v = platform::json::member(object, key);
  return v ? platform::json::asText(*v).value_or("") : std::string();
}

// The customer of a request whose session is live, or nothing (then refused holds the answer).
std::optional<std::string> myCustomer(const HttpStandin::Request& r, const MallOrders& orders, Answer& refused) {
  // The token can appear more than once in the query, so all copies are gathered and each must
  // pass. One live copy beside a stale one is refused.
  std::vector<std::string> tokens;
  for (const auto& [name, value] : r.queryFields)
    if (name == "userToken") tokens.push_back(value);
  const auto login = myQuery(r, "loginUserName").value_or("");
  // Without a sessionOk callback, a login name and non-empty tokens are enough to count as live.
  bool live = !tokens.empty() && !login.empty();
  for (const auto& token : tokens)
    live = live && (orders.sessionOk ? orders.sessionOk(login, token) : !token.empty());
  if (!live) {
    refused = Answer::error(kExpired, "登录已失效，请重新登录");
    return std::nullopt;
  }
  return myQuery(r, "customerId").value_or("");
}

// Returns a pointer into the stored list, so a write through it changes the kept record. Another
// customer's order gives null just like an unknown id, and both get the same answer.
Json* myOrder(MallOrders& orders, const std::string& customer, const std::string& orderId) {
  for (auto& order : orders.customerOrders)
    if (!orderId.empty() && myText(order, "orderId") == orderId && myText(order, "customerId") == customer)
      return &order;
  return nullptr;
}

}  // namespace

// The MAC covers the merchant id, order number, amount and random value shown under "verify", so a
// change to one of these must be made in the mallBillMac call as well. For id "5" the record's own
// orderNo is "NO5", while the bill's orderNo is "5" and its randnum "R5".
Json makeCustomerOrder(std::string_view orderId, int status, int64_t amountFen, std::string_view customerId) {
  const std::string id(orderId);
  return Json::object(
      {{"orderId", id}, {"orderNo", "NO" + id}, {"orderTime", "2026-12-01 10:00:00"}, {"amount", amountFen},
       {"orderStatus", status}, {"payMode", 1}, {"invoiceType", 0},
       {"deliverAddress", "501|北京市|朝阳区|建国路88号"}, {"addressee", "张三"}, {"mobile", "13800000000"},
       {"zhifuMsg", "刷卡或钱包付款"}, {"pinMsg", ""}, {"orderAmount", amountFen}, {"zhifuValue", 0}, {"faceValue", 0},
       {"items", Json::array({Json::object({{"id", "7"}, {"skuId", "31"}, {"number", "1"}, {"factPrice", amountFen},
                                            {"salePrice", amountFen}, {"costPrice", 1200}, {"title", "T恤"},
                                            {"thumbnail", ""}, {"limitNumber", ""}, {"skuAttrs", "蓝 L"}})})},
       {"verify", Json::object({{"merId", "898100000000026"}, {"orderNo", id}, {"amount", amountFen},
                                {"minCode", "MALL"}, {"randnum", "R" + id}, {"macType", "HMAC-SHA256"},
                                {"mac", mallBillMac("898100000000026", id, std::to_string(amountFen), "R" + id)},
                                {"ver", std::string(MallOrders::kBillVersion)}})},
       {"customerId", std::string(customerId)}});
}

void addMyMallRoutes(MallStandin& mall, MallOrders& orders) {
  MallOrders* o = &orders;
  mall.addRoute("customerOrders", [o](const HttpStandin::Request& r) {
    Answer refused;
    auto customer = myCustomer(r, *o, refused);
    if (!customer) return refused;
    markPaidOrders(*o);
    Json list = Json::array();
    for (const auto& order : o->customerOrders)
      if (myText(order, "customerId") == *customer) list.push_back(order);
    // An empty result is an error answer with its own code, not an empty array.
    if (list.empty()) return Answer::error(kNoOrders, "没有订单");
    return Answer::ok(list);
  });

  mall.addRoute("order", [o](const HttpStandin::Request& r) {
    Answer refused;
    auto customer = myCustomer(r, *o, refused);
    if (!customer) return refused;
    markPaidOrders(*o);
    Json* order = myOrder(*o, *customer, myQuery(r, "orderId").value_or(""));
    if (!order) return Answer::error(kRefused, "订单不存在");
    return Answer::ok(*order);
  });

  mall.addRoute("cancelorder", [o](const HttpStandin::Request& r) {
    Answer refused;
    auto customer = myCustomer(r, *o, refused);
    if (!customer) return refused;
    // Must come before the status is read: an order still stored as 2 whose bill has been paid
    // turns to -1 here.
    markPaidOrders(*o);
    Json* order = myOrder(*o, *customer, myQuery(r, "orderId").value_or(""));
    if (!order) return Answer::error(kRefused, "订单不存在");
    const int status = order->value("orderStatus", 0);
    // A cancelled order holds 3, so cancelling it again is refused, and markPaidOrders, which
    // looks only at 2, leaves it alone.
    if (status != 2 && status != -1) return Answer::error(kRefused, "订单不能取消");
    (*order)["orderStatus"] = 3;
    return Answer{std::string(ServiceCodes::kOk), "OK", nullptr};
  });
}

}  // namespace standin
