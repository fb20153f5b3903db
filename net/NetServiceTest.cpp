#include "net/NetService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "core/models/ClientVersionEntity.h"
#include "core/models/MaxNum.h"
#include "core/session/User.h"
#include "net/BaseService.h"
#include "net/MainApiRequest.h"
#include "net/ServerConfig.h"
#include "net/testing/DeliveredReply.h"
#include "net/testing/TestMainApi.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/testing/HangGuard.h"
#include "platform/testing/Settle.h"
#include "standin/HttpStandin.h"
#include "standin/TestCertificates.h"

namespace nvx {
namespace {

using namespace std::chrono_literals;
using platform::Json;
using platform::Strings;
using standin::HttpStandin;
using ::testing::MatchesRegex;
using StandinReply = HttpStandin::Reply;

// Expected texts are looked up by key as the request layer does it, so the checks do not depend on
// the wording.
std::string text(std::string_view key) { return Strings::localized(key); }

using testing::Delivered;

class NetServiceTest : public ::testing::Test {
 protected:
  // Sends a quick GET for method and waits for its callback.
  Delivered quick(const std::string& method, std::optional<EntityClass> entity = std::nullopt) {
    // The completion writes into d, so d has to live until the wait below is over.
    Delivered d;
    auto request = MainApiRequest::get(method, Identity::Plain);
    if (entity) request.entity(std::move(*entity));
    request.start(d.completion());
    // The wait ends on the call count, not after a fixed delay. If it fails, d comes back with
    // calls still 0, so a test that reads the reply does well to assert the count first.
    EXPECT_TRUE(testing::TestMainApi::pumpUntil([&] { return d.calls > 0; })) << method;
    return d;
  }

