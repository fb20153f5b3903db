// The order screen against both stand-ins: what it opens with, the order the mall receives, and
// where each pay mode leads.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/ui/NVXContext.h"
#include "core/text/MoneyFormat.h"
#include "mall/MallCartManagement.h"
#include "mall/MallLook.h"
#include "mall/MallOrderJournal.h"
#include "mall/MallOrdersViewController.h"
#include "mall/testing/MallOrderFixture.h"
#include "net/PaymentJournal.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UtcNow.h"
#include "platform/testing/UnwritableFolder.h"
#include "platform/ui/AlertView.h"

namespace nvx {
namespace {

using platform::Json;

class MallCreatBillViewControllerTest : public testing::MallOrderFixture {
 protected:
  // Taps the order button and waits until the mall (and, after it, the main API) has answered.
  // Taps the order button and waits until a screen has opened or a prompt shows.
  void tapPay(const std::string& title = "付款") {
    auto before = top();
    tapOk(title);
    ASSERT_TRUE(awaitReply([&] { return !spinnerShown() && (top() != before || prompt()); }));
    platform::RunLoop::main().runUntilIdle();
  }

  // An order of blue L shirts (two by default: 1980 fen) to the default address, waiting for its
  // payment, as the mall lists it: one made on another install or by an earlier intent, at `made`
  // by the mall's clock. Its bill fields are sound, so that taking it would bill it.
  static Json listedOrder(const std::string& number, platform::WallTime made, int shirts = 2) {
    const std::string fen = std::to_string(990 * shirts);
    const std::string mac = standin::mallBillMac(standin::MallOrders::kMerchantId, number, fen, "R9");
    return Json::object(
        {{"orderId", number}, {"orderNo", number}, {"orderTime", standin::mallTimeText(made)}, {"amount", 990 * shirts},
         {"orderStatus", 2}, {"payMode", 1}, {"invoiceType", -1}, {"deliverAddress", "|501|||"},
         {"orderAmount", 990 * shirts}, {"customerId", kCustomerId},
         {"items", Json::array({Json::object({{"id", kShirtId}, {"skuId", kBlueLSku}, {"number", std::to_string(shirts)},
                                              {"factPrice", "990"}})})},
         {"verify", Json::object({{"merId", standin::MallOrders::kMerchantId}, {"orderNo", number}, {"amount", 990 * shirts},
                                  {"minCode", "MALL"}, {"randnum", "R9"}, {"macType", "HMAC-SHA256"}, {"mac", mac},
                                  {"ver", standin::MallOrders::kBillVersion}})}});
  }

  // An order of the user's that the mall made at `made` (by its clock) for another client: the
  // user's other phone, or an earlier version of this one. It is numbered as the mall numbers its
  // orders; the other phone opened its bill on the main API while it waits for its payment.
  std::string madeElsewhere(platform::WallTime made, int shirts, int status = mall_order::kToPay) {
    std::string number;
    mall->editOrders([&](standin::MallOrders& o) {
      const std::string serial = std::to_string(++o.issued);
      number = "20261212" + std::string(6 - std::min<size_t>(6, serial.size()), '0') + serial;
      Json order = listedOrder(number, made, shirts);
      order["orderStatus"] = status;
      o.customerOrders.push_back(std::move(order));
    });
    if (status == mall_order::kToPay) {
      auto lock = server->lock();
      auto& state = mainState<standin::MallMainState>();
      standin::MallMainState::Bill bill;
      bill.orderNo = number;
      bill.merId = standin::MallOrders::kMerchantId;
      bill.amountFen = 990 * shirts;
      state.bills["MB-other-" + number] = bill;
    }
    return number;
  }
  void setStatus(const std::string& number, int status) {
    mall->editOrders([&](standin::MallOrders& o) {
      for (auto& order : o.customerOrders)
        if (order["orderNo"] == number) order["orderStatus"] = status;
    });
  }

  // The bills this client asked the main API to make of the order.
  size_t billRequestsFor(const std::string& number) {
    auto lock = server->lock();
    size_t n = 0;
    for (const auto& request : mainState<standin::MallMainState>().billRequests) n += request.at("orderId") == number;
    return n;
  }

  // The order of `shirts` shirts sent from a new order screen: the mall makes it, stamped `made`
  // by its clock, and its reply is lost; the run ends there. Its number.
  std::string orderReachesTheMallAndItsReplyIsLost(int shirts, platform::WallTime made) {
    const size_t before = ordersMade();
    mall->script("createorder", standin::ScriptedAnswer::httpStatus(504).processingFirst(), 1);
    auto lost = openOrder(buyNow(shirts));
    tapPay();
    EXPECT_TRUE(lost->isOrderOutcomeUnknown());
    EXPECT_EQ(ordersMade(), before + 1);
    std::string number;
    mall->editOrders([&](standin::MallOrders& o) {
      auto& order = o.customerOrders.back();
      order["orderTime"] = standin::mallTimeText(made);
      number = order["orderNo"].get<std::string>();
    });
    services->navigation->popToRoot(false);
    settle();
    return number;
  }

  // After the tap: nothing billed on a guess; the user is told so over the orders waiting for
  // their payment, which hold these. The alert is answered.
  void expectAsked(const std::vector<std::string>& listed) {
    auto alert = platform::ui::AlertView::top();
    ASSERT_TRUE(alert) << prompt().value_or(top()->className());
    EXPECT_EQ(alert->message(), platform::Strings::localized("MallOrderChooseToPay"));
    auto list = std::dynamic_pointer_cast<MallOrdersViewController>(top());
    ASSERT_TRUE(list) << top()->className();
    EXPECT_EQ(list->titleStr(), mall_order::kToPayTitle);
    std::set<std::string> shown;
    for (const auto& order : list->showArray()) shown.insert(mall::textOf(order, "orderNo"));
    for (const auto& number : listed) {
      EXPECT_EQ(shown.count(number), 1u) << number << " is not among the orders to choose from";
      EXPECT_EQ(billRequestsFor(number), 0u) << number << " billed on a guess";
    }
    EXPECT_FALSE(std::dynamic_pointer_cast<NeedSmsViewController>(top()));
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  }

  // After the tap: no order made and nothing billed; the user is told that the order sent may be
  // this paid one, over the list of paid orders (of that title) that holds it. The alert is answered.
  void expectToldPaid(const std::string& paid, const char* title = mall_order::kUnderWayTitle) {
    auto alert = platform::ui::AlertView::top();
    ASSERT_TRUE(alert) << prompt().value_or(top()->className());
    EXPECT_EQ(alert->message(), platform::Strings::localized("MallOrderPaidElsewhere"));
    auto list = std::dynamic_pointer_cast<MallOrdersViewController>(top());
    ASSERT_TRUE(list) << top()->className();
    EXPECT_EQ(list->titleStr(), title);
    std::set<std::string> shown;
    for (const auto& order : list->showArray()) shown.insert(mall::textOf(order, "orderNo"));
    EXPECT_EQ(shown.count(paid), 1u) << paid << " is not shown";
    EXPECT_EQ(billRequestsFor(paid), 0u) << "a paid order billed again";
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  }

  static std::vector<std::string> settlementRows(MallCreatBillViewController& order) {
    return settlementTexts(*order.tableView());
  }

  // The user's other phone paid the order: its bill, made there, is paid at the main API.
  void paidElsewhere(const std::string& number, int64_t fen) {
    auto lock = server->lock();
    standin::MallMainState::Bill bill;
    bill.orderNo = number;
    bill.merId = standin::MallOrders::kMerchantId;
    bill.amountFen = fen;
    bill.paid = true;
    mainState<standin::MallMainState>().bills["MB-other-paid-" + number] = bill;
  }
};

TEST_F(MallCreatBillViewControllerTest, OpensWithTheDefaultAddressTheMallsPriceAndTheOnlyPayModeOffered) {
  struct Case {
    Json supportPay;
    int mode;
    const char* button;
  };
  for (const auto& c : {Case{Json::array({0}), 0, "确定"}, Case{Json::array({2}), 2, "付款"},
                        Case{Json::array({0, 1}), 1, "付款"}, Case{Json::array(), 1, "付款"}}) {
    auto order = openOrder(buyNow(2, c.supportPay));
    EXPECT_EQ(order->payMode(), c.mode) << c.supportPay.dump();
    EXPECT_EQ(order->payButton()->title(platform::ui::ControlState::Normal), std::string(c.button));
    EXPECT_EQ(order->addressId(), "501");
    EXPECT_EQ(order->addressLines(), (std::vector<std::string>{"北京市北京市朝阳区", "建国路88号", "张三  13800000000"}));
    EXPECT_EQ(order->privilegeMoneny(), 1980);
    EXPECT_EQ(order->totalLabel()->text(), "￥19.80元");
    EXPECT_EQ(order->privilegeMsg(), "您有0张优惠劵");
    services->navigation->pop(false);
  }
}

TEST_F(MallCreatBillViewControllerTest, TheMallReceivesTheOrderExactlyAndTheBillPageOpensOnTheMainApisBill) {
  struct Case {
    const char* amount;
    bool fromCart;
  };
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 10; });
  // The cart writes "%.2f" of the fen, buy-now "%f": both are 1980 whole fen.
  for (const auto& c : {Case{"1980.000000", false}, Case{"1980.00", true}}) {
    Json post = buyNow(2);
    post["amount"] = c.amount;
    auto order = openOrder(post, c.fromCart);
    order->fromWithInvoiceType(*order, "0", "");
    tapPay();
    auto bodies = orderBodies();
    ASSERT_FALSE(bodies.empty());
    const Json& body = bodies.back();
    EXPECT_EQ(body["amount"], 1980) << c.amount;
    EXPECT_EQ(body["payMode"], 1);
    EXPECT_EQ(body["invoiceType"], 0);
    EXPECT_FALSE(body.contains("invoiceTitle")) << "a personal invoice has no title";
    EXPECT_FALSE(body.contains("pin"));
    EXPECT_EQ(body["deliverAddressId"], "501");
    EXPECT_EQ(body["deliveryFee"], 0);
    EXPECT_EQ(body["mobile"], kLoginName);
    EXPECT_EQ(body["userName"], kLoginName);
    EXPECT_EQ(body["loginUserName"], kLoginName);
    EXPECT_EQ(body["userToken"], kUserToken);
    EXPECT_EQ(body["customerId"], kCustomerId);
    EXPECT_EQ(body["termid"], kReaderTermid);
    EXPECT_EQ(body["items"], post["items"]);

    auto page = std::dynamic_pointer_cast<NeedSmsViewController>(top());
    ASSERT_TRUE(page) << prompt().value_or(top()->className());
    EXPECT_EQ(page->amountText(), "19.80");
    EXPECT_EQ(page->realBillNo().substr(0, 2), "MB");
    EXPECT_EQ(page->cnsName(), "诺维萨商城");
    EXPECT_EQ(page->billDic()["orderNo"], order->billDic()->at("orderNo"));
    services->navigation->popToRoot(false);
  }
}

