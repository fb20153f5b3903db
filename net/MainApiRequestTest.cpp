/*
 * Checks what MainApiRequest puts on the wire and how its replies come back. The main fixture
 * fills the current User and gives a test server canned replies; a request takes its session from
 * that user when it is made, unless it is given one. The tests then compare the address, the
 * fields the server received, or the fields of a request that was built but not sent. Others
 * follow asynchronous completions, which need the main loop pumped, a cancelled request, and
 * workers sending with a session captured beforehand. The last, in debug builds, expects a capture
 * on a worker to stop the process.
 */
#include "net/MainApiRequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/session/User.h"
#include "net/BaseService.h"
#include "net/NetUiHooks.h"
#include "net/testing/ScopedNetUiHooks.h"
#include "net/testing/IdentityShapeTest.h"
#include "net/testing/TestMainApi.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"

namespace nvx {
namespace {

using RequestFields = std::vector<std::pair<std::string, std::string>>;
using StandinReply = standin::HttpStandin::Reply;

// "0000" is the code read as success; the asynchronous test compares "retData" with {"v":1}, so
// the two change together.
constexpr const char* kOk = R"({"retStatus":{"retCode":"0000"},"retData":{"v":1}})";

// The shapes net/ and several businesses share (each business tests its own beside its operations).
using SharedIdentityShapesTest = testing::IdentityShapeTest;

// User is shared by the whole process and one test below overwrites its token and level, so SetUp
// writes every value again before each test.
class MainApiRequestTest : public ::testing::Test {
 protected:
  // Runs before the test body, so a request made there without a session of its own captures these
  // values.
  void SetUp() override {
    User& user = User::currentUser();
    user.setLoginName("13800000000");
    user.setUserToken("TOKEN");
    // The reader's terminal id, which the Profile and Terminal rows expect as "termid". The
    // virtual terminal's number below differs from it, so taking one for the other would show.
    user.setPsamId("0123456789ABCDEF");
    user.setPsamNo("VT00000000000042");
    user.setCustlev("3");
    user.setUserId("U7");
    api_.onJson("op", kOk);
  }

  RequestFields id() const { return {{"uid", BaseService::uid()}, {"vercode", BaseService::vercode()}}; }

