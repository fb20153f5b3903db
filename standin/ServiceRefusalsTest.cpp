// A refusal by name goes to the next call of its request only, as its server gives it; what the
// server's list does not name is refused with the reason. Each refusal is one way a server refuses,
// server by server.
#include "standin/ServiceRefusals.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/net/HttpRequest.h"
#include "standin/StandinFixture.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/testing/SignedInStandinTest.h"
#include "standin/testing/RequestShapesTesting.h"

namespace standin {
namespace {

using platform::Json;

// Each test here signs in, scripts a refusal with refuseNext, then sends real HTTP requests
// through ask and compares what the client side received. The script and the requests meet in the
// one server of the fixture, so the order matters: refuseNext first, then the call that is to take
// it, then a further call to show that nothing is left over.
class ServiceRefusalsTest : public SignedInStandinTest {
 protected:
  // Its requests are of the test's own making, to the routes' handling: no shape is judged.
  RequestShapesTesting::Unjudged unjudged_;
  // A fatal failure inside signIn returns from signIn alone; the wrapper makes it end SetUp as
  // well, so that no test body runs without a session.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(signIn(fixture::kReaderTermid)); }

  // The default value stands for a broken connection: status 0 and a null body. A dropped request
  // and a lost reply both look like this, so a test that must tell them apart has to look at the
  // server's own state.
  struct Answer {
    int status = 0;   // 0: no reply (the connection broke)
    Json body;
  };
  // callMark: the call's mark (kCallMarkHeader), if it carries one.
  Answer ask(std::string_view method, const Fields& fields = {}, const std::string& callMark = {}) {
    auto r = platform::net::HttpRequest::make(server->apiBaseAddress() + std::string(method) + ".json", true);
    // The identity fields go in ahead of the caller's own. The mac of a commit is computed by the
    // test from its own fields, before these are added to the request.
    for (const auto& [k, v] : fixture::identity()) r->addPostValue(k, v);
    for (const auto& [k, v] : fields) r->addPostValue(k, v);
    // An empty mark sends no header at all, so the request arrives as an unmarked call and not as
    // one whose mark is empty.
    if (!callMark.empty()) r->addRequestHeader(std::string(kCallMarkHeader), callMark);
    r->startSynchronous();
    // A transport error is turned into the default Answer before the status or body is read.
    if (r->error()) return {};
    // A body that does not parse as JSON, such as a gateway's HTML page, becomes a null Json. The
    // status is kept, so the 504 case can still be checked.
    return {r->statusCode(), platform::json::parse(r->responseString()).value_or(Json())};
  }
  size_t booked() {
    // The commits belong to the running server. The lock is held to the end of the function, so
    // the count is read under it.
    auto lock = server->lock();
    return server->feature<PayState>().commits.size();
  }
};

TEST_F(ServiceRefusalsTest, EachNamedRefusalAnswersTheNextCallOnly) {
  // An empty code marks a refusal with no envelope to read, for which the status alone is
  // compared.
  struct Case {
    const char* name;
    int status;
    const char* code;
    const char* text;
  };
  // The name of a refusal and the code it sends can differ: "bill" is answered with the code 3001,
  // while the other text and login refusals send their own name.
  const Case cases[] = {
      {"1012", 200, "1012", "登录已失效，请重新登录"}, {"1023", 200, "1023", "登录已失效，请重新登录"},
      {"0055", 200, "0055", "密码错误"},               {"0099", 200, "0099", "密码格式错误"},
      {"1030", 200, "1030", "交易超时"},               {"00P4", 200, "00P4", "转出卡张数超限"},
      {"00E", 200, "00E", "单笔转账金额超限"},         {"bill", 200, "3001", "账单不存在"},
      {"504", 504, "", ""},                            {"drop", 0, "", ""},
  };
  // Ten rows and the two ways tested apart make twelve. A refusal added to the main API's list
  // without a row here stops the test at this line.
  ASSERT_EQ(serviceRefusals().size(), std::size(cases) + 2) << "every refusal has its case (lost and retype below)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(refuseNext(*server, "getUnitListNew", c.name).isOk());
    const Answer refused = ask("getUnitListNew");
    EXPECT_EQ(refused.status, c.status);
    // Tests the first character of the code. For "504" and "drop" it is the terminator, so the
    // body, which holds no retStatus, is not indexed.
    if (*c.code) {
      EXPECT_EQ(code(refused.body), c.code);
      EXPECT_EQ(refused.body["retStatus"].value("errMsg", ""), c.text);
    }
    // Nothing is scripted between the two calls, so a "0000" here shows that the first call used
    // the refusal up. It also leaves the server clean for the next row.
    EXPECT_EQ(code(ask("getUnitListNew").body), "0000") << "the next call is answered as before";
  }
}

// "lost": the server books the commit, and the client hears nothing.
TEST_F(ServiceRefusalsTest, ALostCommitIsBookedAndItsReplyNeverComes) {
  // The commit is complete but for its mac, which is computed from these fields. A field added or
  // changed after the mac is appended would no longer be covered by it.
  Fields commit = {{"termid", std::string(fixture::kReaderTermid)}, {"mobile", std::string(fixture::kLoginName)},
                   {"userToken", std::string(fixture::kUserToken)}, {"busid", "M20013"}, {"amount", "000000001000"},
                   {"otrack", fixture::encryptedTracksHex("0007")}, {"rnd", nextRandom()}};
  // The mac needs the key the server issued to this terminal, so the terminal id must be the one
  // SetUp signed in with.
  const auto keys = server->issuedKeys(std::string(fixture::kReaderTermid));
  // The mac's input is built from commit before emplace_back changes it, so the mac does not cover
  // itself. The first eight characters of the result are what is sent.
  commit.emplace_back("mac", MainApiStandin::retailMac(MainApiStandin::macInputOf(commit, true), keys->mac).substr(0, 8));
  ASSERT_TRUE(refuseNext(*server, "commitTransaction", "lost").isOk());
  // Status 0 is what "drop" gives too; the count on the next line is what tells the two apart.
  EXPECT_EQ(ask("commitTransaction", commit).status, 0);
  // Zero would mean the connection was cut before the handling, and two that the request was
  // handled again after the break.
  EXPECT_EQ(booked(), 1u);
}

// "retype": the server handles the request and answers it, its status as it was and its data
// retyped by the pick given (0 when none is); the next call is answered as before.
TEST_F(ServiceRefusalsTest, ARetypedReplyIsTheServersOwnWithItsDataRetyped) {
  // The untouched reply is the baseline for every comparison below. This relies on getUnitListNew
  // giving the same body each time, which the end of each round checks.
  const Answer real = ask("getUnitListNew");
  ASSERT_EQ(code(real.body), "0000");
  ASSERT_TRUE(real.body.contains("retData"));
  // The empty text must act as pick 0, while "17" and "18" must be read as the numbers they spell.
  for (const auto& [pick, text] : {std::pair<uint64_t, const char*>{0, ""}, {17, "17"}, {18, "18"}}) {
    SCOPED_TRACE(pick);
    ASSERT_TRUE(refuseNext(*server, "getUnitListNew", "retype", text).isOk());
    const Answer retyped = ask("getUnitListNew");
    EXPECT_EQ(retyped.status, 200);
    EXPECT_EQ(retyped.body["retStatus"], real.body["retStatus"]);
    // The expected data comes from retypedData with the same pick, so the test holds whatever that
    // pick changes, as long as equal data and an equal pick give an equal result.
    EXPECT_EQ(retyped.body["retData"], retypedData(real.body["retData"], pick));
    EXPECT_EQ(ask("getUnitListNew").body, real.body) << "the next call is answered as before";
  }
  // The pick is checked when the refusal is set up, so the error comes back from refuseNext and no
  // request is needed to find it.
  EXPECT_EQ(refuseNext(*server, "getUnitListNew", "retype", "many").message(),
            "the retyping's pick is a number, not \"many\"");
}

TEST_F(ServiceRefusalsTest, AnOwnTextAnOwnCodeAndWhatCannotBeRefused) {
  // A named code keeps its code when given other words: the reply is still 0055, with the new text
  // as its errMsg.
  ASSERT_TRUE(refuseNext(*server, "getUnitListNew", "0055", "卡片已锁定").isOk());
  const Answer own = ask("getUnitListNew");
  EXPECT_EQ(code(own.body), "0055");
  EXPECT_EQ(own.body["retStatus"].value("errMsg", ""), "卡片已锁定");
  // 3009 is not in the main API's list. It is accepted because it has the form of a code and comes
  // with a text; the table below gives it without one and gets an error.
  ASSERT_TRUE(refuseNext(*server, "getUnitListNew", "3009", "账单已过期").isOk());
  EXPECT_EQ(code(ask("getUnitListNew").body), "3009");

  // Each row fails for a reason of its own, and the whole message is compared. "later" has five
  // letters, too long to pass as a code, so it is an unknown name and not a code lacking its text.
  // "a/b" is no method because a method is a single segment of the path.
  const struct {
    const char* method;
    const char* name;
    const char* text;
    const char* why;
  } refused[] = {
      {"getUnitListNew", "3009", "", "the code 3009 needs its text"},
      {"getUnitListNew", "later", "", "no refusal named later"},
      {"getUnitListNew", "504", "网关超时", "the refusal 504 carries no text"},
      {"", "0055", "", "no method named \"\""},
      {"a/b", "0055", "", "no method named \"a/b\""},
  };
  for (const auto& r : refused) {
    const auto status = refuseNext(*server, r.method, r.name, r.text);
    EXPECT_EQ(status.message(), r.why) << r.name;
  }
  // A refuseNext that returned an error must not have stored anything; if one had, this call would
  // take it.
  EXPECT_EQ(code(ask("getUnitListNew").body), "0000") << "nothing refused stays scripted";
}

// A refusal for one call goes to the call marked so, whatever calls of its method come before it;
// those pass as before, and so does every call after it.
TEST_F(ServiceRefusalsTest, ARefusalForOneCallGoesToThatCallAlone) {
  // The empty braces keep the service's own text, so that the mark can be given as the last
  // argument.
  ASSERT_TRUE(refuseNext(*server, "getUnitListNew", "bill", {}, "call-2").isOk());
  EXPECT_EQ(code(ask("getUnitListNew").body), "0000") << "a call with no mark";
  // The refusal must stay pending through both calls that do not match; if either took it or
  // cleared it, the marked call below would answer "0000".
  EXPECT_EQ(code(ask("getUnitListNew", {}, "call-1").body), "0000") << "a call of another mark";
  EXPECT_EQ(code(ask("getUnitListNew", {}, "call-2").body), "3001");
  // The same mark is sent again, which shows that the refusal is spent by its first match and is
  // not tied to the mark for good.
  EXPECT_EQ(code(ask("getUnitListNew", {}, "call-2").body), "0000") << "taken once";

  LotteryOlderStandin older;
  ASSERT_TRUE(older.start().isOk());
  // Returns whether a reply came at all, which is enough here because the refusal used is a drop.
  const auto login = [&](const char* mark) {
    auto r = platform::net::HttpRequest::make(older.baseUrl() + std::string(LotteryOlderStandin::kLoginPath), true);
    r->addPostValue("name", "lotto01");
    r->addPostValue("pwd", "pw");
    if (*mark) r->addRequestHeader(std::string(kCallMarkHeader), mark);
    r->startSynchronous();
    return !r->error();
  };
  // The same three steps on a server of another kind: the unmarked login passes, the marked one is
  // cut, and the same mark then passes.
  ASSERT_TRUE(refuseNext(older, "GetLandInfor", "drop", {}, "call-7").isOk());
  EXPECT_TRUE(login(""));
  EXPECT_FALSE(login("call-7"));
  EXPECT_TRUE(login("call-7"));
}

// What the checks of a walk read of the requests: which are commits, which ask after an order in
// doubt, which codes leave an outcome open, which replies are bare.
TEST(ServiceRefusalWays, CommitsInquiriesAndBareReplies) {
  // The same method name can differ by server: "commitTransaction" is a commit,
  // "mall:commitTransaction" is not. Lottery message 1213 has no inquiry, though it books an
  // order, so a booking does not imply that the client can ask after it.
  const struct {
    const char* request;
    bool commit;
    const char* inquiry;   // "" for none
  } requests[] = {
      {"commitTransaction", true, ""},       {"commitRemitTransaction", true, ""},
      {"queryTrans", false, ""},             {"mall:commitTransaction", false, ""},
      {"mall:createorder", false, "mall:customerOrders"},
      {"lottery:1524", false, "lottery:1314"}, {"lottery:1206", false, "lottery:1202"},
      {"lottery:1213", false, ""},           {"lottery-older:WebSitAndMobile", false, ""},
  };
  for (const auto& r : requests) {
    const auto name = RequestName::of(r.request);
    EXPECT_EQ(isCommit(name), r.commit) << r.request;
    // Reads as "a commit implies a booking": it fails just when isCommit is true and booksOrder is
    // false. The reverse is not required, since the mall's order books without being a commit.
    EXPECT_TRUE(booksOrder(name) || !r.commit) << r.request;
    const auto inquiry = inquiryOf(name);
    EXPECT_EQ(inquiry ? inquiry->text() : std::string(), r.inquiry) << r.request;
  }
  // The server is part of the question: 1030 leaves the outcome open on the main API and not on
  // the mall. An empty code counts as not open.
  const struct {
    Server server;
    const char* code;
    bool open;
  } codes[] = {{Server::MainApi, "1030", true}, {Server::MainApi, "0000", false}, {Server::MainApi, "3001", false},
               {Server::MainApi, "", false},    {Server::Mall, "1030", false},    {Server::Lottery, "3000", false}};
  for (const auto& c : codes) EXPECT_EQ(codeLeavesOutcomeOpen(c.server, c.code), c.open) << c.code;
  // The path is what shows a bare reply: on the main API the row ending in ".do" is bare and the
  // one ending in ".json" is not, while on the mall it depends on the page.
  const struct {
    const char* request;
    const char* path;
    bool bare;
  } replies[] = {
      {"getPic", "/iphone/getPic.do", true},
      {"getBusiDesc", "/iphone/getBusiDesc.json", false},
      {"mall:productBrief", "/mall/productBrief", true},
      {"mall:productDesc", "/mall/productDesc", true},
      {"mall:productList", "/mall/productList", false},
      {"lottery:1301", "/360/service", false},
  };
  for (const auto& r : replies) EXPECT_EQ(isBare(RequestName::of(r.request), r.path), r.bare) << r.request;
}

// Each server's refusals with their ways, and the ways a request cannot be refused.
TEST(ServiceRefusalWays, EachRefusalIsOneWayOfItsServer) {
  using W = RefusalWay;
  // An empty way means that the server does not take the name. "msg" is a text on the main API
  // because it fits the form of a code, two to four letters or digits; "no such" has a space and
  // seven characters, and "later" has five letters, so neither fits.
  const struct {
    Server server;
    const char* name;
    std::optional<RefusalWay> way;
  } cases[] = {
      {Server::MainApi, "1012", W::Login}, {Server::MainApi, "1023", W::Login}, {Server::MainApi, "0055", W::Text},
      {Server::MainApi, "0099", W::Text},  {Server::MainApi, "1030", W::Text},  {Server::MainApi, "00P4", W::Text},
      {Server::MainApi, "00E", W::Text},   {Server::MainApi, "bill", W::Text},  {Server::MainApi, "3009", W::Text},
      {Server::MainApi, "504", W::Page},   {Server::MainApi, "drop", W::Drop},  {Server::MainApi, "lost", W::Lost},
      {Server::MainApi, "no such", {}},    {Server::MainApi, "msg", W::Text},   // a code, with its text
      {Server::Mall, "1012", W::Login},    {Server::Mall, "2003", W::Text},     {Server::Mall, "2005", W::Text},
      {Server::Mall, "9999", W::Text},     {Server::Mall, "504", W::Page},      {Server::Mall, "drop", W::Drop},
      {Server::Mall, "lost", W::Lost},     {Server::Mall, "later", {}},
      {Server::MainApi, "retype", W::Retype}, {Server::Mall, "retype", W::Retype}, {Server::Lottery, "retype", {}},
      {Server::LotteryOlder, "retype", {}},
      {Server::Lottery, "3000", W::Text},  {Server::Lottery, "504", W::Page},   {Server::Lottery, "drop", W::Drop},
      {Server::Lottery, "lost", W::Lost},  {Server::Lottery, "1012", {}},       {Server::Lottery, "3001", {}},
      {Server::LotteryOlder, "msg", W::Text}, {Server::LotteryOlder, "504", W::Page}, {Server::LotteryOlder, "drop", W::Drop},
      {Server::LotteryOlder, "lost", W::Lost}, {Server::LotteryOlder, "1012", {}},
  };
  // Adds one for each row whose name is in its server's list. Rows such as "3009" or "no such" add
  // nothing, so the total can be compared with the size of the lists. Give each listed name one
  // row, as a second row would be counted again.
  size_t named = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(serverName(c.server)) + " " + c.name);
    EXPECT_EQ(wayOfRefusal(c.server, c.name), c.way);
    const auto& all = serviceRefusals(c.server);
    named += std::count_if(all.begin(), all.end(), [&](const ServiceRefusal& r) { return r.name == c.name; });
  }
  size_t everyOne = 0;
  for (const Server server : kServers) everyOne += serviceRefusals(server).size();
  EXPECT_EQ(named, everyOne) << "every refusal of every server has its case";

  // What a walk sets up for a way is of that way, on each server that has one.
  for (const Server server : kServers) {
    for (const RefusalWay way : kRefusalWays) {
      // The longest group is the main API's six text refusals, so eight picks run past the end of
      // every group. Whatever a pick beyond the end gives, it must not be a refusal of another
      // way.
      for (size_t pick = 0; pick < 8; ++pick) {
        const auto refusal = refusalFor(server, way, pick);
        // Nothing is a valid result for a way the server lacks, such as a login on the lottery.
        if (refusal) {
          EXPECT_EQ(wayOfRefusal(server, *refusal), way) << serverName(server) << " " << wayName(way);
        }
      }
    }
  }

  // An empty missing means that the request can be refused that way. "login login" applies to the
  // main API alone: "mall:login" may be told that the login expired. On the older lottery the text
  // way is open to GetLandInfor, its login, and missing for GetIssueInfor.
  const struct {
    const char* request;
    bool bare;
    RefusalWay way;
    std::optional<std::string> missing;
  } requests[] = {
      {"getImage", true, W::Text, "bare text"},         {"getImage", true, W::Login, "bare login"},
      {"getImage", true, W::Drop, {}},                  {"getImage", true, W::Lost, {}},
      {"login", false, W::Login, "login login"},        {"login", false, W::Text, {}},
      {"commitTransaction", false, W::Login, {}},       {"mall:createorder", false, W::Login, {}},
      {"mall:login", false, W::Login, {}},              {"mall:productBrief", true, W::Text, "bare text"},
      {"lottery:1524", false, W::Login, "lottery login"}, {"lottery:1524", false, W::Text, {}},
      {"lottery:1524", false, W::Lost, {}},             {"lottery-older:GetLandInfor", false, W::Text, {}},
      {"lottery-older:GetIssueInfor", false, W::Text, "lottery-older text"},
      {"lottery-older:GetIssueInfor", false, W::Login, "lottery-older login"},
      {"lottery-older:GetIssueInfor", false, W::Drop, {}},
      {"getImage", true, W::Page, {}},                  {"mall:productBrief", true, W::Page, {}},
      {"lottery:1301", false, W::Page, {}},             {"lottery-older:GetIssueInfor", false, W::Page, {}},
      {"getImage", true, W::Retype, "bare retype"},     {"login", false, W::Retype, {}},
      {"mall:createorder", false, W::Retype, {}},       {"mall:productDesc", true, W::Retype, "bare retype"},
      {"lottery:1524", false, W::Retype, "lottery retype"},
      {"lottery-older:GetLandInfor", false, W::Retype, "lottery-older retype"},
  };
  for (const auto& r : requests) {
    EXPECT_EQ(wayMissing(RequestName::of(r.request), r.bare, r.way), r.missing) << r.request << " " << wayName(r.way);
  }
}

