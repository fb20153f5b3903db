/*
 * Runs the driver against a simulated Wi-Fi box and checks what a client would see: the events in
 * order, the driver state, and the commands and connections the box counted. Everything happens on
 * the main run loop, so a test makes a request, then pumps the loop until a condition holds, or
 * for a set time to show that nothing more comes. The helpers build on each other: the box is
 * plugged, its serial number is learned, then a card read is armed. Requests in one test share one
 * driver, so what an earlier one left behind, such as a known serial number, changes the next.
 */
#include "reader/wifi/WexSwiperController.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/foundation/Log.h"
#include "platform/net/UdpSocket.h"
#include "platform/net/testing/UdpSocketTesting.h"
#include "reader/testing/WexTestHarness.h"

namespace nvx::reader::testing {
namespace {

using standin::SimulatedWifiBox;
using Reply = SimulatedWifiBox::Reply;
using Names = std::vector<std::string>;

// The helpers that assert are void functions, and a failed ASSERT returns from the helper alone.
// Callers wrap them in ASSERT_NO_FATAL_FAILURE so that the test stops there too.
class WexSwiperControllerTest : public ::testing::Test {
 protected:
  WexHarness h_;
  DriverEventRecorder& events() { return *h_.recorder(); }
  WexSwiperController& wex() { return *h_.wex(); }
  SimulatedWifiBox& box() { return h_.box(); }

  // False means the seconds ran out before pred held. The default of ten outlasts the 1.5 s retry
  // and the KSN time-out, but not a swipe time-out of 30 s.
  bool pump(const std::function<bool()>& pred, double seconds = 10.0) { return h_.pumpUntil(pred, seconds); }
  // The predicate is never true, so the loop runs for the whole time. This is how a test shows
  // that no late timer adds an event.
  void idle(double seconds) { h_.pumpUntil([] { return false; }, seconds); }
  bool ended() { return events().endEvents() > 0; }

