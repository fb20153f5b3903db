#include "lottery/core/MStubBase.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/testing/TestSettingsBundle.h"
#include "lottery/core/LotteryReply.h"
#include "lottery/core/LotteryServerConfig.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/core/TopUpOrder.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequest.h"
#include "platform/testing/HangGuard.h"
#include "platform/testing/Settle.h"
#include "platform/testing/Testing.h"
#include "standin/LotteryStandin.h"
#include "standin/TestCertificates.h"

namespace nvx::lottery {
namespace {

using standin::LotteryStandin;
using Text = std::optional<std::string>;

// A screen that listens on every interface of the stub and writes down what it hears, in order.
class RecordingScreen : public delegateStubRequest,
                        public delegateRequest,
                        public delegateRequest1,
                        public delegateRequest2,
                        public newDelegateRequest {
 public:
  // One call on a delegate. The tag stays -1 unless the call brought the stub along.
  struct Heard {
    std::string what;
    Text text;
    Text methodName;
    int32_t tag = -1;
  };
  std::vector<Heard> heard;
  // Set by the one-argument call and compared by the two-argument one, so the bytes must match and
  // the calls must come in that order.
  Bytes lastBytes;

  void requestFinished(const Text& text, const Text& name) override { heard.push_back({"text", text, name}); }
  void requestFinishedO(const Text& text, const Text& name) override { heard.push_back({"O", text, name}); }
  void requestFinished1(const Text& text, const Text& name) override { heard.push_back({"1", text, name}); }
  void requestFinished2(const Text& text, const Text& name) override { heard.push_back({"2", text, name}); }
  void requestFinishedNew(const Bytes& data) override {
    heard.push_back({"new", std::nullopt, std::nullopt});
    lastBytes = data;
  }
  void requestFinishedNew(const Bytes& data, MStubBase& stub) override {
    heard.push_back({"new+stub", std::nullopt, std::nullopt, stub.tag()});
    EXPECT_EQ(data, lastBytes);
  }

  std::vector<std::string> order() const {
    std::vector<std::string> out;
    for (const auto& h : heard) out.push_back(h.what);
    return out;
  }
};

// A screen with only the required operation.
class RawScreen : public newDelegateRequest {
 public:
  std::vector<Bytes> replies;
  // Overriding this overload hides the other by name in this class. The stub calls through
  // newDelegateRequest, so it still reaches the empty default there.
  void requestFinishedNew(const Bytes& data) override { replies.push_back(data); }
};

class MStubBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto certificates = standin::TestCertificates::create();
    ASSERT_TRUE(certificates) << certificates.error();
    LotteryStandin::Settings settings;
    settings.tls = certificates.value();
    server = std::make_unique<LotteryStandin>(settings);
    ASSERT_TRUE(server->start().isOk());
    platform::net::HttpRequest::setCaFile(certificates->caCertFile);
    // The extra slash must not end up doubled in the request addresses; the configuration trims
    // it, as the address test at the end shows.
    LotteryServerConfig::current().setBase(server->baseAddress() + "/");
  }

  // Waits (real time: the server is real) until pred holds.
  static bool waitFor(const std::function<bool()>& pred) {
    // Returns false when the hang guard runs out, so a reply that never comes fails the test and
    // does not block it.
    return platform::RunLoop::main().drainIoUntil(pred, platform::testing::kHangGuard);
  }

  // Sends a request through a stub and returns the raw reply.
  Bytes exchange(const Bytes& request, LotteryPath path = LotteryPath::Service) {
    // The stub holds its delegates weakly, so this local is what keeps the screen alive until the
    // reply is in.
    auto screen = std::make_shared<RawScreen>();
    auto stub = MStubBase::create();
    stub->setNewDelegate(screen);
    stub->requestnew(LotteryServerConfig::current().address(path), request);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. After a time-out the caller gets empty bytes, the same as after a failed connection.
    EXPECT_TRUE(waitFor([&] { return !screen->replies.empty(); }));
    return screen->replies.empty() ? Bytes() : screen->replies.front();
  }

  std::unique_ptr<LotteryStandin> server;
};