// A refusal after which the client cannot know whether the server took the request leaves the
// outcome open, on every server: a cut connection, a reply lost, a gateway's page, the main API's
// commit timed out on the server. An order of any server refused so is in doubt.
TEST(ServiceRefusalWays, WhatLeavesAnOrdersOutcomeOpen) {
  // A retyped reply is not open, because it arrives with its status intact. 1030 is open on the
  // main API, but on the mall it is just another code given with its text.
  const struct {
    Server server;
    const char* name;
    bool open;
  } refusals[] = {
      {Server::MainApi, "1030", true},  {Server::MainApi, "lost", true},   {Server::MainApi, "drop", true},
      {Server::MainApi, "504", true},   {Server::MainApi, "00E", false},   {Server::MainApi, "1012", false},
      {Server::MainApi, "3009", false}, {Server::Mall, "lost", true},      {Server::Mall, "504", true},
      {Server::Mall, "2003", false},    {Server::Lottery, "drop", true},   {Server::Lottery, "3000", false},
      {Server::LotteryOlder, "lost", true}, {Server::LotteryOlder, "msg", false}, {Server::Mall, "1030", false},
      {Server::MainApi, "retype", false}, {Server::Mall, "retype", false},
  };
  for (const auto& r : refusals) {
    EXPECT_EQ(leavesOutcomeOpen(r.server, r.name), r.open) << serverName(r.server) << " " << r.name;
  }
  // Its own words in place of the service's leave a time-out open still: the reply carries its code.
  const auto timedOut = refusalAnswer(Server::MainApi, "1030", "系统超时");
  // The result is dereferenced below, so the test must stop here if it holds an error.
  ASSERT_TRUE(timedOut.isOk());
  EXPECT_EQ(timedOut->errMsg, "系统超时");
  // The judgement goes by the code in the reply and not by its words, so a changed text must leave
  // retCode as it was.
  EXPECT_TRUE(codeLeavesOutcomeOpen(Server::MainApi, timedOut->retCode));
  // "createorder" without a prefix is a main API method and books nothing, while
  // "mall:createorder" does.
  const struct {
    const char* request;
    bool books;
  } requests[] = {
      {"commitTransaction", true}, {"commitRemitTransaction", true}, {"queryTrans", false},
      {"mall:createorder", true},  {"mall:order", false},            {"mall:customerOrders", false},
      {"lottery:1524", true},      {"lottery:1213", true},           {"lottery:1206", true},
      {"lottery:1301", false},     {"lottery-older:WebSitAndMobile", true}, {"lottery-older:GetLandInfor", false},
      {"createorder", false},
  };
  for (const auto& r : requests) EXPECT_EQ(booksOrder(RequestName::of(r.request)), r.books) << r.request;
  // A walk's text refusal of an order leaves its outcome known, whatever it picks, so that every
  // order is refused outright once; a request that books nothing may be answered "1030".
  bool openForAnother = false;
  // Twelve picks are twice the main API's six text refusals, so 1030 would come up for an order if
  // it were not left out.
  for (size_t pick = 0; pick < 12; ++pick) {
    for (const auto& r : requests) {
      const auto name = RequestName::of(r.request);
      // The older interface's order is passed over because its page carries no text: refusalFor
      // would have nothing to give, and the assertion below would fail.
      if (!r.books || name.server == Server::LotteryOlder) continue;
      const auto refusal = refusalFor(name, RefusalWay::Text, pick);
      ASSERT_TRUE(refusal) << r.request;
      EXPECT_FALSE(leavesOutcomeOpen(name.server, *refusal)) << r.request << " " << *refusal;
    }
    // queryTrans books nothing, so the whole text list stays open to it, 1030 included.
    const auto inquiry = refusalFor(RequestName::of("queryTrans"), RefusalWay::Text, pick);
    // One open refusal among the twelve picks is enough, so the result is gathered over the loop
    // and checked after it.
    openForAnother |= inquiry && leavesOutcomeOpen(Server::MainApi, *inquiry);
  }
  // Shows that 1030 is held back for orders and has not simply vanished from what a walk can pick.
  EXPECT_TRUE(openForAnother);
}

