// A mall order's bill paid on the main API: the mall lists the order as paid (under way to the
// user) once the commit is accepted, and only then.
#include "standin/mainapi/MallRoutes.h"

#include <gtest/gtest.h>

#include "platform/net/HttpRequest.h"
#include "standin/MallStandin.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/testing/SignedInStandinTest.h"
#include "standin/mall/CatalogueRoutes.h"
#include "standin/mall/MyMallRoutes.h"
#include "standin/mall/OrderRoutes.h"
#include "standin/testing/RequestShapesTesting.h"

namespace standin {
namespace {

using platform::Json;

class MallRoutesTest : public SignedInStandinTest {
 protected:
  static constexpr const char* kCustomer = "C0042";
  static constexpr const char* kBillNo = "MB00000001";
  static constexpr int64_t kFen = 9990;
  // The mall's routes, spoken to with calls of the test's own making.
  RequestShapesTesting::Unjudged unjudged_;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(signIn(termid_));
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
  // The terminal the user signed in from: the reader's, or the virtual one of the wallet.
  std::string_view termid_ = fixture::kReaderTermid;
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

// An order goes only to an address the main API keeps for the user who orders, and the mall's record
// of it names that address's place and receiver: the id first, then city, district and street.
TEST_F(MallRoutesTest, AnOrderGoesOnlyToAnAddressOfTheUsersOwnAndNamesItsPlaceAndReceiver) {
  mall.editCatalogue([](MallCatalogue& c) {
    c.skus["7"] = {{{"11"}, 30, 5}};
    c.skuPrices[30] = 990;
  });
  {
    auto lock = server->lock();
    server->feature<MallMainState>().addresses["13800000001"] = {
        Json::object({{"id", "777"}, {"perName", "王五"}, {"mobile", "13800000001"}, {"city", "上海市"}})};
  }
  const auto order = [&](const std::string& addressId) {
    const std::string login(fixture::kLoginName);
    const Json body = {{"mobile", login}, {"userToken", std::string(fixture::kUserToken)}, {"userName", login},
                       {"loginUserName", login}, {"deliverAddressId", addressId}, {"payMode", 1}, {"amount", 990},
                       {"customerId", kCustomer}, {"items", Json::array({{{"id", "7"}, {"skuId", "30"}, {"number", 1}}})}};
    auto r = platform::net::HttpRequest::make(mall.mallAddress() + "createorder");
    r->setMethod("POST");
    r->setBody(body.dump(), "application/json");
    r->startSynchronous();
    return platform::json::parse(r->responseString()).value_or(Json());
  };
  for (const char* elsewhere : {"777", "", "502"}) {
    const Json refused = order(elsewhere);
    EXPECT_EQ(refused["retStatus"]["errMsg"], "收货地址不存在") << elsewhere << refused.dump();
  }
  const Json made = order("501");
  ASSERT_EQ(made["retStatus"]["retCode"], "0000") << made.dump();
  mall.editOrders([](MallOrders& o) {
    ASSERT_EQ(o.customerOrders.size(), 2u);
    const Json& record = o.customerOrders.back();
    EXPECT_EQ(record["deliverAddress"], "501|北京市|朝阳区|建国路88号");
    EXPECT_EQ(record["addressee"], "张三");
    EXPECT_EQ(record["mobile"], "13800000000");
  });
}

// The bill's inquiry quotes a fee. A card commit names the bill, and the card is charged the bill
// with the fee the inquiry quoted; a wallet commit names what leaves the wallet, which is the
// bill and its fee as the pay screen showed them. Either way the user pays the one total.
class MallWalletRoutesTest : public MallRoutesTest {
 protected:
  MallWalletRoutesTest() { termid_ = fixture::kVirtualTermid; }

  static constexpr int64_t kFeeFen = 150;