TEST_F(MallCreatBillViewControllerTest, ACompanyTitleAndACouponGoWithTheOrderAndTheCouponLowersWhatIsDue) {
  mall->editOrders([](standin::MallOrders& o) {
    o.coupons.push_back(coupon("C100", 1, 500, 0));
  });
  auto order = openOrder(buyNow(2));
  EXPECT_TRUE(awaitReply([&] { return order->numPrivilege() == 1; }));
  QueryCouponEntity coupon = QueryCouponEntity::initWithJson(
      Json::parse(R"({"couponType": 1, "faceValue": 500, "minConsume": 0, "pin": "C100", "usable": true})"));
  order->getQueryCuoponEntity(coupon);
  EXPECT_EQ(order->privilegeMsg(), "已使用优惠券,优惠5.00元");
  EXPECT_EQ(order->totalLabel()->text(), "￥14.80元");
  order->fromWithInvoiceType(*order, "0", "诺维萨科技有限公司");
  tapPay();
  const Json body = orderBodies().back();
  EXPECT_EQ(body["pin"], "C100");
  EXPECT_EQ(body["invoiceTitle"], "诺维萨科技有限公司");
  EXPECT_EQ(body["amount"], 1980) << "the goods' total, before price and coupon";
  auto page = std::dynamic_pointer_cast<NeedSmsViewController>(top());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->amountText(), "14.80");
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"MallCreatBillViewController getUseAddressInfo", "MallCreatBillViewController createBill"}), std::vector<std::string>{});
}

// The settlement rows read each amount to the fen: the goods' amount handed over, the pay mode's
// discount as the mall's price for the mode now chosen leaves it (also once the mode changed) and
// the coupon's face value, at amounts a 32-bit float holds a fen off (16777217 fen and above). The
// total beside them follows the price and the coupon in the page's one money form.
TEST_F(MallCreatBillViewControllerTest, TheSettlementRowsAndTheTotalShowEachAmountToTheFen) {
  mall->editCatalogue([](standin::MallCatalogue& c) {
    c.skuPrices[kBlueLSku] = 8388609;
    // Hundredths of a percent off: 2516 fen of the 25165827 by the service's own pay, 5033 on delivery.
    c.payRules[kShirtId].nuvexaPriceChangePercent = -1;
    c.payRules[kShirtId].huodaoPriceChangePercent = -2;
  });
  Json post = buyNow(3);
  post["items"][0]["factPrice"] = 8388609;
  post["amount"] = "25165827.000000";
  auto order = openOrder(post);
  ASSERT_EQ(order->privilegeMoneny(), 25165827 - 2516);
  auto rows = [&] { return settlementRows(*order); };
  const std::string gap = "-            ";
  using Texts = std::vector<std::string>;
  EXPECT_EQ(rows(), (Texts{"商品金额", "￥251658.27元", "支付折扣", gap + "￥25.16元", "优惠券", gap + "￥0.00元"}));
  EXPECT_EQ(order->totalLabel()->text(), "￥251633.11元");

  // Another pay mode: its price redraws the discount.
  const size_t prices = mallCalls("activityPrice");
  order->fromWithPayModeNum(*order, Json(0));
  ASSERT_TRUE(awaitReply([&] { return mallCalls("activityPrice") > prices && order->privilegeMoneny() == 25165827 - 5033; }));
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(rows(), (Texts{"商品金额", "￥251658.27元", "支付折扣", gap + "￥50.33元", "优惠券", gap + "￥0.00元"}));
  EXPECT_EQ(order->totalLabel()->text(), "￥251607.94元");

  // A coupon of 16777217 fen, chosen and dropped again.
  order->getQueryCuoponEntity(QueryCouponEntity::initWithJson(
      Json::parse(R"({"couponType": 1, "faceValue": 16777217, "minConsume": 0, "pin": "C9", "usable": true})")));
  EXPECT_EQ(rows(), (Texts{"商品金额", "￥251658.27元", "支付折扣", gap + "￥50.33元", "优惠券", gap + "￥167772.17元"}));
  EXPECT_EQ(order->privilegeMsg(), "已使用优惠券,优惠167772.17元");
  EXPECT_EQ(order->totalLabel()->text(), "￥83835.77元");
  order->getQueryCuoponEntity(*order->coupon());
  EXPECT_EQ(rows()[5], gap + "￥0.00元");
  EXPECT_EQ(order->totalLabel()->text(), "￥251607.94元");
}

TEST_F(MallCreatBillViewControllerTest, ChangingThePayModeWhileTheUserHasCouponsDropsTheCouponWithAPrompt) {
  mall->editOrders([](standin::MallOrders& o) {
    o.coupons.push_back(coupon("C100", 3, 1000, 1000));
  });
  auto order = openOrder(buyNow(2));
  ASSERT_TRUE(awaitReply([&] { return order->numPrivilege() == 1; }));
  order->getQueryCuoponEntity(QueryCouponEntity::initWithJson(
      Json::parse(R"({"couponType": 3, "faceValue": 1000, "minConsume": 1000, "pin": "C100", "usable": true})")));
  EXPECT_EQ(order->privilegeMsg(), "已使用满减券,优惠10.00元");
  // Choosing the same coupon again drops it.
  order->getQueryCuoponEntity(*order->coupon());
  EXPECT_FALSE(order->coupon());
  EXPECT_EQ(order->totalLabel()->text(), "￥19.80元");

  order->fromWithPayModeNum(*order, Json(1));
  EXPECT_NE(prompt(), "您刚才修改了支付方式请重新选择优惠券") << "the same mode changes nothing";
  order->fromWithPayModeNum(*order, Json("0"));
  EXPECT_EQ(prompt(), "您刚才修改了支付方式请重新选择优惠券");
  EXPECT_EQ(order->payMode(), 0);
  EXPECT_EQ(order->payButton()->title(platform::ui::ControlState::Normal), std::string("确定"));
  EXPECT_EQ(order->privilegeMsg(), "您有1张优惠劵");
}

TEST_F(MallCreatBillViewControllerTest, CashOnDeliveryEndsOnTheReceiptWithTheOrdersAmountAndNoBill) {
  auto order = openOrder(buyNow(3, Json::array({0})));
  tapPay("确定");
  ASSERT_EQ(receipts().size(), 1u);
  EXPECT_EQ(receipts()[0]->businessType, 27);
  EXPECT_EQ(receipts()[0]->transactionData["K_TRANSACTION_AMOUNT"], "29.70");
  EXPECT_EQ(receipts()[0]->transactionData["K_TRANSACTION_TARGET"], order->billDic()->at("orderNo"));
  EXPECT_EQ(receipts()[0]->retData["price"], "29.70");
  EXPECT_EQ(mainCalls("createBill"), 0u);
  EXPECT_EQ(orderBodies().back()["payMode"], 0);
}

TEST_F(MallCreatBillViewControllerTest, WithoutAnAddressNothingIsSent) {
  {
    auto lock = server->lock();
    mainState<standin::MallMainState>().addresses.clear();
  }
  auto order = openOrder(buyNow(1), false, false);
  EXPECT_TRUE(order->addressId().empty());
  EXPECT_TRUE(inspector().byText("请设置收货地址"));
  EXPECT_EQ(prompt(), "无常用收获地址信息");
  tapOk("付款");
  EXPECT_EQ(prompt(), "请设置收货地址");
  EXPECT_EQ(mallCalls("createorder"), 0u);
}

// The default address refused (a busy server, say) leaves the order without an address and tells
// the user why, rather than asking quietly for an address they may well have set.
TEST_F(MallCreatBillViewControllerTest, ARefusedDefaultAddressIsToldAndLeavesTheOrderWithoutOne) {
  server->script("getUseAddressInfo", standin::MainApiStandin::Scripted::error("1030", "系统繁忙，请稍后再试"), 1);
  auto order = openOrder(buyNow(1), false, false);
  EXPECT_TRUE(order->addressId().empty());
  EXPECT_TRUE(inspector().byText("请设置收货地址"));
  EXPECT_EQ(prompt(), "系统繁忙，请稍后再试");
  tapOk("付款");
  EXPECT_EQ(mallCalls("createorder"), 0u);
}