// "shop" names no server, so the whole of "shop:createorder" becomes a main API method, colon
// included. Cutting at every colon would lose the prefix and take it for another request.
TEST(ServiceRefusalWays, ARequestNamesItsServerByItsPrefix) {
  const struct {
    const char* name;
    Server server;
    const char* method;
  } cases[] = {{"commitTransaction", Server::MainApi, "commitTransaction"},
               {"mall:createorder", Server::Mall, "createorder"},
               {"lottery:1524", Server::Lottery, "1524"},
               {"lottery-older:GetLandInfor", Server::LotteryOlder, "GetLandInfor"},
               {"shop:createorder", Server::MainApi, "shop:createorder"}};
  for (const auto& c : cases) {
    const RequestName name = RequestName::of(c.name);
    EXPECT_EQ(name.server, c.server) << c.name;
    EXPECT_EQ(name.method, c.method) << c.name;
    // The name must survive the round trip. For the main API this means that text adds no prefix,
    // or "commitTransaction" would come back changed.
    EXPECT_EQ(name.text(), c.name);
  }
}

// The older interface's pages: the login's message refused, then answered as before; a page
// without a text, a page it does not have.
TEST(ServiceRefusalWays, TheOlderLotteryRefusesItsPagesOnce) {
  LotteryOlderStandin older;
  ASSERT_TRUE(older.start().isOk());
  // Gives the reply's text, or "(broken)" for a transport error, so that cut connections and real
  // replies fit in the same column of expected answers.
  const auto login = [&] {
    auto r = platform::net::HttpRequest::make(older.baseUrl() + std::string(LotteryOlderStandin::kLoginPath), true);
    r->addPostValue("name", "lotto01");
    r->addPostValue("pwd", "pw|1 中");
    r->startSynchronous();
    return r->error() ? std::string("(broken)") : r->responseString();
  };
  const std::string welcome = LotteryOlderStandin::loginReply("88.50", "80001", "登录成功");
  // A refused login is the usual reply with its first two values empty and the message in the
  // third, so it is a well-formed answer and not a transport error.
  const struct {
    const char* name;
    const char* text;
    std::string answer;
  } cases[] = {{"msg", "", LotteryOlderStandin::loginReply("", "", "账户已冻结")},
               {"msg", "用户名或密码错误", LotteryOlderStandin::loginReply("", "", "用户名或密码错误")},
               {"drop", "", "(broken)"},
               {"lost", "", "(broken)"}};
  // All rows share one server, so its list of logins and its verdicts grow over the loop; the
  // counts below depend on the number of rows and on which of them are handled.
  for (const auto& c : cases) {
    ASSERT_TRUE(refuseNext(older, "GetLandInfor", c.name, c.text).isOk()) << c.name;
    EXPECT_EQ(login(), c.answer) << c.name;
    EXPECT_EQ(login(), welcome) << c.name << ": the next login is answered as before";
  }
  // Four rows each end with a login answered as usual, which makes four, and the lost one was
  // handled before its connection broke, which makes five.
  EXPECT_EQ(older.logins().size(), 5u) << "a refused or dropped login is never handled; a lost one is";
  // "msg" is in the older server's list, but it is refused for this page, so the page is checked
  // as well as the name.
  EXPECT_EQ(refuseNext(older, "GetIssueInfor", "msg").message(), "the page GetIssueInfor carries no text");
  EXPECT_EQ(refuseNext(older, "GetLandInfor", "1012").message(), "no refusal named 1012");
  EXPECT_EQ(refuseNext(older, "Nowhere", "drop").message(), "no older lottery page Nowhere");
  // Taken after the three failed set-ups, which sent no request and so add no verdict.
  const auto verdicts = older.verdicts().since(0);
  // Four rows of two logins each make eight: a dropped request leaves a verdict too, though it is
  // not among the logins.
  ASSERT_EQ(verdicts.size(), 8u);
  // The verdicts come in the order of the requests, so index 0 is the refused login of the first
  // row and index 1 the ordinary one after it.
  EXPECT_TRUE(verdicts[0].scripted);
  EXPECT_FALSE(verdicts[1].scripted);
  // The verdict names the page as refuseNext takes it, without the "lottery-older:" prefix.
  EXPECT_EQ(verdicts[1].name, "GetLandInfor");
}

}  // namespace
}  // namespace standin