  // Reads the KSN once, so that later card reads go straight to the card command.
  void learnKsn() {
    wex().getCSwiperKsn();
    ASSERT_TRUE(pump([&] { return events().has("onGetKsnCompleted"); }));
    // The KSN event can come before the driver is idle again. A request made in between would be
    // refused, so the helper waits for both.
    ASSERT_TRUE(pump([&] { return wex().getCSwiperState() == 0; }));
    events().clear();
  }
  // A box that announces itself busy, seen by the driver; no events recorded yet.
  void plugBusyBox() {
    // Set before the box starts, so that even the first heartbeat says busy and a request made
    // next takes the delayed path.
    box().setBusy(true);
    // Touches the driver before the box starts, so that it exists when the first heartbeat goes
    // out.
    wex();
    ASSERT_TRUE(box().start().isOk());
    ASSERT_TRUE(pump([&] { return wex().isDevicePresent(); }));
    events().clear();
  }
  // A card read with the KSN known, up to the armed reader.
  void armCardRead() {
    ASSERT_NO_FATAL_FAILURE(h_.plugReader());
    ASSERT_NO_FATAL_FAILURE(learnKsn());
    wex().startCSwiper();
    // The box arms at one end of the link and the event is reported at the other. Waiting for both
    // gives every caller the same two events to compare against.
    ASSERT_TRUE(pump([&] { return box().isArmed() && events().has("onWaitingForCardSwipe"); }));
  }
};

TEST_F(WexSwiperControllerTest, DescribesItsVersion) {
  EXPECT_EQ(wex().description(), "Version = 0.6.1");
}

// Presence and readiness are separate: a busy box is plugged but not ready. A later heartbeat
// changes readiness without a second plug event.
TEST_F(WexSwiperControllerTest, HeartbeatPlugsTheBoxAndItsTextTellsReadyOrBusy) {
  wex();
  EXPECT_FALSE(wex().isDevicePresent());
  box().setBusy(true);
  ASSERT_TRUE(box().start().isOk());
  ASSERT_TRUE(pump([&] { return wex().isDevicePresent(); }));
  EXPECT_FALSE(wex().isDeviceReady());
  EXPECT_EQ(events().names(), Names{"onDevicePlugged"});

  box().setBusy(false);
  ASSERT_TRUE(pump([&] { return wex().isDeviceReady(); }, 2.0));
  idle(10.0);
  EXPECT_EQ(events().count("onDevicePlugged"), 1u);  // one plug for a stream of heartbeats
}

// The delay is bracketed: nothing may happen in the first 1.4 s, and the refusal must come within
// the next second.
TEST_F(WexSwiperControllerTest, AStartOnABusyBoxIsTriedAgainAfterASecondAndAHalf) {
  ASSERT_NO_FATAL_FAILURE(plugBusyBox());

  // Still busy then: refused.
  wex().startCSwiper();
  idle(1.4);
  EXPECT_TRUE(events().events.empty());
  ASSERT_TRUE(pump([&] { return ended() || events().has("onError"); }, 1.0));
  ASSERT_EQ(events().sessionNames(), Names{"onError"});
  EXPECT_EQ(events().last("onError")->value, kReaderErrorBusy);
  EXPECT_EQ(events().last("onError")->text, "设备正在被占用，请稍后再试");
  EXPECT_EQ(wex().getCSwiperState(), 0);
  // The refusal is decided from the heartbeat alone, so no TCP link was opened to find out that
  // the box is busy.
  EXPECT_EQ(box().connectionsAccepted(), 0);

  // Ready by then: the request goes through.
  events().clear();
  // The start is made while the driver still believes the box busy, which puts it on the 1.5 s
  // wait. The heartbeats that arrive meanwhile turn it ready before the retry looks.
  wex().startCSwiper();
  box().setBusy(false);
  ASSERT_TRUE(pump([&] { return box().isArmed(); }, 5.0));
  EXPECT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onWaitingForCardSwipe"}));
}

// A request waiting out its 1.5 s already occupies the driver, though no link exists yet. The
// second one must neither replace its tag nor cancel its delayed connect.
TEST_F(WexSwiperControllerTest, ARequestWhileAnotherWaitsForTheBoxIsRefusedAndLeavesItAlone) {
  ASSERT_NO_FATAL_FAILURE(plugBusyBox());
  wex().getCSwiperKsn();
  wex().startCSwiper();
  // Checked without pumping: the refusal is reported from inside startCSwiper itself.
  ASSERT_EQ(events().sessionNames(), Names{"onError"});
  EXPECT_EQ(events().last("onError")->text, "设备状态为非空闲状态");
  box().setBusy(false);
  ASSERT_TRUE(pump([&] { return events().has("onGetKsnCompleted"); }, 5.0));
  EXPECT_EQ(box().commands(), std::vector<uint8_t>{0x03});  // still the KSN read, not a card read
}

TEST_F(WexSwiperControllerTest, StopWhileWaitingForABusyBoxWithdrawsTheRequest) {
  ASSERT_NO_FATAL_FAILURE(plugBusyBox());
  wex().startCSwiper();
  wex().stopCSwiper();
  box().setBusy(false);
  // Well past the 1.5 s at which a delayed connect left pending would have reached the now ready
  // box.
  idle(5.0);
  EXPECT_TRUE(events().sessionNames().empty());
  EXPECT_EQ(box().connectionsAccepted(), 0);
}

// The refused start reports an error but leaves the state at 2, so the read already armed goes on.
TEST_F(WexSwiperControllerTest, AStartDuringARequestIsRefusedAsNotIdle) {
  ASSERT_NO_FATAL_FAILURE(armCardRead());
  wex().startCSwiper();
  ASSERT_EQ(events().count("onError"), 1u);
  EXPECT_EQ(events().last("onError")->text, "设备状态为非空闲状态");
  EXPECT_EQ(wex().getCSwiperState(), 2);
}

// With no serial number known, the driver asks for it (0x03) and then for the card (0x0A) over a
// single connection. The client sees no KSN event, as it asked only for a card.
TEST_F(WexSwiperControllerTest, TheFirstCardReadOnANewLinkReadsTheKsnFirstOnTheSameLink) {
  ASSERT_NO_FATAL_FAILURE(h_.plugReader());
  wex().startCSwiper();
  ASSERT_TRUE(h_.swipe());
  ASSERT_TRUE(pump([&] { return ended(); }));
  EXPECT_EQ(box().commands(), (std::vector<uint8_t>{0x03, 0x0A}));
  EXPECT_EQ(box().connectionsAccepted(), 1);
  EXPECT_EQ(wex().ksn(), "123456789ABCDEF0");
  EXPECT_EQ(events().sessionNames(),
            (Names{"onWaitingForDevice", "onWaitingForCardSwipe", "onCardSwipeDetected", "onDecodingStart",
                   "onDecodeCompleted"}));

  // The KSN is known now: the next read asks for the card alone, on a new link.
  events().clear();
  wex().startCSwiper();
  ASSERT_TRUE(h_.swipe());
  ASSERT_TRUE(pump([&] { return ended(); }));
  // The box's list runs on from the first read, so only the last 0x0A is new.
  EXPECT_EQ(box().commands(), (std::vector<uint8_t>{0x03, 0x0A, 0x0A}));
  EXPECT_EQ(box().connectionsAccepted(), 2);
}

// A box that was away may be a different one, so the serial number must be forgotten with it. The
// new number set here would expose a stale one in the card result.
TEST_F(WexSwiperControllerTest, ABoxThatComesBackHasItsKsnReadAgain) {
  ASSERT_NO_FATAL_FAILURE(h_.plugReader());
  ASSERT_NO_FATAL_FAILURE(learnKsn());
  box().setHeartbeating(false);
  ASSERT_TRUE(pump([&] { return !wex().isDevicePresent(); }));
  box().setKsn({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08});
  box().setHeartbeating(true);
  // Readiness is awaited as well as presence, so that the start below goes to the box at once and
  // not after the delay.
  ASSERT_TRUE(pump([&] { return wex().isDevicePresent() && wex().isDeviceReady(); }, 10.0));
  EXPECT_EQ(wex().ksn(), "");
  events().clear();
  wex().startCSwiper();
  ASSERT_TRUE(h_.swipe());
  ASSERT_TRUE(pump([&] { return ended(); }));
  ASSERT_TRUE(events().has("onDecodeCompleted"));
  EXPECT_EQ(events().last("onDecodeCompleted")->card.ksn, "0102030405060708");
}

TEST_F(WexSwiperControllerTest, TheCardResultCarriesTheBoxsFields) {
  struct Case {
    std::string pan;
    std::string masked;
  };
  // Masking keeps the first six and last four digits: 19 digits leave nine stars, 16 leave six,
  // and 10 leave none.
  const Case cases[] = {
      {"6222021234567890123", "622202*********0123"},   // 19 digits: the padding is cut
      {"62220212345678901234", "622202**********1234"}, // 20 digits: no padding at all
      {"4111111111111111", "411111******1111"},
      {"1234567890", "1234567890"},                     // too short to hide anything
  };
  ASSERT_NO_FATAL_FAILURE(h_.plugReader());
  ASSERT_NO_FATAL_FAILURE(learnKsn());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pan);
    events().clear();
    standin::WifiBoxCard card = standin::WifiBoxCard::testCard();
    card.pan = c.pan;
    card.expiry = "2806";
    card.track1Length = 76;
    card.track2Length = 37;
    card.track3Length = 104;
    // Holds 0x00, 0x0F and 0xFF to show that each byte becomes two upper-case digits, leading zero
    // included, and that a zero byte does not end the data.
    card.encryptedTracks = {0x00, 0x55, 0xAA, 0xFF, 0x0F, 0xA0};
    // Fixes the random number the box puts in its next card reply, so that the result can be
    // compared exactly.
    box().setNextRandom({0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x23, 0x45, 0x67});
    wex().startCSwiper();
    ASSERT_TRUE(pump([&] { return box().isArmed(); }));
    ASSERT_TRUE(box().swipe(card));
    ASSERT_TRUE(pump([&] { return ended(); }));
    const DriverEvent* result = events().last("onDecodeCompleted");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->card.formatID, std::nullopt);
    EXPECT_EQ(result->card.ksn, "123456789ABCDEF0");
    EXPECT_EQ(result->card.encTracks, "0055AAFF0FA0");
    EXPECT_EQ(result->card.track1Length, 76);
    EXPECT_EQ(result->card.track2Length, 37);
    EXPECT_EQ(result->card.track3Length, 104);
    EXPECT_EQ(result->card.randomNumber, "DEADBEEF01234567");
    EXPECT_EQ(result->card.maskedPAN, c.masked);
    EXPECT_EQ(result->card.expiryDate, "2806");
    EXPECT_EQ(result->card.cardHolderName, std::nullopt);
    EXPECT_EQ(result->state, 3);  // the link closes after the result
    // The result is delivered in state 3, before the session has ended. Without this wait the next
    // case's start would be refused as not idle.
    ASSERT_TRUE(pump([&] { return wex().getCSwiperState() == 0; }));
  }
}