// The user's orders are listed before an order is made (and before one in doubt is looked up):
// "没有订单" is an empty list and the order goes; another refusal of the list is told, and no order
// goes, since an order made without the list could be taken for an older one of the same goods.
TEST_F(MallCreatBillViewControllerTest, ARefusedListOfTheUsersOrdersIsToldAndNoOrderGoes) {
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 10; });
  const size_t made = ordersMade();
  mall->scriptError("customerOrders", "2003", "参数错误");
  openOrder(buyNow(2));
  tapPay();
  EXPECT_EQ(prompt(), "参数错误");
  EXPECT_EQ(ordersMade(), made);
  services->navigation->popToRoot(false);
  settle();

  mall->scriptError("customerOrders", "2004", "没有订单");
  openOrder(buyNow(2));
  tapPay();
  EXPECT_EQ(ordersMade(), made + 1);
  EXPECT_TRUE(std::dynamic_pointer_cast<NeedSmsViewController>(top())) << prompt().value_or(top()->className());
}

// The default address asked for as the screen opens finds the login expired ("1012"). The order
// screen reads it itself, whatever screen the client tracks: the login screen at once over it, no
// re-login alert, and the server's words, rather than an order with no address and no word.
TEST_F(MallCreatBillViewControllerTest, AnExpiredLoginOnTheDefaultAddressIsNeverMetWithSilence) {
  const std::string lapsed(standin::MainApiStandin::Scripted::kTokenExpiredText);
  for (const bool tracked : {false, true}) {
    server->script("getUseAddressInfo", standin::MainApiStandin::Scripted::tokenExpired(), 1);
    auto order = MallCreatBillViewController::create();
    if (tracked) NVXContext::sharedContext().setVisibleViewController(order);  // as the client's screen tracking does
    PayModesEntity modes;
    modes.payModes = Json::array({0, 1});
    order->setPayEntity(modes);
    order->setPostDic(buyNow(1));
    const size_t before = addressCalls();
    show(order);
    ASSERT_TRUE(awaitReply([&] { return addressCalls() > before && !spinnerShown(); })) << tracked;
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(order->addressId().empty()) << tracked;
    auto alert = platform::ui::AlertView::top();
    EXPECT_FALSE(alert) << alert->message();
    EXPECT_EQ(prompt(), lapsed) << tracked;
    platform::ui::AlertView::dismissAll();
    NVXContext::sharedContext().setVisibleViewController(nullptr);
    services->navigation->popToRoot(false);
    settle();
  }
}

// After the mall made the order, a failed bill is asked for again on the next tap: one order,
// one bill. Cart items leave the cart as soon as the order exists.
TEST_F(MallCreatBillViewControllerTest, AFailedBillIsRetriedForTheSameOrderNeverByASecondOrder) {
  auto& cart = MallCartManagement::shareCart();
  ASSERT_TRUE(cart.addMallCart(Json::object({{"id", kShirtId}, {"title", "T恤"}, {"salePrice", 990}, {"costPrice", 1200}}),
                               Json(kBlueLSku), 2, std::string("蓝 L"), Json::array({0, 1})));
  cart.setAllItemSelected();
  ASSERT_EQ(cart.count(), 1);
  server->script("createBill", standin::MainApiStandin::Scripted::error("2003", "账单创建失败"), 1);
  auto order = openOrder(buyNow(2), true);
  tapPay();
  EXPECT_EQ(prompt(), "账单创建失败");
  EXPECT_EQ(cart.count(), 0) << "the ordered items left the cart with the order";
  ASSERT_TRUE(order->billDic());
  EXPECT_EQ(top(), order);

  settle();
  tapPay();
  EXPECT_EQ(mallCalls("createorder"), 1u);
  EXPECT_EQ(ordersMade(), 1u);
  EXPECT_EQ(mainCalls("createBill"), 2u);
  auto page = std::dynamic_pointer_cast<NeedSmsViewController>(top());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->billDic()["orderNo"], order->billDic()->at("orderNo"));
}

// A bill asked for with no answer at all (the connection dropped before or after the server had
// it) is told as a failed connection; the next tap asks for the same order's bill.
TEST_F(MallCreatBillViewControllerTest, ABillWithoutAnyAnswerIsToldAsAFailedConnection) {
  for (const auto& scripted : {standin::MainApiStandin::Scripted::dropConnection(),
                               standin::MainApiStandin::Scripted::dropAfterProcessing()}) {
    server->script("createBill", scripted, 1);
    auto order = openOrder(buyNow(1), false);
    tapPay();
    EXPECT_EQ(prompt(), "网络连接失败");
    ASSERT_TRUE(order->billDic());
    EXPECT_EQ(top(), order);
    services->navigation->popToRoot(false);
    settle();
  }
}

// An order made and not yet billed stays on record until its bill exists: a refused bill leaves
// it, so the next order screen of the same goods (the user came back, or the client started
// again) goes on with that order, to its bill; while the bill is held the record still names the
// order; once the bill exists the record goes and the same goods again are a new order.
TEST_F(MallCreatBillViewControllerTest, AnOrderStaysOnRecordUntilItsBillExistsAndTheSameGoodsGoOnWithIt) {
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 10; });
  server->script("createBill", standin::MainApiStandin::Scripted::error("2003", "账单创建失败"), 1);
  auto first = openOrder(buyNow(2));
  tapPay();
  EXPECT_EQ(prompt(), "账单创建失败");
  ASSERT_TRUE(first->billDic());
  const std::string number = first->billDic()->at("orderNo").get<std::string>();
  auto record = MallOrderJournal::find(first->orderMembers());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->orderNo, number);
  services->navigation->popToRoot(false);
  settle();

  server->script("createBill", standin::MainApiStandin::Scripted::heldReply().processingFirst(), 1);
  auto again = openOrder(buyNow(2));
  tapOk("付款");
  ASSERT_TRUE(awaitReply([&] { return server->http().heldCount() == 1; }));
  EXPECT_EQ(mallCalls("createorder"), 1u) << "no second order";
  EXPECT_EQ(MallOrderJournal::find(again->orderMembers())->orderNo, number) << "the bill exists, its reply not yet";
  server->http().releaseHeld();
  ASSERT_TRUE(awaitReply([&] { return std::dynamic_pointer_cast<NeedSmsViewController>(top()) != nullptr; }))
      << prompt().value_or(top()->className());
  EXPECT_EQ(std::dynamic_pointer_cast<NeedSmsViewController>(top())->billDic()["orderNo"], number);
  EXPECT_EQ(ordersMade(), 1u);
  EXPECT_TRUE(MallOrderJournal::records().empty());
  services->navigation->popToRoot(false);
  settle();

  openOrder(buyNow(2));
  tapPay();
  EXPECT_EQ(ordersMade(), 2u) << "the same goods after the bill are another intent";
  ASSERT_TRUE(std::dynamic_pointer_cast<NeedSmsViewController>(top()));
  EXPECT_NE(std::dynamic_pointer_cast<NeedSmsViewController>(top())->billDic()["orderNo"], number);
}

// The record an earlier run left for an order that is no longer to be paid (cancelled on the
// order list elsewhere) is dropped, and the same goods make a new order; a record that does not
// read is set aside and the order goes its plain way.
TEST_F(MallCreatBillViewControllerTest, ARecordOfAnOrderNoLongerToPayOrThatDoesNotReadLeadsToANewOrder) {
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 10; });
  server->script("createBill", standin::MainApiStandin::Scripted::error("2003", "账单创建失败"), 1);
  auto first = openOrder(buyNow(1));
  tapPay();
  ASSERT_TRUE(first->billDic());
  const std::string number = first->billDic()->at("orderNo").get<std::string>();
  services->navigation->popToRoot(false);
  settle();
  mall->editOrders([&](standin::MallOrders& o) {
    for (auto& order : o.customerOrders)
      if (order.value("orderNo", "") == number) order["orderStatus"] = 3;
  });
  openOrder(buyNow(1));
  tapPay();
  EXPECT_EQ(ordersMade(), 2u);
  auto page = std::dynamic_pointer_cast<NeedSmsViewController>(top());
  ASSERT_TRUE(page) << prompt().value_or(top()->className());
  EXPECT_NE(page->billDic()["orderNo"], number) << "a cancelled order is never billed";
  EXPECT_TRUE(MallOrderJournal::records().empty());
  services->navigation->popToRoot(false);
  settle();

  ASSERT_TRUE(platform::fs::writeAtomic(MallOrderJournal::legacyFile(), "{\"orders\": [{\"members\": 1}]}"));
  openOrder(buyNow(3));
  tapPay();
  EXPECT_EQ(ordersMade(), 3u);
  EXPECT_TRUE(std::dynamic_pointer_cast<NeedSmsViewController>(top())) << prompt().value_or(top()->className());
  platform::Path aside = MallOrderJournal::legacyFile();
  aside += ".damaged";
  EXPECT_TRUE(platform::fs::exists(aside));
}

