/*
 * Prices carts, keeps coupons and turns an order request into a signed bill with a matching record
 * for the customer. The order and price routes look SKUs up in the shared MallCatalogue, while
 * coupons, issued orders and customer records sit in the shared MallOrders; both are held by
 * pointer and must outlive the routes. "createorder" runs its checks, settles the price, takes the
 * stock, signs the bill with mallBillMac and stores the order in both its forms. Payment is
 * noticed later, when markPaidOrders asks the billPaid callback about orders still waiting.
 */
#include "standin/mall/OrderRoutes.h"

#include <openssl/hmac.h>

#include <charconv>
#include <chrono>
#include <sstream>

#include "platform/foundation/Clock.h"
#include "platform/foundation/UtcNow.h"
#include "standin/mainapi/Hex.h"
#include "standin/mall/CatalogueRoutes.h"

namespace standin {

namespace {

using platform::Json;
using Answer = MallStandin::Answer;

// The key the mall signs its bills with; the main API knows it too. Never sent.
constexpr std::string_view kMallBillKey = "mall-bill-key-7f3a91c2";
constexpr std::string_view kOrderRefused = "2003";
constexpr std::string_view kOrderExpired = "1012";

// Takes a JSON integer or a text that is a whole decimal number from end to end. "12" gives 12,
// while "", "12a", "1.5", a text too large for 64 bits and a JSON fraction give nothing.
std::optional<int64_t> orderWhole(const Json& value) {
  if (value.is_number_integer()) return value.get<int64_t>();
  if (value.is_number_unsigned()) return static_cast<int64_t>(value.get<uint64_t>());
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  int64_t out = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return out;
}

std::string orderText(const Json& object, std::string_view key) {
  const Json* v = platform::json::member(object, key);
  if (!v) return {};
  return platform::json::asText(*v).value_or("");
}

// "a=1&b=2" into its pairs, in order (the activity price's raw body; values as sent).
std::vector<std::pair<std::string, std::string>> orderPairs(const std::string& body) {
  // A part without "=" is skipped, and only the first "=" splits, so "a=b=c" becomes "a" and
  // "b=c".
  std::vector<std::pair<std::string, std::string>> out;
  std::stringstream in(body);
  std::string part;
  while (std::getline(in, part, '&')) {
    auto eq = part.find('=');
    if (eq == std::string::npos) continue;
    out.emplace_back(part.substr(0, eq), part.substr(eq + 1));
  }
  return out;
}

// Searches every product, since SKUs are filed by product and not by SKU id. The pointer leads
// into the catalogue and holds only as long as its SKU lists are not changed.
const MallCatalogue::Sku* orderSku(const MallCatalogue& catalogue, int64_t skuId) {
  for (const auto& [product, skus] : catalogue.skus)
    for (const auto& sku : skus)
      if (sku.skuId == skuId) return &sku;
  return nullptr;
}

// A SKU without a price entry costs 0 rather than being an error; whether the SKU exists is for
// orderSku to tell.
int64_t orderSkuPrice(const MallCatalogue& catalogue, int64_t skuId) {
  auto price = catalogue.skuPrices.find(skuId);
  return price == catalogue.skuPrices.end() ? 0 : price->second;
}

std::string orderSkuProduct(const MallCatalogue& catalogue, int64_t skuId) {
  for (const auto& [product, skus] : catalogue.skus)
    for (const auto& sku : skus)
      if (sku.skuId == skuId) return product;
  return {};
}

// The price of number x unit price of every item under a pay mode's change (hundredths of a
// percent of the first item's product), in whole fen; nothing when an item is unknown.
std::optional<int64_t> orderPrice(const MallCatalogue& catalogue, const std::vector<std::pair<int64_t, int64_t>>& items,
                               int payMode) {
  // Two pieces at 1000 fen and one at 500 come to 2500. If the first item's product has a change
  // of 200 (2 percent), the result is 2500 + 2500 * 200 / 10000 = 2550; the rules of later items
  // play no part.
  int64_t total = 0;
  int percent = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const auto* sku = orderSku(catalogue, items[i].first);
    // An unknown SKU or a number below 1 voids the whole price, not just that line.
    if (!sku || items[i].second < 1) return std::nullopt;
    total += orderSkuPrice(catalogue, items[i].first) * items[i].second;
    if (i == 0) {
      auto rule = catalogue.payRules.find(orderSkuProduct(catalogue, items[i].first));
      if (rule != catalogue.payRules.end())
        percent = payMode == 0 ? rule->second.huodaoPriceChangePercent : rule->second.nuvexaPriceChangePercent;
    }
  }
  // Multiplying before dividing keeps small changes from vanishing. The division drops the
  // fraction: 999 at 150 adds 14, not 14.985.
  return total + total * percent / 10000;
}

Json orderCoupon(const MallOrders::Coupon& c) {
  return Json::object({{"couponType", c.couponType},
                       {"faceValue", c.faceFen},
                       {"minConsume", c.minConsumeFen},
                       {"endTime", c.endTime},
                       {"pin", c.pin}});
}

// A form field is used first and the JSON body only if there is none, so the coupon routes take
// either kind of request. No customer in either gives an empty string.
std::string orderCustomer(const HttpStandin::Request& r) {
  if (auto v = r.formValue("customerId")) return *v;
  auto body = platform::json::parse(r.body);
  return body && body->is_object() ? orderText(*body, "customerId") : std::string();
}

}  // namespace