// The longest frame has L = 255, so 259 bytes with 253 of data. Bytes behind it in the stream must
// not be taken for a second reply.
TEST_F(WexSwiperControllerTest, TheLongestReplyIsReadWholeAndWhatFollowsItIsDropped) {
  ASSERT_NO_FATAL_FAILURE(h_.plugReader());
  ASSERT_NO_FATAL_FAILURE(learnKsn());
  box().setCardReply(Reply::OverLong);
  wex().startCSwiper();
  ASSERT_TRUE(h_.swipe());
  ASSERT_TRUE(pump([&] { return ended(); }));
  // Gives the bytes behind the frame time to be handled before the end events are counted.
  idle(2.0);
  const DriverEvent* result = events().last("onDecodeCompleted");
  ASSERT_NE(result, nullptr);
  // 25 of the 253 data bytes belong to the other fields. The remaining 228 are track data, two hex
  // digits each: 456 characters.
  EXPECT_EQ(result->card.encTracks.size(), (253u - 25u) * 2);
  EXPECT_EQ(result->card.expiryDate, "2512");
  EXPECT_EQ(events().endEvents(), 1u);  // the stray "swipe failed" behind it is no reply
}

// TCP keeps no message borders, so a frame may arrive in pieces. The driver has to hold what it
// has until L + 4 bytes are there.
TEST_F(WexSwiperControllerTest, RepliesSplitAcrossReceptionsAreJoined) {
  ASSERT_NO_FATAL_FAILURE(h_.plugReader());
  // The box keeps quiet so that the test can send the reply by hand, in two parts.
  box().setKsnReply(Reply::Silent);
  wex().getCSwiperKsn();
  ASSERT_TRUE(pump([&] { return box().commands().size() == 1; }));
  auto frame = SimulatedWifiBox::frame(0x03, 0x00, {0xAB, 0xCD});
  // The whole frame is eight bytes, two of data and six around them. These three cannot be a reply
  // yet, and they must not end the request as a malformed one either.
  box().sendRaw({frame.begin(), frame.begin() + 3});
  idle(0.5);
  EXPECT_FALSE(ended());
  box().sendRaw({frame.begin() + 3, frame.end()});
  ASSERT_TRUE(pump([&] { return ended(); }));
  ASSERT_EQ(events().sessionNames(), Names{"onGetKsnCompleted"});
  EXPECT_EQ(events().last("onGetKsnCompleted")->text, "ABCD");
}

