/*
 * Builds the requests of the mall and its bills, and turns their replies into typed values. Calls
 * to the mall's own servers go through send, where onBase asks checkedBase about the address
 * first; a refused address is answered NotSent and no request goes out. The address book, bill and
 * SMS calls set no base here and call the request directly. A reader is paired with the request it
 * answers and returns nullopt when the reply lacks what the caller must have. Paths that carry the
 * login name are built from the same captured session that is then moved into the request.
 */
#include "mall/MallOperations.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <chrono>

#include "core/text/StringsTool.h"
#include "core/text/UrlEscaping.h"
#include "mall/MallIdentityShapes.h"
#include "mall/MallLook.h"
#include "mall/MallOrdersViewController.h"
#include "net/MainApiRequest.h"
#include "net/ReplyReaders.h"
#include "pay/PayMoney.h"
#include "pay/TradeInquiryReturnData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Screen.h"

namespace nvx {

namespace {

using platform::Json;

constexpr const char* kLog = "MallOperations";
// Also used by productSku, which is a GET, so a change here is not limited to the POST calls.
constexpr auto kPostTimeout = std::chrono::seconds(30);

// The separator is written only once there is text before it, so {"12", "34"} gives "12,34", one
// part stands alone and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

// The host of "scheme://host[:port]/...", without the port; IPv6 literals keep their brackets.
std::string hostOf(std::string_view url) {
  auto start = url.find("://");
  // A text without "://" has no host to name: the empty result matches no loopback form, so
  // isLoopbackHost says no to it.
  if (start == std::string_view::npos) return {};
  url.remove_prefix(start + 3);
  // The path, query and fragment go first, so that an "@" or ":" further along cannot be taken for
  // the end of the user info or the start of a port. Without any of them find_first_of gives npos
  // and substr keeps the whole rest.
  url = url.substr(0, url.find_first_of("/?#"));
  // User info stands before the last "@" and is not the host: "localhost@shop:80" is the machine
  // "shop". Cutting at ":" without this step would mistake the user name for the host.
  if (auto at = url.rfind('@'); at != std::string_view::npos) url.remove_prefix(at + 1);
  // An IPv6 literal holds colons itself, so it ends at its bracket: "[::1]:8080" gives "[::1]".
  // When the bracket is never closed, npos + 1 wraps to 0 and the host comes out empty.
  if (url.starts_with("[")) return std::string(url.substr(0, url.find(']') + 1));
  return std::string(url.substr(0, url.find(':')));
}

// A value of the mall's own (ids, SKU keys) as it stands when it is plain ("31,47"), else escaped.
std::string plainOrEscaped(const std::string& value) {
  for (char c : value) {
    // The ranges are compared directly rather than with isalnum, so neither the locale nor a
    // negative char can change the answer.
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ',' ||
                       c == '-' || c == '_' || c == '.';
    // One character outside the plain set sends the whole value through the escaper, not just that
    // character. The callers pass the result to escapedQuery, so it must already be in its final
    // form here.
    if (!plain) return text::encodeURLString(value);
  }
  return value;
}

// A loopback address written as an IP literal (127.0.0.0/8, [::1]) or the name "localhost"; a name
// that merely begins "127." is another machine's.
bool isLoopbackHost(const std::string& host) {
  // The name is compared exactly, in lower case; any other spelling goes on to the address parsers
  // and fails there.
  if (host == "localhost") return true;
  in_addr v4{};
  if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  // The size check makes sure something stands between the brackets, and they are stripped because
  // inet_pton does not accept them.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']' &&
      ::inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &v6) == 1)
    return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

// What the user is told when the mall's address is refused.
std::string insecureBaseText() { return platform::Strings::localized("MallAddressNotSecure"); }

// The request on a checked base, or nothing (then the caller has been answered NotSent).
template <class T>
std::optional<MainApiRequest> onBase(const std::string& base, MainApiRequest request, ReplyCallback<T>& done) {
  // The callback comes in by reference: it is moved from only on refusal, and after success it is
  // still whole for send to pass on.
  auto checked = MallOperations::checkedBase(base);
  if (!checked) {
    // A shared_ptr makes the lambda copyable even when the callback itself can only be moved. The
    // callback is invoked as an rvalue and is used up by that one call.
    auto shared = std::make_shared<ReplyCallback<T>>(std::move(done));
    platform::dispatchMain([shared] {
      std::move(*shared)(Reply<T>::notSent(insecureBaseText()));
    });
    return std::nullopt;
  }
  request.atBase(*checked).ending("");
  return request;
}

// Takes no identity unless asked. The order calls, which need one, start from MainApiRequest::get
// with an IdentityShape instead.
MainApiRequest mallGet(std::string name, Identity identity = Identity::None) {
  return MainApiRequest::get(std::move(name), identity);
}

// A POST of the mall: its own body, 30 s, a connection of its own.
MainApiRequest mallPost(std::string name, IdentityShape shape) {
  return std::move(MainApiRequest::postForm(std::move(name), std::move(shape))
                       .ownBody()
                       .timeout(kPostTimeout)
                       .keepAlive(false));
}

// Exactly one side answers the caller: onBase when the address is refused, the request's own call
// otherwise. That is why nothing is done here for the empty case; answering again would use a
// callback that has been moved away.
template <class T>
void send(const std::string& base, MainApiRequest request, DataReader<T> read, ReplyCallback<T> done) {
  if (auto r = onBase(base, std::move(request), done)) r->template call<T>(std::move(read), std::move(done));
}

// "retData" as a list of models (an object is one model, a list one per element).
template <class M>
DataReader<std::vector<M>> listOf() {
  return [](const ServerReply& reply) -> std::optional<std::vector<M>> {
    // Missing data fails the whole reply, which keeps it distinct from an empty array: that one is
    // a success with no models.
    auto data = readRequiredData(reply);
    if (!data) return std::nullopt;
    std::vector<M> out;
    if (data->is_array()) {
      // Order and count are kept, one model per element. The elements are not checked here, so
      // initWithJson has to cope with one that is not an object.
      for (const auto& element : *data) out.push_back(M::initWithJson(element));
    } else {
      out.push_back(M::initWithJson(*data));
    }
    return out;
  };
}

// The single-model counterpart of listOf. From a list only the first element is used and the rest
// is ignored; an empty list is a success with a default-constructed model, so callers cannot take
// success as proof that the fields are filled.
template <class M>
DataReader<M> oneOf() {
  return [](const ServerReply& reply) -> std::optional<M> {
    auto data = readRequiredData(reply);
    if (!data) return std::nullopt;
    if (data->is_array()) return data->empty() ? M() : M::initWithJson(data->front());
    return M::initWithJson(*data);
  };
}

// Data of any other shape counts as a failed read, so the readers built on this one can look up
// members without checking the type again.
std::optional<Json> readObject(const ServerReply& reply) {
  auto data = readData(reply);
  if (!data || !data->is_object()) return std::nullopt;
  return data;
}

// A bill needs a non-empty sid; content may be missing and becomes an empty string. The fee has
// three cases: missing or null leaves feeFen at its default, readable text is converted to fen,
// and anything else fails the whole bill.
std::optional<MallBill> readMallBill(const ServerReply& reply) {
  auto data = readObject(reply);
  if (!data) return std::nullopt;
  auto inquiry = TradeInquiryReturnData::initWithDic(*data);
  // A fee the client cannot read exactly is never added to what the card is charged.
  const Json* fee = platform::json::member(*data, "fee");
  // The raw member is compared with the parsed one because inquiry.fee() alone is empty both for a
  // fee that was not sent and for one that could not be read.
  if (fee && !fee->is_null() && !inquiry.fee()) return std::nullopt;
  if (!inquiry.sid() || inquiry.sid()->empty()) return std::nullopt;
  MallBill bill{.sid = *inquiry.sid(), .content = inquiry.content().value_or("")};
  if (inquiry.fee()) {
    auto fen = PayMoney::fenFromYuanText(*inquiry.fee());
    // Text that does not convert ends the read; carrying on would present the bill as if it had no
    // fee.
    if (!fen) return std::nullopt;
    bill.feeFen = *fen;
  }
  return bill;
}

// An empty array passes, so callers get "no entries" as a success and nullopt only when the data
// is missing or not an array.
std::optional<Json> readList(const ServerReply& reply) {
  auto data = readData(reply);
  if (!data || !data->is_array()) return std::nullopt;
  return data;
}

// The price comes back in fen. A missing or unreadable totalMoney is a failure, never a price of
// zero. The total pointer points into data, so data has to live until the conversion is done.
std::optional<int64_t> readActivityPrice(const ServerReply& reply) {
  auto data = readObject(reply);
  const Json* total = data ? platform::json::member(*data, "totalMoney") : nullptr;
  if (!total) return std::nullopt;
  return PayMoney::fenFromWire(*total);
}

// One listed order per element, in the server's order, with none dropped: an element without a
// number still yields an entry whose number is empty.
std::optional<std::vector<MallListedOrder>> readListedOrders(const ServerReply& reply) {
  auto list = readList(reply);
  if (!list) return std::nullopt;
  std::vector<MallListedOrder> orders;
  for (const auto& order : *list) orders.push_back(MallListedOrder::of(order));
  return orders;
}

// Success here does not mean a usable order. Without data the read fails; with data that is no
// object isObject is false; with an object lacking a number or a readable amount, isObject is true
// but order stays unset. Only a complete order is handed over.
std::optional<MallCreatedOrder> readCreatedOrder(const ServerReply& reply) {
  auto data = readData(reply);
  if (!data) return std::nullopt;
  MallCreatedOrder created;
  created.isObject = data->is_object();
  const Json* amount = platform::json::member(*data, "amount");
  // The amount pointer points into data, so these checks must come before the move on the next
  // line. The number and the amount are also what createBillRequest later takes from an order.
  if (created.isObject && !mall::textOf(*data, "orderNo").empty() && amount && PayMoney::fenFromWire(*amount)) {
    created.order = std::move(*data);
  }
  return created;
}

// The two optionals mean different things: the outer one is empty when the reply is no list, the
// inner one when the list was read but holds no address. Merging them would show a failed request
// as a user without addresses.
std::optional<std::optional<MallAddress>> readDefaultAddress(const ServerReply& reply) {
  auto list = readList(reply);
  if (!list) return std::nullopt;
  if (list->empty() || !(*list)[0].is_object()) return std::optional<MallAddress>();
  return std::optional<MallAddress>(MallAddress::of((*list)[0]));
}

// Shared by everyWeekPrivilegeType and getProducts, which differ only in page size. It goes to the
// second server's address, not the mall's, and that address is checked in the same way.
void homeList(int pageType, int page, int pageSize, ReplyCallback<std::vector<HomeListEntity>> done) {
  send<std::vector<HomeListEntity>>(StringsTool::secondServerAddress(),
                                    mallGet("pageHomeList")
                                        .query("pageType", std::to_string(pageType))
                                        .query("pageIndex", std::to_string(page))
                                        .query("pageSize", std::to_string(pageSize))
                                        .spinner(),
                                    listOf<HomeListEntity>(), std::move(done));
}

}  // namespace

