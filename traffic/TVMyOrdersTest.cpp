// The user's fine orders as a user drives them: the two tabs, an unpaid order paid by card with
// its own commit, and what stops a payment (an order without violations, an inquiry without a
// serial, a commit whose outcome is unknown); and the city picker of the query and the addresses.
#include <gtest/gtest.h>

#include "core/text/DateFormats.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwipeViewController.h"
#include "traffic/TVMyOrdersViewController.h"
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

};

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

// An order the server refuses to show says why and then that the order holds nothing.
TEST_F(TVMyOrdersTest, ARefusedOrderSaysWhyAndThatItHoldsNothing) {
  server->script("getOrderListInfo", standin::MainApiStandin::Scripted::error("9999", "订单不存在"), 1);
  auto detail = std::make_shared<TVOrderDetailViewController>();
  detail->setOrderId("JF404");
  show(detail);
  auto shown = [&] {
    std::vector<std::string> texts;
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() == platform::ui::Hud::Mode::Text) texts.push_back(hud->label());
    }
    return texts;
  };
  ASSERT_TRUE(await([&] {
    settle(0.2);
    return shown().size() == 2u;
  })) << callLog();
  EXPECT_EQ(shown(), (std::vector<std::string>{"订单不存在", TVOrderDetailViewController::kEmptyOrder}));
  EXPECT_FALSE(detail->detailDic());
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
