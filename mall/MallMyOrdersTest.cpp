// The personal mall page, the user's order lists, an order's detail with its goods, payment and
// cancellation, against the mall stand-in's record of the user's orders.
#include <gtest/gtest.h>

#include <functional>

#include "core/text/MoneyFormat.h"
#include "mall/MallCartManagement.h"
#include "mall/MallCoupons.h"
#include "mall/MallOrderJournal.h"
#include "mall/MallOrdersDisplayViewController.h"
#include "mall/MallOrdersViewController.h"
#include "mall/MallPersonalViewController.h"
#include "mall/testing/MallOrderFixture.h"
#include "platform/foundation/Strings.h"
#include "standin/mall/CatalogueRoutes.h"
#include "standin/mall/MyMallRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;

class MallMyOrdersTest : public testing::MallOrderFixture {
 protected:
  void SetUp() override {
    MallOrderFixture::SetUp();
    MallCartManagement::shareCart().clearAll();
    auto& registry = ScreenRegistry::shared();
    registry.add(NeedSmsViewController::kClassName, [] { return NeedSmsViewController::create(); });
  }
  void TearDown() override {
    MallCartManagement::shareCart().clearAll();
    MallOrderFixture::TearDown();
  }

  void giveOrders(std::vector<Json> orders) {
    mall->editOrders([&](standin::MallOrders& o) { o.customerOrders = std::move(orders); });
  }
  static Json order(const char* id, int status, int64_t fen) {
    return standin::makeCustomerOrder(id, status, fen, kCustomerId);
  }

  // The screen the tap opened once the indicator has gone.
  template <class Screen>
  std::shared_ptr<Screen> awaitTop() {
    std::shared_ptr<Screen> screen;
    EXPECT_TRUE(awaitReply([&] {
      screen = std::dynamic_pointer_cast<Screen>(top());
      return screen && !spinnerShown();
    }));
    platform::RunLoop::main().runUntilIdle();
    return screen;
  }

  std::shared_ptr<MallPersonalViewController> openMyMall() {
    auto page = show(MallPersonalViewController::create());
    settle();
    return page;
  }

  // The detail of the only order of the list, as a user opens it.
  std::shared_ptr<MallOrdersDisplayViewController> openDetail(MallOrdersViewController& list) {
    settle();
    EXPECT_TRUE(inspector().tapCell(*list.tableView(), {0, 0}).isOk());
    return awaitTop<MallOrdersDisplayViewController>();
  }

  static std::vector<std::string> settlementTexts(MallOrdersDisplayViewController& detail) {
    return MallOrderFixture::settlementTexts(*detail.tableView());
  }

  std::shared_ptr<MallOrdersViewController> openList(const std::string& rowText) {
    auto page = openMyMall();
    auto tapped = inspector().tapCellWithText(rowText);
    EXPECT_TRUE(tapped.isOk()) << tapped.message();
    return awaitTop<MallOrdersViewController>();
  }
};

TEST_F(MallMyOrdersTest, OneFetchFillsTheThreeListsAndTheRowTappedPicksTheOneShown) {
  giveOrders({order("1", 2, 9990), order("2", -1, 100), order("3", 7, 200), order("4", 3, 300)});
  const auto lists = mall_order::Lists::of(Json::parse(R"([{"orderStatus": 2}, {"orderStatus": "-1"}, {"orderStatus": 7},
      {"orderStatus": 3}, {"orderStatus": "x"}, {}, 5, {"orderStatus": 2.5}])"));
  EXPECT_EQ(lists.needPayOrderArray.size(), 1u);
  EXPECT_EQ(lists.onTheWayOrderArray.size(), 1u);
  EXPECT_EQ(lists.completeOrderArray.size(), 1u);

  auto list = openList(mall_order::kToPayTitle);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->titleStr(), mall_order::kToPayTitle);
  ASSERT_EQ(list->showArray().size(), 1u);
  auto cell = std::dynamic_pointer_cast<MallOrderCell>(list->tableView()->cellForRow({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->amountLabel()->text(), "￥99.90元");
  EXPECT_EQ(cell->statusLabel()->text(), Strings::localized("Mall_WaitFor_Pay_1"));
  EXPECT_EQ(MallCartManagement::shareCart().mallSourceId(), std::optional<std::string>("601"));

  // Only orders to pay: the under-way row still opens its (empty) list.
  giveOrders({order("1", 2, 9990)});
  services->navigation->popToRoot(false);
  list = openList(mall_order::kUnderWayTitle);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->titleStr(), mall_order::kUnderWayTitle);
  EXPECT_TRUE(list->showArray().empty());
}