// An order whose reply is lost may have been made: the screen says so, keeps the cart, and the
// next tap looks the user's orders up and bills the one found; only when none is there is the
// order sent again. Every way ends with one order at the mall and one bill for it.
TEST_F(MallCreatBillViewControllerTest, AnOrderWhoseOutcomeIsUnknownIsLookedUpBeforeAnotherIsMade) {
  struct Case {
    const char* name;
    standin::ScriptedAnswer answer;  // in place of the mall's answer
    size_t orderCalls;               // createorder requests in all
  };
  const Case cases[] = {
      {"connection lost after the order was made", standin::ScriptedAnswer::dropAfterProcessing(), 1},
      {"504 after the order was made", standin::ScriptedAnswer::httpStatus(504).processingFirst(), 1},
      {"504 before anything was made", standin::ScriptedAnswer::httpStatus(504), 2},
  };
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 10; });
  auto& cart = MallCartManagement::shareCart();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(cart.addMallCart(
        Json::object({{"id", kShirtId}, {"title", "T恤"}, {"salePrice", 990}, {"costPrice", 1200}}), Json(kBlueLSku), 2,
        std::string("蓝 L"), Json::array({0, 1})));
    cart.setAllItemSelected();
    ASSERT_EQ(cart.count(), 1);
    const size_t madeBefore = ordersMade();
    const size_t callsBefore = mallCalls("createorder");
    mall->script("createorder", c.answer, 1);
    auto order = openOrder(buyNow(2), true);
    tapPay();
    EXPECT_EQ(prompt(), platform::Strings::localized("MallOrderOutcomeUnknown"));
    EXPECT_TRUE(order->isOrderOutcomeUnknown());
    EXPECT_FALSE(order->billDic());
    EXPECT_EQ(cart.count(), 1) << "the cart changes only once an order is known";
    EXPECT_EQ(top(), order);
    EXPECT_EQ(ordersMade(), madeBefore + (c.answer.processFirst ? 1 : 0));

    settle();
    tapPay();
    EXPECT_GT(mallCalls("customerOrders"), 0u);
    EXPECT_EQ(mallCalls("createorder"), callsBefore + c.orderCalls);
    EXPECT_EQ(ordersMade(), madeBefore + 1);
    EXPECT_EQ(cart.count(), 0);
    auto page = std::dynamic_pointer_cast<NeedSmsViewController>(top());
    ASSERT_TRUE(page) << prompt().value_or(top()->className());
    EXPECT_EQ(page->amountText(), "19.80");
    services->navigation->popToRoot(false);
    settle();
  }
}

// The form a login led to carries its items otherwise (a list price, no limit) than the one the
// same goods open without it, and a fresh form opens with its own pay mode. An order of the first
// lost on its way is still the one a fresh form of the same goods looks up: made, it goes on as it
// was made (billed, or paid on delivery) and no other is; never made, the fresh form's order goes
// in its place, once.
TEST_F(MallCreatBillViewControllerTest, AFreshFormOfTheSameGoodsLooksUpTheOrderLostOnItsWayBeforeMakingOne) {
  struct Case {
    const char* name;
    standin::ScriptedAnswer answer;  // in place of the mall's answer to the first order
    bool onDelivery;                 // the first order is paid on delivery
    size_t orderCalls;               // createorder requests in all
  };
  const Case cases[] = {
      {"made, its reply lost", standin::ScriptedAnswer::httpStatus(504).processingFirst(), false, 1},
      {"made to be paid on delivery, its reply lost", standin::ScriptedAnswer::httpStatus(504).processingFirst(), true, 1},
      {"lost before anything was made", standin::ScriptedAnswer::httpStatus(504), false, 2},
  };
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 10; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t madeBefore = ordersMade();
    const size_t callsBefore = mallCalls("createorder");
    const size_t receiptsBefore = receipts().size();
    Json afterLogin = buyNow(2, c.onDelivery ? Json::array({0}) : Json::array({0, 1}));
    afterLogin["items"][0].erase("limitNumber");
    afterLogin["items"][0]["costPrice"] = 1200;
    mall->script("createorder", c.answer, 1);
    auto first = openOrder(std::move(afterLogin));
    tapPay(c.onDelivery ? "确定" : "付款");
    ASSERT_TRUE(first->isOrderOutcomeUnknown());
    services->navigation->popToRoot(false);
    settle();

    openOrder(buyNow(2));
    tapPay();
    EXPECT_GT(mallCalls("customerOrders"), 0u);
    EXPECT_EQ(mallCalls("createorder"), callsBefore + c.orderCalls);
    EXPECT_EQ(ordersMade(), madeBefore + 1);
    if (c.onDelivery) {
      ASSERT_EQ(receipts().size(), receiptsBefore + 1) << prompt().value_or(top()->className());
      EXPECT_EQ(receipts().back()->transactionData["K_TRANSACTION_AMOUNT"], "19.80");
    } else {
      auto page = std::dynamic_pointer_cast<NeedSmsViewController>(top());
      ASSERT_TRUE(page) << prompt().value_or(top()->className());
      EXPECT_EQ(page->amountText(), "19.80");
    }
    if (c.orderCalls == 2) {
      EXPECT_EQ(orderBodies().back()["items"], buyNow(2)["items"]) << "the form as it stands goes";
    }
    EXPECT_TRUE(MallOrderJournal::records().empty()) << "the record found went with its order";
    services->navigation->popToRoot(false);
    settle();
  }
}

// A slow mall: while the order is on its way, another tap sends nothing; the order that arrives
// is billed once.
TEST_F(MallCreatBillViewControllerTest, WhileTheOrderIsHeldATapSendsNothingMore) {
  mall->scriptHold("createorder");
  auto order = openOrder(buyNow(2));
  tapOk("付款");
  ASSERT_TRUE(awaitReply([&] { return mall->heldCount() == 1; }));
  order->createOrder();  // a second tap that reaches the button before the spinner covers it
  (void)inspector().tap("付款");
  mall->releaseHeld();
  ASSERT_TRUE(awaitReply([&] { return std::dynamic_pointer_cast<NeedSmsViewController>(top()) != nullptr; }))
      << prompt().value_or(top()->className());
  settle();
  EXPECT_EQ(mallCalls("createorder"), 1u);
  EXPECT_EQ(ordersMade(), 1u);
  EXPECT_EQ(mainCalls("createBill"), 1u);
}

// "OK" without an order object (none, a list, a text, a number: data the client cannot read) leaves
// the order in doubt: the user is told that it may have been made, no bill, the cart as it was. The
// mall did answer OK, so the next tap looks the user's orders up before sending another.
TEST_F(MallCreatBillViewControllerTest, AnOkWithoutAnOrderObjectIsInDoubtAndTheNextTapLooksFirst) {
  auto& cart = MallCartManagement::shareCart();
  for (const Json& data : {Json(), Json::array({Json::object({{"orderNo", "1"}})}), Json("OK"), Json(0)}) {
    SCOPED_TRACE(data.dump());
    ASSERT_TRUE(cart.addMallCart(
        Json::object({{"id", kShirtId}, {"title", "T恤"}, {"salePrice", 990}, {"costPrice", 1200}}), Json(kBlueLSku), 2,
        std::string("蓝 L"), Json::array({0, 1})));
    cart.setAllItemSelected();
    mall->addRoute("createorder", [data](const standin::HttpStandin::Request&) {
      return standin::MallStandin::Answer::ok(data);
    });
    const size_t sent = mallCalls("createorder");
    auto order = openOrder(buyNow(2), true);
    tapOk("付款");
    ASSERT_TRUE(awaitReply([&] { return mallCalls("createorder") == sent + 1 && !spinnerShown(); }));
    platform::RunLoop::main().runUntilIdle();
    const size_t lookUps = mallCalls("customerOrders");
    EXPECT_EQ(prompt(), platform::Strings::localized("MallOrderOutcomeUnknown"));
    EXPECT_EQ(top(), order);
    EXPECT_FALSE(order->billDic());
    EXPECT_EQ(cart.count(), 1);
    EXPECT_EQ(mainCalls("createBill"), 0u);

    tapOk("付款");
    ASSERT_TRUE(awaitReply([&] { return mallCalls("createorder") == sent + 2 && !spinnerShown(); }));
    EXPECT_EQ(mallCalls("customerOrders"), lookUps + 1) << "looked up before the second order";
    services->navigation->popToRoot(false);
    cart.removeSelectedItem();
    // The next case is another intent, not this order again.
    for (const auto& name : platform::fs::list(PaymentJournal::folder())) {
      if (name.starts_with("mallorder-")) std::filesystem::remove(PaymentJournal::folder() / name);
    }
    settle();
  }
}

// Once the mall has the order, or may have it, its pay mode is the one it was made with: a change
// is refused with a prompt, the screen keeps showing the order's mode, and the look-up after an
// unknown outcome still finds the order sent.
TEST_F(MallCreatBillViewControllerTest, ThePayModeOfAnOrderThatMayExistIsNotChanged) {
  const std::string fixed = platform::Strings::localized("MallOrderPayModeFixed");
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 10; });
  // The order made, its bill refused.
  server->script("createBill", standin::MainApiStandin::Scripted::error("2003", "账单创建失败"), 1);
  auto billed = openOrder(buyNow(2));
  tapPay();
  ASSERT_TRUE(billed->billDic());
  settle();
  ASSERT_TRUE(inspector().tapCellWithText("诺维萨支付").isOk());
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(prompt(), fixed);
  EXPECT_EQ(top(), billed);
  settle();
  billed->fromWithPayModeNum(*billed, Json("0"));
  EXPECT_EQ(prompt(), fixed);
  EXPECT_EQ(billed->payMode(), 1);
  EXPECT_EQ(billed->payButton()->title(platform::ui::ControlState::Normal), std::string("付款"));
  tapPay();
  EXPECT_EQ(receipts().size(), 0u) << "an own-pay order is not shown as paid on delivery";
  EXPECT_EQ(mainCalls("createBill"), 2u);
  services->navigation->popToRoot(false);
  settle();

  // The reply lost after the order was made; a change of mode before the next tap.
  mall->script("createorder", standin::ScriptedAnswer::httpStatus(504).processingFirst(), 1);
  auto lost = openOrder(buyNow(2));
  tapPay();
  ASSERT_TRUE(lost->isOrderOutcomeUnknown());
  settle();
  lost->fromWithPayModeNum(*lost, Json(0));
  EXPECT_EQ(prompt(), fixed);
  EXPECT_EQ(lost->payMode(), 1);
  tapPay();
  EXPECT_EQ(mallCalls("createorder"), 2u);
  EXPECT_EQ(ordersMade(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<NeedSmsViewController>(top())) << prompt().value_or(top()->className());
}

