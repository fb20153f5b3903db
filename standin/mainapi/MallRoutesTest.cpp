// A mall order's bill paid on the main API: the mall lists the order as paid (under way to the
// user) once the commit is accepted, and only then.
#include "standin/mainapi/MallRoutes.h"

#include <gtest/gtest.h>

#include "platform/net/HttpRequest.h"
#include "standin/MallStandin.h"
#include "standin/mainapi/testing/SignedInStandinTest.h"
#include "standin/mall/MyMallRoutes.h"
#include "standin/mall/OrderRoutes.h"

namespace standin {
namespace {

using platform::Json;

class MallRoutesTest : public SignedInStandinTest {
 protected:
  static constexpr const char* kCustomer = "C0042";
  static constexpr const char* kBillNo = "MB00000001";
  static constexpr int64_t kFen = 9990;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(signIn(fixture::kReaderTermid));
    ASSERT_TRUE(mall.start().isOk());
    linkMallToMainApi(mall, *server);
    mall.editOrders([](MallOrders& o) { o.customerOrders.push_back(makeCustomerOrder("1", 2, kFen, kCustomer)); });
    auto lock = server->lock();
    MallMainState::Bill bill;
    bill.orderNo = "1";
    bill.merId = std::string(MallOrders::kMerchantId);
    bill.amountFen = kFen;
    server->feature<MallMainState>().bills[kBillNo] = bill;
  }
  void TearDown() override { mall.stop(); }

  // The order's status as the mall answers the user's list of orders and the order itself.
  std::pair<int, int> listedStatus() {
    const std::string user = "&userToken=" + std::string(fixture::kUserToken) +
                             "&loginUserName=" + std::string(fixture::kLoginName) + "&customerId=" + kCustomer;
    const Json list = get("customerOrders?uid=1" + user + "&orderStatus=0&timeRange=1200&screenSpecs=4&userToken=" +
                          std::string(fixture::kUserToken));
    const Json one = get("order?uid=1" + user + "&orderId=1&screenSpecs=4&userToken=" + std::string(fixture::kUserToken));
    EXPECT_EQ(list["retData"].size(), 1u) << list.dump();
    return {list["retData"][0].value("orderStatus", 0), one["retData"].value("orderStatus", 0)};
  }

  Json get(const std::string& pathAndQuery) {
    auto r = platform::net::HttpRequest::make(mall.mallAddress() + pathAndQuery);
    r->startSynchronous();
    return platform::json::parse(r->responseString()).value_or(Json());
  }

  Fields commit(const std::string& sid) {
    return {{"busid", "M20013"}, {"srcsid", sid}, {"billno", kBillNo}, {"amount", "000000009990"}};
  }

  MallStandin mall;
};

TEST_F(MallRoutesTest, APaidBillMarksItsOrderUnderWayAndARefusedCommitLeavesItToPay) {
  EXPECT_EQ(listedStatus(), std::make_pair(2, 2));
  Json inquiry = signedCall("queryTrans", {{"busid", "M50005"}, {"billno", kBillNo}, {"amount", "000000009990"}}, false);
  ASSERT_EQ(code(inquiry), "0000") << inquiry.dump();
  const std::string sid = inquiry["retData"]["sid"];

  // Refused after the bill's own checks (the PIN block does not read): nothing is paid.
  Fields wrongPin = commit(sid);
  wrongPin.emplace_back("pinkey", "00");
  const Json refused = signedCall("commitTransaction", wrongPin, true);
  ASSERT_NE(code(refused), "0000") << refused.dump();
  EXPECT_EQ(listedStatus(), std::make_pair(2, 2)) << "a refused commit leaves the order to pay";
  EXPECT_FALSE(mallOrderPaid(*server, "1"));

  const Json paid = signedCall("commitTransaction", commit(sid), true);
  ASSERT_EQ(code(paid), "0000") << paid.dump();
  EXPECT_TRUE(mallOrderPaid(*server, "1"));
  EXPECT_EQ(listedStatus(), std::make_pair(-1, -1)) << "paid: under way to the user";
  EXPECT_EQ(code(signedCall("commitTransaction", commit(sid), true)), "3005") << "one payment per bill";
}

}  // namespace
}  // namespace standin
