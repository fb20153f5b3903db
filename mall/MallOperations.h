// The mall server's operations. Every call goes to the mall base ("/websrv/mobileclient/") or
// the second-generation base ("/websrv/mobileclient_2_0v/") in its exact wire form and hands its
// caller one Reply<T> on the main loop. The mall answers in the main API's envelope, so its
// replies are read by the one reply reader.
//
// GETs get "ver" and "custlev" from the request hook; POSTs carry their own body and get nothing
// (30 s, no persistent connection). The bases must be HTTPS: the user's token travels in the
// queries and bodies. Plain HTTP is accepted only for a loopback host (local servers); any other
// plain base sends nothing and the caller gets a NotSent reply (logged).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mall/MallModels.h"
#include "mall/ThematicMallEntity.h"
#include "net/Reply.h"
#include "net/RequestSession.h"
#include "platform/foundation/Json.h"

namespace nvx {

class MainApiRequest;
class NetService;

// What the bill inquiry of a mall order found: the serial number the commit carries back, the fee
// in fen (0 without one) and the server's text.
struct MallBill {
  std::string sid;
  int64_t feeFen = 0;
  std::string content;
};

// A delivery address of the user's, as the order screen shows it.
struct MallAddress {
  std::string id;
  std::string province;
  std::string city;
  std::string area;
  std::string address;
  std::string perName;
  std::string mobile;
  // An address record of the server's (one of getUseAddressInfo's, or the one the address list
  // hands back).
  static MallAddress of(const platform::Json& record);
};

// What the mall answered "0000" to an order with. An answer without an order object leaves it
// unknown whether the mall made the order; an order without a number or an amount in whole fen
// cannot be billed.
struct MallCreatedOrder {
  bool isObject = false;
  // The order object ("orderNo", "amount" in fen, the bill fields "merId" ... "ver", "items") as
  // the mall sent it, when it can be billed: the bill and the pay page take its fields.
  std::optional<platform::Json> order;
};

// One of the user's orders as the mall lists them (customerOrders), read for the order screen's
// look-up of an order it sent.
struct MallListedOrder {
  // Its bill fields' order number, else its own.
  std::string number;
  // Its status, when it is a whole number (mall_order::kToPay ...).
  std::optional<int> status;
  std::string deliverAddress;
  // -1 when it is none.
  int64_t payMode = -1;
  std::string orderAmount;
  // Its items' (skuId, number), sorted.
  std::vector<std::pair<std::string, std::string>> items;
  // Its bill fields with its items, as a bill takes them, when the bill fields are an object with
  // an order number.
  std::optional<platform::Json> bill;
  // The order as listed, for the order list a user chooses from.
  platform::Json record;
  static MallListedOrder of(const platform::Json& order);
};

// The bill the main API made of a mall order (createBill).
struct MallCreatedBill {
  std::string billno;
  std::string cnsName;
};

class MallOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  // Page sizes of the home lists and the content list.
  static constexpr int kHomeListPageSize = 8;
  static constexpr int kProductsPageSize = 30;
  static constexpr int kScreenSpecs = 4;
  static constexpr const char* kReaderProductKey = "nvxskq.productid";

  // The base when it may carry the user's data (https, or http to a loopback host); else nothing.
  static std::optional<std::string> checkedBase(const std::string& base);

  // --- with the window's progress indicator ---
  // "subjectList?listType=&screen=" (screen 4 on a retina screen, else 3).
  static void subjectListWithListType(int listType, ReplyCallback<std::vector<ThematicMallEntity>> done);
  // "product?pId=&screenSpecs=4": the product reply as it came.
  static void getDetailProductWithPId(const std::string& productId, ReplyCallback<platform::Json> done);
  // "payModes?productIds=" with the ids joined by "," in order.
  static void paymodesWithProductid(const std::vector<std::string>& productIds, ReplyCallback<PayModesEntity> done);
  // POST "activityPrice", raw body "payMode=..&userToken=..&items[i].skuId=..&items[i].number=..".
  // items: objects with "skuId" and "number". The price, in fen ("totalMoney"); an answer without
  // a price in whole fen cannot be read.
  static void activityPriceWithPayModel(int payMode, const platform::Json& items, ReplyCallback<int64_t> done);
  // Second base "pageHomeList?pageType=&pageIndex=&pageSize=" with 8 (weekly specials, member
  // zone) or 30 (getProducts) a page.
  static void everyWeekPrivilegeType(int pageType, int page, ReplyCallback<std::vector<HomeListEntity>> done);
  static void getProducts(int pageType, int page, ReplyCallback<std::vector<HomeListEntity>> done);
  // Second base "getContentList?subjectId=&pageIndex=&pageSize=8".
  static void contentListSubjectId(int subjectId, int page, ReplyCallback<std::vector<ContentListEntity>> done);

  // --- without an indicator: the coupon POSTs (customerId, ...) ---
  static void getPrivilegeWihtblock(ReplyCallback<std::vector<PrivilegeEntity>> done);
  static void activatePrivilegeWithPin(const std::string& pin, ReplyCallback<ActivateCouponEntity> done);
  // JSON body {"items", "customerId", "noCouponTotalMoney"}; money is the order amount in fen as text.
  static void queryCouponForCart(const platform::Json& items, const std::string& money,
                                 ReplyCallback<std::vector<QueryCouponEntity>> done);
  static void getcouponNumberWithblock(ReplyCallback<CouponNumberEntity> done);

