// The user's fine orders as a user drives them: the two tabs, an unpaid order paid by card with
// its own commit, and what stops a payment (an order without violations, an inquiry without a
// serial, a commit whose outcome is unknown); and the city picker of the query and the addresses.
#include <gtest/gtest.h>

#include "core/text/DateFormats.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwipeViewController.h"
#include "standin/ServiceRefusals.h"
#include "traffic/TVMyOrdersViewController.h"
#include "traffic/TrafficModels.h"
#include "traffic/TVOrderDetailViewController.h"
#include "traffic/TVQueryCitySelectViewController.h"
#include "traffic/testing/TrafficTestFixture.h"

namespace nvx {
namespace {

using platform::Json;

class TVMyOrdersTest : public testing::TrafficTestFixture {
 protected:
  // The user's unpaid order opened from the list's unpaid tab, loaded.
  std::shared_ptr<TVOrderDetailViewController> unpaidOrder() {
    auto orders = show(std::make_shared<TVMyOrdersViewController>());
    if (!await([&] {
          settle(0.5);
          return !orders->unpayArray().empty();
        })) {
      return nullptr;
    }
    EXPECT_TRUE(inspector().tapCell(*orders->ordersTableView(), {0, 0}).isOk());
    auto detail = awaitTop<TVOrderDetailViewController>();
    if (!detail || !await([&] {
          settle(0.5);
          return detail->detailDic().has_value();
        })) {
      return nullptr;
    }
    return detail;
  }

  // The user's tap on the tab control's paid half.
  void tapPaidTab() {
    auto status = inspector().tapTag(TVSegmentControl::kRightTag);
    ASSERT_TRUE(status.isOk()) << status.message() << inspector().render();
  }
  // The list, loaded with its tabs.
  std::shared_ptr<TVMyOrdersViewController> loadedOrders() {
    auto orders = show(std::make_shared<TVMyOrdersViewController>());
    if (!await([&] {
          settle(0.5);
          return orders->segControl() != nullptr;
        })) {
      return nullptr;
    }
    return orders;
  }
  // The order a tap on the row showing orderId opens, once loaded; empty when none opens.
  std::string openRowOf(const std::string& orderId) {
    EXPECT_TRUE(inspector().tapCellWithText(orderId).isOk()) << inspector().render();
    auto detail = awaitTop<TVOrderDetailViewController>();
    if (!detail || !await([&] {
          settle(0.5);
          return detail->detailDic().has_value();
        })) {
      return {};
    }
    return detail->detailDic()->violateOrderID;
  }
  // The amount the row showing orderId shows ("…元"); empty when there is no such row.
  std::string rowAmount(const std::string& orderId) {
    auto view = inspector().byText(orderId);
    while (view && view->kind() != "TableViewCell") view = view->superview();
    if (!view) return {};
    std::function<std::string(const platform::ui::View&)> amountIn = [&](const platform::ui::View& v) {
      auto text = v.displayText();
      if (text && text->size() > 3 && text->ends_with("元")) return *text;
      for (const auto& sub : v.subviews()) {
        if (auto found = amountIn(*sub); !found.empty()) return found;
      }
      return std::string();
    };
    return amountIn(*view);
  }
  static Json unpaidRecord(const std::string& id, const Json& amount) {
    Json order = Json::object({{"orderId", id}, {"carNum", "粤A12345"}, {"createTime", "1764633600000"},
                               {"errors", "0"}, {"state", "0"}, {"orderState", "1"}, {"cityid", "440100"},
                               {"custID", "C"}, {"orderTime", "20261202"}, {"postage", "0"},
                               {"violations", Json::array()}});
    if (!amount.is_discarded()) order["amount"] = amount;
    return order;
  }
};

// A tab's rows come with its list: a switch whose list does not come (the connection dropped, or
// the service's refusal) leaves the rows, and a tap on one opens the order it shows; the tab
// control goes back to the rows' tab, so the paid tab can be asked again.
TEST_F(TVMyOrdersTest, ATapAfterARefusedSwitchOfTabOpensTheOrderItsRowShows) {
  const struct {
    const char* refusal;
    const char* text;
  } kCases[] = {{"drop", ""}, {"9999", "查询失败"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.refusal);
    auto orders = loadedOrders();
    ASSERT_TRUE(orders) << callLog();
    ASSERT_EQ(orders->unpayArray().size(), 2u);
    const std::string unpaid = orders->unpayArray()[0].orderId;
    const std::string paid = orders->payedArray()[0].orderId;
    ASSERT_TRUE(inspector().byText(unpaid));
    ASSERT_TRUE(standin::refuseNext(*server, "getMyJFOrderInfo", c.refusal, c.text).isOk());
    tapPaidTab();
    ASSERT_TRUE(await([&] {
      settle(0.2);
      return prompt().has_value();
    })) << callLog() << inspector().render();
    settle(3);
    EXPECT_TRUE(inspector().byText(unpaid)) << inspector().render();
    EXPECT_FALSE(inspector().byText(paid)) << inspector().render();
    EXPECT_EQ(orders->segControl()->currentIndex(), 0);
    EXPECT_EQ(openRowOf(unpaid), unpaid) << callLog();
    auto detail = std::dynamic_pointer_cast<TVOrderDetailViewController>(top());
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->payButton()) << "an unpaid order opens with its pay button";
    services->navigation->popToRoot(false);
    settle(3);
  }
  // Asked again, the paid tab comes with its list, and its row opens the paid order.
  auto orders = loadedOrders();
  ASSERT_TRUE(orders) << callLog();
  const std::string paid = orders->payedArray()[0].orderId;
  tapPaidTab();
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return inspector().byText(paid) != nullptr;
  })) << callLog();
  EXPECT_EQ(openRowOf(paid), paid);
  auto detail = std::dynamic_pointer_cast<TVOrderDetailViewController>(top());
  ASSERT_TRUE(detail);
  EXPECT_FALSE(detail->payButton());
}

