// The fines' rules on the shared inquiry and commits: a saved order's bill and a decision number
// are inquired under their sub-businesses, each commit must name its inquiry, its bill and the
// price less the fee (a decision's card then pays the whole price), and a bill is paid once; an
// order's violations follow its state; every other sub-business keeps the utility bills' rules.
// An order is saved only with the request hook's protocol version.
#include "standin/mainapi/TrafficRoutes.h"

#include <gtest/gtest.h>

#include "standin/StandinFixture.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/testing/SignedInStandinTest.h"
#include "standin/testing/RequestShapesTesting.h"

namespace standin {
namespace {

using platform::Json;

class TrafficRoutesTest : public SignedInStandinTest {
 protected:
  // Its requests are of the test's own making, to the routes' handling: no shape is judged.
  RequestShapesTesting::Unjudged unjudged_;
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(signIn(fixture::kReaderTermid)); }

  Json saveOrder(const char* ver, const char* amount) {
    return post("violationsOrderSave", {{"userToken", std::string(fixture::kUserToken)},
                                        {"cityid", "440100"},
                                        {"mobilePhone", std::string(fixture::kLoginName)},
                                        {"ver", ver},
                                        {"amount", amount},
                                        {"violationsDetailInfos[0].TempID", "T2"},
                                        {"violationsDetailInfos[0].voiture.ShopSign", "粤A12345"}});
  }
  Json commit(const char* busid, const std::string& sid, const std::string& subbusid, const std::string& billno,
              const char* amount) {
    return signedCall("commitTransaction",
                      {{"busid", busid}, {"srcsid", sid}, {"subbusid", subbusid}, {"billno", billno}, {"amount", amount}},
                      true);
  }
};

TEST_F(TrafficRoutesTest, AnOrderIsSavedWithTheProtocolsVersionAndItsBillPaidOnce) {
  EXPECT_EQ(code(saveOrder("11", "215")), "2003") << "the form's own version never reaches the server";
  const Json saved = saveOrder("28", "215");
  ASSERT_EQ(code(saved), "0000") << saved.dump();
  const std::string bill = saved["retData"]["billID"];
  // Its violations wait for the payment ("1"); once paid the order is done and so are they ("3").
  auto dealResult = [&] {
    const Json detail = post("getOrderListInfo", {{"orderId", bill}});
    return detail["retData"]["orderList"]["violationOrderInfoList"][0].value("dealResult", "");
  };
  EXPECT_EQ(dealResult(), "1");

  const Json inquiry = signedCall(
      "queryTrans", {{"busid", "M50020"}, {"subbusid", "172"}, {"billno", bill}, {"amount", "215"}}, false);
  ASSERT_EQ(code(inquiry), "0000") << inquiry.dump();
  EXPECT_EQ(inquiry["retData"]["price"], "21550");
  EXPECT_EQ(inquiry["retData"]["fee"], "50");
  const std::string sid = inquiry["retData"]["sid"];

  const struct {
    const char* name;
    const char* busid;
    std::string billno;
    const char* amount;
    const char* code;  // "" for any refusal
  } cases[] = {
      {"the price with the fee", "M80003", bill, "000000021550", ""},
      {"another bill", "M80003", "JF999", "000000021500", ""},
      {"the price less the fee", "M80003", bill, "000000021500", "0000"},
      {"the same bill again", "M80003", bill, "000000021500", "3003"},
      {"the same bill as an order", "M80004", bill, "000000021500", "3003"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json reply = commit(c.busid, sid, "172", c.billno, c.amount);
    if (*c.code) {
      EXPECT_EQ(code(reply), c.code) << reply.dump();
    } else {
      EXPECT_NE(code(reply), "0000") << reply.dump();
    }
  }
  EXPECT_EQ(dealResult(), "3");
  // The list shows the order paid.
  auto lock = server->lock();
  const auto& orders = server->feature<TrafficState>().orders.at(std::string(fixture::kLoginName));
  bool paid = false;
  for (const auto& order : orders) paid |= order.value("orderId", "") == bill && order.value("state", "") == "1";
  EXPECT_TRUE(paid);
}

TEST_F(TrafficRoutesTest, ADecisionNumberIsInquiredUnderItsCitysSubBusinessAndOthersKeepTheUtilityRules) {
  const Json shortNumber = signedCall("queryTrans", {{"busid", "M50020"}, {"subbusid", "JF4401"}, {"billno", "1234"}}, false);
  EXPECT_NE(code(shortNumber), "0000");
  const Json inquiry = signedCall(
      "queryTrans", {{"busid", "M50020"}, {"subbusid", "JF4401"}, {"billno", "440100000000000001"}}, false);
  ASSERT_EQ(code(inquiry), "0000") << inquiry.dump();
  EXPECT_EQ(inquiry["retData"]["price"], "20000");
  EXPECT_EQ(inquiry["retData"]["fee"], "500");
  // The form sends the fine less the fee; the card pays the whole price, as the reply says.
  const Json paid = commit("M80003", inquiry["retData"]["sid"], "JF4401", "440100000000000001", "000000019500");
  ASSERT_EQ(code(paid), "0000") << paid.dump();
  EXPECT_EQ(paid["retData"]["price"], "20000");
  {
    auto lock = server->lock();
    EXPECT_EQ(server->feature<PayState>().commits.back().amountFen, 20000);
    // The price the inquiry quoted stands for the card's charge of a commit the service does not take.
    EXPECT_EQ(server->feature<PayState>().quotedPrices.at(inquiry["retData"]["sid"].get<std::string>()), 20000);
  }

  // A sub-business of the utility bills: their inquiry knows no such bill.
  EXPECT_EQ(code(signedCall("queryTrans", {{"busid", "M50020"}, {"billno", "999"}, {"subbusid", "Q"}}, false)), "3001");
}

// A decision paid joins the payer's orders as made when it was paid (the server's clock at the
// commit, not a time of the stand-in's own), numbered by its decision number, in its own city,
// its plate's province character the city's. The cities offered are those the screen's note
// names.
TEST_F(TrafficRoutesTest, ADecisionPaidIsListedAsPaidAtTheTimeOfThePaymentInItsCity) {
  const Json cities = post("getCityList/jiaofa", {});
  ASSERT_EQ(code(cities), "0000") << cities.dump();
  std::vector<std::string> names;
  for (const auto& city : cities["retData"]) names.push_back(city.value("text", ""));
  EXPECT_EQ(names, (std::vector<std::string>{"广州", "杭州"}));

  const struct {
    const char* subbusid;
    const char* billno;
    const char* carno;       // as the form sends it, without the province character
    const char* plate;       // as the order lists it
    const char* cityid;
    int hoursLater;          // the payment's time, after the one before
  } cases[] = {{"JF4401", "440100000000000007", "", "", "440100", 26},
               {"JF3301", "330100000000000008", "B12345", "浙B12345", "330100", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subbusid);
    platform::virtualClock()->setWall(platform::clock().wallNow() + std::chrono::hours(c.hoursLater));
    const int64_t paidAt =
        std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().wallNow().time_since_epoch()).count();
    const Json inquiry =
        signedCall("queryTrans", {{"busid", "M50020"}, {"subbusid", c.subbusid}, {"billno", c.billno}}, false);
    ASSERT_EQ(code(inquiry), "0000") << inquiry.dump();
    Fields fields = {{"busid", "M80003"}, {"srcsid", inquiry["retData"]["sid"]}, {"billno", c.billno},
                     {"amount", "000000019500"}, {"subbusid", c.subbusid}};
    if (*c.carno) fields.emplace_back("carno", c.carno);
    ASSERT_EQ(code(signedCall("commitTransaction", fields, true)), "0000");
    const Json listed = post("getMyJFOrderInfo/" + std::string(fixture::kLoginName), {{"userToken", std::string(fixture::kUserToken)}});
    const Json* order = nullptr;
    for (const auto& o : listed["retData"]) {
      if (o.value("orderId", "") == c.billno) order = &o;
    }
    ASSERT_TRUE(order) << listed.dump();
    EXPECT_EQ((*order)["createTime"], paidAt);
    EXPECT_EQ(order->value("state", ""), "1");
    EXPECT_EQ(order->value("carNum", ""), c.plate);
    EXPECT_EQ(order->value("cityid", ""), c.cityid);
  }
}

}  // namespace
}  // namespace standin