  Json virtualCall(std::string_view method, Fields fields) {
    Fields all = {{"termid", std::string(fixture::kVirtualTermid)},
                  {"mobile", std::string(fixture::kLoginName)},
                  {"userToken", std::string(fixture::kUserToken)}};
    all.insert(all.end(), fields.begin(), fields.end());
    const auto keys = server->issuedKeys(std::string(fixture::kVirtualTermid));
    all.emplace_back("mac", MainApiStandin::retailMac(MainApiStandin::macInputOf(all, false), keys->mac).substr(0, 8));
    return post(method, all);
  }
  Json walletCommit(const std::string& sid, const std::string& amount, const std::string& series) {
    Fields fields = {{"termid", std::string(fixture::kVirtualTermid)},
                     {"mobile", std::string(fixture::kLoginName)},
                     {"userToken", std::string(fixture::kUserToken)},
                     {"busid", "M20013"},
                     {"srcsid", sid},
                     {"billno", kBillNo},
                     {"pan", "6288000000000001"},
                     {"amount", amount},
                     {"tdtm", "261211141500"},
                     {"rnd", "0123456789ABCDEF"},
                     {"lpmercd", "0201"},
                     {"type", "ZX"},
                     {"series", series}};
    const auto keys = server->issuedKeys(std::string(fixture::kVirtualTermid));
    fields.emplace_back("mac", MainApiStandin::retailMac(MainApiStandin::macInputOf(fields, true), keys->mac).substr(0, 8));
    return post("commitTransaction", fields);
  }
  int64_t balance() {
    auto lock = server->lock();
    return server->feature<MultiPayState>().balanceFen;
  }
};

TEST_F(MallWalletRoutesTest, TheWalletIsChargedTheBillAndItsFeeAsTheCommitNamesThem) {
  {
    auto lock = server->lock();
    server->feature<MallMainState>().inquiryFeeFen = kFeeFen;
    server->feature<MultiPayState>().balanceFen = 50000;
  }
  publishWalletData(*server);
  const Json inquiry = virtualCall("queryTrans", {{"busid", "M50005"}, {"billno", kBillNo}, {"amount", "000000009990"}});
  ASSERT_EQ(code(inquiry), "0000") << inquiry.dump();
  const std::string sid = inquiry["retData"]["sid"];

  // The bill alone is not what the wallet was shown to pay: it is refused and nothing leaves it.
  EXPECT_EQ(code(walletCommit(sid, "000000009990", "000031")), std::string(MainApiStandin::kBadRequest));
  EXPECT_EQ(balance(), 50000);
  EXPECT_FALSE(mallOrderPaid(*server, "1"));

  const Json paid = walletCommit(sid, "000000010140", "000032");
  ASSERT_EQ(code(paid), "0000") << paid.dump();
  EXPECT_EQ(balance(), 50000 - kFen - kFeeFen);
  EXPECT_TRUE(mallOrderPaid(*server, "1"));
  auto lock = server->lock();
  ASSERT_EQ(server->feature<MultiPayState>().commits.size(), 1u);
  EXPECT_EQ(server->feature<MultiPayState>().commits[0].amountFen, kFen + kFeeFen);
}

TEST_F(MallRoutesTest, TheCardIsChargedTheBillNamedAndTheFeeTheInquiryQuoted) {
  {
    auto lock = server->lock();
    server->feature<MallMainState>().inquiryFeeFen = 150;
  }
  Json inquiry = signedCall("queryTrans", {{"busid", "M50005"}, {"billno", kBillNo}, {"amount", "000000009990"}}, false);
  ASSERT_EQ(code(inquiry), "0000") << inquiry.dump();
  Fields withFee = commit(inquiry["retData"]["sid"]);
  withFee.back().second = "000000010140";
  EXPECT_EQ(code(signedCall("commitTransaction", withFee, true)), std::string(MainApiStandin::kBadRequest));
  const Json paid = signedCall("commitTransaction", commit(inquiry["retData"]["sid"]), true);
  ASSERT_EQ(code(paid), "0000") << paid.dump();
  auto lock = server->lock();
  EXPECT_EQ(server->feature<PayState>().commits.back().amountFen, kFen + 150);
}

}  // namespace
}  // namespace standin
