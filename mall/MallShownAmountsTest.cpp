// The mall's pages show an amount as the mall states it: a negative, a zero-padded or a fractional
// one is that amount, and one that cannot be read is told as such rather than as ￥0.00元.
#include <gtest/gtest.h>

#include "core/text/MoneyFormat.h"
#include "mall/MallCoupons.h"
#include "mall/MallLook.h"
#include "mall/MallModels.h"

namespace nvx {
namespace {

using platform::Json;

TEST(MallShownAmountsTest, PricesCouponsAndOrderAmountsShowTheAmountStatedOrSayItIsUnreadable) {
  const std::string unreadable = text::kUnreadableAmount;
  struct Case {
    Json value;       // as the mall sends it, in fen (absent: null)
    std::string price;   // a price, an order amount, a settlement row
    std::string cash;    // a cash coupon of that face value
  };
  const Case cases[] = {
      {Json(9990), "￥99.90元", "99.90元"},
      {Json("9990"), "￥99.90元", "99.90元"},
      {Json("0009990"), "￥99.90元", "99.90元"},
      {Json(9990.5), "￥99.91元", "99.91元"},         // "%.2f" of 99.905
      {Json("-500"), "￥-5.00元", "-5.00元"},
      {Json(), "￥0.00元", "0.00元"},                 // the mall leaves it out: none
      {Json("abc"), unreadable, unreadable},
      {Json(true), unreadable, unreadable},
      {Json::array({1}), unreadable, unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.dump());
    Json record = Json::object();
    if (!c.value.is_null()) record["amount"] = c.value;
    EXPECT_EQ(mall::shownPriceText(mall::shownFenOf(record, "amount")), c.price);

    Json coupon = Json::object({{"couponType", 1}, {"minConsume", 10000}});
    if (!c.value.is_null()) coupon["faceValue"] = c.value;
    EXPECT_EQ(CouponTexts::of(PrivilegeEntity::initWithJson(coupon)).value, c.cash);
  }
  // A spend-and-save coupon whose condition cannot be read states no offer in part.
  auto both = PrivilegeEntity::initWithJson(Json::object({{"couponType", 3}, {"faceValue", 1000}, {"minConsume", "x"}}));
  EXPECT_EQ(CouponTexts::of(both).value, unreadable);
  auto offer = PrivilegeEntity::initWithJson(Json::object({{"couponType", 3}, {"faceValue", 1000}, {"minConsume", 10000}}));
  EXPECT_EQ(CouponTexts::of(offer).value, "满100.00元减10.00元");
}

}  // namespace
}  // namespace nvx