// The values are matched to the fields by position and are all text, so reordering the struct's
// members without reordering this list would compile and mix up the fields.
MallAddress MallAddress::of(const Json& record) {
  return {mall::textOf(record, "id"),      mall::textOf(record, "province"), mall::textOf(record, "city"),
          mall::textOf(record, "area"),    mall::textOf(record, "address"),  mall::textOf(record, "perName"),
          mall::textOf(record, "mobile")};
}

// Gathers the parts of a raw order that callers need and keeps the record itself beside them. The
// nested "verify" object, when present, supplies both the preferred number and the bill.
MallListedOrder MallListedOrder::of(const Json& order) {
  MallListedOrder listed;
  const Json* verify = platform::json::member(order, "verify");
  const std::string billNumber = verify ? mall::textOf(*verify, "orderNo") : std::string();
  // The number inside "verify" wins over the order's own, so number agrees with the bill attached
  // below; the order's own is the fallback.
  listed.number = billNumber.empty() ? mall::textOf(order, "orderNo") : billNumber;
  listed.status = mall_order::statusOf(order);
  listed.deliverAddress = mall::textOf(order, "deliverAddress");
  // The fallback is -1 so that an order without a pay mode is not mistaken for one with mode 0.
  listed.payMode = mall::intOf(order, "payMode", -1);
  listed.orderAmount = mall::textOf(order, "orderAmount");
  if (const Json* items = platform::json::member(order, "items"); items && items->is_array()) {
    for (const auto& item : *items) listed.items.emplace_back(mall::textOf(item, "skuId"), mall::textOf(item, "number"));
  }
  // Sorts by skuId and then by number, both as text, so "100" comes before "20". Two orders with
  // the same items get the same list whatever order the server sent; repeated items are kept.
  std::sort(listed.items.begin(), listed.items.end());
  // A bill exists only when "verify" is an object with a number of its own. It is a copy, so
  // writing the order's items into it, or null when there are none, leaves the order untouched.
  if (verify && verify->is_object() && !billNumber.empty()) {
    Json bill = *verify;
    bill["items"] = platform::json::valueOrNull(order, "items");
    listed.bill = std::move(bill);
  }
  listed.record = order;
  return listed;
}