// An amount is only shown on the list: written "%0.1f" of the figure the server wrote (12.35, just
// below its half as a double, shows 12.3), and one the client cannot read as money hides nothing else.
TEST_F(TVMyOrdersTest, ListedAmountsAreShownWithOneDecimalAndNeverHideTheList) {
  const Json kMissing(Json::value_t::discarded);
  const struct {
    Json amount;
    const char* shown;
  } kCases[] = {
      {"12.345", "12.3元"}, {"", "0.0元"},        {kMissing, "0.0元"}, {Json(), "0.0元"},
      {12.35, "12.3元"},    {"12.35", "12.3元"},  {0.30000000000000004, "0.3元"},
      {215, "215.0元"},     {"215", "215.0元"},   {"0.05", "0.1元"},   {0.25, "0.2元"},
      {"9.96", "10.0元"},   {"1.25e1", "12.5元"}, {"abc", "0.0元"},    {" 7.75元", "7.8元"},
      {Json::array(), "0.0元"},  {-5, "-5.0元"},       {"十元", "0.0元"},
  };
  Json list = Json::array();
  for (size_t i = 0; i < std::size(kCases); ++i) list.push_back(unpaidRecord("JFA" + std::to_string(i), kCases[i].amount));
  server->script("getMyJFOrderInfo", standin::MainApiStandin::Scripted::success(list), 1);
  auto orders = loadedOrders();
  ASSERT_TRUE(orders) << callLog() << inspector().render();
  ASSERT_EQ(orders->unpayArray().size(), std::size(kCases));
  for (size_t i = 0; i < std::size(kCases); ++i) {
    EXPECT_EQ(rowAmount("JFA" + std::to_string(i)), kCases[i].shown) << kCases[i].amount.dump();
  }
}

// The order screen shows the order's amount as the server wrote it, even one that is not money of
// whole fen; such an order is never paid: its pay button says the data cannot be read, before any
// inquiry.
TEST_F(TVMyOrdersTest, AnOrderWhoseAmountIsNotWholeFenIsShownAsWrittenAndNotPaid) {
  signInReader();
  withTraffic([&](standin::TrafficState& state) {
    Json order = unpaidRecord("JFC1", "215.125");
    order["violations"] = Json::array(
        {Json::object({{"shopSign", "粤A12345"}, {"regulationName", "违反禁止标线指示"}, {"fineAmount", "200"}})});
    state.orders[std::string(kLogin)] = Json::array({order});
  });
  auto detail = std::make_shared<TVOrderDetailViewController>();
  detail->setOrderId("JFC1");
  show(detail);
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return detail->detailDic().has_value();
  })) << callLog() << inspector().render();
  EXPECT_TRUE(inspector().byText("总计：215.125元")) << inspector().render();
  tap(traffic::localized(TVOrderDetailViewController::kPay));
  EXPECT_TRUE(prompted(platform::Strings::localized("Error_Data")));
  settle(3);
  EXPECT_EQ(calls("queryTrans"), 0u);
  EXPECT_EQ(top(), detail);
}