  // gtest builds a new fixture for each test, so routes registered in one test are not there in
  // the next.
  testing::TestMainApi api_;
};

TEST_F(NetServiceTest, AddressesPutIdentityFirstThenTokenThenParams) {
  User::currentUser().setUserToken("TOKEN1");
  const std::string base = api_.base();
  const std::string id = "uid=" + BaseService::uid() + "&vercode=" + BaseService::vercode();
  // Cutting off the base leaves only path and identity for the pattern. MatchesRegex covers the
  // whole string, so anything after the 32 hex digits of vercode would fail.
  EXPECT_THAT(nvxSafeAuthJsonUrl("getUnitListNew").substr(base.size()),
              MatchesRegex("getUnitListNew\\.json\\?uid=[0-9A-Za-z]{16}&vercode=[0-9a-f]{32}"));
  EXPECT_EQ(nvxServerAddress(), base);
  EXPECT_EQ(nvxSafeAuth(), id);

  // Each row pairs a built address with its parts spelled out. The "createBill" row keeps the bare
  // "&" that empty params leave behind, and "p=a b" keeps its space because nothing is escaped
  // here. In the token rows "userToken" stands between the identity and the caller's params.
  struct Case {
    std::string built;
    std::string expected;
  } cases[] = {
      {nvxJsonUrl("login"), base + "login.json"},
      {nvxJsonUrl("getbankByCardNo/6222021234", "a=1"), base + "getbankByCardNo/6222021234.json?a=1"},
      {nvxSafeAuthJsonUrl("getParameter", "key=k&dictCode=0002"),
       base + "getParameter.json?" + id + "&key=k&dictCode=0002"},
      {nvxSafeAuthJsonUrl("createBill", ""), base + "createBill.json?" + id + "&"},
      {nvxTokenJsonUrl("getUserInfo"), base + "getUserInfo.json?" + id + "&userToken=TOKEN1"},
      {nvxTokenJsonUrl("getUserInfo", "p=a b"), base + "getUserInfo.json?" + id + "&userToken=TOKEN1&p=a b"},
      {urlString(*NetService::nvxSafeAuthRequest("m", "x=1")), base + "m.json?" + id + "&x=1"},
      {urlString(*nvxRequest("checkin")), base + "checkin.json"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST_F(NetServiceTest, AGetCarriesTheIdentityThenTheHookPairs) {
  User::currentUser().setCustlev("3");
  api_.onJson("createBill", R"({"retStatus":{"retCode":"0000"},"retData":{}})");
  Delivered d = quick("createBill");
  ASSERT_EQ(d.calls, 1);
  auto seen = api_.server().lastRequest();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->method, "GET");
  // The hook appends its pairs after what the caller built, so the identity stays in front.
  EXPECT_EQ(seen->query, nvxSafeAuth() + "&ver=28&custlev=3");

  // An empty params text counts as given: a "&" follows the vercode, then the hook's pairs.
  User::currentUser().setCustlev("");
  Delivered e;
  MainApiRequest::get("createBill", Identity::Plain).rawQuery("").start(e.completion());
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return e.calls > 0; }));
  // The doubled "&" is the empty params text between two joins, and an empty custlev goes out as
  // the literal "(null)".
  EXPECT_EQ(api_.server().lastRequest()->query, nvxSafeAuth() + "&&ver=28&custlev=(null)");
}

TEST_F(NetServiceTest, FormFieldHelpers) {
  User& user = User::currentUser();
  user.setUserToken("TK");
  user.setLoginName("13800000000");
  user.setPsamId("0123456789ABCDEF");
  auto r = NetService::requestWithURL(api_.base() + "x.json");
  EXPECT_EQ(r->method(), "POST");

  // The list runs a=1, b=2, a=3; setting "a" gives b=2, a=4; adding gives b=2, a=4, a=5; removing
  // the first "a" leaves b=2, a=5, hence the "5" read back below.
  r->addPostValue("a", "1");
  r->addPostValue("b", "2");
  r->addPostValue("a", "3");
  r->setPostValue("a", "4");  // every "a" goes; the new one is last
  EXPECT_EQ(getPostdataForNVX(*r), (std::vector<platform::net::PostField>{{"b", "2"}, {"a", "4"}}));
  r->addPostValue("a", "5");
  EXPECT_TRUE(removePostValueForKey(*r, "a"));  // only the first of the two
  EXPECT_EQ(postValueForKey(*r, "a"), "5");
  EXPECT_TRUE(isExistsPostValueForKey(*r, "b"));
  EXPECT_FALSE(removePostValueForKey(*r, "zz"));
  EXPECT_EQ(postValueForKey(*r, "zz"), std::nullopt);

  auto sms = NetService::requestWithURL(api_.base() + "x.json");
  addPostSMSPhoneForNVX(*sms, "");
  EXPECT_EQ(getPostdataForNVX(*sms), (std::vector<platform::net::PostField>{{"issms", "0"}}));
  // The second call works on the same request and still leaves two fields, not three: the new
  // "issms" takes the place of the "0".
  addPostSMSPhoneForNVX(*sms, "13900000000");
  EXPECT_EQ(getPostdataForNVX(*sms),
            (std::vector<platform::net::PostField>{{"issms", "1"}, {"mobileno", "13900000000"}}));

}

// The error ladder of the asynchronous road, one reply per case.
TEST_F(NetServiceTest, LadderJudgesEveryKindOfReply) {
  // isErr serves twice: it is also the expected result.isNothing(), because an error hands over no
  // data while each success row carries "retData".
  struct Case {
    const char* name;
    std::string body;
    int status;
    bool isErr;
    std::string errMsg;   // expected text
    std::string retCode;  // expected code ("*": not checked)
  };
  // 1 << 20 is 1,048,576 characters, a large body that must still be accepted. The 100,000 nested
  // lists must come back as "Error_Data" instead of exhausting the stack.
  const std::string huge(1 << 20, 'x');
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  // With "0000", an empty string counts as data, but a missing or null "retData" is an error that
  // keeps the code "0000". A numeric retCode makes the reply unreadable, whereas a numeric errMsg
  // merely falls back to "Error_Unknown". The server's own message is passed on as it stands. An
  // empty body is treated as a failed connection with code "0" although the HTTP status is 200,
  // and the 500 page fails as "Error_Data" because its body is not JSON.
  const Case cases[] = {
      {"okWithData", R"({"retStatus":{"retCode":"0000","errMsg":"x"},"retData":{"a":1}})", 200, false, text("OK"),
       "0000"},
      {"okText", R"({"retStatus":{"retCode":"0000"},"retData":""})", 200, false, text("OK"), "0000"},
      {"okNoData", R"({"retStatus":{"retCode":"0000"}})", 200, true, text("ReturnDataIsNil"), "0000"},
      {"okNullData", R"({"retStatus":{"retCode":"0000"},"retData":null})", 200, true, text("ReturnDataIsNil"),
       "0000"},
      {"notJson", "this is not json", 200, true, text("Error_Data"), "*"},
      {"topList", R"([{"retStatus":{"retCode":"0000"},"retData":{}}])", 200, true, text("Error_Data"), "*"},
      {"numberCode", R"({"retStatus":{"retCode":0,"errMsg":"m"},"retData":{}})", 200, true, text("Error_Data"),
       "*"},
      {"statusText", R"({"retStatus":"0000","retData":{}})", 200, true, text("Error_Data"), "*"},
      {"serverMsg", R"({"retStatus":{"retCode":"2001","errMsg":"余额不足"}})", 200, true, "余额不足", "2001"},
      {"noMsg", R"({"retStatus":{"retCode":"2001"}})", 200, true, text("Error_Unknown"), "2001"},
      {"numberMsg", R"({"retStatus":{"retCode":"2001","errMsg":12}})", 200, true, text("Error_Unknown"), "2001"},
      {"html500", "<html><body><h1>500 Internal Server Error</h1></body></html>", 500, true, text("Error_Data"),
       "*"},
      {"emptyBody", "", 200, true, text("NetworkConnectionFailed"), "0"},
      {"expiredNoScreen", R"({"retStatus":{"retCode":"1012","errMsg":"e"}})", 200, true,
       text("Error_Token_Effectiveness"), "1012"},
      {"hugeOk", R"({"retStatus":{"retCode":"0000"},"retData":{"s":")" + huge + "\"}}", 200, false, text("OK"),
       "0000"},
      {"deep", deep, 200, true, text("Error_Data"), "*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name doubles as the method name, so each reply has its own address and no row can
    // receive another's.
    api_.onJson(c.name, c.body, c.status);
    Delivered d = quick(c.name);
    ASSERT_EQ(d.calls, 1);
    EXPECT_TRUE(d.onMain);
    EXPECT_EQ(d.reply.isErr(), c.isErr);
    EXPECT_EQ(d.reply.status.errMsg(), c.errMsg);
    if (c.retCode != "*") {
      EXPECT_EQ(d.reply.status.retCode(), c.retCode);
    }
    EXPECT_EQ(d.reply.result.isNothing(), c.isErr);
  }
  // The success cases hand over "retData" as read.
  api_.onJson("data", R"({"retStatus":{"retCode":"0000"},"retData":{"a":[1,null,"b"],"n":null}})");
  Delivered d = quick("data");
  ASSERT_TRUE(d.reply.result.json());
  // Nulls are not kept, neither as a list entry nor as a member: "b" moves from index 2 to index
  // 1, and "n" is gone.
  EXPECT_EQ(*d.reply.result.json(), Json::parse(R"({"a":[1,"b"]})"));
}

TEST_F(NetServiceTest, EntityClassMapsRetData) {
  api_.onJson("getShuakaqiList", R"({"retStatus":{"retCode":"0000"},"retData":[
      {"id":7,"clientVersionId":99,"mustup":1,"aimVersion":"3.1"},{"id":"8","mustup":"0"},5]})");
  Delivered list = quick("getShuakaqiList", EntityClass::of<ClientVersionEntity>());
  EXPECT_FALSE(list.reply.isErr());
  auto versions = list.reply.result.list<ClientVersionEntity>();
  // The bare 5 still takes a place in the list, so the models keep the positions the server sent.
  ASSERT_EQ(versions.size(), 3u);
  EXPECT_EQ(versions[0]->clientVersionId(), 7);  // "id", not "clientVersionId"
  EXPECT_EQ(versions[0]->mustup(), 1);
  EXPECT_EQ(versions[0]->aimVersion(), "3.1");
  // The id arrives as the string "8" and is read as a number.
  EXPECT_EQ(versions[1]->clientVersionId(), 8);
  EXPECT_EQ(versions[2]->aimVersion(), "");  // not an object: an empty record
  // The models are held as void pointers, so the stored type is what keeps them from being cast to
  // the wrong class.
  EXPECT_TRUE(list.reply.result.list<MaxNum>().empty()) << "another class does not read as this one";

  api_.onJson("empty", R"({"retStatus":{"retCode":"0000"},"retData":[]})");
  Delivered empty = quick("empty", EntityClass::of<ClientVersionEntity>());
  EXPECT_FALSE(empty.reply.isErr());
  // An empty "retData" list is a success with a list of size 0, not a missing result.
  EXPECT_TRUE(empty.reply.result.isList());
  EXPECT_EQ(empty.reply.result.listSize(), 0u);

  api_.onJson("getParameter", R"({"retStatus":{"retCode":"0000"},"retData":{"maxnum":"12"}})");
  Delivered one = quick("getParameter", EntityClass::of<MaxNum>());
  ASSERT_TRUE(one.reply.result.object<MaxNum>());
  EXPECT_EQ(one.reply.result.object<MaxNum>()->maxnum(), 12);
}