// Sends the same order under four scripted answers. Only the normal one may be read as an order; a
// refusal, a cut reply and an overlong field must each give an error and not a half-filled order.
TEST_F(MStubBaseTest, TopUpOrderEndToEndInEveryAnswer) {
  using Answer = LotteryStandin::TopUpAnswer;
  StaticVariable::shared().setUid("70001");
  struct Case {
    Answer answer;
    bool orderRead;
  } cases[] = {{Answer::Normal, true}, {Answer::Refused, false}, {Answer::Truncated, false}, {Answer::OverlongMac, false}};
  for (const auto& c : cases) {
    server->setTopUpAnswer(c.answer);
    auto request = TopUpOrder::request(StaticVariable::shared().uid(), "100");
    ASSERT_TRUE(request) << request.error();
    const Bytes reply = exchange(*request);
    auto order = TopUpOrder::read(reply);
    EXPECT_EQ(order.isOk(), c.orderRead) << static_cast<int>(c.answer) << " " << order.error();
    if (order) {
      // The request asked for "100" and the reply says "10000", so the amount comes from the reply
      // and is not the request echoed back.
      EXPECT_EQ(order->amount, "10000");
      EXPECT_EQ(order->codeSign.size(), 300u);
    }
    if (c.answer == Answer::Refused) {
      // The raw status tells a refusal from a damaged reply; TopUpOrder::read gives an error for
      // both.
      EXPECT_EQ(LotteryReply(reply).status(), LotteryReply::kRefused);
    }
  }
  // The server read every order with its own reader and found the digest right.
  const auto messages = server->messages();
  // One message for each case: the answer changes what the client reads, not what it sends. This
  // is an ASSERT so that a wrong count stops the test before the details are compared.
  ASSERT_EQ(messages.size(), 4u);
  for (const auto& m : messages) {
    EXPECT_EQ(m.error, "");
    EXPECT_TRUE(m.digestOk);
    EXPECT_EQ(m.code, 1213);
    EXPECT_EQ(m.header, "00001000000");
    EXPECT_EQ(m.fields, (std::vector<std::string>{"70001", "100", ""}));
  }
}

// Follows a login and a bet order through sealing, the server's reading and the client's decoding
// of the reply.
TEST_F(MStubBaseTest, LoginAndBetOrderEndToEnd) {
  const std::string name = "13800000000;u42;V000000000000042";
  struct Case {
    std::string password;
    bool accepted;
  } cases[] = {{"390857", true}, {"123456", false}};
  for (const auto& c : cases) {
    auto login = FBEncryptorAES::dengluData(name, c.password, "token-1");
    ASSERT_TRUE(login) << login.error();
    auto reply = LotteryLoginReply::read(exchange(*login));
    // Must hold for the wrong password too: a refused login is a reply that reads well and whose
    // accepted() is false.
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(reply->accepted(), c.accepted) << c.password;
    // The server deciphered the login name and password with its own key.
    const auto m = server->messages().back();
    EXPECT_EQ(m.error, "");
    // Guards the index 8 used below; a shorter list would be read out of bounds.
    ASSERT_GE(m.fields.size(), 9u);
    EXPECT_EQ(m.fields[0], name);
    EXPECT_EQ(m.fields[1], c.password);
    EXPECT_EQ(m.fields[8], "token-1");
  }

  StaticVariable::shared().setUid("70001");
  platform::Json dic = platform::Json::object();
  // The object travels as JSON text in the last field of the order, where the server's record is
  // checked for it.
  dic["orderId"] = "P001";
  // A game without rules of its own in the stand-in (the double-colour ball's and the super
  // lotto's orders are checked whole by their rules).
  auto order = FBEncryptorAES::makeDataWithLottery("110", "01", "01,02,03,04,05#06,07-01-1", "2", 0, "0", "1",
                                                   std::nullopt, dic);
  ASSERT_TRUE(order) << order.error();
  // Bet orders go to the iosService path; the same bytes sent to the service path are refused at
  // the end of the test.
  LotteryReply accepted(exchange(*order, LotteryPath::IosService));
  EXPECT_EQ(accepted.status(), 2524);
  // The fields are read in sequence, so the message has to be passed over before the result byte
  // can be reached.
  accepted.s1();
  EXPECT_EQ(accepted.u8(), 1);
  EXPECT_EQ(server->messages().back().fields.back(), R"({"orderId":"P001"})");
  // A bet order on the query path is refused.
  EXPECT_EQ(LotteryReply(exchange(*order, LotteryPath::Service)).status(), LotteryReply::kRefused);
}