std::optional<std::string> MallOperations::checkedBase(const std::string& base) {
  if (base.starts_with("https://")) return base;
  if (base.starts_with("http://") && isLoopbackHost(hostOf(base))) return base;
  // Only the host is logged, which keeps any user info, path or query of the address out of the
  // log.
  platform::log::warning(kLog, "the mall base is not HTTPS; nothing is sent to " + hostOf(base));
  return std::nullopt;
}

void MallOperations::subjectListWithListType(int listType, ReplyCallback<std::vector<ThematicMallEntity>> done) {
  // Only a scale of exactly 2.0 sends 4; every other scale, 1.0 and 3.0 alike, sends 3.
  const int screen = platform::ui::Screen::scale() == 2.0 ? 4 : 3;
  send<std::vector<ThematicMallEntity>>(
      StringsTool::mallServerAddress(),
      mallGet("subjectList").query("listType", std::to_string(listType)).query("screen", std::to_string(screen)).spinner(),
      listOf<ThematicMallEntity>(), std::move(done));
}

void MallOperations::getDetailProductWithPId(const std::string& productId, ReplyCallback<Json> done) {
  send<Json>(StringsTool::mallServerAddress(),
             mallGet("product")
                 .query("pId", productId)
                 .query("screenSpecs", std::to_string(kScreenSpecs))
                 .spinner(),
             readObject, std::move(done));
}