TEST_F(NetServiceTest, TransportFailuresGiveTheStatusCodeAndNetworkText) {
  // Nothing listens any more: "0", no reply.
  const std::string base = api_.base();
  // Stopping the server first makes the connection itself fail, so no HTTP status or body exists
  // to be judged.
  api_.server().stop();
  Delivered refused;
  auto r = NetService::requestWithURL(base + "x.json");
  // Started directly on NetService, without MainApiRequest, so this covers its own start with a
  // completion.
  r->startAsynchronous(refused.completion());
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return refused.calls > 0; }));
  EXPECT_TRUE(refused.reply.isErr());
  // The code is the HTTP status as text, which stays 0 when no response came.
  EXPECT_EQ(refused.reply.status.retCode(), "0");
  EXPECT_TRUE(refused.reply.message() == text("NetworkConnectionFailed"));
  EXPECT_TRUE(refused.reply.result.isNothing());
}

TEST_F(NetServiceTest, SlowAndOversizedRepliesFail) {
  api_.on("slow", [this](const testing::TestMainApi::Request&) {
    // Held until the stand-in stops: the request ends only by its own time-out, however slowly
    // the machine gets there.
    api_.server().holdUntilStopped(platform::testing::kHangGuard);
    return StandinReply::json("{}");
  });
  Delivered slow;
  auto r = NetService::nvxSafeAuthRequest("slow");
  // The handler never answers before the server stops, so this 300 ms limit is what ends the
  // request.
  r->setTimeout(300ms);
  r->startAsynchronous(slow.completion());

  // The body holds 4096 characters of data alone, well over the 1024 bytes allowed, so it fails
  // although its JSON reads "0000". The slow request is still under way meanwhile, and neither may
  // disturb the other.
  platform::net::HttpRequest::setMaxResponseBytes(1024);
  api_.onJson("big", R"({"retStatus":{"retCode":"0000"},"retData":")" + std::string(4096, 'y') + "\"}");
  Delivered big = quick("big");
  EXPECT_TRUE(big.reply.isErr());
  EXPECT_TRUE(big.reply.message() == text("NetworkConnectionFailed"));

  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return slow.calls > 0; }));
  EXPECT_TRUE(slow.reply.isErr());
  EXPECT_EQ(slow.reply.status.retCode(), "0");
  EXPECT_TRUE(slow.reply.message() == text("NetworkConnectionFailed"));
  // Has to follow the wait for "slow": stopping earlier would release the handler, and the request
  // could then end for another reason than its time-out.
  api_.server().stop();
}

