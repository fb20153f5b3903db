// The mall stand-in's order side: the price of a cart by pay mode ("activityPrice", a raw
// "name=value&..." body), the user's coupons ("couponNumber", "showCoupon", "queryCouponForCart",
// "activateCoupon") and the order itself ("createorder", a JSON body). An order is judged as the
// mall's server would: a live session, an address of the user's own, known SKUs in stock and an
// amount that is the sum of number x unit price. Its answer carries the bill fields the main API
// takes in "createBill", signed under a key the main-API stand-in shares (mallBillMac). The user's
// record of the order carries the time it was made ("orderTime", China Standard Time, from the
// process clock), where it goes and to whom ("deliverAddress" "<id>|<city>|<district>|<street>",
// "addressee" and "mobile" of the receiver, from the address the main API keeps), its settlement
// (the goods, the pay mode's change and the coupon apart) and its goods as the catalogue shows
// them. An order waits for its payment until it is cancelled or its bill is paid: then
// it is under way to the user (status -1), as the mall's server marks an order once the main API
// has taken its payment.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "standin/MallStandin.h"

namespace standin {

struct MallCatalogue;

struct MallOrders {
  // The merchant the mall's bills are made out to, and the version its bills carry.
  static constexpr std::string_view kMerchantId = "898100000000026";
  static constexpr std::string_view kBillVersion = "M1.0";

  struct Coupon {
    std::string pin;
    int couponType = 1;        // 1 a cash coupon, 3 spend-and-save
    int64_t faceFen = 0;
    int64_t minConsumeFen = 0;
    std::string endTime = "2026-12-31";
    std::string customerId;    // empty: not activated yet
    std::string refusal;       // activation refused with this "errMsg" (one of the server's six)
    bool used = false;
  };

  // Whether a login name and token name a live session, and the user's address of an id, null
  // when it is not the user's (the main API keeps both). By default any non-empty value passes, an
  // address known by its id alone.
  std::function<bool(const std::string& mobile, const std::string& token)> sessionOk;
  std::function<platform::Json(const std::string& mobile, const std::string& addressId)> addressOf;
  // Whether the bill of the order of that number is paid (the main API keeps the bills); by
  // default none is.
  std::function<bool(const std::string& orderNo)> billPaid;

  std::vector<Coupon> coupons;
  // The users' orders as "customerOrders" and "order" answer them (mall/MyMallRoutes.h), each
  // with the owner's "customerId"; an order made by "createorder" joins them waiting for payment.
  std::vector<platform::Json> customerOrders;
  // Every order made, by order number, as answered; and every order body received.
  std::map<std::string, platform::Json, std::less<>> orders;
  std::vector<platform::Json> orderRequests;
  int issued = 0;
};

// The mac of a mall bill: HMAC-SHA256, lower-case hex, of "merId|orderNo|amount|randnum" under the
// key the mall and the main API share.
std::string mallBillMac(std::string_view merId, std::string_view orderNo, std::string_view amountFen,
                        std::string_view randnum);

// A moment as the mall writes its times: China Standard Time (UTC+8 all year), "yyyy-MM-dd HH:mm:ss".
std::string mallTimeText(platform::WallTime time);

// Every order waiting for its payment whose bill is paid becomes under way (-1), before the
// orders are read.
void markPaidOrders(MallOrders& orders);

// The product of an id as the mall shows it (null for none): an order's goods carry its title and
// picture.
using MallProductOf = std::function<platform::Json(const std::string& productId)>;

void addOrderRoutes(MallStandin& mall, MallCatalogue& catalogue, MallOrders& orders, MallProductOf productOf = {});

}  // namespace standin