  // base() starts the addresses the tests expect, and server() gives back the requests as they
  // arrived.
  testing::TestMainApi api_;
};

// Sends each listed preset once as a form and once as a GET, and compares the whole ordered list,
// so a missing, extra or misplaced field fails.
TEST_F(MainApiRequestTest, IdentityPresetsStampTheirFieldsFirstInTheirOrder) {
  const std::string uid = BaseService::uid();
  const std::string ver = BaseService::vercode();
  struct Case {
    Identity identity;
    RequestFields fields;  // after the hook's "ver" / "custlev" come the caller's "x"
  } cases[] = {
      {Identity::None, {}},
      {Identity::Plain, {{"uid", uid}, {"vercode", ver}}},
      {Identity::Token, {{"uid", uid}, {"vercode", ver}, {"userToken", "TOKEN"}}},
      {Identity::Profile,
       {{"uid", uid}, {"vercode", ver}, {"userToken", "TOKEN"}, {"busid", "B1"}, {"termid", "0123456789ABCDEF"},
        {"mobile", "13800000000"}}},
      {Identity::Terminal,
       {{"uid", uid}, {"vercode", ver}, {"mobile", "13800000000"}, {"userToken", "TOKEN"}, {"busid", "B1"},
        {"termid", "0123456789ABCDEF"}}},
  };
  for (const auto& c : cases) {
    // A failure names the preset by its place in the enum: 3 is Profile, 5 is Terminal.
    SCOPED_TRACE(static_cast<int>(c.identity));
    // The busid is given on every row although only Profile and Terminal expect it, so the others
    // are also checked for leaving it out. The send blocks, so lastRequest() below is this
    // request.
    ServerReply post = MainApiRequest::postForm("op", c.identity).busid("B1").field("x", "1").sendSynchronously();
    EXPECT_TRUE(post.ok()) << post.message();
    RequestFields expected = c.fields;
    // The caller's field stands between the identity and the hook's two: Plain arrives as uid,
    // vercode, x, ver, custlev.
    expected.push_back({"x", "1"});
    expected.push_back({"ver", "28"});
    // The level set in SetUp, carried here by the session.
    expected.push_back({"custlev", "3"});
    EXPECT_EQ(api_.server().lastRequest()->formFields, expected);

    ServerReply get = MainApiRequest::get("op", c.identity).busid("B1").query("x", "1").sendSynchronously();
    EXPECT_TRUE(get.ok());
    // A GET has the same order, only in the address instead of the form.
    RequestFields query = c.fields;
    query.push_back({"x", "1"});
    query.push_back({"ver", "28"});
    query.push_back({"custlev", "3"});
    EXPECT_EQ(api_.server().lastRequest()->queryFields, query);
  }
}

// The caller's fields x and y show where a shape has its Rest slot: billInquiry puts them between
// mobile and userToken, billCommit after userToken. Rows whose identity goes into the address also
// give the expected query text.
TEST_F(SharedIdentityShapesTest, EachShapeSendsItsFieldsInItsOrder) {
  // tokenInAddress and tokenFirstInAddress expect the same here because x and y travel in the
  // form; their orders differ only when the caller adds query segments. The profile row expects
  // uid and vercode twice, in the address and in the form.
  expectRows({
      {"bill inquiry", IdentityShape::billInquiry(),
       {{"uid", uid}, {"vercode", ver}, {"busid", "B1"}, {"termid", "0123456789ABCDEF"}, {"mobile", "13800000000"},
        {"x", "1"}, {"y", "2"}, {"userToken", "TOKEN"}}},
      {"bill commit", IdentityShape::billCommit(),
       {{"uid", uid}, {"vercode", ver}, {"busid", "B1"}, {"termid", "0123456789ABCDEF"}, {"mobile", "13800000000"},
        {"userToken", "TOKEN"}, {"x", "1"}, {"y", "2"}}},
      {"plain after fields", IdentityShape::plainAfterFields(), {{"x", "1"}, {"y", "2"}, {"uid", uid}, {"vercode", ver}}},
      {"token after fields", IdentityShape::tokenAfterFields(),
       {{"x", "1"}, {"y", "2"}, {"userToken", "TOKEN"}, {"uid", uid}, {"vercode", ver}}},
      {"lottery notice", IdentityShape::lotteryNotice(),
       {{"x", "1"}, {"y", "2"}, {"uid", uid}, {"vercode", ver}, {"userToken", "TOKEN"}, {"mobile", "13800000000"}}},
      {"lottery bank list", IdentityShape::lotteryBankList(),
       {{"x", "1"}, {"y", "2"}, {"uid", uid}, {"vercode", ver}, {"userToken", "TOKEN"}, {"loginName", "13800000000"}}},
      {"token before fields", IdentityShape::tokenBeforeFields(),
       {{"userToken", "TOKEN"}, {"x", "1"}, {"y", "2"}, {"uid", uid}, {"vercode", ver}}},
      {"crash log", IdentityShape::crashLog(),
       {{"userToken", "TOKEN"}, {"uid", uid}, {"vercode", ver}, {"x", "1"}, {"y", "2"}}},
      {"device token", IdentityShape::plainInAddress(), {{"x", "1"}, {"y", "2"}},
       "?uid=" + uid + "&vercode=" + ver},
      {"bill inquiry for the wallet", IdentityShape::billInquiryForWallet(),
       {{"uid", uid}, {"vercode", ver}, {"busid", "B1"}, {"termid", "0123456789ABCDEF"}, {"mobile", "13800000000"},
        {"x", "1"}, {"y", "2"}, {"userToken", "TOKEN"}, {"wallet", "100"}}},
      {"bill creation", IdentityShape::billCreation("20060301"),
       {{"x", "1"}, {"y", "2"}, {"uid", uid}, {"vercode", ver}, {"ver", "20060301"}}},
      {"card pay terminal", IdentityShape::cardPayTerminal(), {{"termid", "0123456789ABCDEF"}, {"x", "1"}, {"y", "2"}}},
      {"wallet pay terminal", IdentityShape::walletPayTerminal(),
       {{"termid", "VT00000000000042"}, {"x", "1"}, {"y", "2"}}},
      {"account owner", IdentityShape::accountOwner(),
       {{"uid", uid}, {"vercode", ver}, {"mobile", "13800000000"}, {"userToken", "TOKEN"}, {"x", "1"}, {"y", "2"}}},
      {"token in the address", IdentityShape::tokenInAddress(), {{"x", "1"}, {"y", "2"}},
       "?userToken=TOKEN&uid=" + uid + "&vercode=" + ver},
      {"token first in the address", IdentityShape::tokenFirstInAddress(), {{"x", "1"}, {"y", "2"}},
       "?userToken=TOKEN&uid=" + uid + "&vercode=" + ver},
      {"bill commit, plain identity in the address", IdentityShape::billCommitPlainInAddress(),
       {{"busid", "B1"}, {"termid", "0123456789ABCDEF"}, {"mobile", "13800000000"}, {"userToken", "TOKEN"},
        {"x", "1"}, {"y", "2"}},
       "?uid=" + uid + "&vercode=" + ver},
      {"token query", IdentityShape::tokenQuery(), {{"x", "1"}, {"y", "2"}},
       "?uid=" + uid + "&vercode=" + ver + "&userToken=TOKEN"},
      {"profile, plain identity in the address", IdentityShape::profilePlainInAddress(),
       {{"uid", uid}, {"vercode", ver}, {"userToken", "TOKEN"}, {"busid", "B1"}, {"termid", "0123456789ABCDEF"},
        {"mobile", "13800000000"}, {"x", "1"}, {"y", "2"}},
       "?uid=" + uid + "&vercode=" + ver},
  });
}

// Only url() is read, so nothing is sent and the hook's additions are absent; the "ver" in the
// second address is the shape's own slot.
TEST_F(MainApiRequestTest, ShapesOrderTheAddressToo) {
  const std::string uid = BaseService::uid();
  const std::string ver = BaseService::vercode();
  // A lookup with the statistics server's order carries the same order in its address.
  EXPECT_EQ(MainApiRequest::get("getIosPushMsg", IdentityShape::plainAfterFields())
                .atBase("http://stats/")
                .query("msgId", "7")
                .url(),
            "http://stats/getIosPushMsg.json?msgId=7&uid=" + uid + "&vercode=" + ver);
  // A merchant's bill carries its pairs, then the identity and the bill version, in its address.
  EXPECT_EQ(MainApiRequest::get("createBill", IdentityShape::billCreation("20060301")).query("billno", "B9").url(),
            api_.base() + "createBill.json?billno=B9&uid=" + uid + "&vercode=" + ver + "&ver=20060301");
}

// Checks each value twice: as text in the address, and as the server decodes it.
TEST_F(MainApiRequestTest, QueryValuesArriveWholeWhateverTheirBytes) {
  std::string everyByte;
  // The counter is an int because a char cannot count to 256. Appending char by char keeps the
  // zero byte, where a C string would end.
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  const struct {
    const char* name;
    std::string value;
    std::string escaped;  // "" when only the round trip is checked
  } cases[] = {
      {"separator", "ab&x=1", "ab%26x%3D1"},
      {"fragment", "ab#frag", "ab%23frag"},
      {"plus and blank", "a+b c", "a%2Bb%20c"},
      {"percent", "100%25", "100%2525"},
      {"unreserved", "Az09-._~", "Az09-._~"},
      {"Chinese", "中国", "%E4%B8%AD%E5%9B%BD"},
      {"empty", "", ""},
      {"invalid UTF-8", std::string("\xC3\x28\xFF", 3), "%C3%28%FF"},
      {"every byte", everyByte, ""},
  };
  // The handler below fills this by reference, so it must outlive every request to "echo".
  std::vector<standin::HttpStandin::Field> received;
  api_.on("echo", [&](const standin::HttpStandin::Request& r) {
    received = r.queryFields;
    return StandinReply::json(kOk);
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string prefix = api_.base() + "echo.json?uid=" + BaseService::uid() + "&vercode=" +
                               BaseService::vercode() + "&v=";
    // The segment after the value shows that the value ends where it should: a bare "&" in
    // "ab&x=1" would arrive as a further field x, and a bare "#" would cut off the rest of the
    // address.
    const auto request = MainApiRequest::get("echo").query("v", c.value).query("after", "1");
    const std::string url = request.url();
    // Must hold before the cut below, which counts on the prefix's length.
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    // Cuts off the prefix and the closing "&after=1", leaving the escaped value alone:
    // "ab%26x%3D1" for "ab&x=1".
    const std::string sent = url.substr(prefix.size(), url.size() - prefix.size() - std::string("&after=1").size());
    // An empty expectation is real only for the empty value; the every-byte row has none and skips
    // the comparison.
    if (!c.escaped.empty() || c.value.empty()) {
      EXPECT_EQ(sent, c.escaped);
    }
    // Nothing but unreserved characters and "%" may be left. For the every-byte row this is the
    // only check of the text itself.
    EXPECT_EQ(sent.find_first_not_of("0123456789ABCDEFabcdefghijklmnopqrstuvwxyzGHIJKLMNOPQRSTUVWXYZ-._~%"),
              std::string::npos);
    // The server reads the value back as it was, and every field after it still arrives.
    received.clear();
    // The list was emptied for this row, so fields left from the row before cannot pass for this
    // one's.
    ASSERT_TRUE(request.sendSynchronously().ok());
    const std::vector<standin::HttpStandin::Field> expected = {
        {"uid", BaseService::uid()}, {"vercode", BaseService::vercode()}, {"v", c.value}, {"after", "1"},
        {"ver", "28"}, {"custlev", "3"}};  // the request hook's own, after every caller's segment
    EXPECT_EQ(received, expected);
  }
  // A value escaped already goes as it stands.
  EXPECT_EQ(MainApiRequest::get("op", Identity::None).escapedQuery("ids", "31,47").escapedQuery("d", "a%2525").url(),
            api_.base() + "op.json?ids=31,47&d=a%2525");
}

TEST_F(MainApiRequestTest, AddressFormsAndFieldRepeats) {
  EXPECT_EQ(MainApiRequest::get("op", Identity::None).url(), api_.base() + "op.json");
  // The open form ends in "?" when nothing follows, and is the plain form when something does.
  EXPECT_EQ(MainApiRequest::postForm("op", Identity::Plain).openAddress().url(), api_.base() + "op.json?");
  EXPECT_EQ(MainApiRequest::get("op").openAddress().url(),
            api_.base() + "op.json?uid=" + BaseService::uid() + "&vercode=" + BaseService::vercode());
  // An empty caller segment still counts, as the older address builders did.
  EXPECT_EQ(MainApiRequest::get("op").rawQuery("").url(),
            api_.base() + "op.json?uid=" + BaseService::uid() + "&vercode=" + BaseService::vercode() + "&");
  // field() keeps the last value of a name (the identity's too), addField() keeps repeats.
  auto request = MainApiRequest::postForm("op", Identity::Plain)
                     .field("uid", "override")
                     .addField("pan", "1")
                     .addField("pan", "2")
                     .build();
  // The identity gives uid, vercode; field("uid") drops the first entry and appends its own, so
  // uid now follows vercode, and both pans stay. The request is never started, so the hook has
  // added nothing.
  const std::vector<platform::net::PostField> expected = {
      {"vercode", BaseService::vercode()}, {"uid", "override"}, {"pan", "1"}, {"pan", "2"}};
  EXPECT_EQ(request->postFields(), expected);
}

// Starts one request that succeeds and one whose login has expired, without relying on which
// completes first.
TEST_F(MainApiRequestTest, AsynchronousCompletionRunsOnceOnTheMainLoopWithTheKind) {
  int shown = 0;
  int hidden = 0;
  NetUiHooks hooks;
  // Takes the tokens of both showing and hiding, so one matching pair is expected at the end.
  std::vector<NetUiHooks::SpinnerToken> tokens;
  hooks.showWindowSpinner = [&](NetUiHooks::SpinnerToken token) {
    ++shown;
    tokens.push_back(token);
  };
  hooks.hideWindowSpinner = [&](NetUiHooks::SpinnerToken token) {
    ++hidden;
    tokens.push_back(token);
  };
  // Declared after the counters its hooks refer to, so it is destroyed before them.
  testing::ScopedNetUiHooks counting(std::move(hooks));
  api_.onJson("expired", R"({"retStatus":{"retCode":"1012"}})");

  std::vector<ServerReply> replies;
  bool onMain = true;
  // Passed by name to both starts, so each completion holds a copy, and both copies write to the
  // same locals. One call off the main thread leaves onMain false for good.
  auto done = [&](ServerReply r) {
    onMain = onMain && platform::RunLoop::main().isMainThread();
    replies.push_back(std::move(r));
  };
  MainApiRequest::get("op").spinner().start(done);
  // The spinner is up as soon as start() returns, before any reply. The second request asks for
  // none, so the counts stay at one.
  EXPECT_EQ(shown, 1);
  MainApiRequest::get("expired").start(done);
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return replies.size() == 2; }));
  // Runs whatever is still queued, so a completion delivered twice would be counted by the next
  // check.
  platform::RunLoop::main().runUntilIdle();
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_TRUE(onMain);
  EXPECT_EQ(hidden, 1);
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0], tokens[1]) << "the spinner hidden is the one its request showed";
  int ok = 0;
  int expired = 0;
  for (const auto& r : replies) {
    if (r.ok()) {
      ++ok;
      // Stops the test before an absent "retData" is dereferenced.
      ASSERT_TRUE(r.data());
      EXPECT_EQ(*r.data(), platform::Json({{"v", 1}}));
    }
    if (r.kind == FailureKind::SessionExpired) {
      ++expired;
      EXPECT_FALSE(r.takenOver) << "no screen took the expired login over";
      EXPECT_TRUE(r.unclaimed) << "so it is told in its own words";
      EXPECT_EQ(r.message(), platform::Strings::localized("Error_Token_Effectiveness"));
    }
  }
  // Without these counts the loop would pass even if neither branch had run.
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(expired, 1);
}