TEST_F(NetServiceTest, HttpsIsVerifiedAgainstTheConfiguredCa) {
  auto certs = standin::TestCertificates::create();
  ASSERT_TRUE(certs.isOk());
  HttpStandin tls(HttpStandin::Options::httpsWith(certs.value()));
  tls.route("GET", "/iphone/ping.json",
            [](const HttpStandin::Request&) { return StandinReply::json(R"({"retStatus":{"retCode":"0000"},"retData":1})"); });
  ASSERT_TRUE(tls.start().isOk());
  // The base is set without a closing slash and must be handed back with one, or the path would
  // run into "iphone". The route above is that base plus "ping.json".
  ServerConfig::current().setMainApiBase(tls.baseUrl() + "/iphone");
  EXPECT_EQ(nvxServerAddress(), tls.baseUrl() + "/iphone/");

  ServerConfig::current().setCaFile(certs.value().caCertFile.string());
  Delivered trusted = quick("ping");
  EXPECT_FALSE(trusted.reply.isErr());

  // A second authority, made in a directory of its own so that the first one's files stay as they
  // are. It did not sign the server's certificate.
  auto other = standin::TestCertificates::create(platform::Sandbox::tmp() / "other-ca", "other");
  ASSERT_TRUE(other.isOk());
  // The new file must count for the very next request, even though the same server was accepted a
  // moment ago.
  ServerConfig::current().setCaFile(other.value().caCertFile.string());
  Delivered refused = quick("ping");
  EXPECT_TRUE(refused.reply.isErr());
  EXPECT_TRUE(refused.reply.message() == text("NetworkConnectionFailed"));
  // Only the first request was counted, so the second was turned down during the handshake, before
  // any HTTP request was sent.
  EXPECT_EQ(tls.requestCount(), 1u);
}