TEST_F(MallMyOrdersTest, EveryRowButTheCartNeedsALoginAndTheEntryOpensAfterIt) {
  giveOrders({order("3", 7, 200)});
  User::currentUser().setUserToken("");
  auto page = openMyMall();
  EXPECT_EQ(page->badgeText(), "");

  ASSERT_TRUE(inspector().tapCellWithText(mall_order::kCompleteTitle).isOk());
  platform::RunLoop::main().advance(1);
  ASSERT_FALSE(logins().empty());
  EXPECT_EQ(logins().back()->boxTitle, MallPersonalViewController::kOrdersClass);
  logInOnTop();
  auto list = awaitTop<MallOrdersViewController>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->titleStr(), mall_order::kCompleteTitle);
  EXPECT_EQ(list->showArray().size(), 1u);

  // The cart needs no login; its badge counts the cart's rows.
  services->navigation->popToRoot(false);
  Json shirt = Json::object({{"id", "7"}, {"title", "T恤"}, {"salePrice", 990}});
  ASSERT_TRUE(MallCartManagement::shareCart().addMallCart(shirt, Json("31"), 3, std::string("蓝 L"), Json()).isOk());
  page = openMyMall();
  EXPECT_EQ(page->badgeText(), "1");
}

// The personal page's order fetch answered with anything but a list (a refusal, a gateway's page,
// a success without data) ends the tap without a word and leaves the page as it was, a second tap
// fetching again; a fetch that got no answer is told.
TEST_F(MallMyOrdersTest, ARefusedOrderFetchLeavesThePersonalPageSilentAndAFailedOneIsTold) {
  giveOrders({order("1", 2, 9990)});
  struct Case {
    const char* what;
    std::function<void()> script;
    std::optional<std::string> told;
  };
  const Case cases[] = {
      {"no orders", [&] { giveOrders({}); }, std::nullopt},
      {"a refusal", [&] { mall->scriptError("customerOrders", "2003", "参数错误"); }, std::nullopt},
      {"a refusal of no words", [&] { mall->scriptError("customerOrders", "2003", ""); }, std::nullopt},
      {"a gateway's page", [&] { mall->script("customerOrders", standin::ScriptedAnswer::htmlErrorPage(502), 1); },
       std::nullopt},
      {"a success without data", [&] { mall->script("customerOrders", standin::ScriptedAnswer::successWithoutData(), 1); },
       std::nullopt},
      {"a dropped connection", [&] { mall->script("customerOrders", standin::ScriptedAnswer::dropConnection(), 1); },
       Strings::localized("NetworkConnectionFailed")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto page = openMyMall();
    c.script();
    const size_t before = mallCalls("customerOrders");
    ASSERT_TRUE(inspector().tapCellWithText(mall_order::kToPayTitle).isOk());
    ASSERT_TRUE(awaitReply([&] { return mallCalls("customerOrders") > before && !spinnerShown(); }));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(prompt(), c.told);
    EXPECT_EQ(top(), page);
    // The next tap fetches again and opens the list.
    giveOrders({order("1", 2, 9990)});
    settle();
    ASSERT_TRUE(inspector().tapCellWithText(mall_order::kToPayTitle).isOk());
    auto list = awaitTop<MallOrdersViewController>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->showArray().size(), 1u);
    services->navigation->popToRoot(false);
    settle();
  }
}

TEST_F(MallMyOrdersTest, RefusedFetchesAreToldOnTheListAsAGreyLabel) {
  struct Case {
    std::string refusal;
    std::string shown;
  };
  const Case cases[] = {{"没有订单", Strings::localized("Mall_No_Oders")}, {"系统维护中", "系统维护中"}};
  for (const auto& c : cases) {
    auto list = show(MallOrdersViewController::create());
    list->setTitleStr(mall_order::kToPayTitle);
    mall->scriptError("customerOrders", "2004", c.refusal);
    list->getOrderList();
    ASSERT_TRUE(awaitReply([&] { return list->messageLabel() != nullptr; })) << c.refusal;
    EXPECT_EQ(list->messageLabel()->text(), c.shown);
    services->navigation->popToRoot(false);
  }

  // The coupon row: a refusal prompts and opens nothing.
  auto page = openMyMall();
  mall->scriptError("showCoupon", "2003", "券服务暂停");
  ASSERT_TRUE(inspector().tapCellWithText("优惠券").isOk());
  ASSERT_TRUE(awaitReply([&] { return prompt() == std::optional<std::string>("券服务暂停"); }));
  EXPECT_EQ(top(), page);
}