// Once the order exists (its bill refused), the page bills that order as it was made: a change of
// address, invoice or coupon is refused with a prompt, whether the row is tapped or a chooser left
// open reports a choice, and the page goes on showing what the order carries. The bill asked for
// again is the same order's; the address stays when the default one changes behind the pay page.
TEST_F(MallCreatBillViewControllerTest, OnceTheOrderExistsItsAddressInvoiceAndCouponAreNotChanged) {
  struct Case {
    const char* kind;
    const char* row;      // the row's text before the change
    const char* textKey;  // the prompt
    std::function<void(MallCreatBillViewController&)> choose;
  };
  const Json otherAddress = Json::object({{"id", "502"}, {"perName", "李四"}, {"mobile", "13900000000"},
                                          {"province", "上海市"}, {"pid", "2"}, {"city", "上海市"}, {"cid", "201"},
                                          {"area", "徐汇区"}, {"aid", "20102"}, {"address", "漕溪北路1号"},
                                          {"zipcode", "200000"}, {"defaultFlag", "1"}});
  const QueryCouponEntity fiveYuan = QueryCouponEntity::initWithJson(
      Json::parse(R"({"couponType": 1, "faceValue": 500, "minConsume": 0, "pin": "C100", "usable": true})"));
  const Case cases[] = {
      {"address", "建国路88号", "MallOrderAddressFixed",
       [&](MallCreatBillViewController& page) {
         testing::NamedTestScreen list(MallCreatBillViewController::kAddressListClass);
         page.didAddressSelected(list, otherAddress);
       }},
      {"invoice", "无需发票", "MallOrderInvoiceFixed",
       [](MallCreatBillViewController& page) { page.fromWithInvoiceType(page, "0", "诺维萨科技有限公司"); }},
      {"coupon", "您有1张优惠劵", "MallOrderCouponFixed",
       [&](MallCreatBillViewController& page) { page.getQueryCuoponEntity(fiveYuan); }},
  };
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 10; });
  mall->editOrders([](standin::MallOrders& o) { o.coupons.push_back(coupon("C100", 1, 500, 0)); });
  {
    auto lock = server->lock();
    mainState<standin::MallMainState>().addresses[kLoginName].push_back(otherAddress);
  }
  int shirts = 0;
  // Each kind on its own goods; a kind that fails leaves the others their verdict.
  auto changeRefused = [&](const Case& c) {
    ++shirts;
    server->script("createBill", standin::MainApiStandin::Scripted::error("2003", "账单创建失败"), 1);
    auto page = openOrder(buyNow(shirts));
    ASSERT_TRUE(awaitReply([&] { return page->numPrivilege() == 1; }));
    tapPay();
    ASSERT_EQ(prompt(), "账单创建失败");
    ASSERT_TRUE(page->billDic());
    const Json made = orderBodies().back();
    const std::string total = page->totalLabel()->text();
    settle();

    const std::string fixed = platform::Strings::localized(c.textKey);
    ASSERT_TRUE(inspector().tapCellWithText(c.row).isOk());
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(prompt(), fixed);
    EXPECT_EQ(top(), page) << "no chooser opens";
    settle();
    c.choose(*page);
    EXPECT_EQ(prompt(), fixed);
    Json members = made;
    for (const char* identity : {"uid", "vercode", "termid", "mobile", "userToken", "customerId", "userName", "loginUserName"})
      members.erase(identity);
    EXPECT_EQ(page->orderMembers(), members) << "the page shows the order it made";
    EXPECT_EQ(page->addressLines(), (std::vector<std::string>{"北京市北京市朝阳区", "建国路88号", "张三  13800000000"}));
    EXPECT_EQ(page->totalLabel()->text(), total);
    EXPECT_FALSE(page->coupon());
    EXPECT_TRUE(inspector().byText(c.row)) << "the row still shows the order's choice";

    // The bill asked for again is the same order's; back from its page, the address stays though
    // the user's default address is now another.
    tapPay();
    EXPECT_EQ(ordersMade(), static_cast<size_t>(shirts));
    auto billPage = std::dynamic_pointer_cast<NeedSmsViewController>(top());
    ASSERT_TRUE(billPage) << prompt().value_or(top()->className());
    EXPECT_EQ(billPage->billDic()["orderNo"], page->billDic()->at("orderNo"));
    {
      auto lock = server->lock();
      for (auto& record : mainState<standin::MallMainState>().addresses[kLoginName])
        record["defaultFlag"] = record["id"] == "502" ? "0" : "1";
    }
    const size_t addressesAsked = addressCalls();
    services->navigation->pop(false);
    ASSERT_TRUE(awaitReply([&] { return addressCalls() > addressesAsked && !spinnerShown(); }));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(page->addressId(), "501");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    changeRefused(c);
    {
      auto lock = server->lock();
      for (auto& record : mainState<standin::MallMainState>().addresses[kLoginName])
        record["defaultFlag"] = record["id"] == "501" ? "0" : "1";
    }
    services->navigation->popToRoot(false);
    settle();
  }
}

// Of the user's orders, only orders of the same address, pay mode, total and items, not listed
// before the record was sent and never billed here, may be the one sent: one alone is it (billed
// only while it waits for its payment); two or more, or any for a record that does not know the
// orders listed before it, are the user's to choose among while one of them waits. Neither the
// orders' times nor their place in the list decide. Once its number is on record, only the order
// of that number is taken.
TEST_F(MallCreatBillViewControllerTest, TheLookUpTakesOnlyTheOneOrderThatMayBeTheOneSent) {
  const Json members = Json::object({{"deliverAddressId", "501"}, {"payMode", 1}, {"amount", 1980},
                                     {"items", Json::array({Json::object({{"skuId", "7"}, {"number", 2}})})}});
  auto listed = [](const char* orderNo, const char* address = "501", int payMode = 1, int64_t goods = 1980,
                   const char* number = "2", int status = 2, const char* time = "2026-12-12 10:00:01") {
    return Json::object({{"orderNo", orderNo}, {"deliverAddress", std::string("|") + address + "|||"},
                         {"payMode", payMode}, {"orderAmount", goods}, {"orderStatus", status}, {"orderTime", time},
                         {"items", Json::array({Json::object({{"skuId", "7"}, {"number", number}})})},
                         {"verify", Json::object({{"orderNo", orderNo}, {"amount", goods}})}});
  };
  // Another address, pay mode, total, address id: never these goods.
  const std::vector<Json> others = {listed("A", "502"), listed("B", "501", 0), listed("C", "501", 1, 990, "1"),
                                    listed("D", "5011")};
  constexpr int kCancelled = 3;
  enum Verdict { kNone, kUndecided, kTakes, kPaid };
  struct Case {
    const char* name;
    std::vector<Json> orders;
    std::optional<std::set<std::string>> before;  // nothing: a record that does not know them
    std::set<std::string> billed;
    std::optional<std::string> orderNo;
    Verdict verdict;
    const char* taken;
  };
  const std::set<std::string> none;
  const Case cases[] = {
      {"only other goods", others, none, {}, {}, kNone, ""},
      {"one new order, the others listed before", {listed("E"), listed("J")}, std::set<std::string>{"E"}, {}, {}, kTakes, "J"},
      {"one new order, older than those before", {listed("J", "501", 1, 1980, "2", 2, "2026-12-11 10:00:00"), listed("E")},
       std::set<std::string>{"E"}, {}, {}, kTakes, "J"},
      {"one new order with a time that does not read", {listed("J", "501", 1, 1980, "2", 2, "")}, none, {}, {}, kTakes, "J"},
      {"the other one billed here", {listed("E"), listed("J")}, none, {"J"}, {}, kTakes, "E"},
      {"two new orders", {listed("E"), listed("J")}, none, {}, {}, kUndecided, ""},
      {"two new orders, the newer paid", {listed("E"), listed("J", "501", 1, 1980, "2", 7)}, none, {}, {}, kUndecided, ""},
      {"two new orders, the older under way", {listed("E", "501", 1, 1980, "2", -1), listed("J")}, none, {}, {},
       kUndecided, ""},
      {"two new orders, neither waits, one under way",
       {listed("E", "501", 1, 1980, "2", -1), listed("J", "501", 1, 1980, "2", kCancelled)}, none, {}, {}, kPaid, "E"},
      {"two new orders, both cancelled",
       {listed("E", "501", 1, 1980, "2", kCancelled), listed("J", "501", 1, 1980, "2", kCancelled)}, none, {}, {}, kNone, ""},
      {"the one new order cancelled", {listed("F", "501", 1, 1980, "2", kCancelled)}, none, {}, {}, kNone, ""},
      {"the one new order under way", {listed("E"), listed("J", "501", 1, 1980, "2", -1)}, std::set<std::string>{"E"}, {},
       {}, kPaid, "J"},
      {"the one new order complete", {listed("J", "501", 1, 1980, "2", 7)}, none, {}, {}, kPaid, "J"},
      {"the one new order paid, billed here", {listed("J", "501", 1, 1980, "2", -1)}, none, {"J"}, {}, kNone, ""},
      {"every order listed before", {listed("E"), listed("J")}, std::set<std::string>{"E", "J"}, {}, {}, kNone, ""},
      {"every order billed here", {listed("E"), listed("J")}, none, {"E", "J"}, {}, kNone, ""},
      {"an earlier version's record, one order", {listed("J")}, std::nullopt, {}, {}, kUndecided, ""},
      {"an earlier version's record, one made a day before", {listed("J", "501", 1, 1980, "2", 2, "2026-12-11 10:00:00")},
       std::nullopt, {}, {}, kUndecided, ""},
      {"an earlier version's record, nothing waits", {listed("J", "501", 1, 1980, "2", 7)}, std::nullopt, {}, {}, kPaid, "J"},
      {"an earlier version's record, only a cancelled one", {listed("J", "501", 1, 1980, "2", kCancelled)}, std::nullopt,
       {}, {}, kNone, ""},
      {"the order on record, billed and listed before", {listed("E"), listed("J")}, std::set<std::string>{"E"}, {"E"},
       "E", kTakes, "E"},
      {"the order on record, an earlier version's", {listed("E"), listed("J")}, std::nullopt, {}, "E", kTakes, "E"},
      {"the order on record, cancelled", {listed("F", "501", 1, 1980, "2", kCancelled), listed("J")}, none, {}, "F",
       kNone, ""},
      {"the order on record, paid elsewhere", {listed("F", "501", 1, 1980, "2", -1), listed("J")}, none, {}, "F", kPaid,
       "F"},
      {"the order on record, of other goods", others, none, {}, "A", kNone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MallListedOrder> orders;
    for (const auto& order : others) orders.push_back(MallListedOrder::of(order));
    for (const auto& order : c.orders) orders.push_back(MallListedOrder::of(order));
    const MallOrderJournal::Record sought{members, c.orderNo, platform::clock().wallNow(), c.before};
    const auto match = MallCreatBillViewController::matchingOrder(orders, sought, c.billed);
    EXPECT_EQ(match.undecided, c.verdict == kUndecided);
    ASSERT_EQ(match.paid.has_value(), c.verdict == kPaid);
    if (match.paid) {
      EXPECT_EQ(match.paid->number, c.taken);
    }
    ASSERT_EQ(match.bill.has_value(), c.verdict == kTakes);
    if (match.bill) {
      EXPECT_EQ((*match.bill)["orderNo"], c.taken);
      EXPECT_EQ((*match.bill)["items"], Json::array({Json::object({{"skuId", "7"}, {"number", "2"}})}));
    }
  }
  const auto nothing = MallCreatBillViewController::matchingOrder({}, {members, std::nullopt, {}, none}, {});
  EXPECT_FALSE(nothing.bill || nothing.undecided || nothing.paid);
  std::vector<MallListedOrder> withIt;
  for (const Json& order : {listed("A", "502"), listed("E"), listed("F", "501", 1, 1980, "2", kCancelled),
                            listed("G", "501", 1, 1980, "2", -1)})
    withIt.push_back(MallListedOrder::of(order));
  EXPECT_EQ(MallCreatBillViewController::ordersOf(withIt, members), (std::set<std::string>{"E", "F", "G"}))
      << "of these goods, whatever their status";
}

// The look-up for an order sent that never reached the mall, as after a restart: nothing of the
// run decides, only what is on file. An older order of the same goods and total, waiting for its
// payment, is not this one: billed and left unpaid a minute before (by the order list, here, or by
// an earlier run), or made an hour before by another run or device and never billed. A new order
// is made and billed, once.
TEST_F(MallCreatBillViewControllerTest, TheLookUpTakesNoOlderOrderOfTheSameGoodsBilledOrNot) {
  struct Case {
    const char* name;
    const char* orderNo;
    std::chrono::minutes earlier;
    bool billed;
  };
  const Case cases[] = {
      {"billed and left unpaid a minute before", "20261211000091", std::chrono::minutes(1), true},
      {"made an hour before, never billed", "20261211000092", std::chrono::minutes(60), false},
  };
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 100; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The older order of two blue L shirts (1980 fen) to the same address, as the mall lists it.
    const std::string number = c.orderNo;
    const Json older = listedOrder(number, platform::clock().wallNow() - c.earlier);
    mall->editOrders([&](standin::MallOrders& o) { o.customerOrders.push_back(older); });
    if (c.billed) MallOrderJournal::settled(number);

    // The order sent never reaches the mall: its outcome is unknown, its record has no number.
    const size_t made = ordersMade();
    mall->scriptStatus("createorder", 504);
    auto lost = openOrder(buyNow(2));
    tapPay();
    ASSERT_TRUE(lost->isOrderOutcomeUnknown());
    ASSERT_EQ(ordersMade(), made);
    services->navigation->popToRoot(false);
    settle();

    openOrder(buyNow(2));
    tapPay();
    EXPECT_EQ(ordersMade(), made + 1) << "the order looked for is not there: it is made now";
    auto page = std::dynamic_pointer_cast<NeedSmsViewController>(top());
    ASSERT_TRUE(page) << prompt().value_or(top()->className());
    EXPECT_NE(page->billDic()["orderNo"], number);
    EXPECT_TRUE(MallOrderJournal::records().empty());
    services->navigation->popToRoot(false);
    settle();
  }
}