std::string mallTimeText(platform::WallTime time) {
  // The time is moved eight hours ahead and then printed as if it were UTC, which gives local time
  // at UTC+8: 02:00 UTC reads 10:00.
  return platform::utcText(time + std::chrono::hours(8), ' ', "");
}

namespace {

// What an order comes to, in fen: the goods at their price, after the pay mode's change, and due
// once the coupon is taken.
struct OrderSettlement {
  // For example, goods of 2500 with a 2 percent surcharge are priced at 2550, and a coupon of 500
  // leaves 2050 due.
  int64_t goods = 0;
  int64_t priced = 0;
  int64_t due = 0;
};

// The names of a SKU's attribute values in the order of the product's attributes ("蓝 L").
std::string orderSkuNames(const Json& product, const MallCatalogue::Sku* sku) {
  std::string names;
  if (!sku) return names;
  // The product's attributes drive the outer loop because valueIds is a set and has lost the order
  // of choice.
  for (const auto& attribute : platform::json::valueOrNull(product, "skuAttrs")) {
    for (const auto& value : platform::json::valueOrNull(attribute, "values")) {
      if (!sku->valueIds.contains(orderText(value, "id"))) continue;
      names += (names.empty() ? "" : " ") + orderText(value, "name");
    }
  }
  return names;
}

// The user's record of an order just made: waiting for payment, its bill fields under "verify",
// stamped with the time the mall made it, with the receiver and place of its address and its goods
// as the catalogue shows them.
Json customerOrderOf(const Json& body, const Json& order, const Json& address, const OrderSettlement& money,
                     const MallCatalogue& catalogue, const MallProductOf& productOf) {
  // The bill fields are copied from the order as signed. markPaidOrders later reads orderNo from
  // here to ask whether the bill is paid.
  Json verify = Json::object();
  for (const char* key : {"merId", "orderNo", "amount", "minCode", "randnum", "macType", "mac", "ver"})
    verify[key] = platform::json::valueOrNull(order, key);
  Json items = Json::array();
  std::string firstProduct;
  for (const auto& item : platform::json::valueOrNull(body, "items")) {
    const int64_t skuId = orderWhole(platform::json::valueOrNull(item, "skuId")).value_or(0);
    std::string id = orderSkuProduct(catalogue, skuId);
    // A SKU the catalogue doesn't know has no product, so the id sent with the item is used
    // instead.
    if (id.empty()) id = orderText(item, "id");
    if (firstProduct.empty()) firstProduct = id;
    const Json product = productOf ? productOf(id) : Json();
    Json entry = Json::object({{"id", id}, {"skuId", orderText(item, "skuId")}, {"number", orderText(item, "number")},
                               {"factPrice", orderSkuPrice(catalogue, skuId)},
                               {"skuAttrs", orderSkuNames(product, orderSku(catalogue, skuId))}});
    for (const char* key : {"title", "subtitle", "thumbnail", "salePrice", "costPrice", "limitNumber", "cuXiaoYu",
                            "productSource"})
      entry[key] = platform::json::valueOrNull(product, key);
    items.push_back(std::move(entry));
  }
  // A missing or unreadable pay mode becomes -1, which matches neither mode below and leaves the
  // remark empty.
  const int payMode = static_cast<int>(orderWhole(platform::json::valueOrNull(order, "payMode")).value_or(-1));
  // As in orderPrice, the first item's product decides which rule applies to the whole order.
  const auto rule = catalogue.payRules.find(firstProduct);
  const MallCatalogue::PayRule payRule = rule == catalogue.payRules.end() ? MallCatalogue::PayRule() : rule->second;
  const std::string remark = payMode == 0 ? payRule.auoHuoDao : payMode == 1 ? payRule.auoNuvexa : std::string();
  const std::string where = orderText(address, "id") + "|" + orderText(address, "city") + "|" +
                            orderText(address, "area") + "|" + orderText(address, "address");
  // The differences between the three sums become separate fields. With 2500, 2550 and 2050,
  // zhifuValue is -50, negative because the pay mode adds to the price, and faceValue is 500, the
  // part the coupon covered.
  return Json::object({{"orderId", order["orderNo"]}, {"orderNo", order["orderNo"]},
                       {"orderTime", mallTimeText(platform::clock().wallNow())}, {"amount", money.due},
                       {"orderStatus", 2}, {"payMode", order["payMode"]},
                       {"invoiceType", orderWhole(platform::json::valueOrNull(body, "invoiceType")).value_or(-1)},
                       {"deliverAddress", where}, {"addressee", orderText(address, "perName")},
                       {"mobile", orderText(address, "mobile")}, {"zhifuMsg", remark}, {"pinMsg", orderText(body, "pin")},
                       {"orderAmount", money.goods}, {"zhifuValue", money.goods - money.priced},
                       {"faceValue", money.priced - money.due}, {"items", items}, {"verify", verify},
                       {"customerId", orderText(body, "customerId")}});
}

}  // namespace