// The order's commit charges the order's own amount and names the inquiry's serial: an inquiry
// that answers the serial without a price opens the pay screen all the same.
TEST_F(TVMyOrdersTest, AnOrdersInquiryNeedsItsSerialAlone) {
  signInReader();
  server->script("queryTrans", standin::MainApiStandin::Scripted::success(Json::object({{"sid", "Q77"}})), 1);
  auto detail = unpaidOrder();
  ASSERT_TRUE(detail) << callLog();
  tap(traffic::localized(TVOrderDetailViewController::kPay));
  auto swipe = awaitTop<SwipeViewController>();
  ASSERT_TRUE(swipe) << callLog();
  EXPECT_EQ(swipe->paymentOrder()->commitField("srcsid"), "Q77");
  EXPECT_EQ(swipe->paymentOrder()->commitField("amount"), "215");
  EXPECT_EQ(swipe->paymentOrder()->amountFen, 21500);
}


TEST_F(TVMyOrdersTest, TheCityPickerFilesCitiesByLetterAndFindsThemByNameOrInitials) {
  auto picker = show(TVQueryCitySelectViewController::initRequest(TVQueryCitySelectViewController::Cities::Query));
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return !picker->sectionIndexArray().empty();
  })) << callLog();
  // 三沙 has no description: filed under no letter, still found.
  EXPECT_EQ(picker->sectionIndexArray(), (std::vector<std::string>{"B", "G", "S"}));
  auto names = [&] {
    std::vector<std::string> found;
    for (const auto& city : picker->searchArray()) found.push_back(city.cityName);
    return found;
  };
  for (const char* initials : {"gz", "GZ", "广"}) {
    picker->search(initials);
    EXPECT_EQ(names(), (std::vector<std::string>{"广州"})) << initials;
    EXPECT_FALSE(picker->searchTable()->isHidden());
  }
  picker->search("沙");
  EXPECT_EQ(names(), (std::vector<std::string>{"三沙"}));
  picker->search("xyz");
  EXPECT_TRUE(picker->searchTable()->isHidden());
  // A touch ending on the city list closes the keyboard and the hits.
  ASSERT_TRUE(inspector().type(*picker->searchBar(), "gz").isOk()) << inspector().render();
  EXPECT_FALSE(picker->searchTable()->isHidden());
  picker->cityTable()->touchesBegan({160, 300});
  picker->cityTable()->touchesEnded({160, 300});
  EXPECT_TRUE(picker->searchTable()->isHidden());
  EXPECT_FALSE(picker->searchBar()->isFirstResponder());
  // The box emptied after a search: the search table goes.
  picker->search("gz");
  picker->search("");
  EXPECT_EQ(names(), std::vector<std::string>{});
  EXPECT_TRUE(picker->searchTable()->isHidden());
}

TEST_F(TVMyOrdersTest, AnUnpaidOrderIsListedOnceAndPaidWithItsOwnCommit) {
  signInReader();
  auto orders = show(std::make_shared<TVMyOrdersViewController>());
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return orders->segControl() != nullptr;
  })) << callLog();
  // The test user's two unpaid orders, each once.
  ASSERT_EQ(orders->unpayArray().size(), 2u);
  ASSERT_EQ(orders->payedArray().size(), 1u);
  EXPECT_EQ(TVMyOrdersViewController::amountText(orders->unpayArray()[0]), "215.0元");
  EXPECT_NE(orders->unpayArray()[0].orderId, orders->unpayArray()[1].orderId);
  EXPECT_EQ(TVMyOrdersViewController::stateText(orders->payedArray()[0]), "已完成");

  services->navigation->pop(false);
  auto detail = unpaidOrder();
  ASSERT_TRUE(detail);
  tap("缴纳罚金");
  auto swipe = awaitTop<SwipeViewController>();
  ASSERT_TRUE(swipe) << callLog();
  EXPECT_EQ(swipe->traits().businessType, 25);
  EXPECT_EQ(swipe->paymentOrder()->commitField("busid"), "M80004");
  EXPECT_EQ(swipe->paymentOrder()->commitField("pztype"), "1");
  EXPECT_TRUE(swipe->paymentOrder()->commitField("custID"));
  ASSERT_TRUE(swipePinAndDone(*swipe)) << callLog();
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(receipts[0]->businessType, 25);
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"TVOrderDetailViewController queryTrans@M50020", "TVOrderDetailViewController commitTransaction@M80004"}), std::vector<std::string>{});
}