TEST_F(MainApiRequestTest, ACancelledRequestCompletesAsCancelled) {
  api_.on("slow", [this](const auto&) {
    // Holds the answer back so that the cancel comes first; an immediate reply could complete as a
    // success.
    api_.server().holdUntilStopped(std::chrono::milliseconds(3000));
    return StandinReply::json(kOk);
  });
  std::optional<ServerReply> reply;
  auto request = MainApiRequest::get("slow").start([&](ServerReply r) { reply = std::move(r); });
  request->cancelRequest();
  // The cancellation also reaches the completion through the main loop, so the loop has to be
  // pumped.
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return reply.has_value(); }));
  EXPECT_EQ(reply->kind, FailureKind::Cancelled);
}

// Workers start requests (as the picture cache does) while the main thread changes the session:
// the requests use the session captured on the main thread, and nothing reads User off it.
TEST_F(MainApiRequestTest, WorkersStartRequestsWithTheCapturedSession) {
  api_.on("picture", [](const auto&) { return StandinReply::text("png"); });
  // Captured before a worker starts and before the user changes, so it holds "TOKEN" and level "3"
  // throughout.
  const RequestSession session = RequestSession::capture();
  std::atomic<int> okReplies{0};
  std::atomic<int> pictures{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    // The index is copied because the loop changes it while the workers run; the session is shared
    // by reference and only read.
    workers.emplace_back([&, i] {
      for (int n = 0; n < 3; ++n) {
        // The session must be passed in: without it the builder would capture one on this worker,
        // which stops a debug build.
        ServerReply r = MainApiRequest::postForm("op", Identity::Token, session).field("n", std::to_string(i)).sendSynchronously();
        if (r.ok()) ++okReplies;
        // A bare request made without the builder, so it is given no session at all.
        auto plain = platform::net::HttpRequest::make(api_.base() + "picture.json");
        plain->startSynchronous();
        if (!plain->error() && plain->responseData() == "png") ++pictures;
      }
    });
  }
  // Changes the user while the workers send: a request reading User directly would carry "TOKEN0"
  // to "TOKEN19" instead of "TOKEN".
  for (int n = 0; n < 20; ++n) {
    User::currentUser().setCustlev(std::to_string(n));
    User::currentUser().setUserToken("TOKEN" + std::to_string(n));
    platform::RunLoop::main().runUntilIdle();
  }
  // The workers write to locals of this test, so they must end before the counts are read and the
  // locals go.
  for (auto& w : workers) w.join();
  // Four workers with three rounds each make 12.
  EXPECT_EQ(okReplies.load(), 12);
  EXPECT_EQ(pictures.load(), 12);
  for (const auto& seen : api_.server().requests()) {
    // The picture requests carry no identity, so only the form requests are checked.
    if (seen.path.find("op.json") == std::string::npos) continue;
    EXPECT_EQ(seen.formValue("userToken"), "TOKEN");
    EXPECT_EQ(seen.formValue("custlev"), "3");
  }
}

}  // namespace
}  // namespace nvx

namespace nvx {
namespace {

#ifndef NDEBUG
// The session is main-thread state: a debug build stops at once when a worker tries to capture it.
TEST(RequestSessionDeathTest, CapturingOffTheMainThreadStopsADebugBuild) {
  // This style runs the test binary afresh for the child instead of continuing after a fork, which
  // matters because the statement starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child must die with this message on its error output. The join keeps it waiting for the
  // worker; destroying a thread not yet joined would also end the process, but without that
  // message.
  EXPECT_DEATH(
      {
        (void)platform::RunLoop::main();  // this thread is the main thread
        std::thread worker([] { (void)RequestSession::capture(); });
        worker.join();
      },
      "RequestSession::capture used off the main thread");
}
#endif

}  // namespace
}  // namespace nvx