// Which order is the one sent does not hang on the phone's clock: the order whose reply was lost
// is billed and none is made, with the phone's clock an hour ahead of the mall's or an hour
// behind; and an order of the same goods that another install of the user made 30 s before, and
// left unpaid, is never taken for it, whether this order reached the mall or not. The screen that
// looks it up is a new one, as after a restart: only what is on file decides.
TEST_F(MallCreatBillViewControllerTest, TheLookUpTakesTheOrderSentWhateverThePhonesClockSays) {
  struct Case {
    const char* name;
    std::chrono::minutes phoneAhead;  // how far the phone's clock runs ahead of the mall's
    bool reached;                     // the order reached the mall, which made it, before its reply was lost
  };
  const Case cases[] = {
      {"the phone an hour fast", std::chrono::minutes(60), true},
      {"the phone an hour slow", std::chrono::minutes(-60), true},
      {"the phone an hour slow, the order lost on its way", std::chrono::minutes(-60), false},
      {"the phone an hour fast, the order lost on its way", std::chrono::minutes(60), false},
      {"the clocks agree, the order lost on its way", std::chrono::minutes(0), false},
  };
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 100; });
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto mallNow = [&] { return platform::clock().wallNow() - c.phoneAhead; };
    const std::string other = "2026121100008" + std::to_string(++n);
    mall->editOrders([&](standin::MallOrders& o) {
      o.customerOrders.push_back(listedOrder(other, mallNow() - std::chrono::seconds(30)));
    });

    const size_t made = ordersMade();
    if (c.reached) {
      mall->script("createorder", standin::ScriptedAnswer::httpStatus(504).processingFirst(), 1);
    } else {
      mall->scriptStatus("createorder", 504);
    }
    auto lost = openOrder(buyNow(2));
    tapPay();
    ASSERT_TRUE(lost->isOrderOutcomeUnknown());
    ASSERT_EQ(ordersMade(), made + (c.reached ? 1 : 0));
    // The mall stamped the order it made by its own clock.
    std::string sent;
    if (c.reached) {
      mall->editOrders([&](standin::MallOrders& o) {
        auto& order = o.customerOrders.back();
        order["orderTime"] = standin::mallTimeText(mallNow());
        sent = order["orderNo"].get<std::string>();
      });
    }
    services->navigation->popToRoot(false);
    settle();

    openOrder(buyNow(2));
    tapPay();
    EXPECT_EQ(ordersMade(), made + 1) << "one order for the one intent";
    auto page = std::dynamic_pointer_cast<NeedSmsViewController>(top());
    ASSERT_TRUE(page) << prompt().value_or(top()->className());
    EXPECT_NE(page->billDic()["orderNo"], other) << "another install's order is never taken";
    if (c.reached) {
      EXPECT_EQ(page->billDic()["orderNo"], sent);
    }
    EXPECT_TRUE(MallOrderJournal::records().empty());
    services->navigation->popToRoot(false);
    settle();
  }
}

// One user, two phones. Phone B's order reaches the mall and B is killed before the reply; then
// phone A orders the same goods and opens its bill. B's restart never bills A's order, whatever
// B's clock says: A's order (waiting, or paid since) may be B's own as far as the list tells, so
// nothing is billed and the user chooses among the orders waiting for payment. An order A made
// before B sent was listed then: B tells it apart and bills its own.
TEST_F(MallCreatBillViewControllerTest, ARestartNeverBillsTheOrderTheUsersOtherPhoneMadeOfTheSameGoods) {
  using std::chrono::minutes;
  using std::chrono::seconds;
  struct Case {
    const char* name;
    minutes phoneAhead;  // how far B's clock runs ahead of the mall's
    seconds aAfterB;     // when A's order was made, after B's order reached the mall
    int aStatus;
    bool asks;           // else B bills its own
  };
  const Case cases[] = {
      {"A's order 30 s after, waiting; the clocks agree", minutes(0), seconds(30), mall_order::kToPay, true},
      {"A's order 30 s after, waiting; the phone an hour fast", minutes(60), seconds(30), mall_order::kToPay, true},
      {"A's order 30 s after, waiting; the phone an hour slow", minutes(-60), seconds(30), mall_order::kToPay, true},
      {"A's order 65 s after, paid since; the phone an hour slow", minutes(-60), seconds(65), mall_order::kComplete, true},
      {"A's order 30 s before B sent, waiting; the phone an hour slow", minutes(-60), seconds(-30), mall_order::kToPay, false},
  };
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 100; });
  int shirts = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++shirts;  // each case's goods are its own
    auto mallNow = [&] { return platform::clock().wallNow() - c.phoneAhead; };
    std::string other;
    if (c.aAfterB < seconds(0)) other = madeElsewhere(mallNow() + c.aAfterB, shirts, c.aStatus);
    const size_t sent = mallCalls("createorder");
    const std::string own = orderReachesTheMallAndItsReplyIsLost(shirts, mallNow());
    if (c.aAfterB > seconds(0)) other = madeElsewhere(mallNow() + c.aAfterB, shirts, c.aStatus);

    // B's restart: the same goods, one tap.
    const Json members = openOrder(buyNow(shirts))->orderMembers();
    tapPay();
    EXPECT_EQ(mallCalls("createorder"), sent + 1) << "one order for the one intent";
    EXPECT_EQ(billRequestsFor(other), 0u) << "A's order is never billed by B";
    if (c.asks) {
      expectAsked(c.aStatus == mall_order::kToPay ? std::vector<std::string>{own, other} : std::vector<std::string>{own});
    } else {
      auto page = std::dynamic_pointer_cast<NeedSmsViewController>(top());
      ASSERT_TRUE(page) << prompt().value_or(top()->className());
      EXPECT_EQ(page->billDic()["orderNo"], own);
      EXPECT_FALSE(MallOrderJournal::find(members));
    }
    services->navigation->popToRoot(false);
    settle();
  }
}