TEST_F(NetServiceTest, TheCompletionRunsLaterOnTheMainLoopExactlyOnce) {
  api_.onJson("x", R"({"retStatus":{"retCode":"0000"},"retData":3})");
  Delivered d;
  auto r = MainApiRequest::get("x", Identity::Plain).start(d.completion());
  EXPECT_EQ(d.calls, 0) << "never inside the call, even on the main thread";
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return d.calls > 0; }));
  EXPECT_TRUE(d.onMain);
  EXPECT_EQ(*d.reply.result.json(), Json(3));
  // The reply has already used up the completion, so this cancel finds none to run.
  r->cancelRequest();  // after the reply: nothing more
  // Lets anything still queued on the main loop run, so a second call would show in the count
  // below.
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(d.calls, 1);
}

TEST_F(NetServiceTest, ACancelledRequestAnswersOnceAsCancelledAndItsLateReplyIsNotRead) {
  api_.on("hang", [this](const testing::TestMainApi::Request&) {
    api_.server().holdUntilStopped(platform::testing::kHangGuard);
    // A valid success on purpose: if the late reply were read, it would show up as a second call
    // or as a kind other than Cancelled.
    return StandinReply::json(R"({"retStatus":{"retCode":"0000"},"retData":1})");
  });
  Delivered d;
  auto r = MainApiRequest::get("hang", Identity::Plain).start(d.completion());
  // Waits until the server has the request, so the cancel meets one that is really under way and
  // not one still waiting to be sent.
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return api_.server().requestCount() > 0; }));
  r->cancelRequest();
  api_.server().stop();  // the held handler returns now
  // Everything on its way has arrived and run: a late reply read would have answered again.
  EXPECT_TRUE(platform::testing::settleIo());
  EXPECT_EQ(d.calls, 1);
  EXPECT_EQ(d.reply.kind, FailureKind::Cancelled);
}

TEST_F(NetServiceTest, StatusClassifiers) {
  EXPECT_TRUE(NetService::isRetDataError(RetStatusEntity("", text("Error_Data"))));
  EXPECT_TRUE(NetService::isRetDataError(RetStatusEntity("9", text("Error_Unknown"))));
  EXPECT_FALSE(NetService::isRetDataError(RetStatusEntity("9", "余额不足")));
  // The message texts are told apart.
  std::set<std::string> texts = {text("NetworkConnectionFailed"), text("Error_Data"), text("ReturnDataIsNil"),
                                 text("Error_Token_Effectiveness"), text("Error_Unknown")};
  // A set drops duplicates, so a size of 5 proves that no two of these keys share a text;
  // isRetDataError() relies on such a difference.
  EXPECT_EQ(texts.size(), 5u);
}

}  // namespace
}  // namespace nvx
