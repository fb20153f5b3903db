#include "standin/MainApiStandin.h"
#include "standin/StandinFixture.h"
#include "standin/testing/RequestShapesTesting.h"

#include <gtest/gtest.h>

#include "platform/foundation/Json.h"
#include "platform/net/HttpRequest.h"
#include "platform/testing/HangGuard.h"

namespace standin {
namespace {

using platform::Json;
using platform::net::HttpRequest;
using Fields = std::vector<HttpStandin::Field>;

using fixture::kTransportKey;
using fixture::kUid;
constexpr std::string_view kStandinSalt = fixture::kVercodeSalt;
constexpr std::string_view kStandinTermid = fixture::kReaderTermid;

// What a path calls, as the verdicts, the scripted refusals and the explorer name it: a doubled
// "/" after the API's folder (an address built from a base ending in "/") calls the same method; a
// call with more segments is named by its first; a path outside the API calls nothing.
TEST(MainApiPaths, EachPathNamesItsCallAndMethod) {
  struct Case {
    std::string_view path;
    std::string_view call;
    std::string_view method;
  };
  // Only ".json" is stripped, so "getPicture.do" keeps its ending. The API folder must match up to
  // its closing "/": "/iphonex/..." and the bare "/iphone" both fall outside it and give two empty
  // names.
  const Case cases[] = {
      {"/iphone/getBusiDesc.json", "getBusiDesc", "getBusiDesc"},
      {"/iphone//getBusiDesc.json", "getBusiDesc", "getBusiDesc"},
      {"/iphone//getGrhdGroups/138.json", "getGrhdGroups/138", "getGrhdGroups"},
      {"/iphone/getGrhdRecod/138.json", "getGrhdRecod/138", "getGrhdRecod"},
      {"/iphone/getPicture.do", "getPicture.do", "getPicture.do"},
      {"/other/getBusiDesc.json", "", ""},
      {"/iphonex/getBusiDesc.json", "", ""},
      {"/iphone", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MainApiStandin::callOf(c.path), c.call) << c.path;
    EXPECT_EQ(MainApiStandin::methodOf(c.path), c.method) << c.path;
  }
}

// Starts a fresh server for each test, so keys, scripts and verdicts never carry over from one
// test to the next. The helpers send well-formed requests by default, and a test passes its own
// vercode, token or fields to make one wrong.
class MainApiStandinTest : public ::testing::Test {
 protected:
  // A failed start is fatal here, and GoogleTest then skips the test body, so no test runs against
  // a server that is not listening. The session's name and token are the ones terminalFields()
  // sends by default.
  void SetUp() override {
    server_ = std::make_unique<MainApiStandin>(fixture::settings());
    ASSERT_TRUE(server_->start().isOk());
    server_->addSession("13800000000", "token-1");
  }

  // An empty vercode argument means "use the right one", so a request with a missing or empty
  // vercode cannot be made through this helper; such a test must build its own address.
  std::string identity(std::string_view vercode = {}) const {
    return "uid=" + std::string(kUid) + "&vercode=" +
           (vercode.empty() ? MainApiStandin::vercodeFor(kUid, kStandinSalt) : std::string(vercode));
  }

  // A GET of "<method>.json?<identity>[&params]"; the reply body parsed.
  Json get(std::string_view path, std::string_view params = {}) {
    // The parameters are appended as they are, so a caller passes them already joined and encoded,
    // as in "key=notice&dictCode=0002".
    std::string url = server_->apiBaseAddress() + std::string(path) + ".json?" + identity();
    if (!params.empty()) url += "&" + std::string(params);
    auto r = HttpRequest::make(url);
    r->startSynchronous();
    EXPECT_FALSE(r->error()) << path;
    return platform::json::parse(r->responseString()).value_or(Json());
  }

