#include "home/HomeIdentityShapes.h"

#include "net/testing/IdentityShapeTest.h"

namespace nvx {
namespace {

using HomeIdentityShapesTest = testing::IdentityShapeTest;

TEST_F(HomeIdentityShapesTest, EachShapeSendsItsFieldsInItsOrder) {
  expectRows({
      {"suggestion, identity in the address", HomeIdentityShapes::suggestion(),
       {{"loginName", "13800000000"}, {"x", "1"}, {"y", "2"}}, "?uid=" + uid + "&vercode=" + ver},
  });
}

TEST_F(HomeIdentityShapesTest, PageAddressesCarryTheLoginAfterThePagesOwnQuery) {
  const std::string advert = MainApiRequest::get("", HomeIdentityShapes::advertPage())
                                 .atBase("https://api.example/promo")
                                 .ending("")
                                 .rawQuery("id=1")
                                 .url();
  EXPECT_EQ(advert, "https://api.example/promo?id=1&userToken=TOKEN&mobile=13800000000");

  const std::string coupon =
      MainApiRequest::get("", HomeIdentityShapes::couponPage()).atBase("https://api.example/coupon.html").ending("").url();
  const std::string prefix = "https://api.example/coupon.html?encryptParams=";
  ASSERT_EQ(coupon.rfind(prefix, 0), 0u) << coupon;
  const std::string sealed = coupon.substr(prefix.size());
  EXPECT_FALSE(sealed.empty());
  EXPECT_EQ(sealed.find_first_not_of("0123456789ABCDEF"), std::string::npos) << "upper-case hex only";
  EXPECT_EQ(sealed.find("13800000000"), std::string::npos) << "never the login in clear";
}

}  // namespace
}  // namespace nvx
