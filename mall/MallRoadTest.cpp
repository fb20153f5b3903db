// The road of one cart order through the screens as a user goes it, against the mall stand-in
// over HTTPS: the SKU choice, the cart, the login, the pay modes and the order screen; then a
// restart that keeps the cart. Then the order itself: created on the mall, billed on the main API
// and handed to the pay screen, paid on delivery, or its bill number texted.
#include <gtest/gtest.h>

#include "core/session/User.h"
#include "mall/MallCartInfoViewController.h"
#include "mall/MallCartManagement.h"
#include "mall/MallChooseSizeViewController.h"
#include "mall/NVXBadgeItem.h"
#include "mall/testing/MallOrderFixture.h"
#include "mall/testing/MallScreenFixture.h"
#include "platform/foundation/Strings.h"
#include "platform/testing/Testing.h"

namespace nvx {
namespace {

using platform::Json;

class MallRoadTest : public testing::MallScreenFixture {};

TEST_F(MallRoadTest, FromTheSkuChoiceThroughTheCartToTheOrderAndBackAfterARestart) {
  User::currentUser().setUserToken("");
  auto choice = MallChooseSizeViewController::create();
  choice->setDetailDic(shirt());
  choice->setIsFromCart(true);
  show(choice);

  choose({"蓝", "L"});
  typeQuantity(*choice->countField(), "2");
  EXPECT_TRUE(inspector().byText("￥19.80元"));
  tapOk("确定");
  ASSERT_TRUE(inspector().answerAlert("去付款").isOk());
  platform::RunLoop::main().runUntilIdle();
  auto cartScreen = std::dynamic_pointer_cast<MallCartInfoViewController>(top());
  ASSERT_TRUE(cartScreen);

  // The cart opens with nothing selected; the user selects the shirt and pays.
  auto row = cartScreen->mallCartInfoView()->cellAt(0);
  ASSERT_TRUE(row);
  EXPECT_TRUE(inspector().byText("颜色：蓝  尺码：L  "));
  EXPECT_FALSE(row->removeImageView()->isHidden());
  settle();
  ASSERT_TRUE(inspector().tapTag(MallInfoCell::kSelectButtonTagBase).isOk()) << "the simulator's way to the first item";
  EXPECT_EQ(cartScreen->mallCartInfoView()->totalLabel()->text(), "￥19.80元");
  tapOk(platform::Strings::localized("Mall_Cart_Caculate"));

  // Logged out: the login screen first, with the pay dictionary as its box title.
  ASSERT_EQ(logins().size(), 1u);
  const Json expected = Json::parse(R"({"items": [{"number": "2", "factPrice": 990, "skuId": 31}],
                                        "amount": "1980.00", "number": "2", "supportPay": [0, 1]})");
  EXPECT_EQ(Json::parse(logins().back()->boxTitle), expected);
  EXPECT_EQ(mallCalls("payModes"), 0u);
  logInOnTop();
  ASSERT_TRUE(awaitReply([&] { return !orders().empty(); }));
  EXPECT_EQ(lastMallRequest().query.substr(0, 13), "productIds=7&");
  EXPECT_TRUE(lastMallRequest().isHttps);
  auto order = orders().back();
  EXPECT_EQ(top(), order);
  EXPECT_EQ(order->postDic, expected);
  EXPECT_EQ(order->fromCart, true);
  ASSERT_TRUE(order->payEntity);
  EXPECT_EQ(order->payEntity->payModes, Json::array({0, 1}));

  // A new run of the client finds the cart, and the cart button shows it.
  platform::testing::restart();
  auto& cart = MallCartManagement::shareCart();
  ASSERT_EQ(cart.count(), 1);
  EXPECT_EQ(cart.countForMallAtIndex(0), 2);
  EXPECT_EQ(cart.allMallCarts()[0]["SKU"], "31");
  auto badge = NVXBadgeItem::initWithMallImageTarget({});
  cart.trim();
  badge->setBadgeCount(cart.count());
  EXPECT_EQ(badge->button()->image(platform::ui::ControlState::Normal)->name, NVXBadgeItem::kFullPicture);
}

}  // namespace
}  // namespace nvx

