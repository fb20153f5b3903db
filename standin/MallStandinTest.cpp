#include "standin/MallStandin.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/Json.h"
#include "platform/net/HttpRequest.h"
#include "standin/mall/CatalogueRoutes.h"
#include "standin/mall/OrderRoutes.h"

namespace standin {
namespace {

platform::Json get(const std::string& url) {
  auto r = platform::net::HttpRequest::make(url);
  r->startSynchronous();
  EXPECT_EQ(r->statusCode(), 200) << url;
  return platform::json::parse(r->responseString()).value_or(platform::Json());
}

TEST(MallStandinTest, AnswersTheHomeCallsOnBothBasesAndPagesItsLists) {
  MallStandin mall;
  ASSERT_TRUE(mall.start().isOk());

  auto value = get(mall.mallAddress() + "getValue?key=nvxskq.productid");
  EXPECT_EQ(value["retStatus"]["errMsg"], "OK");
  const std::string id = value["retData"]["value"];
  EXPECT_EQ(get(mall.mallAddress() + "product?pId=" + id + "&screenSpecs=4")["retData"]["id"], id);
  EXPECT_EQ(get(mall.mallAddress() + "product?id=nope")["retStatus"]["retCode"], MallStandin::kNotFound);

  std::vector<platform::Json> entries;
  for (int i = 0; i < 11; ++i) entries.push_back(MallStandin::makeHomeEntry(std::to_string(i), "n", "2", "p"));
  mall.setHomeList(1, entries);
  // Eight a page: the second page holds the last three; a page past the end is empty, not an error.
  EXPECT_EQ(get(mall.secondAddress() + "pageHomeList?pageType=1&pageIndex=2&pageSize=8")["retData"].size(), 3u);
  auto past = get(mall.secondAddress() + "pageHomeList?pageType=1&pageIndex=3&pageSize=8");
  EXPECT_EQ(past["retStatus"]["retCode"], "0000");
  EXPECT_TRUE(past["retData"].empty());

  mall.scriptError("productList", "9999", "系统繁忙");
  EXPECT_EQ(get(mall.mallAddress() + "productList?listType=0&pageIndex=1&pageSize=20")["retStatus"]["errMsg"],
            "系统繁忙");
  EXPECT_EQ(get(mall.mallAddress() + "productList?listType=0&pageIndex=1&pageSize=20")["retData"].size(), 2u);

  mall.addRoute("customerOrders", [](const HttpStandin::Request&) {
    return MallStandin::Answer::ok(platform::Json::array());
  });
  EXPECT_EQ(get(mall.mallAddress() + "customerOrders")["retStatus"]["retCode"], "0000");
  EXPECT_EQ(mall.http().requestCount(), 8u);
}

// An order made lists its goods as the mall shows them: the product's title and picture beside the
// SKU and number, for the order's detail and goods list.
TEST(MallStandinTest, AnOrderMadeKeepsItsGoodsUnderTheirProductsTitles) {
  MallStandin mall;
  ASSERT_TRUE(mall.start().isOk());
  platform::Json shirt = MallStandin::makeProduct("7", "T恤", 990);
  shirt["thumbnail"] = "shirt.png";
  mall.setProducts({shirt});
  mall.editCatalogue([](MallCatalogue& c) {
    c.skus["7"] = {{{"11"}, 30, 5}};
    c.skuPrices[30] = 990;
  });
  const platform::Json order = {{"mobile", "13800000000"}, {"userToken", "t"}, {"userName", "13800000000"},
                                {"loginUserName", "13800000000"}, {"deliverAddressId", "501"}, {"payMode", 0},
                                {"amount", 1980}, {"customerId", "C1"},
                                {"items", platform::Json::array({{{"id", "7"}, {"skuId", "30"}, {"number", 2}}})}};
  auto r = platform::net::HttpRequest::make(mall.mallAddress() + "createorder");
  r->setMethod("POST");
  r->setBody(order.dump(), "application/json");
  r->startSynchronous();
  ASSERT_EQ(platform::json::parse(r->responseString()).value_or(platform::Json())["retStatus"]["retCode"], "0000")
      << r->responseString();
  mall.editOrders([](MallOrders& o) {
    ASSERT_EQ(o.customerOrders.size(), 1u);
    const platform::Json& item = o.customerOrders[0]["items"].at(0);
    EXPECT_EQ(item["title"], "T恤");
    EXPECT_EQ(item["thumbnail"], "shirt.png");
    EXPECT_EQ(item["number"], "2");
  });
}

TEST(MallStandinTest, ScriptedStatusesAndHeldCallsServeTheirTurnsThenTheUsualAnswer) {
  MallStandin mall;
  ASSERT_TRUE(mall.start().isOk());
  mall.scriptStatus("productList", 504);
  auto failed = platform::net::HttpRequest::make(mall.mallAddress() + "productList");
  failed->startSynchronous();
  EXPECT_EQ(failed->statusCode(), 504);
  EXPECT_EQ(get(mall.mallAddress() + "productList")["retStatus"]["retCode"], "0000");

  // A held call waits while others are answered, then gets its answer.
  mall.scriptHold("getValue");
  platform::Json heldAnswer;
  std::thread caller([&] { heldAnswer = get(mall.mallAddress() + "getValue?key=nvxskq.productid"); });
  while (mall.heldCount() == 0) std::this_thread::yield();
  EXPECT_EQ(get(mall.mallAddress() + "productList")["retStatus"]["retCode"], "0000");
  mall.releaseHeld();
  caller.join();
  EXPECT_EQ(heldAnswer["retData"]["value"], std::string(MallStandin::kReaderProductId));
}

}  // namespace
}  // namespace standin