// A wrong salt must spoil the digest and nothing else, and the server must then refuse the
// request.
TEST_F(MStubBaseTest, ServerRefusesRequestsSealedWithAnotherSalt) {
  const std::string pem = "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n";
  platform::Json settings = nvx::testing::TestSettingsBundle::settings(pem, pem, "x", "y");
  // The codec key stays the server's own, so the salt is the only lottery setting that differs
  // from the server's.
  settings["lotteryCodecKey"] = std::string(LotteryStandin::kCodecKey);
  settings["lotterySalt"] = "not-the-server-salt";
  nvx::testing::TestSettingsBundle bundle(settings);
  auto hall = LotteryRequest(1301).s1("000").seal();
  ASSERT_TRUE(hall);
  EXPECT_EQ(LotteryReply(exchange(*hall)).status(), LotteryReply::kRefused);
  EXPECT_FALSE(server->messages().back().digestOk);
}

// Registers one screen on all five delegate slots, so a single list shows the order across them.
TEST_F(MStubBaseTest, DelegatesHearTheReplyInOrderWithTheStub) {
  auto screen = std::make_shared<RecordingScreen>();
  auto stub = MStubBase::create();
  stub->setDelegate(screen);
  stub->setDelegateO(screen);
  stub->setDelegate1(screen);
  stub->setDelegate2(screen);
  stub->setNewDelegate(screen);
  stub->setMethodName("m");
  stub->setTag(10000);
  // True before any request as well: the flag means that nothing is running, not that something
  // has finished.
  EXPECT_TRUE(stub->hasDoneRequest());
  auto hall = LotteryRequest(1301).s1("000").seal();
  ASSERT_TRUE(hall);
  stub->requestnew(LotteryServerConfig::current().address(LotteryPath::Service), *hall);
  // A second request on the same stub is ignored.
  stub->requestnew(LotteryServerConfig::current().address(LotteryPath::Service), *hall);
  // The start clears the flag at once, and the reply can only be delivered when the main loop
  // turns, which happens in waitFor below.
  EXPECT_FALSE(stub->hasDoneRequest());
  // The screen drops the stub at once; the running request keeps it alive.
  std::weak_ptr<MStubBase> weakStub = stub;
  stub.reset();
  // Four text delegates once each and the raw delegate twice make six.
  ASSERT_TRUE(waitFor([&] { return screen->heard.size() == 6; }));
  EXPECT_EQ(screen->order(), (std::vector<std::string>{"text", "O", "1", "2", "new", "new+stub"}));
  EXPECT_EQ(screen->heard.back().tag, 10000);
  EXPECT_EQ(screen->heard[0].methodName, "m");
  // The 2301 reply is not UTF-8 (0xFD): the text delegates get nothing, the raw one the bytes.
  EXPECT_EQ(screen->heard[0].text, std::nullopt);
  EXPECT_EQ(LotteryReply(screen->lastBytes).status(), 2301);
  // A second request that had slipped through would show here as a second message.
  EXPECT_EQ(server->messages().size(), 1u);
  // While running, the stub holds the request and the request's callbacks hold the stub. An
  // expired pointer proves that this circle was opened after delivery, so a finished stub does not
  // leak.
  EXPECT_TRUE(weakStub.expired());
}