  // --- what screens ask themselves ---
  // "product?pId=&screenSpecs=4", sent on the calling thread (a worker behind the spinner), with
  // the session captured on the main thread. A "0000" answer is Ok whatever its data (null without
  // any): one that is no product object is the caller's to pass over in silence.
  static Reply<platform::Json> productSynchronously(const std::string& productId, const RequestSession& session);
  // "productList?listType=0&screenSpecs=4&pageIndex=&pageSize=": the list of products.
  static void productList(int pageIndex, int pageSize, ReplyCallback<platform::Json> done);
  // The same page with "retData" as the mall sent it, whatever its type (null when none): a
  // "0000" answer is a page answered even when it holds no list.
  static void productPage(int pageIndex, int pageSize, ReplyCallback<platform::Json> done);
  // "productSku?pId=&skuids=" (30 s; the asking screen covers its navigation view meanwhile): the
  // SKU record. A record without "skuId" is a failed look-up.
  static void productSku(const std::string& productId, const std::string& skuIds, ReplyCallback<platform::Json> done);
  // "getValue?key=": the stored value's text.
  static void getValue(const std::string& key, ReplyCallback<std::string> done);
  // The user's orders, behind the indicator: "customerOrders" (status "0", range "1200") and one
  // "order"; "cancelorder" succeeds also without data.
  static void customerOrders(ReplyCallback<platform::Json> done);
  // The same list, each order read for the order screen's look-up.
  static void listedOrders(ReplyCallback<std::vector<MallListedOrder>> done);
  static void order(const std::string& orderId, ReplyCallback<platform::Json> done);
  static void cancelorder(const std::string& orderId, ReplyCallback<Done> done);

  // --- the order and its bill ---
  // POST "createorder": the order's members as a JSON body behind the user's identity (uid,
  // vercode, termid, mobile, userToken, customerId first), 30 s, behind the indicator. The answer
  // is the order object, a "0000" without one the caller's to judge (MallCreatedOrder).
  static void createorder(platform::Json members, ReplyCallback<MallCreatedOrder> done);
  // Main API "getUseAddressInfo/<login name>.json?defaultFlag=0&userToken=&uid=&vercode=": the
  // user's default address, the first of the records listed (nothing when the list is empty or
  // its first is no record); an answer that is not a list cannot be read.
  static void getUseAddressInfo(ReplyCallback<std::optional<MallAddress>> done);
  // --- the delivery addresses on the main API (uid, vercode, the fields, userToken) ---
  // "getUseAddressInfo/<login name>": every address of the user; "retData" as it came (a list,
  // or nothing when the server holds none), behind the indicator.
  static void addressList(ReplyCallback<platform::Json> done);
  // "delAddressMsg/<login name>?id=" and "modifyDefaultMsg/<login name>?id=&defaultFlag=0".
  static void deleteAddress(const std::string& addressId, ReplyCallback<Done> done);
  static void makeDefaultAddress(const std::string& addressId, ReplyCallback<Done> done);
  // The region lists: "getProvinceList", "getCityListOfProvince/<pId>", "getDistrictList/<cId>";
  // a reply that is not a list is a failure.
  static void provinceList(ReplyCallback<platform::Json> done);
  static void cityList(const std::string& provinceId, ReplyCallback<platform::Json> done);
  static void districtList(const std::string& cityId, ReplyCallback<platform::Json> done);
  // POST form "addOrModifyAddress/<login name>" (uid, vercode in the address): a new address with
  // userToken first, a change with userToken last; fields: the address's fields in order.
  static void saveAddress(bool change, const std::vector<std::pair<std::string, std::string>>& fields,
                          ReplyCallback<Done> done);

  // Main API "createBill": the order's bill fields in order (merId, orderId = orderNo, amount in
  // fen, minCode, randnum, macType, mac, ver), each escaped, then uid and vercode; behind the
  // indicator. The answer is the bill ("billno", "cnSName"); a bill without "billno" is none.
  static void createBill(const platform::Json& order, ReplyCallback<MallCreatedBill> done);
  // The same request, unsent (createBill sends it behind the indicator): for a caller that must
  // send it on its own thread, as a test of a run ended at any moment does.
  static MainApiRequest createBillRequest(const platform::Json& order);
  // The bill inquiry M50005 of a mall bill (uid, vercode, busid, termid, mobile, billno, wallet
  // "100", amount in yuan, userToken), behind the indicator. The answer is the bill; one without a
  // serial number, or with a fee that is not whole fen, cannot be judged.
  static void queryBill(const std::string& billno, const std::string& amountYuan, ReplyCallback<MallBill> done);
  // The commit M20013 of a mall bill (uid, vercode, busid, termid, mobile, userToken, srcsid,
  // billno, amount in yuan), prepared and not sent: the pay screen adds the card and sends it.
  static MainApiRequest billCommit(const std::string& srcsid, const std::string& billno, const std::string& amountYuan);
  // Main API "sendSMSmsgInfo/<login name>": texts the bill number to mobile. fields: the
  // message's fields after the identity (uid, vercode, userToken), in order.
  static void sendSMSmsgInfo(const std::vector<std::pair<std::string, std::string>>& fields, ReplyCallback<Done> done);
};

}  // namespace nvx