void MallOperations::paymodesWithProductid(const std::vector<std::string>& productIds,
                                           ReplyCallback<PayModesEntity> done) {
  std::vector<std::string> escaped;
  // The ids are escaped one by one before joining, so the commas between them stay separators
  // while a comma inside an id cannot split it. escapedQuery then takes the text as already
  // escaped.
  for (const auto& id : productIds) escaped.push_back(text::encodeURLString(id));
  send<PayModesEntity>(StringsTool::mallServerAddress(),
                       mallGet("payModes").escapedQuery("productIds", joined(escaped, ",")).spinner(), oneOf<PayModesEntity>(),
                       std::move(done));
}

void MallOperations::activityPriceWithPayModel(int payMode, const Json& items, ReplyCallback<int64_t> done) {
  auto request = mallPost("activityPrice", MallIdentityShapes::activityPrice(payMode));
  // Anything but an array adds no item fields, and the request still goes out with the identity's
  // fields alone.
  if (items.is_array()) {
    for (size_t i = 0; i < items.size(); ++i) {
      // The index is part of the field name, as in "items[0].skuId" and "items[0].number", and
      // ties the two values of an item together. A missing value is sent as empty text, so both
      // fields exist for every index.
      const std::string index = "items[" + std::to_string(i) + "]";
      request.addField(index + ".skuId", platform::json::text(items[i], "skuId").value_or(""));
      request.addField(index + ".number", platform::json::text(items[i], "number").value_or(""));
    }
  }
  request.rawFormBody().spinner();
  send<int64_t>(StringsTool::mallServerAddress(), std::move(request), readActivityPrice, std::move(done));
}

void MallOperations::everyWeekPrivilegeType(int pageType, int page, ReplyCallback<std::vector<HomeListEntity>> done) {
  homeList(pageType, page, kHomeListPageSize, std::move(done));
}

void MallOperations::getProducts(int pageType, int page, ReplyCallback<std::vector<HomeListEntity>> done) {
  homeList(pageType, page, kProductsPageSize, std::move(done));
}