// A reply without data is six bytes long and tells how the read ended. A failed swipe still passes
// through the detected and decoding events, while the box's own time-out goes straight to
// onTimeout.
TEST_F(WexSwiperControllerTest, SixByteOutcomesEndTheCardRead) {
  ASSERT_NO_FATAL_FAILURE(h_.plugReader());
  ASSERT_NO_FATAL_FAILURE(learnKsn());

  box().setCardReply(Reply::SwipeFailed);
  wex().startCSwiper();
  ASSERT_TRUE(h_.swipe());
  ASSERT_TRUE(pump([&] { return ended(); }));
  ASSERT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onWaitingForCardSwipe", "onCardSwipeDetected",
                                            "onDecodingStart", "onDecodeError"}));
  EXPECT_EQ(events().last("onDecodeError")->value, 0);
  // Awaited before the second read, which would be refused while the first session is still
  // closing.
  ASSERT_TRUE(pump([&] { return wex().getCSwiperState() == 0; }));

  events().clear();
  wex().startCSwiper();
  ASSERT_TRUE(pump([&] { return box().isArmed(); }));
  ASSERT_TRUE(box().timeOut());
  ASSERT_TRUE(pump([&] { return ended(); }));
  EXPECT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onWaitingForCardSwipe", "onTimeout"}));
  idle(35.0);  // the read timer was stopped with it
  EXPECT_EQ(events().endEvents(), 1u);
  EXPECT_EQ(wex().getCSwiperState(), 0);
}

// The same outcome that gives onDecodeError during a card read must not do so here. The client
// gets the code and text of a KSN read that timed out.
TEST_F(WexSwiperControllerTest, ASwipeFailedOutcomeDuringAKsnReadIsNoCardEvent) {
  ASSERT_NO_FATAL_FAILURE(h_.plugReader());
  box().setNextReplyBytes(SimulatedWifiBox::frame(0x03, 0x03, {}));
  wex().getCSwiperKsn();
  ASSERT_TRUE(pump([&] { return ended(); }));
  ASSERT_EQ(events().sessionNames(), Names{"onError"});
  EXPECT_EQ(events().last("onError")->value, kReaderErrorKsn);
  EXPECT_EQ(events().last("onError")->text, "初始化设备超时");
}

