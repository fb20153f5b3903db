#include "standin/MallStandin.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/Json.h"
#include "platform/net/HttpRequest.h"
#include "platform/testing/HangGuard.h"
#include "standin/mall/CatalogueRoutes.h"
#include "standin/ServiceRefusals.h"
#include "standin/testing/RefusalVerdicts.h"
#include "standin/mall/OrderRoutes.h"
#include "standin/testing/RequestShapesTesting.h"

namespace standin {
namespace {

platform::Json get(const std::string& url) {
  auto r = platform::net::HttpRequest::make(url);
  r->startSynchronous();
  EXPECT_EQ(r->statusCode(), 200) << url;
  return platform::json::parse(r->responseString()).value_or(platform::Json());
}

// The product given (a 9.90 shirt) with five of its one SKU, 30, in stock.
void stockShirt(MallStandin& mall, const platform::Json& shirt = MallStandin::makeProduct("7", "T恤", 990)) {
  mall.setProducts({shirt});
  mall.editCatalogue([](MallCatalogue& c) {
    c.skus["7"] = {{{"11"}, 30, 5}};
    c.skuPrices[30] = 990;
  });
}

// The order of that many shirts sent as the client sends it; the request, answered.
std::shared_ptr<platform::net::HttpRequest> orderShirts(MallStandin& mall, int number) {
  const platform::Json order = {{"mobile", "13800000000"}, {"userToken", "t"}, {"userName", "13800000000"},
                                {"loginUserName", "13800000000"}, {"deliverAddressId", "501"}, {"payMode", 0},
                                {"amount", 990 * number}, {"customerId", "C1"},
                                {"items", platform::Json::array({{{"id", "7"}, {"skuId", "30"}, {"number", number}}})}};
  auto r = platform::net::HttpRequest::make(mall.mallAddress() + "createorder");
  r->setMethod("POST");
  r->setBody(order.dump(), "application/json");
  r->startSynchronous();
  return r;
}

TEST(MallStandinTest, AnswersTheHomeCallsOnBothBasesAndPagesItsLists) {
  RequestShapesTesting::Unjudged unjudged;   // requests of the test\'s own making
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
  RequestShapesTesting::Unjudged unjudged;   // requests of the test\'s own making
  MallStandin mall;
  ASSERT_TRUE(mall.start().isOk());
  platform::Json shirt = MallStandin::makeProduct("7", "T恤", 990);
  shirt["thumbnail"] = "shirt.png";
  stockShirt(mall, shirt);
  auto r = orderShirts(mall, 2);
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
  RequestShapesTesting::Unjudged unjudged;   // requests of the test\'s own making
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

// A refusal of each of the mall's ways goes to the next call of its name only; the calls after it are
// answered as before, and every call leaves its verdict.
TEST(MallStandinTest, EachRefusalAnswersTheNextCallOnlyInTheMallsReplyForm) {
  RequestShapesTesting::Unjudged unjudged;   // requests of the test\'s own making
  MallStandin mall;
  ASSERT_TRUE(mall.start().isOk());
  struct Reply {
    int status = 0;  // 0: the connection broke
    platform::Json body;
  };
  const auto ask = [&] {
    auto r = platform::net::HttpRequest::make(mall.secondAddress() + "productList?pageIndex=1&pageSize=20");
    r->startSynchronous();
    if (r->error()) return Reply{};
    return Reply{r->statusCode(), platform::json::parse(r->responseString()).value_or(platform::Json())};
  };
  const struct {
    const char* name;
    const char* text;
    int status;
    const char* code;
    const char* words;
  } cases[] = {
      {"1012", "", 200, "1012", "登录已失效，请重新登录"}, {"2003", "", 200, "2003", "参数错误"},
      {"2005", "", 200, "2005", "商品不存在"},           {"2003", "库存不足", 200, "2003", "库存不足"},
      {"9001", "系统维护", 200, "9001", "系统维护"},      {"504", "", 504, "", ""},
      {"drop", "", 0, "", ""},                            {"lost", "", 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.text);
    const size_t verdictsBefore = mall.verdicts().count();
    ASSERT_TRUE(refuseNext(mall, "productList", c.name, c.text).isOk());
    const Reply refused = ask();
    EXPECT_EQ(refused.status, c.status);
    if (*c.code) {
      EXPECT_EQ(refused.body["retStatus"]["retCode"], c.code);
      EXPECT_EQ(refused.body["retStatus"]["errMsg"], c.words);
    }
    const Reply next = ask();
    EXPECT_EQ(next.body["retStatus"]["retCode"], "0000") << "the next call is answered as before";
    expectRefusedOnceThenAnswered(mall.verdicts(), verdictsBefore, "productList", c.name, "0000");
  }
  // "retype": the mall's own reply, its status as it was, its envelope's data retyped by the pick.
  const Reply real = ask();
  ASSERT_TRUE(refuseNext(mall, "productList", "retype", "5").isOk());
  const Reply retyped = ask();
  EXPECT_EQ(retyped.body["retStatus"], real.body["retStatus"]);
  EXPECT_EQ(retyped.body["retData"], retypedData(real.body["retData"], 5));
  EXPECT_NE(retyped.body["retData"], real.body["retData"]);
  const struct {
    const char* call;
    const char* name;
    const char* text;
    const char* why;
  } wrong[] = {{"productList", "later", "", "no refusal named later"},
               {"productList", "2003x", "", "no refusal named 2003x"},
               {"productList", "9001", "", "the code 9001 needs its text"},
               {"productList", "504", "网关超时", "the refusal 504 carries no text"},
               {"a/b", "drop", "", "no mall call named \"a/b\""}};
  for (const auto& w : wrong) EXPECT_EQ(refuseNext(mall, w.call, w.name, w.text).message(), w.why) << w.name;
  EXPECT_EQ(ask().body["retStatus"]["retCode"], "0000") << "nothing refused stays scripted";
}

// "lost": the mall makes the order, and the client hears nothing; the next order is answered.
TEST(MallStandinTest, ALostOrderIsMadeAndItsReplyNeverComes) {
  RequestShapesTesting::Unjudged unjudged;   // requests of the test\'s own making
  MallStandin mall;
  ASSERT_TRUE(mall.start().isOk());
  stockShirt(mall);
  const auto place = [&] {
    auto r = orderShirts(mall, 1);
    if (r->error()) return std::string("(broken)");
    const auto body = platform::json::parse(r->responseString()).value_or(platform::Json());
    return platform::json::textOnly(body["retStatus"], "retCode").value_or("");
  };
  const auto ordersMade = [&] {
    size_t n = 0;
    mall.editOrders([&](MallOrders& o) { n = o.orders.size(); });
    return n;
  };
  ASSERT_TRUE(refuseNext(mall, "createorder", "drop").isOk());
  EXPECT_EQ(place(), "(broken)");
  EXPECT_EQ(ordersMade(), 0u) << "a dropped order never reached the mall";
  ASSERT_TRUE(refuseNext(mall, "createorder", "lost").isOk());
  EXPECT_EQ(place(), "(broken)");
  EXPECT_EQ(ordersMade(), 1u);
  EXPECT_EQ(place(), "0000");
  EXPECT_EQ(ordersMade(), 2u);
  const auto verdicts = mall.verdicts().since(0);
  ASSERT_EQ(verdicts.size(), 3u);
  EXPECT_FALSE(verdicts[0].booked);
  EXPECT_TRUE(verdicts[1].scripted && verdicts[1].booked) << "the lost order was booked";
  EXPECT_TRUE(!verdicts[2].scripted && verdicts[2].booked);
}

// A held order goes on only as the test lets it: dropped before the mall had it, it is never made
// and its connection breaks, as on every stand-in; held once made, it stays made whatever its reply.
TEST(MallStandinTest, AHeldOrderGoesOnOnlyAsTheTestLetsIt) {
  RequestShapesTesting::Unjudged unjudged;   // requests of the test\'s own making
  MallStandin mall;
  ASSERT_TRUE(mall.start().isOk());
  stockShirt(mall);
  const auto ordersMade = [&] {
    size_t n = 0;
    mall.editOrders([&](MallOrders& o) { n = o.orders.size(); });
    return n;
  };
  const struct {
    const char* name;
    ScriptedAnswer answer;
    bool drop;  // the test drops the held request instead of releasing it
    const char* reply;
    size_t made;
  } cases[] = {
      {"held, then dropped", ScriptedAnswer::heldReply(), true, "(broken)", 0},
      {"held, then released", ScriptedAnswer::heldReply(), false, "0000", 1},
      {"made and held, then dropped", ScriptedAnswer::heldReply().processingFirst(), true, "(broken)", 1},
      {"made and held, then released", ScriptedAnswer::heldReply().processingFirst(), false, "0000", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = ordersMade();
    mall.script("createorder", c.answer, 1);
    std::string reply;
    std::thread caller([&] {
      auto r = orderShirts(mall, 1);
      if (r->error()) {
        reply = "(broken)";
      } else if (r->statusCode() != 200) {
        reply = "status " + std::to_string(r->statusCode());
      } else {
        const auto body = platform::json::parse(r->responseString()).value_or(platform::Json::object());
        reply = platform::json::textOnly(body["retStatus"], "retCode").value_or("");
      }
    });
    ASSERT_TRUE(mall.http().awaitHeld(1, platform::testing::kHangGuard));
    c.drop ? mall.http().dropHeld() : mall.releaseHeld();
    caller.join();
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(ordersMade(), before + c.made);
  }
}

// A call sent in another shape than its line's is answered in the mall's reply form as one the server
// cannot read; one in its line's shape is answered as usual.
TEST(MallStandinTest, ACallInAnotherShapeThanItsLineIsRefusedInTheMallsReplyForm) {
  MallStandin mall;
  ASSERT_TRUE(mall.start().isOk());
  const std::string id(MallStandin::kReaderProductId);
  struct Case {
    const char* what;
    std::string call;
    bool read;
  };
  const Case cases[] = {
      {"as its line", "product?pId=" + id + "&screenSpecs=4", true},
      {"two names swapped", "product?screenSpecs=4&pId=" + id, false},
      {"a name its line lacks", "product?pId=" + id + "&screenSpecs=4&page=1", false},
      {"a name left out", "getValue", false},
      {"another of its lines", "pageHomeList?pageType=1&pageIndex=1&pageSize=8", true},
  };
  for (const Case& c : cases) {
    const platform::Json reply = get(mall.mallAddress() + c.call);
    EXPECT_EQ(reply["retStatus"]["retCode"] != std::string(ServiceCodes::kBadRequest), c.read) << c.what << ": " << reply.dump();
  }
}

}  // namespace
}  // namespace standin