void MallOperations::contentListSubjectId(int subjectId, int page, ReplyCallback<std::vector<ContentListEntity>> done) {
  send<std::vector<ContentListEntity>>(StringsTool::secondServerAddress(),
                                       mallGet("getContentList")
                                           .query("subjectId", std::to_string(subjectId))
                                           .query("pageIndex", std::to_string(page))
                                           .query("pageSize", std::to_string(kHomeListPageSize))
                                           .spinner(),
                                       listOf<ContentListEntity>(), std::move(done));
}

void MallOperations::getPrivilegeWihtblock(ReplyCallback<std::vector<PrivilegeEntity>> done) {
  send<std::vector<PrivilegeEntity>>(StringsTool::mallServerAddress(),
                                     mallPost("showCoupon", MallIdentityShapes::customer()), listOf<PrivilegeEntity>(),
                                     std::move(done));
}

void MallOperations::activatePrivilegeWithPin(const std::string& pin, ReplyCallback<ActivateCouponEntity> done) {
  send<ActivateCouponEntity>(StringsTool::mallServerAddress(),
                             std::move(mallPost("activateCoupon", MallIdentityShapes::customer()).field("pin", pin)),
                             oneOf<ActivateCouponEntity>(), std::move(done));
}

void MallOperations::queryCouponForCart(const Json& items, const std::string& money,
                                        ReplyCallback<std::vector<QueryCouponEntity>> done) {
  // The customer id goes into the JSON body; the session is the request's own capture.
  auto request = mallPost("queryCouponForCart", IdentityShape());
  Json body = Json::object();
  // The member is an array in every case; items of another type are sent as an empty one.
  body["items"] = items.is_array() ? items : Json::array();
  // Taken from the request's own session instead of a new capture, so a login change in between
  // cannot put one user's id into another user's request.
  body["customerId"] = request.session().userId;
  body["noCouponTotalMoney"] = money;
  request.body(platform::json::dump(body));
  send<std::vector<QueryCouponEntity>>(StringsTool::mallServerAddress(), std::move(request),
                                       listOf<QueryCouponEntity>(), std::move(done));
}

void MallOperations::getcouponNumberWithblock(ReplyCallback<CouponNumberEntity> done) {
  send<CouponNumberEntity>(StringsTool::mallServerAddress(), mallPost("couponNumber", MallIdentityShapes::customer()),
                           oneOf<CouponNumberEntity>(), std::move(done));
}

// Returns the reply instead of calling back, so it cannot go through send and repeats the address
// check itself. The caller supplies the session. Unlike getDetailProductWithPId, which insists on
// an object, it reads with readData, so the caller must check the shape of the product.
Reply<Json> MallOperations::productSynchronously(const std::string& productId, const RequestSession& session) {
  auto base = checkedBase(StringsTool::mallServerAddress());
  if (!base) return Reply<Json>::notSent(insecureBaseText());
  return MainApiRequest::get("product", Identity::None, session)
      .atBase(*base)
      .ending("")
      .query("pId", productId)
      .query("screenSpecs", std::to_string(kScreenSpecs))
      .callSynchronously<Json>(readData);
}

namespace {

// One request for productList and productPage, which differ only in how strictly they read the
// reply.
MainApiRequest productListRequest(int pageIndex, int pageSize) {
  return mallGet("productList")
      .query("listType", "0")
      .query("screenSpecs", std::to_string(MallOperations::kScreenSpecs))
      .query("pageIndex", std::to_string(pageIndex))
      .query("pageSize", std::to_string(pageSize));
}

}  // namespace

void MallOperations::productList(int pageIndex, int pageSize, ReplyCallback<Json> done) {
  send<Json>(StringsTool::mallServerAddress(), productListRequest(pageIndex, pageSize), readList, std::move(done));
}

// Sends what productList sends but does not insist on an array, so the caller has to look at the
// shape of the data before using it.
void MallOperations::productPage(int pageIndex, int pageSize, ReplyCallback<Json> done) {
  send<Json>(StringsTool::mallServerAddress(), productListRequest(pageIndex, pageSize), readData, std::move(done));
}

namespace {

// The object is returned whole, but only when its skuId can be read as non-empty text; an answer
// that names no SKU is a failed read.
std::optional<Json> readSku(const ServerReply& reply) {
  auto data = readObject(reply);
  const Json* sku = data ? platform::json::member(*data, "skuId") : nullptr;
  if (!sku || !platform::json::asText(*sku) || platform::json::asText(*sku)->empty()) return std::nullopt;
  return data;
}

}  // namespace