// A reply counts only for the command the box was asked; a card reply during a serial-number
// read must never come out as a card result (it would carry no serial number), and a reply too
// short to be one is no reply at all. The request goes on and takes the right reply after it.
TEST_F(WexSwiperControllerTest, OnlyAReplyToTheOutstandingCommandIsTaken) {
  // All the strays are well formed, so it is the command they answer or their length that rules
  // them out, not a failed check.
  const Bytes ksnFrame = SimulatedWifiBox::frame(0x03, 0x00, {0x01, 0x02, 0x03, 0x04});
  const Bytes cardFrame = SimulatedWifiBox::frame(
      0x0A, 0x00, SimulatedWifiBox::cardData(standin::WifiBoxCard::testCard(), {1, 2, 3, 4, 5, 6, 7, 8}));
  // The last byte is the XOR of those before it: 0x55 ^ 0x00 ^ 0x0F = 0x5A. With L = 0 the frame
  // has its 0 + 4 bytes but no command to match against the one sent.
  const Bytes fourBytes{0x55, 0x00, 0x0F, 0x5A};                   // L = 0
  // L = 1 leaves room for the command 0x03 alone, with no outcome behind it. The check works out
  // to 0x58, again the XOR of the four bytes before it.
  const Bytes fiveBytes{0x55, 0x01, 0x03, 0x0F, 0x03 ^ 0x01 ^ 0x5A};  // L = 1
  struct Case {
    const char* name;
    bool cardRead;
    Bytes stray;
  };
  const Case cases[] = {
      {"a card reply during a KSN read", false, cardFrame},
      {"a KSN reply during a card read", true, ksnFrame},
      {"4 bytes during a KSN read", false, fourBytes},
      {"5 bytes during a KSN read", false, fiveBytes},
      {"4 bytes during a card read", true, fourBytes},
      {"5 bytes during a card read", true, fiveBytes},
  };
  ASSERT_NO_FATAL_FAILURE(h_.plugReader());
  // An ignored reply raises no event, so the log is the one sign that it arrived and was handled.
  platform::log::Capture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Names waiting;
    if (c.cardRead) {
      // An earlier KSN case left the box silent, and learnKsn needs an answer.
      box().setKsnReply(Reply::Normal);
      ASSERT_NO_FATAL_FAILURE(learnKsn());
      wex().startCSwiper();
      ASSERT_TRUE(pump([&] { return box().isArmed() && events().has("onWaitingForCardSwipe"); }));
      waiting = {"onWaitingForDevice", "onWaitingForCardSwipe"};
    } else {
      events().clear();
      box().setKsnReply(Reply::Silent);
      // The stray may go out only after the box has received the new command. Comparing with the
      // count taken before the request tells this command from those of earlier cases.
      const size_t asked = box().commands().size();
      wex().getCSwiperKsn();
      ASSERT_TRUE(pump([&] { return box().commands().size() > asked; }));
    }
    // Otherwise the message left by the previous case would satisfy the wait below before this
    // stray is even read.
    log.clear();
    ASSERT_TRUE(box().sendRaw(c.stray));
    // Also stops on an end event, so a stray wrongly taken for the reply fails the checks at once.
    ASSERT_TRUE(pump([&] { return log.contains("ignored") || ended(); }, 1.0));
    EXPECT_EQ(events().sessionNames(), waiting);
    // Still waiting: the stray did not use up the command, and the right reply sent next is
    // accepted.
    EXPECT_EQ(wex().getCSwiperState(), 2);

    if (c.cardRead) {
      ASSERT_TRUE(h_.swipe());
      ASSERT_TRUE(pump([&] { return ended(); }));
      ASSERT_TRUE(events().has("onDecodeCompleted"));
      EXPECT_EQ(events().last("onDecodeCompleted")->card.ksn, h_.expectedKsn());
    } else {
      ASSERT_TRUE(box().sendRaw(SimulatedWifiBox::frame(0x03, 0x00, box().config().ksn)));
      ASSERT_TRUE(pump([&] { return ended(); }));
      ASSERT_EQ(events().sessionNames(), Names{"onGetKsnCompleted"});
      EXPECT_EQ(events().last("onGetKsnCompleted")->text, h_.expectedKsn());
    }
    EXPECT_EQ(events().endEvents(), 1u);
    ASSERT_TRUE(pump([&] { return wex().getCSwiperState() == 0; }));
  }
}

TEST_F(WexSwiperControllerTest, BadRepliesEndTheRequestWithTheirErrors) {
  struct Case {
    Reply reply;
    int32_t decodeResult;  // during a card read; -1: onError instead
    int32_t ksnCode;       // during a KSN read
    std::string ksnMessage;
  };
  // During a card read a malformed or short reply gives decode result 2 and a failed check or end
  // byte gives 1. An unrecognised reply is a plain onError for either command.
  const Case cases[] = {
      {Reply::Malformed, 2, -3, "刷卡器返回数据无效"},
      {Reply::LengthOne, 2, -3, "刷卡器返回数据无效"},
      {Reply::CheckFailed, 1, -3, "刷卡器返回数据错误，校验失败"},
      {Reply::BadEndByte, 1, -3, "刷卡器返回数据错误，校验失败"},
      {Reply::Unknown, -1, -1, "刷卡器返回数据无法识别"},
      {Reply::ShortCardData, 2, 0, ""},  // a short KSN is still a KSN
  };
  ASSERT_NO_FATAL_FAILURE(h_.plugReader());
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.reply));
    // The card read.
    box().setKsnReply(Reply::Normal);
    box().setCardReply(c.reply);
    ASSERT_NO_FATAL_FAILURE(learnKsn());
    wex().startCSwiper();
    ASSERT_TRUE(h_.swipe());
    ASSERT_TRUE(pump([&] { return ended(); }));
    if (c.decodeResult >= 0) {
      ASSERT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onWaitingForCardSwipe", "onCardSwipeDetected",
                                                "onDecodingStart", "onDecodeError"}));
      EXPECT_EQ(events().last("onDecodeError")->value, c.decodeResult);
    } else {
      ASSERT_EQ(events().sessionNames().back(), "onError");
      EXPECT_EQ(events().last("onError")->value, kReaderErrorLink);
      EXPECT_EQ(events().last("onError")->text, c.ksnMessage);
    }
    EXPECT_EQ(wex().getCSwiperState(), 0);
    // Outlasts a 30 s read timer. A timer still running after the error would add a second end
    // event.
    idle(35.0);
    EXPECT_EQ(events().endEvents(), 1u);

    // The KSN read.
    if (c.ksnCode == 0) continue;
    events().clear();
    box().setKsnReply(c.reply);
    wex().getCSwiperKsn();
    ASSERT_TRUE(pump([&] { return ended(); }));
    ASSERT_EQ(events().sessionNames(), Names{"onError"});
    EXPECT_EQ(events().last("onError")->value, c.ksnCode);
    EXPECT_EQ(events().last("onError")->text, c.ksnMessage);
    idle(6.0);  // no "初始化设备超时" afterwards
    EXPECT_EQ(events().endEvents(), 1u);
    EXPECT_EQ(wex().getCSwiperState(), 0);
    events().clear();
  }
}