TEST_F(TVMyOrdersTest, OnlyAPaidOrdersViolationsShowTheirProcessingState) {
  // An unpaid order's fine has not gone to be processed yet: no state line.
  auto detail = unpaidOrder();
  ASSERT_TRUE(detail) << callLog();
  std::string screen = inspector().render();
  EXPECT_EQ(screen.find("\"状态\""), std::string::npos) << screen;
  // The paid order of the paid tab (done by the service) shows it, from its code.
  auto orders = show(std::make_shared<TVMyOrdersViewController>());
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return !orders->unpayArray().empty();
  })) << callLog();
  orders->rightSelected();
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return orders->hasPay() && inspector().render().find("\"已完成\"") != std::string::npos;
  })) << callLog();
  settle(1);
  EXPECT_TRUE(inspector().tapCell(*orders->ordersTableView(), {0, 0}).isOk());
  auto paid = awaitTop<TVOrderDetailViewController>();
  ASSERT_TRUE(paid && await([&] {
    settle(0.5);
    return paid->detailDic().has_value();
  })) << callLog();
  screen = inspector().render();
  EXPECT_NE(screen.find("\"状态\""), std::string::npos) << screen;
  EXPECT_NE(screen.find("\"处理成功\""), std::string::npos) << screen;
}

TEST_F(TVMyOrdersTest, OnlyAPaidOrderShowsItsErrorBadgeAndTimesAreReadInMilliseconds) {
  auto order = [](const char* id, const char* state, const char* errors) {
    return Json::object({{"orderId", id}, {"carNum", "粤A12345"}, {"createTime", "1764633600000"}, {"errors", errors},
                         {"amount", 215}, {"state", state}, {"orderState", "2"}, {"cityid", "440100"},
                         {"custID", "C"}, {"orderTime", "20261202"}, {"postage", "0"}, {"violations", Json::array()}});
  };
  withTraffic([&](standin::TrafficState& state) {
    state.orders[std::string(kLogin)] = Json::array({order("JFB1", "1", "3"), order("JFB2", "0", "3")});
  });
  auto orders = show(std::make_shared<TVMyOrdersViewController>());
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return orders->segControl() != nullptr;
  })) << callLog();
  EXPECT_EQ(inspector().render().find("TV_orders_cellNum.png"), std::string::npos);
  EXPECT_NE(inspector().render().find(formatDate(platform::WallTime(std::chrono::milliseconds(1764633600000)),
                                                 "yyyy-MM-dd HH:mm")),
            std::string::npos);
  orders->rightSelected();
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return inspector().render().find("TV_orders_cellNum.png") != std::string::npos;
  })) << inspector().render();
  EXPECT_EQ(TVMyOrdersViewController::amountText(orders->payedArray()[0]), "215.0元");
}

// The creation time is the value of the number the server writes, in whatever form: a float with
// an exponent is the same instant, not a millisecond after 1970.
TEST(TVMyOrdersTimes, CreationTimesReadAsTheirValueInMilliseconds) {
  const std::string expected =
      formatDate(platform::WallTime(std::chrono::milliseconds(1764633600000)), "yyyy-MM-dd HH:mm");
  for (const Json& created : {Json("1764633600000"), Json(1764633600000), Json(1.7646336e12), Json("1.7646336E12"),
                              Json("1.7646336e+12"), Json("1764633600000.0")}) {
    auto orders = trafficmodel::orders(Json::array({Json::object({{"orderId", "J"}, {"createTime", created}})}));
    ASSERT_TRUE(orders && orders->size() == 1u) << created.dump();
    EXPECT_EQ(TVMyOrdersViewController::createdText(orders->front()), expected) << created.dump();
  }
}

TEST_F(TVMyOrdersTest, AnOrderCommitWhoseOutcomeIsUnknownShowsTheTimeOutPageAndIsNotSentAgain) {
  signInReader();
  auto detail = unpaidOrder();
  ASSERT_TRUE(detail);
  detail->theNextStep();
  auto swipe = awaitTop<SwipeViewController>();
  ASSERT_TRUE(swipe) << callLog();
  server->script("commitTransaction", standin::MainApiStandin::Scripted::dropAfterProcessing(), 1);
  swipePinAndDone(*swipe);
  EXPECT_TRUE(awaitTop<SwipeTimeOutViewController>()) << callLog();
  settle(30);
  EXPECT_EQ(calls("commitTransaction"), 1u);
  EXPECT_TRUE(receipts.empty());
}