TEST_F(MallMyOrdersTest, TheDetailShowsTheOrderAsTheMallRecordsIt) {
  struct Case {
    const char* what;
    std::string deliverAddress;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"four parts", "501|北京市|朝阳区|建国路88号", {"北京市朝阳区", "建国路88号", "张三 13800000000"}},
      {"three parts", "北京市|朝阳区|建国路88号", {}},
  };
  for (const auto& c : cases) {
    Json under = order("2", -1, 9990);
    under["deliverAddress"] = c.deliverAddress;
    under["pinMsg"] = "";
    under["orderAmount"] = 10990;
    under["faceValue"] = 1000;
    giveOrders({under});
    auto list = openList(mall_order::kUnderWayTitle);
    ASSERT_TRUE(list);
    auto detail = openDetail(*list);
    ASSERT_TRUE(detail) << c.what;
    EXPECT_EQ(detail->addressLines(), c.lines) << c.what;
    EXPECT_TRUE(inspector().byText("未使用"));
    EXPECT_TRUE(inspector().byText("-            ￥10.00元"));
    EXPECT_TRUE(inspector().byText("￥99.90元"));
    EXPECT_TRUE(detail->payButton()->isHidden()) << "an order under way is not paid here";
    EXPECT_FALSE(detail->hasCancelButton());
    services->navigation->popToRoot(false);
    settle();
  }
}

// An order the user makes shows in its detail as the mall keeps it: where it goes and to whom (the
// address chosen, not its id), the pay mode's remark, the pay mode's discount apart from the coupon,
// and its goods under their product's names.
TEST_F(MallMyOrdersTest, AnOrderMadeShowsItsAddressReceiverAndSettlementInItsDetail) {
  {
    auto lock = server->lock();
    auto& address = mainState<standin::MallMainState>().addresses.at("13800000000").at(0);
    address["perName"] = "李四";
    address["mobile"] = "13911112222";
    address["province"] = "上海市";
    address["city"] = "上海市";
    address["area"] = "徐汇区";
    address["address"] = "漕溪北路1号";
  }
  mall->setProducts({shirt()});
  mall->editCatalogue([](standin::MallCatalogue& c) { c.payRules[kShirtId].nuvexaPriceChangePercent = -500; });
  giveOrders({});
  auto screen = openOrder(buyNow(2));
  ASSERT_TRUE(screen);
  settle();
  ASSERT_TRUE(inspector().tap("付款").isOk());
  ASSERT_TRUE(awaitTop<NeedSmsViewController>());
  services->navigation->popToRoot(false);

  auto list = openList(mall_order::kToPayTitle);
  ASSERT_TRUE(list);
  auto detail = openDetail(*list);
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->addressLines(), (std::vector<std::string>{"上海市徐汇区", "漕溪北路1号", "李四 13911112222"}));
  EXPECT_TRUE(inspector().byText(standin::MallCatalogue::PayRule().auoNuvexa));
  // The goods at their price, 5 % off for paying through the service, no coupon.
  EXPECT_EQ(settlementTexts(*detail), (std::vector<std::string>{"商品金额", "￥19.80元", "支付折扣", "-            ￥0.99元",
                                                                "优惠券", "-            ￥0.00元"}));
  EXPECT_TRUE(inspector().byText("￥18.81元"));
  ASSERT_EQ(detail->goodLists().size(), 1u);
  const Json& info = detail->goodLists()[0][MallCartManagement::kInfo];
  EXPECT_EQ(info["title"], "T恤");
  EXPECT_EQ(info["subtitle"], "纯棉");
  EXPECT_EQ(info["costPrice"], "1200");
  EXPECT_EQ(detail->goodLists()[0][MallCartManagement::kSkuStr], "蓝 L");
}