namespace nvx {
namespace {

using platform::Json;

class MallOrderRoadTest : public testing::MallOrderFixture {
 protected:
  // From the SKU choice of the shirt (blue L, two) through the cart and the login to the order
  // screen; the order screen on top.
  std::shared_ptr<MallCreatBillViewController> cartToOrder() {
    User::currentUser().setUserToken("");
    auto choice = MallChooseSizeViewController::create();
    choice->setDetailDic(shirt());
    choice->setIsFromCart(true);
    show(choice);
    choose({"蓝", "L"});
    typeQuantity(*choice->countField(), "2");
    tapOk("确定");
    EXPECT_TRUE(inspector().answerAlert("去付款").isOk());
    platform::RunLoop::main().runUntilIdle();
    settle();
    EXPECT_TRUE(inspector().tapTag(MallInfoCell::kSelectButtonTagBase).isOk());
    tapOk(platform::Strings::localized("Mall_Cart_Caculate"));
    logInOnTop();
    EXPECT_TRUE(awaitReply([&] {
      auto order = std::dynamic_pointer_cast<MallCreatBillViewController>(top());
      return order && !order->addressId().empty() && order->privilegeMoneny() && !spinnerShown();
    }));
    platform::RunLoop::main().runUntilIdle();
    return std::dynamic_pointer_cast<MallCreatBillViewController>(top());
  }

  void tapAndWait(const std::string& title) {
    auto before = top();
    tapOk(title);
    ASSERT_TRUE(awaitReply([&] { return !spinnerShown() && (top() != before || prompt()); }));
    platform::RunLoop::main().runUntilIdle();
  }
};

TEST_F(MallOrderRoadTest, ACartOrderIsCreatedBilledAndHandedToThePayScreenAtTheMallsPrice) {
  mall->editOrders([](standin::MallOrders& o) { o.coupons.push_back(coupon("C5", 1, 500, 0)); });
  {
    auto lock = server->lock();
    mainState<standin::MallMainState>().inquiryFeeFen = 150;
  }
  signInVirtualTerminal();
  auto order = cartToOrder();
  ASSERT_TRUE(order);
  EXPECT_TRUE(inspector().byText("北京市北京市朝阳区"));
  EXPECT_EQ(order->totalLabel()->text(), "￥19.80元");
  ASSERT_TRUE(awaitReply([&] { return order->numPrivilege() == 1; }));
  order->getQueryCuoponEntity(QueryCouponEntity::initWithJson(
      Json::parse(R"({"couponType": 1, "faceValue": 500, "minConsume": 0, "pin": "C5", "usable": true})")));
  order->fromWithInvoiceType(*order, "0", "");

  tapAndWait("付款");
  auto page = std::dynamic_pointer_cast<NeedSmsViewController>(top());
  ASSERT_TRUE(page) << prompt().value_or("");
  EXPECT_EQ(MallCartManagement::shareCart().count(), 0);
  const Json body = orderBodies().back();
  EXPECT_EQ(body["amount"], 1980);
  EXPECT_EQ(body["pin"], "C5");
  EXPECT_EQ(body["items"], Json::parse(R"([{"number": "2", "factPrice": 990, "skuId": 31}])"));
  EXPECT_TRUE(inspector().byText("￥14.80"));

  tapAndWait("立即支付");
  ASSERT_EQ(pays().size(), 1u) << prompt().value_or("");
  const auto& pay = *pays()[0]->order;
  EXPECT_EQ(pay.amountFen, 1630);
  EXPECT_EQ(pay.commitField("amount"), "14.80");
  EXPECT_EQ(pay.commitField("billno"), page->realBillNo());
  EXPECT_EQ(pay.traits.businessType, 26);
}

TEST_F(MallOrderRoadTest, PaidOnDeliveryTheOrderEndsOnReceipt27AndByTextMessageOnReceipt28) {
  auto order = cartToOrder();
  ASSERT_TRUE(order);
  order->fromWithPayModeNum(*order, Json(0));
  ASSERT_TRUE(awaitReply([&] { return !spinnerShown(); }));
  tapAndWait("确定");
  ASSERT_EQ(receipts().size(), 1u) << prompt().value_or("");
  EXPECT_EQ(receipts()[0]->businessType, 27);
  EXPECT_EQ(mainCalls("createBill"), 0u);

  services->navigation->popToRoot(false);
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 10; });
  auto second = cartToOrder();
  ASSERT_TRUE(second);
  tapAndWait("付款");
  auto page = std::dynamic_pointer_cast<NeedSmsViewController>(top());
  ASSERT_TRUE(page) << prompt().value_or("");
  tapAndWait("发送账单号至手机");
  ASSERT_EQ(receipts().size(), 2u) << prompt().value_or("");
  EXPECT_EQ(receipts()[1]->businessType, 28);
  EXPECT_EQ(receipts()[1]->retData["billno"], page->realBillNo());
}

}  // namespace
}  // namespace nvx