  // A form POST to "<method>.json" with uid, vercode, then fields.
  Json post(std::string_view path, const Fields& fields, std::string_view vercode = {}) {
    auto r = HttpRequest::make(server_->apiBaseAddress() + std::string(path) + ".json", true);
    r->addPostValue("uid", std::string(kUid));
    // As in identity(), an empty argument selects the matching vercode; any other text is sent
    // unchanged, which lets a test post a wrong one.
    r->addPostValue("vercode", vercode.empty() ? MainApiStandin::vercodeFor(kUid, kStandinSalt) : std::string(vercode));
    for (const auto& [k, v] : fields) r->addPostValue(k, v);
    r->startSynchronous();
    EXPECT_FALSE(r->error()) << path;
    return platform::json::parse(r->responseString()).value_or(Json());
  }

  // The fields that terminal login and check-in share; only busid tells the two apart ("M10003" or
  // "M10002"). The identity is left out because post() adds it.
  Fields terminalFields(std::string busid, std::string token = "token-1") const {
    return {{"mobile", "13800000000"}, {"userToken", std::move(token)}, {"busid", std::move(busid)},
            {"termid", std::string(kStandinTermid)}};
  }

  // A reply whose "retStatus" has no "retCode" gives "", which equals none of the codes the tests
  // expect.
  static std::string code(const Json& reply) { return reply["retStatus"].value("retCode", ""); }

  // The first entry's value of a key list in retData.
  static std::string firstKey(const Json& reply, const char* list) {
    // A key list is an array of objects, each mapping a terminal id to its wrapped key. Entry 0
    // must be the one for the fixture's terminal; otherwise get() finds no string to return.
    return reply["retData"][list][0][std::string(kStandinTermid)].get<std::string>();
  }