std::string mallBillMac(std::string_view merId, std::string_view orderNo, std::string_view amountFen,
                        std::string_view randnum) {
  // The signed text is the four values joined by "|" in this fixed order, with the amount as plain
  // decimal fen, such as "898100000000026|20261212000001|2050|R17". Whoever checks the MAC must
  // build exactly the same text.
  const std::string data = std::string(merId) + "|" + std::string(orderNo) + "|" + std::string(amountFen) + "|" +
                           std::string(randnum);
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), kMallBillKey.data(), static_cast<int>(kMallBillKey.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &size);
  return mainapi::lowerHex(mac, size);
}

// Payment is not pushed to the mall; the routes that read orders call this first to catch up.
// Without a billPaid callback the statuses stay as they are.
void markPaidOrders(MallOrders& orders) {
  if (!orders.billPaid) return;
  for (auto& order : orders.customerOrders) {
    // Only waiting orders are asked about, so a cancelled or complete order is never set back to
    // under way.
    if (orderWhole(platform::json::valueOrNull(order, "orderStatus")) != 2) continue;
    // The bill is made out to the number of its "verify" fields.
    const std::string number = orderText(platform::json::valueOrNull(order, "verify"), "orderNo");
    // A record without a bill number under "verify" is looked up by its own orderNo. The two can
    // differ, as in the records of makeCustomerOrder.
    if (orders.billPaid(number.empty() ? orderText(order, "orderNo") : number)) order["orderStatus"] = -1;
  }
}