TEST_F(MallMyOrdersTest, TheGoodsListTotalsAtTheListPriceWhereTheSalePriceIsZeroAndOpensAProduct) {
  Json waiting = order("1", 2, 9990);
  waiting["items"] = Json::parse(R"([
      {"id": "7", "skuId": "31", "number": "2", "factPrice": 0, "costPrice": 1200, "title": "T恤"},
      {"id": "8", "skuId": "41", "number": 1, "factPrice": 7590, "costPrice": 8000, "title": "帽子"}])");
  giveOrders({waiting});
  mall->setProducts({standin::MallStandin::makeProduct("7", "T恤", 990)});
  auto list = openList(mall_order::kToPayTitle);
  ASSERT_TRUE(list);
  auto detail = openDetail(*list);
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->billCount(), "3");
  EXPECT_TRUE(detail->hasCancelButton());
  EXPECT_FALSE(detail->payButton()->isHidden());

  settle();
  ASSERT_TRUE(inspector().tapTag(MallOrdersDisplayViewController::kGoodsTag).isOk());
  platform::RunLoop::main().advance(1);
  auto goods = std::dynamic_pointer_cast<MallGoodListsViewController>(top());
  ASSERT_TRUE(goods);
  EXPECT_EQ(goods->totalLabel()->text(), "99.90元") << "2 x 12.00 at the list price + 75.90";
  EXPECT_TRUE(inspector().byText("￥99.90元"));

  ASSERT_TRUE(inspector().tapCellWithText("T恤").isOk());
  auto product = awaitTop<MallProductDetailViewController>();
  ASSERT_TRUE(product);
}

// The goods list's total adds up what its rows show: a price shown as unreadable makes the total
// unreadable too, never a figure that leaves the good out.
TEST_F(MallMyOrdersTest, TheGoodsListTotalIsWhatItsRowsShowAndNeverAFigureForAnUnreadablePrice) {
  const std::string unreadable = text::kUnreadableAmount;
  struct Case {
    const char* sale;  // the second good's prices, as the order's items give them
    const char* cost;
    std::string row;  // what its row shows
    std::string total;
  };
  const Case cases[] = {
      {"7590", "8000", "￥75.90元", "95.70元"},
      {"0", "8000", "￥80.00元", "99.80元"},  // at the list price where the sale price is 0
      {"990.5", "1200", "￥9.91元", "29.71元"},  // a fraction of a fen shown rounded, counted as shown
      {"abc", "8000", unreadable, unreadable},
      {"", "8000", unreadable, unreadable},  // an item without its price
      {"0", "x", unreadable, unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sale);
    auto good = [](const char* id, const char* sale, const char* cost, int count) {
      return Json::object({{MallCartManagement::kInfo, Json::object({{"id", id}, {"title", std::string("商品") + id},
                                                                      {"salePrice", sale}, {"costPrice", cost}})},
                           {MallCartManagement::kCount, count}, {MallCartManagement::kSkuStr, "蓝 L"}});
    };
    auto goods = MallGoodListsViewController::create();
    goods->setGoodsList(Json::array({good("7", "990", "1200", 2), good("8", c.sale, c.cost, 1)}));
    goods->setBillAmount(9570);
    goods->setBillCount("3");
    show(goods);
    EXPECT_TRUE(inspector().byText(c.row)) << "the row shows " << c.row;
    EXPECT_EQ(goods->totalLabel()->text(), c.total);
    services->navigation->popToRoot(false);
  }
}

TEST_F(MallMyOrdersTest, AnOrderWaitingForPaymentIsBilledAndPaidOrCancelledAndTheListFetchesAgain) {
  giveOrders({order("1", 2, 9990), order("5", 2, 12800)});
  auto list = openList(mall_order::kToPayTitle);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->showArray().size(), 2u);
  auto detail = openDetail(*list);
  ASSERT_TRUE(detail);

  // The order as an order screen of an earlier run left it on record, made and not billed.
  const Json goods = Json::object({{"deliverAddressId", "501"}, {"amount", 9990}});
  ASSERT_TRUE(MallOrderJournal::made(goods, "1"));
  ASSERT_TRUE(MallOrderJournal::made(Json::object({{"amount", 12800}}), "5"));

  // Pay: the order's bill on the main API from its "verify", then the payment page.
  settle();
  ASSERT_TRUE(inspector().tap(Strings::localized("Mall_Orders_ToPay")).isOk());
  auto payPage = awaitTop<NeedSmsViewController>();
  ASSERT_TRUE(payPage);
  EXPECT_FALSE(MallOrderJournal::find(goods)) << "its bill exists: no order screen goes on with it";
  EXPECT_EQ(MallOrderJournal::records().size(), 1u);
  const auto& bill = mainState<standin::MallMainState>().billRequests.back();
  EXPECT_EQ(bill.at("orderId"), "1");
  EXPECT_EQ(bill.at("amount"), "9990");
  EXPECT_EQ(payPage->amountFen(), 9990);
  EXPECT_EQ(payPage->billDic()["merId"], "898100000000026");

  // Cancel: asked first, then gone from the list and from the records when it shows again.
  services->navigation->pop(false);
  ASSERT_TRUE(MallOrderJournal::made(goods, "1"));
  settle();
  ASSERT_TRUE(inspector().tap(Strings::localized("Mall_Cancel_Order")).isOk());
  ASSERT_TRUE(inspector().topAlert());
  EXPECT_EQ(inspector().topAlert()->message(), MallOrdersDisplayViewController::kCancelQuestion);
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  ASSERT_TRUE(awaitReply([&] { return prompt() == Strings::localized("Mall_Cancel_Order_Success"); }));
  EXPECT_TRUE(list->needRefresh());
  EXPECT_FALSE(MallOrderJournal::find(goods));
  EXPECT_EQ(MallOrderJournal::records().size(), 1u) << "the other order's record stays";
  const size_t fetches = mallCalls("customerOrders");
  platform::RunLoop::main().advance(2);
  EXPECT_EQ(top(), list);
  ASSERT_TRUE(awaitReply([&] { return mallCalls("customerOrders") > fetches && list->showArray().size() == 1; }));
  EXPECT_EQ(list->showArray()[0]["orderId"], "5");
}

