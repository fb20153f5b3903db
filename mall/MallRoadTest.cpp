// The road of one cart order through the screens as a user goes it, against the mall stand-in
// over HTTPS: the SKU choice, the cart, the login, the pay modes and the order screen; then a
// restart that keeps the cart.
#include <gtest/gtest.h>

#include "core/session/User.h"
#include "mall/MallCartInfoViewController.h"
#include "mall/MallCartManagement.h"
#include "mall/MallChooseSizeViewController.h"
#include "mall/NVXBadgeItem.h"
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