void addOrderRoutes(MallStandin& mall, MallCatalogue& catalogue, MallOrders& orders, MallProductOf productOf) {
  MallCatalogue* c = &catalogue;
  MallOrders* o = &orders;

  mall.addRoute("activityPrice", [c](const HttpStandin::Request& r) {
    int payMode = -1;
    // The fields of one item arrive as separate pairs, so they are gathered under the index
    // between the brackets, whatever their order in the body.
    std::map<std::string, std::pair<int64_t, int64_t>> byIndex;
    for (const auto& [name, value] : orderPairs(r.body)) {
      if (name == "payMode") payMode = static_cast<int>(orderWhole(Json(value)).value_or(-1));
      if (!name.starts_with("items[")) continue;
      const auto close = name.find("].");
      if (close == std::string::npos) continue;
      // For "items[0].skuId", "items[" takes six characters and "]." is found at 7, so the key is
      // "0" and the field "skuId". A new entry starts at 0 and 0; if its number never arrives, the
      // 0 makes orderPrice refuse the cart.
      auto& item = byIndex[name.substr(6, close - 6)];
      const std::string field = name.substr(close + 2);
      if (field == "skuId") item.first = orderWhole(Json(value)).value_or(0);
      if (field == "number") item.second = orderWhole(Json(value)).value_or(0);
    }
    std::vector<std::pair<int64_t, int64_t>> items;
    for (const auto& [index, item] : byIndex) items.push_back(item);
    // payMode keeps its starting value of -1 when the body doesn't name one, so a missing mode is
    // refused here.
    if (payMode < 0 || items.empty()) return Answer::error(kOrderRefused, "参数错误");
    auto total = orderPrice(*c, items, payMode);
    if (!total) return Answer::error(kOrderRefused, "商品不存在");
    return Answer::ok(Json::object({{"totalMoney", *total}}));
  });

  mall.addRoute("couponNumber", [o](const HttpStandin::Request& r) {
    const std::string customer = orderCustomer(r);
    int count = 0;
    // The test for an empty customer matters: a coupon nobody has activated also has an empty
    // customerId and would otherwise be counted.
    for (const auto& coupon : o->coupons) count += !customer.empty() && coupon.customerId == customer && !coupon.used;
    return Answer::ok(Json::object({{"totalNumber", count}}));
  });

  mall.addRoute("showCoupon", [o](const HttpStandin::Request& r) {
    const std::string customer = orderCustomer(r);
    Json list = Json::array();
    // The same conditions as in "couponNumber", so the length of this list agrees with that count;
    // a change to one belongs in the other.
    for (const auto& coupon : o->coupons)
      if (!customer.empty() && coupon.customerId == customer && !coupon.used) list.push_back(orderCoupon(coupon));
    return Answer::ok(list);
  });

  mall.addRoute("queryCouponForCart", [o](const HttpStandin::Request& r) {
    auto body = platform::json::parse(r.body);
    if (!body || !body->is_object()) return Answer::error(kOrderRefused, "参数错误");
    const std::string customer = orderText(*body, "customerId");
    auto money = orderWhole(platform::json::valueOrNull(*body, "noCouponTotalMoney"));
    if (!money) return Answer::error(kOrderRefused, "金额错误");
    Json list = Json::array();
    for (const auto& coupon : o->coupons) {
      if (customer.empty() || coupon.customerId != customer || coupon.used) continue;
      Json entry = orderCoupon(coupon);
      // Coupons below their minimum are listed too, only marked as not usable. The limit itself
      // counts: a minimum of 5000 is met by 5000 but not by 4999.
      entry["usable"] = *money >= coupon.minConsumeFen;
      list.push_back(std::move(entry));
    }
    return Answer::ok(list);
  });

  mall.addRoute("activateCoupon", [o](const HttpStandin::Request& r) {
    const std::string customer = orderCustomer(r);
    const std::string pin = r.formValue("pin").value_or("");
    for (auto& coupon : o->coupons) {
      if (coupon.pin != pin) continue;
      // A coupon's own refusal text comes before the test for an owner, so such a coupon gives
      // that text whether or not it is already bound.
      if (!coupon.refusal.empty()) return Answer::error(kOrderRefused, coupon.refusal);
      if (!coupon.customerId.empty()) return Answer::error(kOrderRefused, "券码已经用");
      // Binding only sets the owner. The coupon stays unused, and so shows up in the customer's
      // lists, until an order takes it.
      coupon.customerId = customer;
      return Answer::ok(orderCoupon(coupon));
    }
    return Answer::error(kOrderRefused, "券码无效");
  });

  mall.addRoute("createorder", [c, o, productOf = std::move(productOf)](const HttpStandin::Request& r) {
    auto body = platform::json::parse(r.body);
    if (!body || !body->is_object()) return Answer::error(kOrderRefused, "订单格式错误");
    // Recorded before the checks that follow, so orderRequests also holds the orders that are
    // refused below.
    o->orderRequests.push_back(*body);
    const std::string mobile = orderText(*body, "mobile");
    const std::string token = orderText(*body, "userToken");
    const bool live = o->sessionOk ? o->sessionOk(mobile, token) : !mobile.empty() && !token.empty();
    if (!live) return Answer::error(kOrderExpired, "登录已失效，请重新登录");
    // The request carries the user's name three times, and all of them must agree with the mobile
    // the session was checked for.
    if (orderText(*body, "userName") != mobile || orderText(*body, "loginUserName") != mobile)
      return Answer::error(kOrderRefused, "用户名不符");
    const std::string addressId = orderText(*body, "deliverAddressId");
    // Without an addressOf callback, a non-empty id is accepted and stands in as an address that
    // holds nothing but that id.
    const Json address = o->addressOf ? o->addressOf(mobile, addressId)
                         : addressId.empty() ? Json()
                                             : Json::object({{"id", addressId}});
    if (!address.is_object()) return Answer::error(kOrderRefused, "收货地址不存在");
    const Json* items = platform::json::member(*body, "items");
    if (!items || !items->is_array() || items->empty()) return Answer::error(kOrderRefused, "订单没有商品");
    auto payMode = orderWhole(platform::json::valueOrNull(*body, "payMode"));
    auto amount = orderWhole(platform::json::valueOrNull(*body, "amount"));
    // The amount must be a JSON integer: 2500 passes and "2500" is refused, although orderWhole
    // reads both. The pay mode may be either. The type is looked at last, once amount is known to
    // have been read.
    if (!payMode || !amount || !platform::json::member(*body, "amount")->is_number_integer())
      return Answer::error(kOrderRefused, "金额错误");
    int64_t goods = 0;
    std::vector<std::pair<int64_t, int64_t>> lines;
    Json orderItems = Json::array();
    // This pass only checks and adds up. Stock is taken further down, so an order refused here or
    // at the coupon leaves vStore as it was.
    for (const auto& item : *items) {
      auto skuId = orderWhole(platform::json::valueOrNull(item, "skuId"));
      auto number = orderWhole(platform::json::valueOrNull(item, "number"));
      const auto* sku = skuId ? orderSku(*c, *skuId) : nullptr;
      if (!sku || !number || *number < 1) return Answer::error(kOrderRefused, "商品不存在");
      if (*number > sku->vStore) return Answer::error(kOrderRefused, "库存不足");
      goods += orderSkuPrice(*c, *skuId) * *number;
      lines.emplace_back(*skuId, *number);
      orderItems.push_back(Json::object({{"id", orderSkuProduct(*c, *skuId)}, {"number", *number}}));
    }
    // The client's amount is the plain goods total, before the pay mode's change and the coupon.
    // An order of 2500 that ends up at 2050 due must still send 2500.
    if (goods != *amount) return Answer::error(kOrderRefused, "订单金额不符");
    const int64_t priced = orderPrice(*c, lines, static_cast<int>(*payMode)).value_or(goods);
    int64_t due = priced;
    if (const std::string pin = orderText(*body, "pin"); !pin.empty()) {
      const std::string customer = orderText(*body, "customerId");
      bool found = false;
      for (auto& coupon : o->coupons) {
        if (coupon.pin != pin || coupon.customerId != customer || coupon.used) continue;
        // The minimum is measured against the goods total, not the changed price, so the pay mode
        // can't decide whether a coupon applies.
        if (goods < coupon.minConsumeFen) return Answer::error(kOrderRefused, "订单不满足优惠券条件");
        coupon.used = true;
        // A coupon worth more than the price brings the amount to 0, never below: 300 less 500 is
        // 0.
        due = std::max<int64_t>(0, due - coupon.faceFen);
        found = true;
      }
      if (!found) return Answer::error(kOrderRefused, "优惠券不可用");
    }
    // No refusal follows from here on, so the stock can be taken. The non-const references write
    // straight into the shared catalogue, and "productSku" shows the lower figure at once.
    for (size_t i = 0; i < lines.size(); ++i) {
      for (auto& [product, skus] : c->skus)
        for (auto& sku : skus)
          if (sku.skuId == lines[i].first) sku.vStore -= static_cast<int>(lines[i].second);
    }
    const std::string serial = std::to_string(++o->issued);
    // The serial is padded to six digits: 12 gives "20261212000012". The min keeps the unsigned
    // subtraction from wrapping once the serial is longer than six digits; the number then simply
    // grows.
    const std::string orderNo = "20261212" + std::string(6 - std::min<size_t>(6, serial.size()), '0') + serial;
    const std::string randnum = "R" + serial + "7";
    const std::string merId(MallOrders::kMerchantId);
    // The MAC is made from the same merId, orderNo, due and randnum that the fields show, so they
    // have to stay in step. The amount signed is what is due after the coupon.
    Json order = Json::object({{"orderNo", orderNo},
                               {"amount", due},
                               {"merId", merId},
                               {"minCode", "MALL"},
                               {"randnum", randnum},
                               {"macType", "HMAC-SHA256"},
                               {"mac", mallBillMac(merId, orderNo, std::to_string(due), randnum)},
                               {"ver", std::string(MallOrders::kBillVersion)},
                               {"expiredtime", "20261219235959"},
                               {"payMode", *payMode},
                               {"items", orderItems}});
    // The order is kept twice: as the signed bill under its number, and as the customer's record,
    // whose status the order list, cancelling and markPaidOrders work on.
    o->orders[orderNo] = order;
    o->customerOrders.push_back(customerOrderOf(*body, order, address, {goods, priced, due}, *c, productOf));
    return Answer::ok(order);
  });
}

}  // namespace standin