// The time-out is bracketed between 4.9 and 5.4 s after the request.
TEST_F(WexSwiperControllerTest, ASilentBoxTimesTheKsnReadOut) {
  ASSERT_NO_FATAL_FAILURE(h_.plugReader());
  box().setKsnReply(Reply::Silent);
  wex().getCSwiperKsn();
  idle(4.9);
  EXPECT_FALSE(ended());
  ASSERT_TRUE(pump([&] { return ended(); }, 0.5));
  ASSERT_EQ(events().sessionNames(), Names{"onError"});
  EXPECT_EQ(events().last("onError")->value, kReaderErrorKsn);
  EXPECT_EQ(events().last("onError")->text, "初始化设备超时");
  EXPECT_EQ(wex().getCSwiperState(), 0);
  EXPECT_FALSE(box().isLinked() && wex().getCSwiperState() != 0);
}

// The link is lost once while the command awaits its reply and once while the reader awaits a
// swipe, as different timers are running then.
TEST_F(WexSwiperControllerTest, ALostLinkEndsTheRequestWithoutALateTimeOut) {
  for (bool cardRead : {false, true}) {
    SCOPED_TRACE(cardRead ? "card read" : "KSN read");
    if (cardRead) {
      // The first round left the box dropping the link on a KSN read, and armCardRead needs that
      // read to succeed.
      box().setKsnReply(Reply::Normal);
      ASSERT_NO_FATAL_FAILURE(armCardRead());
      box().dropLink();
    } else {
      ASSERT_NO_FATAL_FAILURE(h_.plugReader());
      box().setKsnReply(Reply::DropLink);
      wex().getCSwiperKsn();
    }
    ASSERT_TRUE(pump([&] { return ended(); }));
    ASSERT_EQ(events().sessionNames().back(), "onError");
    EXPECT_EQ(events().last("onError")->value, kReaderErrorLink);
    EXPECT_EQ(events().last("onError")->text, "socket连接意外中断：Socket closed by remote peer");
    ASSERT_TRUE(pump([&] { return wex().getCSwiperState() == 0; }, 0.1));
    idle(35.0);  // neither the command timer nor the read timer is left
    EXPECT_EQ(events().endEvents(), 1u);
    // Losing the TCP link does not unplug the box. Presence follows the heartbeats, which go on.
    EXPECT_TRUE(wex().isDevicePresent());
    events().clear();
  }
}

TEST_F(WexSwiperControllerTest, ARefusedConnectionIsALinkError) {
  ASSERT_NO_FATAL_FAILURE(h_.plugReader());
  const RefusingPort refusing;
  ASSERT_NE(refusing.port(), 0);
  // Changed after the box is plugged, so the driver finds it present and ready and fails only at
  // the TCP connection.
  platform::net::NetConfig::current().commandPort = refusing.port();
  wex().startCSwiper();
  ASSERT_TRUE(pump([&] { return ended(); }));
  ASSERT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onError"}));
  EXPECT_EQ(events().last("onError")->text, "socket连接意外中断：Connection refused");
  idle(35.0);
  EXPECT_EQ(events().endEvents(), 1u);
  EXPECT_EQ(wex().getCSwiperState(), 0);
}

TEST_F(WexSwiperControllerTest, ALinkThatCannotStartEndsTheRequestAndLeavesItIdle) {
  // The link engine reports a connection that could not even start (no socket to be had): the
  // request ends at once, and neither its read timer nor its command timer is left behind.
  ASSERT_NO_FATAL_FAILURE(armCardRead());
  // Calls the delegate method directly, as the link engine would. The text is passed on unchanged,
  // whereas a lost or refused link gets a prefix, and the events are there without pumping.
  wex().engineCallbackError("Too many open files");
  ASSERT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onWaitingForCardSwipe", "onError"}));
  EXPECT_EQ(events().last("onError")->value, kReaderErrorLink);
  EXPECT_EQ(events().last("onError")->text, "Too many open files");
  EXPECT_EQ(wex().getCSwiperState(), 0);
  idle(35.0);
  EXPECT_EQ(events().endEvents(), 1u);
}