// One user on phones A and B: B's order reaches the mall and B never learns of it (its reply
// lost, or its bill never made); A pays that order from its list of orders to pay. B's restart,
// the same goods, one tap: B's only candidate is paid, so B makes no order of its own accord and
// bills nothing; it tells the user over the paid orders, and the user's next tap orders again,
// once. An order that never reached the mall is certainly lost: it is made at the restart, once.
TEST_F(MallCreatBillViewControllerTest, ARestartAfterTheOtherPhonePaidItsOrderAsksAndOrdersNothingItself) {
  enum Lost { kReplyLost, kBillNotMade, kNeverReached };
  struct Case {
    const char* name;
    Lost lost;
  };
  const Case cases[] = {
      {"B's reply lost, A paid B's order", kReplyLost},
      {"B's bill never made, A paid B's order", kBillNotMade},
      {"B's order never reached the mall", kNeverReached},
  };
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 100; });
  int shirts = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++shirts;  // each case's goods are its own
    const size_t made = ordersMade();
    std::string own;
    if (c.lost == kReplyLost) {
      own = orderReachesTheMallAndItsReplyIsLost(shirts, platform::clock().wallNow());
    } else {
      if (c.lost == kBillNotMade) {
        server->script("createBill", standin::MainApiStandin::Scripted::error("2003", "账单创建失败"), 1);
      } else {
        mall->scriptStatus("createorder", 504);
      }
      auto first = openOrder(buyNow(shirts));
      tapPay();
      if (first->billDic()) own = first->billDic()->at("orderNo").get<std::string>();
      services->navigation->popToRoot(false);
      settle();
    }
    ASSERT_EQ(own.empty(), c.lost == kNeverReached);
    ASSERT_EQ(ordersMade(), made + (own.empty() ? 0 : 1));
    if (!own.empty()) paidElsewhere(own, 990 * shirts);
    const size_t billsAsked = own.empty() ? 0 : billRequestsFor(own);

    // B's restart: the same goods, one tap.
    const size_t sent = mallCalls("createorder");
    const Json members = openOrder(buyNow(shirts))->orderMembers();
    tapPay();
    if (c.lost == kNeverReached) {
      EXPECT_EQ(ordersMade(), made + 1) << "the order lost on its way is made now, once";
      EXPECT_TRUE(std::dynamic_pointer_cast<NeedSmsViewController>(top())) << prompt().value_or(top()->className());
    } else {
      EXPECT_EQ(mallCalls("createorder"), sent) << "no second order unasked";
      expectToldPaid(own);
      EXPECT_FALSE(MallOrderJournal::find(members));
      // The user orders again: one new order, billed.
      const size_t addressesAsked = addressCalls();
      services->navigation->pop(false);
      ASSERT_TRUE(awaitReply([&] { return addressCalls() > addressesAsked && !spinnerShown(); }));
      tapPay();
      EXPECT_EQ(ordersMade(), made + 2);
      auto page = std::dynamic_pointer_cast<NeedSmsViewController>(top());
      ASSERT_TRUE(page) << prompt().value_or(top()->className());
      EXPECT_NE(page->billDic()["orderNo"], own);
    }
    if (!own.empty()) {
      EXPECT_EQ(billRequestsFor(own), billsAsked) << "B bills A's paid order";
    }
    services->navigation->popToRoot(false);
    settle();
  }
}

// A record an earlier version wrote (in its one list file, without the orders listed before the
// order left) is still read, and never guessed from: the order it names is billed; without a
// number, any order of its goods waiting for payment may be another phone's, made before or after
// it by a clock an hour off the phone's, so the user chooses; with none waiting and one paid, the
// user is told and nothing is made; with only a cancelled one, the order is made now, once.
TEST_F(MallCreatBillViewControllerTest, ARecordOfAnEarlierVersionIsReadButNeverGuessedFrom) {
  using std::chrono::minutes;
  using std::chrono::seconds;
  enum Outcome { kAsks, kBillsOwn, kMakesIt, kTellsPaid };
  struct Case {
    const char* name;
    minutes phoneAhead;
    bool ownReached;     // the order the earlier version sent was made by the mall
    bool namesIt;        // its record holds that order's number
    seconds otherAfter;  // when A's order was made, after the record's send by the mall's clock
    int otherStatus;
    Outcome outcome;
  };
  const Case cases[] = {
      {"its own lost, A's 65 s before; the phone an hour slow", minutes(-60), false, false, seconds(-65),
       mall_order::kToPay, kAsks},
      {"its own lost, A's 30 s after; the phone an hour fast", minutes(60), false, false, seconds(30),
       mall_order::kToPay, kAsks},
      {"its own and A's 30 s after; the clocks agree", minutes(0), true, false, seconds(30), mall_order::kToPay, kAsks},
      {"its own named, A's 30 s after; the phone an hour slow", minutes(-60), true, true, seconds(30),
       mall_order::kToPay, kBillsOwn},
      {"its own lost, A's paid", minutes(-60), false, false, seconds(30), mall_order::kComplete, kTellsPaid},
      {"its own lost, A's cancelled", minutes(-60), false, false, seconds(30), 3, kMakesIt},
  };
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 100; });
  int shirts = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++shirts;
    auto mallNow = [&] { return platform::clock().wallNow() - c.phoneAhead; };
    auto screen = openOrder(buyNow(shirts));
    const Json members = screen->orderMembers();
    services->navigation->popToRoot(false);
    settle();
    const std::string own = c.ownReached ? madeElsewhere(mallNow(), shirts) : std::string();
    const std::string other = madeElsewhere(mallNow() + c.otherAfter, shirts, c.otherStatus);
    Json record = Json::object({{"members", members},
                                {"sent", platform::utcText(std::chrono::floor<seconds>(platform::clock().wallNow()))}});
    if (c.namesIt) record["orderNo"] = own;
    ASSERT_TRUE(platform::fs::writeAtomic(
        MallOrderJournal::legacyFile(),
        Json::object({{"orders", Json::array({record})}, {"billed", Json::array()}}).dump()));

    const size_t sent = mallCalls("createorder");
    openOrder(buyNow(shirts));
    tapPay();
    EXPECT_EQ(billRequestsFor(other), 0u) << "A's order is never billed";
    EXPECT_EQ(mallCalls("createorder"), sent + (c.outcome == kMakesIt ? 1 : 0));
    if (c.outcome == kAsks) {
      expectAsked(c.ownReached ? std::vector<std::string>{own, other} : std::vector<std::string>{other});
    } else if (c.outcome == kTellsPaid) {
      expectToldPaid(other, mall_order::kCompleteTitle);
      EXPECT_FALSE(MallOrderJournal::find(members)) << "the next tap is the user's new order";
    } else {
      auto page = std::dynamic_pointer_cast<NeedSmsViewController>(top());
      ASSERT_TRUE(page) << prompt().value_or(top()->className());
      if (c.outcome == kBillsOwn) {
        EXPECT_EQ(page->billDic()["orderNo"], own);
      }
      EXPECT_NE(page->billDic()["orderNo"], other);
      EXPECT_FALSE(MallOrderJournal::find(members));
    }
    services->navigation->popToRoot(false);
    settle();
  }
}

// Two orders that could be the one sent, its own and the other phone's, both waiting: nothing is
// billed, the user is told and the orders waiting for payment open to choose from. The record
// stays undecided: the next tap asks again, also once the user has paid one of them from that
// list (the other is never taken for it); once none waits, the next tap tells the user that the
// other phone's is paid, and the one after makes the new order.
TEST_F(MallCreatBillViewControllerTest, TwoOrdersThatMayBeTheOneSentAreLeftForTheUserToChoose) {
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 100; });
  auto mallNow = [] { return platform::clock().wallNow() + std::chrono::minutes(60); };  // the phone an hour slow
  const std::string own = orderReachesTheMallAndItsReplyIsLost(2, mallNow());
  const std::string other = madeElsewhere(mallNow() + std::chrono::seconds(30), 2);
  const size_t sent = mallCalls("createorder");
  auto tapAgain = [&] {
    auto screen = openOrder(buyNow(2));
    tapPay();
    return screen;
  };

  auto screen = tapAgain();
  expectAsked({own, other});
  EXPECT_TRUE(screen->isOrderOutcomeUnknown()) << "its order may exist: its pay mode stays, its next tap looks again";
  screen.reset();
  // The user pays its own from the list: its detail, its bill, the payment page.
  auto list = std::dynamic_pointer_cast<MallOrdersViewController>(top());
  ASSERT_TRUE(list);
  settle();
  const auto& shown = list->showArray();
  const auto row = std::find_if(shown.begin(), shown.end(), [&](const Json& o) { return o["orderNo"] == own; });
  ASSERT_NE(row, shown.end());
  ASSERT_TRUE(inspector().tapCell(*list->tableView(), {static_cast<int>(row - shown.begin()), 0}).isOk());
  ASSERT_TRUE(awaitReply([&] { return top() != list && !spinnerShown(); }));
  settle();
  ASSERT_TRUE(inspector().tap(platform::Strings::localized("Mall_Orders_ToPay")).isOk());
  ASSERT_TRUE(awaitReply([&] { return std::dynamic_pointer_cast<NeedSmsViewController>(top()) != nullptr; }));
  EXPECT_EQ(billRequestsFor(own), 1u);
  services->navigation->popToRoot(false);
  settle();

  tapAgain();
  expectAsked({other});
  services->navigation->popToRoot(false);
  settle();
  EXPECT_EQ(mallCalls("createorder"), sent) << "nothing made while the user chooses";

  // Both paid: nothing waits any more. The other phone's may have been this one: the user is told
  // so, and the tap after that is a new order.
  setStatus(own, mall_order::kComplete);
  setStatus(other, mall_order::kComplete);
  tapAgain();
  expectToldPaid(other, mall_order::kCompleteTitle);
  services->navigation->popToRoot(false);
  settle();
  EXPECT_EQ(mallCalls("createorder"), sent);
  tapAgain();
  auto page = std::dynamic_pointer_cast<NeedSmsViewController>(top());
  ASSERT_TRUE(page) << prompt().value_or(top()->className());
  EXPECT_EQ(mallCalls("createorder"), sent + 1);
  EXPECT_NE(page->billDic()["orderNo"], own);
  EXPECT_NE(page->billDic()["orderNo"], other);
  EXPECT_EQ(billRequestsFor(other), 0u);
}