  std::unique_ptr<MainApiStandin> server_;
};

TEST(MainApiStandinCryptoTest, KnownAnswers) {
  // The text is 16 characters, exactly two 8-byte DES blocks, so this answer does not exercise the
  // zero-padding.
  EXPECT_EQ(MainApiStandin::retailMac("Hello World !!!!", "7CA110454A1A6E570131D9619DC1376E"), "F09B856213BAB83B");
  // With equal halves the two-key cipher is single DES (FIPS 81 example key).
  EXPECT_EQ(MainApiStandin::wrapKey("0123456789ABCDEF", "133457799BBCDFF1133457799BBCDFF1"), "85E813540F0AB405");
  EXPECT_EQ(MainApiStandin::unwrapKey("85E813540F0AB405", "133457799BBCDFF1133457799BBCDFF1"), "0123456789ABCDEF");
  // The uid comes first and the salt second, with nothing between them: "ab" and "c" are hashed as
  // "abc".
  EXPECT_EQ(MainApiStandin::vercodeFor("ab", "c"), "900150983cd24fb0d6963f7d28e17f72");  // MD5("abc")
  // Unusable input gives nothing rather than a partial result.
  EXPECT_EQ(MainApiStandin::retailMac("x", "7CA1"), "");
  // Empty text gives "" even under a usable key, so a caller cannot mistake it for a MAC.
  EXPECT_EQ(MainApiStandin::retailMac("", "7CA110454A1A6E570131D9619DC1376E"), "");
  // Four hex digits are two bytes, less than one 8-byte DES block, and the data is not padded to
  // fit. The next case has the right length but ends in "G", which is no hex digit.
  EXPECT_EQ(MainApiStandin::wrapKey("0123", std::string(kTransportKey)), "");
  EXPECT_EQ(MainApiStandin::wrapKey("0123456789ABCDEG", std::string(kTransportKey)), "");
}

TEST(MainApiStandinCryptoTest, MacInputTakesTheFixedFieldsInOrder) {
  struct Case {
    const char* name;
    Fields fields;
    bool withFee;
    const char* input;
  };
  // Values are joined by single spaces, and an absent field leaves no gap: with no termid, the
  // commit case goes straight from "B" to the amount. "fee" counts only when withFee is true, so
  // the first case drops its 50 fen. Filtering turns " 12-34/56 " into "123456" but keeps the
  // comma, the dot and the inner space of "a,b.c d".
  const Case cases[] = {
      {"form order does not matter",
       {{"amount", "000000001250"}, {"termid", "T1"}, {"busid", "M20011"}, {"fee", "000000000050"}},
       false, "M20011 T1 000000001250"},
      {"fee closes the commit list", {{"fee", "000000000050"}, {"amount", "000000001250"}, {"busid", "B"}}, true,
       "B 000000001250 000000000050"},
      {"public transport uses subbusid", {{"busid", "M80003"}, {"subbusid", "S1"}, {"termid", "T"}}, false, "S1 T"},
      {"a name twice gives both values", {{"pan", "1"}, {"pan", "2"}}, false, "1 2"},
      {"values are filtered", {{"billno", " 12-34/56 "}, {"sysref", "a,b.c d"}}, false, "123456 a,b.c d"},
      {"other fields are not signed", {{"ver", "28"}, {"mobile", "138"}, {"series", "9"}}, false, "9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MainApiStandin::macInputOf(c.fields, c.withFee), c.input) << c.name;
  }
}

TEST(MainApiStandinCryptoTest, ProjectSettingsHoldTheClientsSaltAndTheTestTransportKey) {
  auto settings = MainApiStandin::Settings::fromProjectFiles();
  // A failed load ends the test here, so value() below is read only from a good result.
  ASSERT_TRUE(settings.isOk()) << settings.error();
  EXPECT_EQ(settings.value().transportKey, kTransportKey);
  EXPECT_FALSE(settings.value().vercodeSalt.empty());
}

TEST_F(MainApiStandinTest, NoTwoRouteFilesAnswerOneAddressAndATestMayStillReplaceARoute) {
  EXPECT_EQ(server_->builtinRouteClashes(), std::vector<std::string>()) << "a route file registers a name another one has";
  // This name is already built in, yet replacing it from a test must not count as a clash; the
  // list covers only names that the built-in route files registered twice.
  server_->addRoute("getTotalMsg", [](MainApiStandin::RouteContext& call) { return call.ok(Json{{"total", "7"}}); });
  EXPECT_EQ(server_->builtinRouteClashes(), std::vector<std::string>());
}

TEST_F(MainApiStandinTest, EveryCallNeedsTheVercodeOfItsUid) {
  EXPECT_EQ(code(get("getUnitListNew")), "0000");
  EXPECT_EQ(get("getUnitListNew")["retData"].size(), 8u);

  // Sends the address exactly as given, because get() would add a valid identity and hide the
  // fault under test.
  auto refused = [&](std::string url) {
    auto r = HttpRequest::make(std::move(url));
    r->startSynchronous();
    return code(platform::json::parse(r->responseString()).value_or(Json()));
  };
  const std::string base = server_->apiBaseAddress() + "getUnitListNew.json";
  const std::string good = MainApiStandin::vercodeFor(kUid, kStandinSalt);
  EXPECT_EQ(refused(base), MainApiStandin::kIdentityRefused);
  EXPECT_EQ(refused(base + "?uid=" + std::string(kUid)), MainApiStandin::kIdentityRefused);
  // The vercode is genuine but belongs to the uid without the leading "x", so both fields being
  // present is not enough. The next case keeps the uid and changes the salt instead.
  EXPECT_EQ(refused(base + "?uid=x" + std::string(kUid) + "&vercode=" + good), MainApiStandin::kIdentityRefused);
  EXPECT_EQ(refused(base + "?uid=" + std::string(kUid) + "&vercode=" + MainApiStandin::vercodeFor(kUid, "other")),
            MainApiStandin::kIdentityRefused);
  EXPECT_EQ(code(post("login", terminalFields("M10003"), "0123")), MainApiStandin::kIdentityRefused);
  // A refused call is still logged, so its verdict can be read even though the route's handler did
  // not run.
  EXPECT_FALSE(server_->lastVerdict("login")->identityOk);
}

TEST_F(MainApiStandinTest, TerminalLoginAndCheckinIssueWrappedKeys) {
  Json login = post("login", terminalFields("M10003"));
  ASSERT_EQ(code(login), "0000") << login.dump();
  auto keys = server_->issuedKeys(std::string(kStandinTermid));
  ASSERT_TRUE(keys);
  EXPECT_EQ(keys->tpk.size(), 32u);
  // Unwrapping the TPK from the reply must give the clear key the server recorded, which shows
  // that the client and the server would hold the same key.
  EXPECT_EQ(MainApiStandin::unwrapKey(firstKey(login, "TPKs"), kTransportKey), keys->tpk);

  Json checkin = post("checkin", terminalFields("M10002"));
  ASSERT_EQ(code(checkin), "0000") << checkin.dump();
  // issuedKeys() returns a copy, so the one taken after login lacks the PIK and MAC key and has to
  // be fetched again after check-in.
  keys = server_->issuedKeys(std::string(kStandinTermid));
  EXPECT_EQ(MainApiStandin::unwrapKey(firstKey(checkin, "PIKs"), keys->tpk), keys->pik);
  EXPECT_EQ(MainApiStandin::unwrapKey(firstKey(checkin, "MACs"), keys->tpk), keys->mac);
  EXPECT_NE(keys->pik, keys->mac);

  // A new login replaces the terminal's keys.
  post("login", terminalFields("M10003"));
  // keys still holds the values from before the second login, so this compares the old TPK with
  // the new one. The MAC key is empty again, which means a client must check in anew after every
  // terminal login.
  EXPECT_NE(server_->issuedKeys(std::string(kStandinTermid))->tpk, keys->tpk);
  EXPECT_TRUE(server_->issuedKeys(std::string(kStandinTermid))->mac.empty());
}

TEST_F(MainApiStandinTest, TerminalCallsAreRefusedWithoutTheirPreconditions) {
  struct Case {
    const char* name;
    const char* path;
    Fields fields;
    std::string_view code;
  };
  // Each row breaks one precondition. "token-1" is live, but only for 13800000000, so sending it
  // with mobile 139 is refused like a wrong token. The check-in row must run while the terminal
  // has no TPK, and no row here issues one.
  const Case cases[] = {
      {"check-in before login", "checkin", terminalFields("M10002"), MainApiStandin::kNotSignedIn},
      {"wrong token", "login", terminalFields("M10003", "token-2"), MainApiStandin::kTokenExpired},
      {"unknown user", "login", {{"mobile", "139"}, {"userToken", "token-1"}, {"busid", "M10003"}, {"termid", "T"}},
       MainApiStandin::kTokenExpired},
      {"login with the check-in code", "login", terminalFields("M10002"), MainApiStandin::kBadRequest},
      {"no terminal", "login", {{"mobile", "13800000000"}, {"userToken", "token-1"}, {"busid", "M10003"}},
       MainApiStandin::kBadRequest},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(code(post(c.path, c.fields)), c.code) << c.name;
  }
  // None of the refused calls may leave keys behind, not even partly filled ones.
  EXPECT_FALSE(server_->issuedKeys(std::string(kStandinTermid)));

  server_->expireSession("13800000000");
  EXPECT_EQ(code(post("login", terminalFields("M10003"))), MainApiStandin::kTokenExpired);
}

TEST_F(MainApiStandinTest, TpkListLengthIsScriptable) {
  server_->setTpkEntryCount(2);
  Json two = post("login", terminalFields("M10003"));
  // The size is asserted fatally because the next line reads entry 1. That entry is a decoy and
  // must not carry the fixture's terminal id.
  ASSERT_EQ(two["retData"]["TPKs"].size(), 2u);
  EXPECT_FALSE(two["retData"]["TPKs"][1].contains(std::string(kStandinTermid)));
  // An empty list is still a successful reply: the code stays "0000", so a client has to look at
  // the list itself to notice that it got no key.
  server_->setTpkEntryCount(0);
  Json none = post("login", terminalFields("M10003"));
  EXPECT_EQ(code(none), "0000");
  EXPECT_TRUE(none["retData"]["TPKs"].empty());
}

TEST_F(MainApiStandinTest, ProtectedCallsNeedTheMacUnderTheIssuedKey) {
  // A transaction of the test's own making, to the MAC's handling: no shape is judged.
  RequestShapesTesting::Unjudged unjudged;
  // The amount must stay at index 5, because the tampering case below changes it by position.
  Fields query = {{"termid", std::string(kStandinTermid)}, {"mobile", "13800000000"}, {"userToken", "token-1"},
                  {"busid", "M20011"}, {"tdtm", "20240101120000"}, {"amount", "000000001250"}};
  // Without a MAC key for the terminal the refusal is "2004". The same unsigned form is refused
  // with "2002" further down, once check-in has issued a key.
  EXPECT_EQ(code(post("queryTrans", query)), MainApiStandin::kNotSignedIn);

  post("login", terminalFields("M10003"));
  post("checkin", terminalFields("M10002"));
  const std::string macKey = server_->issuedKeys(std::string(kStandinTermid))->mac;
  // Built by hand rather than with macInputOf(), so the test checks the order independently:
  // busid, termid, tdtm, amount, although the form sends termid first and busid fourth.
  const std::string input = std::string(kStandinTermid).insert(0, "M20011 ") + " 20240101120000 000000001250";
  // Only the first 8 of the MAC's 16 hex digits are sent in the "mac" field.
  const std::string mac = MainApiStandin::retailMac(input, macKey).substr(0, 8);
  server_->setQueryTransData("M20011", Json::object({{"billno", "B1"}}));

  Fields signed_ = query;
  signed_.emplace_back("mac", mac);
  Json ok = post("queryTrans", signed_);
  EXPECT_EQ(code(ok), "0000") << ok.dump();
  EXPECT_EQ(ok["retData"]["billno"], "B1");
  EXPECT_EQ(server_->lastVerdict("queryTrans")->macInput, input);
  EXPECT_TRUE(*server_->lastVerdict("queryTrans")->macOk);

  Fields wrong = query;
  // The keys are fresh on each run, so the right MAC could by chance be all zeros; the other value
  // is then sent, and the MAC is wrong in every run.
  wrong.emplace_back("mac", mac == "00000000" ? "11111111" : "00000000");
  EXPECT_EQ(code(post("queryTrans", wrong)), MainApiStandin::kMacRefused);
  EXPECT_EQ(code(post("queryTrans", query)), MainApiStandin::kMacRefused);   // no mac at all
  Fields changed = signed_;
  // One fen more than was signed, with the old MAC kept: the server computes over the amount it
  // received, so the two no longer match.
  changed[5].second = "000000001251";   // the amount after signing
  EXPECT_EQ(code(post("queryTrans", changed)), MainApiStandin::kMacRefused);
  EXPECT_FALSE(*server_->lastVerdict("queryTrans")->macOk);
}

TEST_F(MainApiStandinTest, CoreQueriesServeTheirData) {
  server_->setParameter("maxAmount", "0002", Json::object({{"maxnum", 5}}));
  server_->setParameter("notice", "", "text");
  EXPECT_EQ(get("getParameter", "key=maxAmount&dictCode=0002")["retData"]["maxnum"], 5);
  EXPECT_EQ(get("getParameter", "key=notice")["retData"], "text");
  // "notice" was stored with no dictionary code, and asking for it with "0002" does not fall back
  // to that entry.
  EXPECT_EQ(code(get("getParameter", "key=notice&dictCode=0002")), MainApiStandin::kNotFound);

  server_->setClientVersions(Json::array({Json::object({{"id", 7}, {"mustup", 1}})}));
  EXPECT_EQ(get("getShuakaqiList", "version=1.0")["retData"][0]["id"], 7);
  EXPECT_EQ(code(get("getShuakaqiList")), MainApiStandin::kBadRequest);

  server_->bindReader("R1", "alice");
  server_->bindReader("R2", "bob");
  // The three states are "1" for the user's own reader, "-2" for a reader bound to someone else
  // and "0" for one bound to nobody.
  EXPECT_EQ(get("checkUserDeviceInfo", "loginName=alice&psamNo=R1")["retData"]["state"], "1");
  EXPECT_EQ(get("checkUserDeviceInfo", "loginName=alice&psamNo=R2")["retData"]["state"], "-2");
  EXPECT_EQ(get("checkUserDeviceInfo", "loginName=alice&psamNo=R3")["retData"]["state"], "0");

  // Any business has a description: a list of one entry whose "aContent" the client shows.
  const Json desc = get("getBusiDesc", "busId=B00001_1");
  EXPECT_EQ(code(desc), MainApiStandin::kOk);
  ASSERT_TRUE(desc["retData"].is_array());
  ASSERT_EQ(desc["retData"].size(), 1u);
  EXPECT_EQ(desc["retData"][0]["aContent"], MainApiStandin::kBusiDesc);
  EXPECT_EQ(code(get("getBusiDesc")), MainApiStandin::kBadRequest);
  // An empty busId is refused just like an absent one.
  EXPECT_EQ(code(get("getBusiDesc", "busId=")), MainApiStandin::kBadRequest);
}

TEST_F(MainApiStandinTest, ScriptedFaults) {
  // A count of 1 uses the script up on the first call, so the second call reaches the route again.
  // The scripts below give no count and stay in force until cleared or replaced.
  server_->script("getUnitListNew", MainApiStandin::Scripted::error("3001", "系统维护中"), 1);
  Json failed = get("getUnitListNew");
  EXPECT_EQ(code(failed), "3001");
  EXPECT_EQ(failed["retStatus"]["errMsg"], "系统维护中");
  EXPECT_EQ(code(get("getUnitListNew")), "0000");   // only once

  server_->script("getUnitListNew", MainApiStandin::Scripted::tokenExpired("1023"));
  EXPECT_EQ(code(get("getUnitListNew")), "1023");
  EXPECT_EQ(code(get("getUnitListNew")), "1023");   // until cleared
  server_->clearScripts();

  server_->script("getUnitListNew", MainApiStandin::Scripted::successWithoutData());
  EXPECT_FALSE(get("getUnitListNew").contains("retData"));

  // Returns the finished request rather than parsed JSON, because the faults below are seen in its
  // status, body or error, and get() would report a transport error as a test failure.
  auto send = [&] {
    auto r = HttpRequest::make(server_->apiBaseAddress() + "getUnitListNew.json?" + identity());
    r->startSynchronous();
    return r;
  };
  // Set without clearing the previous script, which has no limit; the test relies on a new script
  // for a method taking the place of the old one.
  server_->script("getUnitListNew", MainApiStandin::Scripted::htmlErrorPage());
  auto html = send();
  // An HTTP 500 is a completed exchange, so the request reports no error and the fault shows only
  // in the status code and body.
  ASSERT_FALSE(html->error());
  EXPECT_EQ(html->statusCode(), 500);
  EXPECT_NE(html->responseString().find("<html>"), std::string::npos);

  server_->script("getUnitListNew", MainApiStandin::Scripted::dropConnection());
  auto dropped = send();
  // Fatal, because the next line dereferences the error.
  ASSERT_TRUE(dropped->error());
  EXPECT_EQ(dropped->error()->code, platform::net::HttpErrorCode::ConnectionFailed);

  // Slower than any time-out of the client: it ends only when the stand-in stops.
  server_->script("getUnitListNew", MainApiStandin::Scripted::slow(platform::testing::kHangGuard));
  auto slow = HttpRequest::make(server_->apiBaseAddress() + "getUnitListNew.json?" + identity());
  // The limit of 100 ms is what ends this request; without it the call would wait on the slow
  // reply.
  slow->setTimeout(std::chrono::milliseconds(100));
  slow->startSynchronous();
  ASSERT_TRUE(slow->error());
  EXPECT_EQ(slow->error()->code, platform::net::HttpErrorCode::TimedOut);
}

}  // namespace
}  // namespace standin