// The sender of a datagram is compared with the gateway address. With none known, even a real
// box's heartbeat matches nothing.
TEST_F(WexSwiperControllerTest, WithoutAGatewayNoDatagramIsAHeartbeat) {
  platform::net::NetConfig::current().fakeGateway = "";
  wex();
  ASSERT_TRUE(box().start().isOk());
  idle(3.0);
  // Shows that the box really was sending, so the absence of a plug event means something.
  EXPECT_GT(box().heartbeatsSent(), 1);
  EXPECT_FALSE(wex().isDevicePresent());
  EXPECT_TRUE(events().events.empty());
}

// With no datagrams at all, the receive itself times out. The client hears the error first, then
// the interruption, then the unplugging.
TEST_F(WexSwiperControllerTest, ASilentBoxInterruptsTheSessionAndIsUnplugged) {
  ASSERT_NO_FATAL_FAILURE(armCardRead());
  box().setHeartbeating(false);
  ASSERT_TRUE(pump([&] { return events().has("onDeviceUnplugged"); }, 6.0));
  ASSERT_EQ(events().names(), (Names{"onWaitingForDevice", "onWaitingForCardSwipe", "onError", "onInterrupted",
                                     "onDeviceUnplugged"}));
  EXPECT_EQ(events().last("onError")->value, kReaderErrorLink);
  EXPECT_EQ(events().last("onError")->text, "接收UDP消息失败，UDP连接已断开");
  EXPECT_EQ(wex().getCSwiperState(), 0);
  EXPECT_FALSE(wex().isDevicePresent());

  // While it stays silent the phone keeps looking for it without a word.
  idle(30.0);
  // Later receive time-outs are silent; only the one that lost the box was reported.
  EXPECT_EQ(events().count("onError"), 1u);
  box().setHeartbeating(true);
  ASSERT_TRUE(pump([&] { return wex().isDevicePresent(); }, 6.0));
  EXPECT_EQ(events().names().back(), "onDevicePlugged");
  EXPECT_FALSE(box().isLinked());
}

// The receive keeps succeeding here, so unlike with complete silence no onError comes before
// onInterrupted.
TEST_F(WexSwiperControllerTest, HeartbeatsThatStopWhileOtherDatagramsGoOnUnplugAfterFourAndAHalfSeconds) {
  ASSERT_NO_FATAL_FAILURE(armCardRead());
  box().setHeartbeating(false);
  // Other datagrams keep the phone's receive alive, so only the heartbeat watch can notice.
  platform::net::UdpSocket chatter;
  ASSERT_TRUE(chatter.bind("127.0.0.1", 0).isOk());
  auto port = platform::net::NetConfig::current().heartbeatPort;
  platform::RunLoop::main().every(platform::secs(0.5), [&] { (void)chatter.sendTo("HELLO", "127.0.0.2", port); }, &chatter);
  idle(3.5);
  EXPECT_TRUE(wex().isDevicePresent());
  // The window runs from 3.5 to 5 s after the heartbeats stop, around the 4.5 s limit.
  ASSERT_TRUE(pump([&] { return events().has("onDeviceUnplugged"); }, 1.5));
  EXPECT_EQ(events().names(), (Names{"onWaitingForDevice", "onWaitingForCardSwipe", "onInterrupted", "onDeviceUnplugged"}));
  EXPECT_EQ(wex().getCSwiperState(), 0);  // the session ended with the box
  // The repeating send refers to chatter and port, so it has to end before they go out of scope.
  platform::RunLoop::main().cancelAllFor(&chatter);
  idle(35.0);
  EXPECT_FALSE(events().has("onTimeout"));  // the read timer went with the session
}

TEST_F(WexSwiperControllerTest, AReceiveErrorDisconnectsAndListeningResumes) {
  ASSERT_NO_FATAL_FAILURE(h_.plugReader());
  events().clear();
  platform::net::testing::UdpSocketTesting::failReceive(platform::net::NetConfig::current().heartbeatPort, EIO);
  // One second is too short for a missed heartbeat to be noticed, so the unplugging must come from
  // the receive error.
  ASSERT_TRUE(pump([&] { return events().has("onDeviceUnplugged"); }, 1.0));
  EXPECT_EQ(events().names(), (Names{"onError", "onInterrupted", "onDeviceUnplugged"}));
  // The heartbeats never stopped. The box can return only if the driver listens again after the
  // error.
  ASSERT_TRUE(pump([&] { return wex().isDevicePresent(); }, 6.0));
}