// An order whose record cannot be written is not sent: an alert says the payment was not started
// and not made; nothing failed at the mall, the cart is as it was, and the same tap pays once the
// record can be written.
TEST_F(MallCreatBillViewControllerTest, AnOrderWhoseRecordCannotBeWrittenIsNotSent) {
  auto& cart = MallCartManagement::shareCart();
  ASSERT_TRUE(cart.addMallCart(Json::object({{"id", kShirtId}, {"title", "T恤"}, {"salePrice", 990}, {"costPrice", 1200}}),
                               Json(kBlueLSku), 2, std::string("蓝 L"), Json::array({0, 1})));
  cart.setAllItemSelected();
  auto order = openOrder(buyNow(2), true);
  {
    platform::testing::UnwritableFolder journal(PaymentJournal::folder());
    ASSERT_TRUE(journal);
    tapOk("付款");
    // The account's orders are listed first: the record is written with them.
    ASSERT_TRUE(awaitReply([] { return platform::ui::AlertView::top() != nullptr; }));
    auto alert = platform::ui::AlertView::top();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), platform::Strings::localized("PaymentNotStarted"));
    EXPECT_EQ(mallCalls("createorder"), 0u);
    EXPECT_FALSE(order->isOrderOutcomeUnknown()) << "nothing left: no order can exist";
    EXPECT_FALSE(order->billDic());
    EXPECT_EQ(top(), order);
    EXPECT_EQ(cart.count(), 1);
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  }
  tapPay();
  EXPECT_EQ(mallCalls("createorder"), 1u);
  EXPECT_EQ(ordersMade(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<NeedSmsViewController>(top())) << prompt().value_or(top()->className());
}

// The bill's fields are the mall's, escaped: a value cannot add a field of its own, and a bill
// made from a changed value is refused by the main API's check of the mall's mac.
TEST_F(MallCreatBillViewControllerTest, TheMallsBillFieldsReachTheMainApiEscapedInTheirOrder) {
  mall->addRoute("createorder", [](const standin::HttpStandin::Request&) {
    const std::string orderNo = "2026&amount=1";
    return standin::MallStandin::Answer::ok(Json::object(
        {{"orderNo", orderNo}, {"amount", 1980}, {"merId", standin::MallOrders::kMerchantId}, {"minCode", "MALL"},
         {"randnum", "R1"}, {"macType", "HMAC-SHA256"},
         {"mac", standin::mallBillMac(standin::MallOrders::kMerchantId, orderNo, "1980", "R1")},
         {"ver", standin::MallOrders::kBillVersion}, {"items", Json::array()}}));
  });
  openOrder(buyNow(2));
  tapPay();
  auto page = std::dynamic_pointer_cast<NeedSmsViewController>(top());
  ASSERT_TRUE(page) << prompt().value_or("");
  auto lock = server->lock();
  const auto& requests = mainState<standin::MallMainState>().billRequests;
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].at("orderId"), "2026&amount=1");
  EXPECT_EQ(requests[0].at("amount"), "1980");
}

TEST_F(MallCreatBillViewControllerTest, AnOrderReplyThatCannotBeBilledGoesNoFurther) {
  for (const Json& reply : {Json::object({{"amount", 1980}, {"merId", "1"}}),
                            Json::object({{"orderNo", "1"}, {"amount", "12.5"}}),
                            Json::object({{"orderNo", "1"}, {"amount", Json::array()}})}) {
    mall->addRoute("createorder", [reply](const standin::HttpStandin::Request&) {
      return standin::MallStandin::Answer::ok(reply);
    });
    auto order = openOrder(buyNow(1));
    tapPay();
    EXPECT_EQ(prompt(), platform::Strings::localized("Error_Data")) << reply.dump();
    EXPECT_EQ(mainCalls("createBill"), 0u);
    EXPECT_EQ(top(), order);
    services->navigation->pop(false);
  }
}

// An order states the amount of its goods. When an item's price or the goods' amount handed over
// cannot be read, the page says so wherever it would show a figure from it (before and after the
// mall's price for the pay mode), and the button sends nothing: no order, no look-up, nothing put
// on record. The form and the cart stay as they were, and an order of these goods lost on its way
// earlier stays on record, neither shown as failed nor sent again, until a form that can state the
// amount goes on with it.
TEST_F(MallCreatBillViewControllerTest, AnOrderWhoseAmountCannotBeReadIsToldSoAndNothingIsSent) {
  const std::string unreadable = text::kUnreadableAmount;
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 100; });
  const std::string lost = orderReachesTheMallAndItsReplyIsLost(2, platform::clock().wallNow());
  ASSERT_EQ(MallOrderJournal::records().size(), 1u);

  struct Case {
    const char* name;
    Json price;   // the shirts' price as handed over
    Json amount;  // the goods' amount handed over (null: none)
    bool fromCart;
  };
  const Case cases[] = {
      {"buy-now, a price that is no number", "abc", "0.000000", false},
      {"buy-now, a price of another type", true, "0.000000", false},
      {"buy-now, a fraction of a fen", 990.5, "0.000000", false},
      {"buy-now, a negative price", -990, "0.000000", false},
      {"the cart, a price it could not add up", "abc", nullptr, true},
      {"the cart, readable prices but no amount", 990, nullptr, true},
      {"readable prices, an amount that is no number", 990, "19.8O", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MallCartManagement::shareCart().clearAll();
    Json product = shirt();
    product["salePrice"] = c.price;
    ASSERT_TRUE(MallCartManagement::shareCart().addMallCart(product, std::to_string(kBlueLSku), 2, "蓝 L", Json::array({0, 1})).isOk());
    MallCartManagement::shareCart().setAllItemSelected();
    // The same goods as the order lost on its way, to the same address.
    Json post = buyNow(2);
    post["items"][0]["factPrice"] = c.price;
    if (c.amount.is_null()) {
      post.erase("amount");
    } else {
      post["amount"] = c.amount;
    }

    // Before the mall's price: the total the items add up to cannot be stated.
    mall->script("activityPrice", standin::ScriptedAnswer::error("1", "价格暂不可用"), 1);
    const size_t prices = mallCalls("activityPrice");
    auto order = MallCreatBillViewController::create();
    order->setPostDic(post);
    order->setIsFromMallCart(c.fromCart);
    show(order);
    ASSERT_TRUE(awaitReply([&] {
      return mallCalls("activityPrice") > prices && !spinnerShown() && prompt() && !order->addressId().empty();
    }));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(order->totalLabel()->text(), c.price == Json(990) ? "￥19.80元" : unreadable);
    EXPECT_EQ(settlementRows(*order)[1], unreadable);

    // The mall's price for another pay mode: the goods' amount and the discount from it still cannot be stated.
    order->fromWithPayModeNum(*order, Json(0));
    ASSERT_TRUE(awaitReply([&] { return order->privilegeMoneny().has_value() && !spinnerShown(); }));
    platform::RunLoop::main().runUntilIdle();
    const auto rows = settlementRows(*order);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1], unreadable);
    EXPECT_EQ(rows[3], "-            " + unreadable);

    const size_t listed = mallCalls("customerOrders");
    const size_t sent = mallCalls("createorder");
    tapOk("确定");
    EXPECT_EQ(prompt(), unreadable);
    EXPECT_EQ(mallCalls("createorder"), sent) << "no order";
    EXPECT_EQ(mallCalls("customerOrders"), listed) << "no look-up";
    EXPECT_EQ(top(), order);
    EXPECT_EQ(order->addressId(), "501");
    EXPECT_EQ(order->payMode(), 0);
    EXPECT_FALSE(order->isOrderOutcomeUnknown());
    EXPECT_EQ(MallCartManagement::shareCart().getSelectedItem().size(), 1u) << "the cart as it was";
    const auto records = MallOrderJournal::records();
    ASSERT_EQ(records.size(), 1u) << "nothing put on record";
    EXPECT_EQ(records[0].members["amount"], 1980) << "the lost order's record untouched";
    services->navigation->popToRoot(false);
    settle();
  }

  // A form that states the amount goes on with the order lost on its way: no second order.
  const size_t sent = mallCalls("createorder");
  openOrder(buyNow(2));
  tapPay();
  auto page = std::dynamic_pointer_cast<NeedSmsViewController>(top());
  ASSERT_TRUE(page) << prompt().value_or(top()->className());
  EXPECT_EQ(page->billDic()["orderNo"], lost);
  EXPECT_EQ(mallCalls("createorder"), sent);
}

}  // namespace
}  // namespace nvx