// A list such as "31,47" goes out with its comma as it stands, because plainOrEscaped leaves it
// alone and escapedQuery takes it as final.
void MallOperations::productSku(const std::string& productId, const std::string& skuIds, ReplyCallback<Json> done) {
  send<Json>(StringsTool::mallServerAddress(),
             std::move(mallGet("productSku")
                           .query("pId", productId)
                           .escapedQuery("skuids", plainOrEscaped(skuIds))
                           .timeout(kPostTimeout)),
             readSku,
             std::move(done));
}

namespace {

// A missing or unreadable "value" fails the read. Empty text is not singled out, so callers must
// be ready for an empty string.
std::optional<std::string> readMallValue(const ServerReply& reply) {
  auto data = readObject(reply);
  if (!data) return std::nullopt;
  return platform::json::text(*data, "value");
}

}  // namespace

void MallOperations::getValue(const std::string& key, ReplyCallback<std::string> done) {
  send<std::string>(StringsTool::mallServerAddress(), mallGet("getValue").query("key", key),
                    readMallValue,
                    std::move(done));
}

namespace {

// Shared so that customerOrders and listedOrders ask for the same orders; the first hands over the
// raw array, the second parsed entries.
MainApiRequest customerOrdersRequest() {
  return std::move(MainApiRequest::get("customerOrders", MallIdentityShapes::orders(true))
                       .query("orderStatus", "0")
                       .query("timeRange", "1200")
                       .query("screenSpecs", std::to_string(MallOperations::kScreenSpecs))
                       .spinner());
}

}  // namespace

void MallOperations::customerOrders(ReplyCallback<Json> done) {
  send<Json>(StringsTool::mallServerAddress(), customerOrdersRequest(), readList, std::move(done));
}

void MallOperations::listedOrders(ReplyCallback<std::vector<MallListedOrder>> done) {
  send<std::vector<MallListedOrder>>(StringsTool::mallServerAddress(), customerOrdersRequest(), readListedOrders,
                                     std::move(done));
}

// Succeeds only with an object, while customerOrders wants an array, so the two results cannot be
// handled alike.
void MallOperations::order(const std::string& orderId, ReplyCallback<Json> done) {
  send<Json>(StringsTool::mallServerAddress(),
             MainApiRequest::get("order", MallIdentityShapes::orders(true))
                 .escapedQuery("orderId", plainOrEscaped(orderId))
                 .query("screenSpecs", std::to_string(kScreenSpecs))
                 .spinner(),
             readObject, std::move(done));
}

void MallOperations::cancelorder(const std::string& orderId, ReplyCallback<Done> done) {
  send<Done>(StringsTool::mallServerAddress(),
             MainApiRequest::get("cancelorder", MallIdentityShapes::orders(false))
                 .escapedQuery("orderId", plainOrEscaped(orderId))
                 .spinner(),
             readDone,
             std::move(done));
}

// The members are moved into the JSON body. A successful reply may still carry no order, as
// readCreatedOrder describes, so callers must test order before paying for it.
void MallOperations::createorder(Json members, ReplyCallback<MallCreatedOrder> done) {
  auto request = mallPost("createorder", MallIdentityShapes::order());
  request.jsonBody(std::move(members)).spinner();
  send<MallCreatedOrder>(StringsTool::mallServerAddress(), std::move(request), readCreatedOrder, std::move(done));
}

void MallOperations::getUseAddressInfo(ReplyCallback<std::optional<MallAddress>> done) {
  // The address's segment is the login name of the same session that stamps the request.
  RequestSession session = RequestSession::capture();
  // Built before the session is moved into the request below; after that move the login name could
  // no longer be relied on.
  const std::string path = "getUseAddressInfo/" + text::encodeURLString(session.loginName);
  MainApiRequest::get(path, IdentityShape::tokenAfterFields(), std::move(session))
      .expiryOnSender()
      .query("defaultFlag", "0")
      .spinner()
      .call<std::optional<MallAddress>>(readDefaultAddress, std::move(done));
}

namespace {

// "<method>/<login name>" of the session the request is stamped with.
std::pair<std::string, RequestSession> userPath(std::string_view method) {
  // Returns the path together with the session it came from, so a login change between two
  // captures cannot pair one user's path with another user's identity. The path must be finished
  // before the session is moved out.
  RequestSession session = RequestSession::capture();
  std::string path = std::string(method) + "/" + text::encodeURLString(session.loginName);
  return {std::move(path), std::move(session)};
}

}  // namespace