// An error page, of the server or of a gateway in front of it, is no lottery reply: a screen
// would read its HTML field by field (a login page as a login). The stub fails the request, and
// since the request went out, its outcome is unknown.
TEST_F(MStubBaseTest, AnErrorPageIsAFailedConnectionWithUnknownOutcome) {
  // The first case scripts no fault; its 404 comes from the path alone. The other two use the
  // normal path and let the server answer with an error status.
  struct Case {
    const char* name;
    standin::ScriptedAnswer fault;
    const char* path;
    int status;
  } cases[] = {
      {"no such page", standin::ScriptedAnswer::normal(), "/360/elsewhere.ashx?x=1", 404},
      {"server error", standin::ScriptedAnswer::httpStatus(500), "/360/service", 500},
      {"gateway time-out", standin::ScriptedAnswer::httpStatus(504), "/360/service", 504},
  };
  for (const auto& c : cases) {
    server->setFault(1505, c.fault);
    auto screen = std::make_shared<RecordingScreen>();
    auto stub = MStubBase::create();
    stub->setDelegateO(screen);
    stub->setNewDelegate(screen);
    auto login = FBEncryptorAES::dengluData("m1;42", "390857", "token");
    ASSERT_TRUE(login);
    // The address is put together by hand, since the configuration would not give the unknown
    // path.
    stub->requestnew(server->baseAddress() + c.path, *login);
    ASSERT_TRUE(waitFor([&] { return screen->heard.size() == 2; })) << c.name;
    // Two calls and no "new+stub": the form that brings the stub is kept for finished requests.
    EXPECT_EQ(screen->order(), (std::vector<std::string>{"O", "new"})) << c.name;
    EXPECT_EQ(screen->heard[0].text, std::nullopt) << c.name;
    EXPECT_EQ(screen->lastBytes, Bytes()) << c.name;
    // The local stub is still held here, so its outcome and status can be read after the delegates
    // have been told.
    EXPECT_EQ(stub->outcome(), StubOutcome::OutcomeUnknown) << c.name;
    EXPECT_EQ(stub->httpStatus(), c.status) << c.name;
  }
}

// A screen that went cancels its stub: a reply the server still held then reaches nobody.
TEST_F(MStubBaseTest, AHeldReplyReleasedAfterCancelReachesNobody) {
  server->setFault(1301, standin::ScriptedAnswer::heldReply());
  auto screen = std::make_shared<RecordingScreen>();
  auto stub = MStubBase::create();
  // Counted as well as recorded, because a late reply could run the completion a second time.
  int completions = 0;
  StubOutcome heard = StubOutcome::Idle;
  stub->setNewDelegate(screen);
  stub->setCompletion([&](StubOutcome outcome, const Bytes&) {
    ++completions;
    heard = outcome;
  });
  auto hall = LotteryRequest(1301).s1("000").seal();
  ASSERT_TRUE(hall);
  stub->requestnew(LotteryServerConfig::current().address(LotteryPath::Service), *hall);
  // Makes sure the request has reached the server; cancelling earlier would test a request that
  // was never answered.
  ASSERT_TRUE(waitFor([&] { return server->http().heldCount() == 1; }));
  stub->cancel();
  // No loop turn lies between the cancel and this check, so the completion must run inside
  // cancel() itself.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(heard, StubOutcome::Cancelled);
  server->http().releaseHeld();
  ASSERT_TRUE(waitFor([&] { return server->http().heldCount() == 0; }));
  // Gives a late reply time to arrive. Without this the checks below would pass simply because
  // nothing had been delivered yet.
  ASSERT_TRUE(platform::testing::settleIo());
  EXPECT_TRUE(screen->heard.empty());
  EXPECT_EQ(completions, 1);
}

TEST_F(MStubBaseTest, FailureGivesTheRawDelegateAnEmptyReplyOnly) {
  // Taken before the server stops; with nobody listening, no connection is made and the outcome is
  // NotSent, not OutcomeUnknown.
  const std::string address = LotteryServerConfig::current().address(LotteryPath::Service);
  server->stop();
  auto screen = std::make_shared<RecordingScreen>();
  auto raw = std::make_shared<RawScreen>();
  auto stub = MStubBase::create();
  stub->setDelegate(screen);
  stub->setDelegate1(screen);
  stub->setNewDelegate(raw);
  stub->requestnew(address, FBEncryptorAES::data());
  ASSERT_TRUE(waitFor([&] { return !raw->replies.empty(); }));
  // One call with empty bytes, so a raw screen learns of the failure from the empty reply alone.
  EXPECT_EQ(raw->replies, std::vector<Bytes>{Bytes()});
  // The screen is registered as delegate1 too, and its silence there is part of the check: only
  // delegate and delegateO hear of a failure.
  EXPECT_EQ(screen->order(), std::vector<std::string>{"text"});
  EXPECT_EQ(screen->heard[0].text, std::nullopt);
  EXPECT_TRUE(stub->hasDoneRequest());
  EXPECT_EQ(stub->outcome(), StubOutcome::NotSent);
  EXPECT_TRUE(LotteryReply(raw->replies[0]).isEmpty());
}