// The switch mutes the plug and unplug notices alone: presence is still tracked, and onInterrupted
// still comes.
TEST_F(WexSwiperControllerTest, NoDeviceChangeNoticesWhenDetectionIsOff) {
  wex().setDetectDeviceChange(false);
  ASSERT_NO_FATAL_FAILURE(h_.plugReader());
  box().setHeartbeating(false);
  ASSERT_TRUE(pump([&] { return !wex().isDevicePresent(); }, 6.0));
  EXPECT_FALSE(events().has("onDevicePlugged"));
  EXPECT_FALSE(events().has("onDeviceUnplugged"));
  EXPECT_TRUE(events().has("onInterrupted"));
}

TEST_F(WexSwiperControllerTest, OnlyTheGatewaysHeartbeatsCount) {
  wex();
  // A source address and a text, sent to the phone's own 127.0.0.2. The last text is 15 bytes: the
  // 14 of the ready heartbeat and 0xFF, which is not valid UTF-8.
  struct Source {
    std::string address;
    std::string text;
  };
  // The phone's own datagrams (its broadcasts come back to it), strangers, and other texts.
  const Source ignored[] = {
      {"127.0.0.2", "NVX_IDT_TAVi-0"},
      {"127.0.0.3", "NVX_IDT_TAVi-0"},
      {"127.0.0.12", "NVX_IDT_TAVi-0"},  // its address text begins with the gateway's
      {"127.0.0.1", "HELLO"},
      {"127.0.0.1", std::string("NVX_IDT_TAVi-0\xff", 15)},
  };
  auto port = platform::net::NetConfig::current().heartbeatPort;
  for (const Source& s : ignored) {
    platform::net::UdpSocket sender;
    ASSERT_TRUE(sender.bind(s.address, 0).isOk());
    ASSERT_TRUE(sender.sendTo(s.text, "127.0.0.2", port).isOk());
  }
  idle(1.0);
  EXPECT_FALSE(wex().isDevicePresent());

  platform::net::UdpSocket box;
  ASSERT_TRUE(box.bind("127.0.0.1", 0).isOk());
  // The marker need not begin the text for the box to count as present.
  ASSERT_TRUE(box.sendTo("xNVX_IDT_TAVi-7", "127.0.0.2", port).isOk());
  ASSERT_TRUE(pump([&] { return wex().isDevicePresent(); }, 1.0));
  EXPECT_FALSE(wex().isDeviceReady());  // any text but exactly "NVX_IDT_TAVi-0" is busy
}

// Before a link is opened the phone sends none, though the box is plugged and ready.
TEST_F(WexSwiperControllerTest, ThePhoneSendsItsHeartbeatOnlyWhileTheLinkIsUp) {
  ASSERT_NO_FATAL_FAILURE(h_.plugReader());
  idle(3.0);
  EXPECT_EQ(box().phoneHeartbeats(), 0);
  ASSERT_NO_FATAL_FAILURE(armCardRead());
  idle(4.0);
  int during = box().phoneHeartbeats();
  // At least four in four seconds. More are allowed, as the KSN read had a link of its own.
  EXPECT_GE(during, 4);
  wex().stopCSwiper();
  idle(4.0);
  EXPECT_EQ(box().phoneHeartbeats(), during);
}

// The read must outlive 29 s and end by 31 s. The limit read back afterwards is 30, so the value
// set was replaced.
TEST_F(WexSwiperControllerTest, ASwipeTimeOutBelowThreeSecondsBecomesThirty) {
  wex().setSwipeTimeout(1.0);
  ASSERT_NO_FATAL_FAILURE(armCardRead());
  idle(29.0);
  EXPECT_FALSE(ended());
  ASSERT_TRUE(pump([&] { return ended(); }, 2.0));
  EXPECT_EQ(events().sessionNames().back(), "onTimeout");
  EXPECT_DOUBLE_EQ(wex().swipeTimeout(), 30.0);
}

TEST_F(WexSwiperControllerTest, ADeletedDriverIsSilentAndTheNextOneIsNew) {
  ASSERT_NO_FATAL_FAILURE(armCardRead());
  // Holding the old driver keeps its address in use, so the comparison with the new one below
  // cannot pass or fail by chance.
  auto old = h_.wex();
  old->deleteCSwiper();
  EXPECT_EQ(old->getCSwiperState(), 0);
  // A driver still listening would notice the lost box within these ten seconds and report the end
  // of its session.
  box().setHeartbeating(false);
  idle(10.0);
  EXPECT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onWaitingForCardSwipe"}));
  auto fresh = WexSwiperController::sharedInstance();
  EXPECT_NE(fresh, old);
  EXPECT_FALSE(fresh->isDevicePresent());
}

}  // namespace
}  // namespace nvx::reader::testing
