#include "mall/MallOperations.h"

#include <gtest/gtest.h>

#include "platform/foundation/Strings.h"

#include "mall/testing/MallTestFixture.h"
#include "platform/device/Device.h"

namespace nvx {
namespace {

using platform::Json;

// What one operation handed its caller.
template <class T>
struct Outcome {
  // Empty until the callback has run, which is what await polls for.
  std::optional<Reply<T>> reply;
  ReplyCallback<T> callback() {
    // The callback keeps a pointer to this Outcome, so the Outcome must stay in place and alive
    // until the reply has come.
    return [this](Reply<T> r) { reply.emplace(std::move(r)); };
  }
};

class MallOperationsTest : public testing::MallTestFixture {
 protected:
  // Moves the reply out, so each Outcome is awaited once: after that the optional still holds a
  // value, but a moved-from one. This overload hides the fixture's await, hence the qualified call
  // inside.
  template <class T>
  Reply<T> await(Outcome<T>& outcome) {
    EXPECT_TRUE(MainApiTestFixture::await([&] { return outcome.reply.has_value(); }));
    // A wait that ended without a reply has already failed the EXPECT; the NotSent reply spares
    // the caller from reading an empty optional.
    return outcome.reply ? std::move(*outcome.reply) : Reply<T>::notSent("no reply");
  }
  // The query as sent, without the request hook's "ver"/"custlev" at its end.
  std::string sentQuery() const {
    std::string q = lastMallRequest().query;
    // Cuts from "&ver=28" to the end: "pId=7&skuids=21,11&ver=28&custlev=1" becomes
    // "pId=7&skuids=21,11". A query without that text is returned whole.
    if (auto at = q.find("&ver=28"); at != std::string::npos) q.erase(at);
    return q;
  }
};

TEST_F(MallOperationsTest, GetsCarryTheirQueryInOrderAndTheHooksFieldsAtTheEnd) {
  struct Case {
    double scale;
    std::string expected;
  };
  for (const Case& c : {Case{2.0, "listType=0&screen=4"}, Case{1.0, "listType=0&screen=3"}}) {
    // The scale must be set before the call, since the query's "screen" value depends on it: 2.0
    // gives 4, 1.0 gives 3.
    platform::Device::screen().scale = c.scale;
    Outcome<std::vector<ThematicMallEntity>> subjects;
    MallOperations::subjectListWithListType(0, subjects.callback());
    EXPECT_TRUE(await(subjects).isOk());
    EXPECT_EQ(sentQuery(), c.expected);
  }
  // The hook adds "ver" and "custlev" to every GET.
  const auto sent = lastMallRequest();
  EXPECT_TRUE(sent.isHttps);
  EXPECT_NE(sent.query.find("&ver=28&custlev="), std::string::npos) << sent.query;

  // One id shows that no stray comma is added, three that their order is kept and the commas go
  // out unescaped.
  for (const auto& [ids, expected] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"7"}, "productIds=7"}, {{"7", "8", "9"}, "productIds=7,8,9"}}) {
    Outcome<PayModesEntity> modes;
    MallOperations::paymodesWithProductid(ids, modes.callback());
    auto reply = await(modes);
    ASSERT_TRUE(reply.isOk()) << reply.text();
    EXPECT_EQ(sentQuery(), expected);
    EXPECT_EQ(reply.data().payModes, Json::array({0, 1}));
  }

  Outcome<std::vector<HomeListEntity>> page;
  MallOperations::getProducts(1, 2, page.callback());
  EXPECT_TRUE(await(page).isOk());
  // The path is checked as well, because this operation belongs to the second-generation base.
  EXPECT_EQ(lastMallRequest().path, "/websrv/mobileclient_2_0v/pageHomeList");
  EXPECT_EQ(sentQuery(), "pageType=1&pageIndex=2&pageSize=30");
}

// Both queries open with the same identity fields, token included. customerOrders adds the token
// again as its last field, while cancelorder ends with the order's id.
TEST_F(MallOperationsTest, OrderQueriesCarryTheTokenTwiceAndCancelSucceedsWithoutData) {
  mall->addRoute("customerOrders", [](const auto&) { return standin::MallStandin::Answer::ok(Json::array()); });
  mall->addRoute("cancelorder", [](const auto&) { return standin::MallStandin::Answer::ok(nullptr); });
  // Supplies the uid and vercode that the expected queries below are built from.
  const RequestSession session = RequestSession::capture();

  Outcome<Json> orders;
  MallOperations::customerOrders(orders.callback());
  ASSERT_TRUE(await(orders).isOk());
  EXPECT_EQ(sentQuery(), "uid=" + session.uid + "&vercode=" + session.vercode + "&userToken=" + kUserToken +
                             "&loginUserName=" + kLoginName + "&customerId=" + kCustomerId +
                             "&orderStatus=0&timeRange=1200&screenSpecs=4&userToken=" + kUserToken);

  Outcome<Done> cancelled;
  MallOperations::cancelorder("55", cancelled.callback());
  EXPECT_TRUE(await(cancelled).isOk());
  EXPECT_EQ(sentQuery(), "uid=" + session.uid + "&vercode=" + session.vercode + "&userToken=" + kUserToken +
                             "&loginUserName=" + kLoginName + "&customerId=" + kCustomerId + "&orderId=55");
}