TEST_F(MStubBaseTest, NothingReachesTheRawDelegateAfterCancel) {
  auto screen = std::make_shared<RecordingScreen>();
  auto stub = MStubBase::create();
  stub->setDelegateO(screen);
  stub->setDelegate1(screen);
  stub->setNewDelegate(screen);
  stub->requestnew(LotteryServerConfig::current().address(LotteryPath::Service), FBEncryptorAES::data());
  // Cancelled before the main loop has turned, so no reply can have been delivered yet.
  stub->cancel();
  EXPECT_TRUE(stub->hasDoneRequest());
  // Of the three slots set, only delegateO hears the cancel, and it hears it before cancel()
  // returns.
  EXPECT_EQ(screen->order(), std::vector<std::string>{"O"});
  EXPECT_EQ(screen->heard[0].methodName, std::nullopt);
  ASSERT_TRUE(platform::testing::settleIo());
  EXPECT_EQ(screen->order(), std::vector<std::string>{"O"});
  // Cancelling again, or a used stub asked again, does nothing.
  stub->cancel();
  // The stub keeps its connection object after a cancel, and that is what makes start() ignore
  // this call. A screen that wants to ask again needs a new stub.
  stub->requestnew(LotteryServerConfig::current().address(LotteryPath::Service), FBEncryptorAES::data());
  ASSERT_TRUE(platform::testing::settleIo());
  EXPECT_EQ(screen->order(), std::vector<std::string>{"O"});
}

// Two delegates are set and one is dropped while the request runs. The raw one shows when the
// reply has been delivered, so the test knows that the stub has already passed the empty slot.
TEST_F(MStubBaseTest, ADelegateThatIsGoneIsNotCalled) {
  auto screen = std::make_shared<RecordingScreen>();
  auto raw = std::make_shared<RawScreen>();
  auto stub = MStubBase::create();
  stub->setDelegate(screen);
  stub->setNewDelegate(raw);
  auto hall = LotteryRequest(1301).s1("000").seal();
  ASSERT_TRUE(hall);
  stub->requestnew(LotteryServerConfig::current().address(LotteryPath::Service), *hall);
  std::weak_ptr<RecordingScreen> gone = screen;
  // This was the only strong reference, as the stub has just a weak one; the request in flight
  // must not keep the screen alive.
  screen.reset();
  ASSERT_TRUE(waitFor([&] { return !raw->replies.empty(); }));
  EXPECT_TRUE(gone.expired());
}

// Checks how a base address and a message code become a full address. Both trailing slashes are
// trimmed before the path is added, and 1524 goes to iosService while the other codes here go to
// service.
TEST(LotteryServerConfigTest, AddressesOfTheCatalogue) {
  auto& config = LotteryServerConfig::current();
  config.setBase("https://lottery.example:8443//");
  struct Case {
    int code;
    std::string address;
  } cases[] = {
      {1505, "https://lottery.example:8443/360/service"},
      {1213, "https://lottery.example:8443/360/service"},
      {1524, "https://lottery.example:8443/360/iosService"},
      {1999, "https://lottery.example:8443/360/service"},
  };
  for (const auto& c : cases) EXPECT_EQ(config.addressFor(c.code), c.address) << c.code;
  // A message can be in the catalogue without a path, so finding an entry does not yet mean there
  // is an address to send it to.
  EXPECT_EQ(LotteryCatalogue::find(1107)->path, LotteryPath::None);
}

}  // namespace
}  // namespace nvx::lottery