// An answer without orders, no list at all or a refusal, shows "暂无订单" and then the answer's
// text: the request layer's for no list ("ReturnDataIsNil"), the server's own for a refusal.
TEST_F(TVMyOrdersTest, NoListAtAllIsNoOrders) {
  using Scripted = standin::MainApiStandin::Scripted;
  const struct {
    const char* name;
    Scripted reply;
    std::string prompt;
  } kCases[] = {{"no list", Scripted::successWithoutData(), platform::Strings::localized("ReturnDataIsNil")},
                {"a refusal", Scripted::error("9999", "查询失败"), "查询失败"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    server->script("getMyJFOrderInfo", c.reply, 1);
    auto orders = show(std::make_shared<TVMyOrdersViewController>());
    ASSERT_TRUE(await([&] {
      settle(0.5);
      return inspector().render().find(TVMyOrdersViewController::kNoOrders) != std::string::npos;
    })) << inspector().render();
    EXPECT_EQ(prompt(), c.prompt);
    EXPECT_FALSE(orders->segControl());
    EXPECT_TRUE(orders->unpayArray().empty());
    services->navigation->popToRoot(false);
    settle(3);
  }
}

// An order the server refuses to show, or answers with data that is no order, says why and then
// that the order holds nothing.
TEST_F(TVMyOrdersTest, ARefusedOrderSaysWhyAndThatItHoldsNothing) {
  using Scripted = standin::MainApiStandin::Scripted;
  const struct {
    const char* name;
    Scripted reply;
    std::string why;
  } cases[] = {
      {"a refusal", Scripted::error("9999", "订单不存在"), "订单不存在"},
      {"data that is no record", Scripted::success(Json::array({"JF404"})), platform::Strings::localized("Error_Unknown")},
  };
  auto shown = [&] {
    std::vector<std::string> texts;
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() == platform::ui::Hud::Mode::Text) texts.push_back(hud->label());
    }
    return texts;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->script("getOrderListInfo", c.reply, 1);
    auto detail = std::make_shared<TVOrderDetailViewController>();
    detail->setOrderId("JF404");
    show(detail);
    ASSERT_TRUE(await([&] {
      settle(0.2);
      return shown().size() == 2u;
    })) << callLog();
    EXPECT_EQ(shown(), (std::vector<std::string>{c.why, TVOrderDetailViewController::kEmptyOrder}));
    EXPECT_FALSE(detail->detailDic());
    services->navigation->popToRoot(false);
    settle(3);
  }
}

TEST_F(TVMyOrdersTest, AnOrderWithoutViolationsIsNeitherShownNorPaid) {
  withTraffic([](standin::TrafficState& state) {
    state.orders[std::string(kLogin)] =
        Json::array({Json::object({{"orderId", "JFE1"}, {"carNum", "粤A12345"}, {"createTime", 1764633600000},
                                   {"errors", ""}, {"amount", "215"}, {"state", "0"}, {"orderState", "1"},
                                   {"cityid", "440100"}, {"custID", "CE1"}, {"orderTime", "20261201"},
                                   {"postage", "0"}, {"violations", Json::array()}})});
  });
  auto detail = std::make_shared<TVOrderDetailViewController>();
  detail->setOrderId("JFE1");
  show(detail);
  EXPECT_TRUE(prompted(TVOrderDetailViewController::kEmptyOrder)) << callLog();
  settle(3);
  detail->theNextStep();
  EXPECT_TRUE(prompted(TVOrderDetailViewController::kEmptyOrder));
  EXPECT_EQ(calls("queryTrans"), 0u);
  EXPECT_EQ(top(), detail);
}

TEST_F(TVMyOrdersTest, AnInquiryWithoutASerialOpensNoPayScreen) {
  signInReader();
  server->script("queryTrans", standin::MainApiStandin::Scripted::success(Json::object({{"price", "21500"}, {"fee", "0"}})));
  auto detail = unpaidOrder();
  ASSERT_TRUE(detail);
  detail->theNextStep();
  ASSERT_TRUE(awaitCalls("queryTrans", 1));
  settle(3);
  EXPECT_EQ(top(), detail);
}

}  // namespace
}  // namespace nvx