TEST_F(MallOperationsTest, PostsCarryTheirOwnBodyAndNothingFromTheHook) {
  mall->addRoute("activityPrice", [](const auto&) {
    return standin::MallStandin::Answer::ok(Json::object({{"totalMoney", 2970}}));
  });
  mall->addRoute("queryCouponForCart", [](const auto&) { return standin::MallStandin::Answer::ok(Json::array()); });

  struct Case {
    Json items;
    std::string body;
  };
  const std::string token = std::string("userToken=") + kUserToken;
  // The first case mixes a numeric skuId (31) with a text one ("32"): both must go out as bare
  // digits. The second has no items, so the body must end at the token without a trailing "&".
  for (const Case& c : {Case{Json::array({Json::object({{"skuId", 31}, {"number", "2"}}),
                                          Json::object({{"skuId", "32"}, {"number", "1"}})}),
                             "payMode=1&" + token + "&items[0].skuId=31&items[0].number=2&items[1].skuId=32&items[1].number=1"},
                        Case{Json::array(), "payMode=1&" + token}}) {
    Outcome<int64_t> price;
    MallOperations::activityPriceWithPayModel(1, c.items, price.callback());
    auto reply = await(price);
    ASSERT_TRUE(reply.isOk()) << reply.text();
    EXPECT_EQ(reply.data(), 2970);
    const auto sent = lastMallRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, c.body);
    EXPECT_EQ(sent.query, "");
    // A missing header reads as "" and so fails the comparison too.
    EXPECT_EQ(sent.header("Connection").value_or(""), "close");
  }

  Outcome<std::vector<QueryCouponEntity>> coupons;
  MallOperations::queryCouponForCart(Json::array({Json::object({{"productId", "7"}})}), "2970", coupons.callback());
  ASSERT_TRUE(await(coupons).isOk());
  // Compared as parsed JSON, so the spacing of the body's text does not matter.
  auto body = platform::json::parse(lastMallRequest().body);
  ASSERT_TRUE(body);
  EXPECT_EQ(*body, Json::object({{"items", Json::array({Json::object({{"productId", "7"}})})},
                                 {"customerId", kCustomerId},
                                 {"noCouponTotalMoney", "2970"}}));
}

TEST_F(MallOperationsTest, ASkuReplyWithoutItsIdIsAFailedLookUp) {
  mall->editCatalogue([](standin::MallCatalogue& c) {
    // The one combination in stock for product 7: options 11 and 21 together are SKU 31.
    c.skus["7"] = {{{"11", "21"}, 31, 4}};
  });
  Outcome<Json> found;
  // Asked for as "21,11", the reverse of the catalogue's order: the SKU is still found, and the
  // query keeps the caller's order.
  MallOperations::productSku("7", "21,11", found.callback());
  auto reply = await(found);
  ASSERT_TRUE(reply.isOk()) << reply.text();
  EXPECT_EQ(reply.data()["skuId"], 31);
  EXPECT_EQ(sentQuery(), "pId=7&skuids=21,11");

  Outcome<Json> unknown;
  // Option 22 is in no combination, so the mall itself refuses and its own text must reach the
  // caller.
  MallOperations::productSku("7", "11,22", unknown.callback());
  auto refused = await(unknown);
  EXPECT_TRUE(refused.isRefused());
  EXPECT_EQ(refused.text(), "该组合没有库存");

  // Here the mall answers with success, but the record lacks "skuId": the operation must turn that
  // into a failure the user is told of.
  mall->addRoute("productSku", [](const auto&) {
    return standin::MallStandin::Answer::ok(Json::object({{"vStore", 5}}));
  });
  Outcome<Json> idless;
  MallOperations::productSku("7", "11,21", idless.callback());
  auto broken = await(idless);
  EXPECT_FALSE(broken.isOk());
  EXPECT_TRUE(broken.shouldPrompt());
}

// The user's token never travels in clear to another machine: a plain-HTTP mall base is used only
// for a loopback host.
TEST_F(MallOperationsTest, APlainBaseOnAnotherHostSendsNothing) {
  // Taken before the loop and compared after it, so a request sent for any of the hosts would
  // show.
  const size_t before = mall->http().requestCount();
  for (const char* host : {"http://mall.example.com", "http://10.0.0.5:8080", "http://127.0.0.1@mall.example.com",
                           "http://127.attacker.example", "http://127.0.0.1.attacker.example:8080", "http://[::2]",
                           "http://localhost.attacker.example"}) {
    ::setenv("NVX_MALL_HOST", host, 1);
    Outcome<int64_t> price;
    MallOperations::activityPriceWithPayModel(1, Json::array(), price.callback());
    // Even with nothing sent, the caller still gets its one reply through the callback.
    auto reply = await(price);
    EXPECT_TRUE(reply.isNotSent()) << host;
    // The prompt says why nothing went out, not that the network failed.
    EXPECT_EQ(reply.text(), platform::Strings::localized("MallAddressNotSecure")) << host;
    EXPECT_FALSE(MallOperations::checkedBase(std::string(host) + "/websrv/mobileclient/")) << host;
  }
  EXPECT_EQ(mall->http().requestCount(), before);
  for (const char* loopback : {"http://127.0.0.1:8080", "http://127.8.9.10", "http://[::1]:8080", "http://localhost"})
    EXPECT_TRUE(MallOperations::checkedBase(std::string(loopback) + "/websrv/mobileclient/")) << loopback;
  // Over HTTPS the host need not be loopback.
  EXPECT_TRUE(MallOperations::checkedBase("https://mall.example.com/websrv/mobileclient/"));
}

}  // namespace
}  // namespace nvx