// A cancel whose answer was lost may have been made: the list is read again when it shows, so it
// lists what the mall holds rather than an order that may be gone.
TEST_F(MallMyOrdersTest, ACancelWhoseAnswerWasLostHasTheListReadAgain) {
  giveOrders({order("1", 2, 9990), order("5", 2, 12800)});
  auto list = openList(mall_order::kToPayTitle);
  ASSERT_TRUE(list);
  ASSERT_TRUE(openDetail(*list));
  settle();
  mall->script("cancelorder", standin::ScriptedAnswer::dropAfterProcessing(), 1);
  ASSERT_TRUE(inspector().tap(Strings::localized("Mall_Cancel_Order")).isOk());
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  ASSERT_TRUE(awaitReply([&] { return prompt().has_value(); }));
  EXPECT_NE(prompt(), Strings::localized("Mall_Cancel_Order_Success"));
  EXPECT_TRUE(list->needRefresh());
  const size_t fetches = mallCalls("customerOrders");
  services->navigation->pop(false);
  ASSERT_TRUE(awaitReply([&] { return mallCalls("customerOrders") > fetches && list->showArray().size() == 1; }));
  EXPECT_EQ(list->showArray()[0]["orderId"], "5");
}

// An order paid through its bill (the main API took the payment) is listed as the mall lists a
// paid order: under way, with its status, no longer among the orders to pay, and its detail offers
// no payment.
TEST_F(MallMyOrdersTest, AnOrderWhoseBillIsPaidIsListedUnderWayAndNoLongerToPay) {
  giveOrders({order("1", 2, 9990), order("5", 2, 12800)});
  auto list = openList(mall_order::kToPayTitle);
  ASSERT_TRUE(list);
  auto detail = openDetail(*list);
  ASSERT_TRUE(detail);
  settle();
  ASSERT_TRUE(inspector().tap(Strings::localized("Mall_Orders_ToPay")).isOk());
  ASSERT_TRUE(awaitTop<NeedSmsViewController>());
  {
    // The payment page's commit was accepted: the bill is paid.
    auto lock = server->lock();
    auto& bills = mainState<standin::MallMainState>().bills;
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills.begin()->second.orderNo, "1");
    bills.begin()->second.paid = true;
  }
  services->navigation->popToRoot(false);

  list = openList(mall_order::kUnderWayTitle);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->showArray().size(), 1u);
  EXPECT_EQ(list->showArray()[0]["orderId"], "1");
  auto cell = std::dynamic_pointer_cast<MallOrderCell>(list->tableView()->cellForRow({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->statusLabel()->text(), Strings::localized("Mall_OnTheWay"));
  detail = openDetail(*list);
  ASSERT_TRUE(detail);
  EXPECT_FALSE(inspector().byText(Strings::localized("Mall_Orders_ToPay"))) << "a paid order is not paid again";
  services->navigation->popToRoot(false);

  list = openList(mall_order::kToPayTitle);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->showArray().size(), 1u);
  EXPECT_EQ(list->showArray()[0]["orderId"], "5");
}

}  // namespace
}  // namespace nvx