// A "0000" without data says nothing of the user's addresses: it is told in the request layer's
// words, never taken for an empty list.
void MallOperations::addressList(ReplyCallback<Json> done) {
  auto [path, session] = userPath("getUseAddressInfo");
  MainApiRequest::get(path, MallIdentityShapes::address(), std::move(session))
      .expiryOnSender()
      .spinner().call<Json>(readAnyData, std::move(done));
}

void MallOperations::deleteAddress(const std::string& addressId, ReplyCallback<Done> done) {
  auto [path, session] = userPath("delAddressMsg");
  MainApiRequest::get(path, MallIdentityShapes::address(), std::move(session))
      .expiryOnSender()
      .query("id", addressId)
      .spinner()
      .call<Done>(readDone, std::move(done));
}

// Sends the same defaultFlag value that getUseAddressInfo uses in its query. The reply is read
// only as done or failed, so a caller showing the list has to fetch it again.
void MallOperations::makeDefaultAddress(const std::string& addressId, ReplyCallback<Done> done) {
  auto [path, session] = userPath("modifyDefaultMsg");
  MainApiRequest::get(path, MallIdentityShapes::address(), std::move(session))
      .expiryOnSender()
      .query("id", addressId)
      .query("defaultFlag", "0")
      .spinner()
      .call<Done>(readDone, std::move(done));
}

// The first of three lookups: cityList needs a province id and districtList a city id, so they run
// in that order. This one shows no spinner, unlike the other two.
void MallOperations::provinceList(ReplyCallback<Json> done) {
  MainApiRequest::get("getProvinceList", MallIdentityShapes::address())
      .expiryOnSender()
      .call<Json>(readList, std::move(done));
}

void MallOperations::cityList(const std::string& provinceId, ReplyCallback<Json> done) {
  MainApiRequest::get("getCityListOfProvince/" + text::encodeURLString(provinceId), MallIdentityShapes::address())
      .expiryOnSender()
      .spinner()
      .call<Json>(readList, std::move(done));
}

void MallOperations::districtList(const std::string& cityId, ReplyCallback<Json> done) {
  MainApiRequest::get("getDistrictList/" + text::encodeURLString(cityId), MallIdentityShapes::address())
      .expiryOnSender()
      .spinner()
      .call<Json>(readList, std::move(done));
}

void MallOperations::saveAddress(bool change, const std::vector<std::pair<std::string, std::string>>& fields,
                                 ReplyCallback<Done> done) {
  auto [path, session] = userPath("addOrModifyAddress");
  // The shape is given the opposite of change: true for a new address, false when an existing one
  // is edited.
  auto request = MainApiRequest::postForm(path, MallIdentityShapes::addressSave(!change), std::move(session));
  request.expiryOnSender();
  for (const auto& [name, value] : fields) request.field(name, value);
  request.spinner().call<Done>(readDone, std::move(done));
}

namespace {

// Only billno is required; a missing cnSName comes through as empty text.
std::optional<MallCreatedBill> readCreatedMallBill(const ServerReply& reply) {
  auto data = readObject(reply);
  if (!data || mall::textOf(*data, "billno").empty()) return std::nullopt;
  return MallCreatedBill{mall::textOf(*data, "billno"), mall::textOf(*data, "cnSName")};
}

}  // namespace

// Builds the request without sending it; createBill adds the spinner, the reader and the callback.
MainApiRequest MallOperations::createBillRequest(const Json& order) {
  auto request = MainApiRequest::get("createBill", IdentityShape::plainAfterFields()).expiryOnSender();
  // The mall's values are escaped: a value holding "&" or "=" cannot add a field of its own.
  for (const auto& [name, key] : {std::pair{"merId", "merId"}, {"orderId", "orderNo"}, {"amount", "amount"},
                                  {"minCode", "minCode"}, {"randnum", "randnum"}, {"macType", "macType"},
                                  {"mac", "mac"}, {"ver", "ver"}}) {
    // Each name is added even when the order lacks its value. All keep the order's own key except
    // "orderId", which is filled from "orderNo".
    request.query(name, mall::textOf(order, key));
  }
  request.keepAlive(false);
  return request;
}

void MallOperations::createBill(const Json& order, ReplyCallback<MallCreatedBill> done) {
  createBillRequest(order).spinner().call<MallCreatedBill>(readCreatedMallBill, std::move(done));
}

// The amount goes out as text in yuan, whereas the fee in the resulting MallBill is in fen; the
// two must not be added without converting one of them.
void MallOperations::queryBill(const std::string& billno, const std::string& amountYuan, ReplyCallback<MallBill> done) {
  MainApiRequest::postForm("queryTrans", IdentityShape::billInquiry())
      .expiryOnSender()
      .busid("M50005")
      .field("billno", billno)
      .field("wallet", "100")
      .field("amount", amountYuan)
      .keepAlive(false)
      .spinner()
      .call<MallBill>(readMallBill, std::move(done));
}

// Like createBillRequest this only builds. The caller has to send it and choose the reader, and no
// spinner is set here.
MainApiRequest MallOperations::billCommit(const std::string& srcsid, const std::string& billno,
                                          const std::string& amountYuan) {
  auto request = MainApiRequest::postForm("commitTransaction", IdentityShape::billCommit());
  request.busid("M20013").field("srcsid", srcsid).field("billno", billno).field("amount", amountYuan).keepAlive(false);
  return request;
}

void MallOperations::sendSMSmsgInfo(const std::vector<std::pair<std::string, std::string>>& fields,
                                    ReplyCallback<Done> done) {
  RequestSession session = RequestSession::capture();
  const std::string path = "sendSMSmsgInfo/" + text::encodeURLString(session.loginName);
  // The session moves in only after the path has taken its login name, so path and token belong to
  // the same user.
  auto request = MainApiRequest::postForm(path, Identity::Token, std::move(session));
  for (const auto& [name, value] : fields) request.field(name, value);
  // The page reads the envelope itself: any code but "0000", an expired login's too, is a message
  // that was not sent, and the page asks the user to try again.
  request.readsEnvelopeItself().spinner().call<Done>(readDone, std::move(done));
}

// Binds a name and a result type to the very readers used above, so changing a reader changes both
// uses. The names are lookup keys: renaming one means changing whoever asks for it, and a reader
// added to this code needs its own entry here.
void MallOperations::registerReplyReaders() {
  ReplyReaders::add<std::vector<HomeListEntity>>("mall.readHomeList", listOf<HomeListEntity>());
  ReplyReaders::add<std::vector<ThematicMallEntity>>("mall.readThematicMalls", listOf<ThematicMallEntity>());
  ReplyReaders::add<PayModesEntity>("mall.readPayModes", oneOf<PayModesEntity>());
  ReplyReaders::add<std::vector<ContentListEntity>>("mall.readContentList", listOf<ContentListEntity>());
  ReplyReaders::add<std::vector<PrivilegeEntity>>("mall.readPrivileges", listOf<PrivilegeEntity>());
  ReplyReaders::add<ActivateCouponEntity>("mall.readActivatedCoupon", oneOf<ActivateCouponEntity>());
  ReplyReaders::add<std::vector<QueryCouponEntity>>("mall.readCoupons", listOf<QueryCouponEntity>());
  ReplyReaders::add<CouponNumberEntity>("mall.readCouponNumber", oneOf<CouponNumberEntity>());
  ReplyReaders::add<Json>("mall.readObject", readObject);
  ReplyReaders::add<MallBill>("mall.readMallBill", readMallBill);
  ReplyReaders::add<Json>("mall.readList", readList);
  ReplyReaders::add<Json>("mall.readSku", readSku);
  ReplyReaders::add<std::string>("mall.readMallValue", readMallValue);
  ReplyReaders::add<MallCreatedBill>("mall.readCreatedMallBill", readCreatedMallBill);
  ReplyReaders::add<int64_t>("mall.readActivityPrice", readActivityPrice);
  ReplyReaders::add<std::vector<MallListedOrder>>("mall.readListedOrders", readListedOrders);
  ReplyReaders::add<MallCreatedOrder>("mall.readCreatedOrder", readCreatedOrder);
  ReplyReaders::add<std::optional<MallAddress>>("mall.readDefaultAddress", readDefaultAddress);
}

}  // namespace nvx
