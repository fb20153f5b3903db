/*
 * Runs the shared driver against a simulated reader and checks the events it raises. A typical
 * test plugs the reader in through the harness, clears the recorder, starts a session and pumps
 * until an end event comes; it then compares event names, values and the number of start commands
 * the reader heard, which shows whether a retry was sent. Time-outs are checked by pumping past
 * them. The driver is one object per run, so tests that need a new one delete the old or restart.
 */
#include "reader/f0003/NLSwiperController.h"

#include <gtest/gtest.h>

#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioSession.h"
#include "platform/media/Jack.h"
#include "platform/media/MediaVolume.h"
#include "platform/testing/Testing.h"
#include "reader/f0003/AudioHelper.h"
#include "reader/f0003/NLFrame.h"
#include "reader/testing/NLTestHarness.h"
#include "reader/f0003/PhoneController.h"

namespace nvx::reader {
namespace {

using Bytes = std::vector<uint8_t>;
using standin::Reader0003Card;
using standin::SimulatedReader0003;
using testing::NLHarness;
using Names = std::vector<std::string>;

// Eight bytes, reported as sixteen hex digits: 6003201511000027.
const Bytes kNLControllerKsn{0x60, 0x03, 0x20, 0x15, 0x11, 0x00, 0x00, 0x27};

class NLSwiperControllerTest : public ::testing::Test {
 protected:
  NLHarness h_;
  testing::DriverEventRecorder& events() { return *h_.recorder(); }
  bool waitForEnd(double seconds = 20) { return h_.pumpUntil([&] { return events().endEvents() > 0; }, seconds); }
  // A swipe session up to the reader's KSN reply (which uses up the session's retry).
  void armed() {
    events().clear();
    h_.nl()->startCSwiper();
    // Waits for both sides: the driver's event and the reader itself being ready. A failed ASSERT
    // leaves only this helper, and the test that called it goes on.
    ASSERT_TRUE(h_.pumpUntil([&] { return events().has("onWaitingForCardSwipe") && h_.reader().isArmed(); }, 10));
  }
};

TEST_F(NLSwiperControllerTest, ReadsTheKsnThenASwipeWithTheCardsFields) {
  // plugReader() has already brought a KSN read with it, as the next check shows;
  // plugReader(false) leaves the first session to the test.
  h_.plugReader();
  EXPECT_EQ(events().sessionNames(), Names{"onGetKsnCompleted"});
  EXPECT_EQ(events().last("onGetKsnCompleted")->text, "6003201511000027");
  EXPECT_EQ(h_.reader().startCommandsHeard(), 1);

  events().clear();
  h_.nl()->startCSwiper();
  ASSERT_TRUE(h_.swipe());
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onWaitingForCardSwipe", "onCardSwipeDetected",
                                            "onDecodingStart", "onDecodeCompleted"}));
  const auto& card = events().last("onDecodeCompleted")->card;
  EXPECT_EQ(card, h_.expectedCard());
  EXPECT_EQ(card.maskedPAN, "622202 ********* 0123");
  EXPECT_EQ(h_.nl()->getCSwiperState(), 0);
  EXPECT_EQ(h_.nl()->status(), 0);
  ASSERT_TRUE(h_.nl()->cardInfo());
  EXPECT_EQ(h_.nl()->cardInfo()->formatType, 32);
  // The audio stops with the session.
  EXPECT_FALSE(AudioHelper::sharedHelper()->isOutgoingRunning());
  EXPECT_FALSE(AudioHelper::sharedHelper()->isIncomingRunning());
}

TEST_F(NLSwiperControllerTest, AReaderThatNeverAnswersGetsOneMoreStartCommandThenTheSessionFails) {
  struct Case {
    bool ksnRead;
    int32_t code;
    const char* text;
  } cases[] = {{false, -2, "刷卡器启动失败"}, {true, -3, "取ksn失败"}};
  h_.plugReader(false);
  h_.reader().setSilent(true);
  for (const auto& c : cases) {
    events().clear();
    const int heard = h_.reader().startCommandsHeard();
    const auto started = platform::clock().now();
    if (c.ksnRead) h_.nl()->getCSwiperKsn();
    else h_.nl()->startCSwiper();
    // (The recorder takes -2 for a refused start, which ends nothing: wait for the error itself.)
    ASSERT_TRUE(h_.pumpUntil([&] { return events().has("onError"); }, 10));
    // Two reply waits of 2.5 s: one after the start, one after the retry. The two commands counted
    // below are the same pair.
    EXPECT_NEAR(platform::toSecs(platform::clock().now() - started), 5.0, 0.05);
    EXPECT_EQ(h_.reader().startCommandsHeard() - heard, 2);
    ASSERT_TRUE(events().last("onError"));
    EXPECT_EQ(events().last("onError")->value, c.code);
    EXPECT_EQ(events().last("onError")->text, c.text);
    EXPECT_EQ(events().count("onError"), 1u);
    EXPECT_EQ(h_.nl()->getCSwiperState(), 0);
  }
}

TEST_F(NLSwiperControllerTest, TheRetryAnsweredReadsTheKsn) {
  h_.plugReader(false);
  // The first command is counted but not answered. After 2.5 s errorLocked sends the second, hence
  // the count of 2 and no onError.
  h_.reader().ignoreStartCommands(1);
  events().clear();
  h_.nl()->getCSwiperKsn();
  ASSERT_TRUE(waitForEnd(10));
  EXPECT_EQ(events().sessionNames(), Names{"onGetKsnCompleted"});
  EXPECT_EQ(h_.reader().startCommandsHeard(), 2);
}

TEST_F(NLSwiperControllerTest, AKsnReadStartedBeforeThePresencePollSawTheReaderGoesOn) {
  h_.nl();
  platform::media::Jack::shared().plug(h_.readerPtr());
  h_.nl()->getCSwiperKsn();  // the route is there; the poll has not looked yet
  ASSERT_TRUE(waitForEnd(10));
  EXPECT_EQ(events().sessionNames(), Names{"onGetKsnCompleted"});
  // The poll did notice the plug during the session; runState_ was no longer idle, so it left
  // status_ alone and the reply was accepted. sessionNames leaves the plug event out.
  EXPECT_TRUE(events().has("onDevicePlugged"));
}

TEST_F(NLSwiperControllerTest, InvertedRepliesAndAReaderWiredTheOtherWayRoundWork) {
  for (auto config : {SimulatedReader0003::Config{.invertReplies = true}, SimulatedReader0003::Config{.wiredReversed = true}}) {
    platform::media::Jack::shared().unplug();
    // Half a second covers three presence polls of 0.15 s, so a running driver sees the jack empty
    // before the next configuration is plugged in.
    platform::RunLoop::main().advance(0.5);
    NLHarness h(config);
    h.plugReader();
    EXPECT_EQ(h.recorder()->sessionNames(), Names{"onGetKsnCompleted"});
    EXPECT_EQ(h.reader().startCommandsHeard(), 1);
  }
}

TEST_F(NLSwiperControllerTest, WhatTheReaderSaysAfterItsKsnDecidesHowTheSwipeEnds) {
  const Bytes card =
      SimulatedReader0003::cardMessage(Reader0003Card::testCard(), kNLControllerKsn, Bytes(8, 0x42), false);
  // Takes the frame off, three bytes in front and two behind, so that NLFrame::build can frame the
  // changed data again.
  Bytes badBlock(card.begin() + 3, card.end() - 2);
  // Byte 22 of the framed message is index 19 here, after the three bytes cut off in front.
  badBlock[21 - 3 + 1] = 2;  // H below 4
  struct Case {
    const char* name;
    Bytes message;
    Names ending;
    int32_t value;
  } cases[] = {
      {"failed swipe 'Z!'", NLFrame::build(Bytes{'Z', '!'}), {"onCardSwipeDetected", "onDecodingStart", "onDecodeError"}, 0},
      {"other error 'Z'", NLFrame::build(Bytes{'Z', 'x'}), {"onCardSwipeDetected", "onDecodingStart", "onError"}, 3},
      {"failure '^'", NLFrame::build(Bytes{'^', 0}), {"onCardSwipeDetected", "onDecodingStart", "onDecodeError"}, 0},
      {"unknown type", NLFrame::build(Bytes{'Q', 0}), {"onDecodeError"}, 3},
      {"card block out of range", NLFrame::build(badBlock), {"onCardSwipeDetected", "onDecodingStart", "onDecodeError"}, 2},
  };
  h_.plugReader();
  for (const auto& c : cases) {
    const int heard = h_.reader().startCommandsHeard();
    armed();
    ASSERT_TRUE(h_.reader().swipeWithMessage(c.message)) << c.name;
    ASSERT_TRUE(waitForEnd()) << c.name;
    // Three seconds outlast the 2.5 s reply wait, so the outcome of an unwanted retry would show
    // up as well.
    h_.pumpUntil([] { return false; }, 3.0);  // no retry, no second end
    Names names = events().sessionNames();
    ASSERT_GE(names.size(), 2u) << c.name;
    // Only the tail is compared: the events of the session's opening come before it, and for an
    // unknown type no swipe is announced.
    EXPECT_EQ(Names(names.end() - static_cast<std::ptrdiff_t>(c.ending.size()), names.end()), c.ending) << c.name;
    EXPECT_EQ(events().endEvents(), 1u) << c.name;
    EXPECT_EQ(events().events.back().value, c.value) << c.name;
    if (c.ending.back() == "onError") {
      EXPECT_EQ(events().events.back().text, "未知解码错误");
    }
    // The one command is the session's own start. Its KSN reply set hasResetCmd_, so the failure
    // was reported directly.
    EXPECT_EQ(h_.reader().startCommandsHeard() - heard, 1) << c.name << ": no retry";
    EXPECT_EQ(h_.nl()->getCSwiperState(), 0) << c.name;
  }
}

TEST_F(NLSwiperControllerTest, ARandomFieldOfAllFFTakesTheNextEightBytesAndMovesTheCardBlock) {
  NLHarness h({.randomAllFF = true});
  h.plugReader();
  h.recorder()->clear();
  h.nl()->startCSwiper();
  ASSERT_TRUE(h.swipe());
  ASSERT_TRUE(h.pumpUntil([&] { return h.recorder()->has("onDecodeCompleted"); }, 20));
  EXPECT_EQ(h.recorder()->last("onDecodeCompleted")->card, h.expectedCard());
}

TEST_F(NLSwiperControllerTest, TheSecondKsnLayoutAndOneTooShortForIt) {
  h_.plugReader(false);
  h_.reader().setKsnReply(SimulatedReader0003::ksnReplySecondLayout(kNLControllerKsn));
  events().clear();
  h_.nl()->getCSwiperKsn();
  ASSERT_TRUE(waitForEnd(10));
  EXPECT_EQ(events().last("onGetKsnCompleted")->text, "6003201511000027");

  // 20 bytes: the KSN would be read past the message. A failed KSN read, after the retry.
  Bytes shortReply = SimulatedReader0003::ksnReplySecondLayout(kNLControllerKsn);
  // Keeps 15 data bytes; the frame adds 3 in front and 2 behind, which makes the 20.
  Bytes data(shortReply.begin() + 3, shortReply.begin() + 18);
  h_.reader().setKsnReply(NLFrame::build(data));
  events().clear();
  const int heard = h_.reader().startCommandsHeard();
  h_.nl()->getCSwiperKsn();
  ASSERT_TRUE(waitForEnd(10));
  EXPECT_EQ(events().sessionNames(), Names{"onError"});
  EXPECT_EQ(events().last("onError")->value, -3);
  EXPECT_EQ(events().last("onError")->text, "取ksn失败");
  // Both commands get the same short reply. Each fails as soon as it is read, without waiting out
  // the 2.5 s: the first is retried, the second ends the read with -3.
  EXPECT_EQ(h_.reader().startCommandsHeard() - heard, 2);
}

// A card message while the KSN alone is read is no answer to it: what a reader held from before
// (a swipe the phone never heard) comes first. The retry asks again and the KSN reply ends the read;
// taken for a swipe, it ended the read with a card nobody asked for, and the screen waiting for the
// reader's number waited for good.
TEST_F(NLSwiperControllerTest, ACardMessageWhileTheKsnIsReadIsNoAnswer) {
  h_.plugReader(false);
  events().clear();
  h_.nl()->getCSwiperKsn();
  // Handed to the driver straight after the start, before the test pumps for the reader's answer.
  // It spends the retry, and the KSN reply that follows still ends the read.
  h_.nl()->onReceivedMessage(
      SimulatedReader0003::cardMessage(Reader0003Card::testCard(), kNLControllerKsn, Bytes(8, 0x42), false));
  ASSERT_TRUE(waitForEnd(10));
  h_.pumpUntil([] { return false; }, 3.0);  // no second end
  EXPECT_EQ(events().sessionNames(), Names{"onGetKsnCompleted"});
  EXPECT_EQ(events().last("onGetKsnCompleted")->text, "6003201511000027");
  EXPECT_EQ(h_.nl()->getCSwiperState(), 0);
}

TEST_F(NLSwiperControllerTest, AShortMessageIsAFailedMessage) {
  h_.plugReader();
  armed();
  // The KSN reply in armed() has spent the retry, so this first failure already ends the session;
  // otherwise it would send a start command and raise nothing yet.
  h_.nl()->onReceivedMessage(Bytes{0xA5, 0x00, 0x01, ':', 0x00, 0x5A});
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(events().sessionNames().back(), "onDecodeError");
  EXPECT_EQ(events().last("onDecodeError")->value, 1);
}

TEST_F(NLSwiperControllerTest, UnpluggingDuringTheSwipeWaitInterruptsTheSession) {
  h_.plugReader();
  armed();
  h_.unplugReader();
  h_.pumpUntil([] { return false; }, 1.0);
  Names names = events().names();
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(Names(names.end() - 2, names.end()), (Names{"onInterrupted", "onDeviceUnplugged"}));
  EXPECT_EQ(h_.nl()->getCSwiperState(), 0);
  EXPECT_FALSE(AudioHelper::sharedHelper()->isOutgoingRunning());
  // Runs past the 45 s swipe time-out: stopping the session must have cancelled its timer, or
  // onTimeout would arrive here.
  h_.pumpUntil([] { return false; }, 60);
  EXPECT_FALSE(events().has("onTimeout"));

  // Without plug events the interruption still comes.
  h_.nl()->setDetectDeviceChange(false);
  platform::media::Jack::shared().plug(h_.readerPtr());
  h_.pumpUntil([] { return false; }, 1.0);
  events().clear();
  platform::media::Jack::shared().unplug();
  h_.pumpUntil([] { return false; }, 1.0);
  EXPECT_EQ(events().names(), Names{"onInterrupted"});
}

TEST_F(NLSwiperControllerTest, TheVolumeIsHeldAt085WhileTheReaderWorksAndTheUsersComesBack) {
  auto& volume = platform::media::MediaVolume::shared();
  auto& defaults = platform::UserDefaults::standard();
  volume.setVolume(0.4f);
  h_.plugReader();
  EXPECT_FLOAT_EQ(volume.volume(), 0.85f);
  EXPECT_TRUE(defaults.boolean(PhoneController::kUserSetVolumeKey));
  EXPECT_NEAR(defaults.real(PhoneController::kUserDefaultsVolumeKey), 0.4, 1e-6);

  // A second start keeps the first saved volume.
  events().clear();
  // The volume already stands at 0.85 here. Saving it again would make 0.85 the user's own and
  // lose the 0.4.
  h_.nl()->getCSwiperKsn();
  ASSERT_TRUE(waitForEnd(10));
  EXPECT_NEAR(defaults.real(PhoneController::kUserDefaultsVolumeKey), 0.4, 1e-6);

  h_.nl()->deleteCSwiper();
  EXPECT_FLOAT_EQ(volume.volume(), 0.4f);
  EXPECT_FALSE(defaults.boolean(PhoneController::kUserSetVolumeKey));

  // Saved by a run that ended without deleting its driver: the next run's driver puts it back.
  volume.setVolume(0.3f);
  PhoneController::setMobileVolumeMax();
  // The restart ends the run with 0.3 still saved in the defaults. The next line sets the volume
  // as the first run left it, and the new driver's deletion brings back 0.3.
  platform::testing::restart();
  platform::media::MediaVolume::shared().setVolume(0.85f);
  NLSwiperController::sharedInstance()->deleteCSwiper();
  EXPECT_FLOAT_EQ(platform::media::MediaVolume::shared().volume(), 0.3f);
}

TEST_F(NLSwiperControllerTest, ADeletedDriverIsSilentAndTheNextOneIsNew) {
  h_.plugReader();
  armed();
  // Holding the old driver keeps its state readable after deletion, and keeps its address from
  // being used again, which the last check relies on.
  auto old = h_.nl();
  old->deleteCSwiper();
  EXPECT_EQ(old->getCSwiperState(), 0);
  ASSERT_TRUE(h_.reader().swipe());
  // Sixty seconds outlast the 45 s swipe wait as well, so a timer that survived the deletion would
  // show.
  h_.pumpUntil([] { return false; }, 60);
  EXPECT_EQ(events().endEvents(), 0u);
  EXPECT_NE(NLSwiperController::sharedInstance(), old);
}

TEST_F(NLSwiperControllerTest, AudioSetUpFailuresAreReportedWithTheirCodes) {
  auto& session = platform::media::AudioSession::sharedInstance();
  struct Case {
    const char* call;
    int32_t code;
    const char* text;
  } cases[] = {{"setCategory", -5, "音频初始化失败"}, {"setActive", -6, "音频会话设置失败"},
               {"inputChannelCount", -5, "音频初始化失败"}};
  for (const auto& c : cases) {
    // Set before sharedInstance, because the driver's set-up runs inside that call.
    session.failNext(c.call);
    auto recorder = std::make_shared<testing::DriverEventRecorder>();
    auto driver = NLSwiperController::sharedInstance();
    // The error was raised during set-up but is only queued, so a delegate set now still gets it.
    driver->setDelegate(recorder);
    h_.pumpUntil([] { return false; }, 0.1);
    ASSERT_TRUE(recorder->has("onError")) << c.call;
    EXPECT_EQ(recorder->last("onError")->value, c.code) << c.call;
    EXPECT_EQ(recorder->last("onError")->text, c.text) << c.call;
    // Without this the next case would get the same driver back, and no set-up would run to fail.
    driver->deleteCSwiper();
  }

  // An input queue that cannot be made: the start fails, once more on the retry's wait, with -2.
  h_.plugReader(false);
  session.failNext("InputQueue::create");
  events().clear();
  h_.nl()->startCSwiper();
  ASSERT_TRUE(h_.pumpUntil([&] { return events().has("onError"); }, 10));
  EXPECT_EQ(events().last("onError")->value, -2);
  EXPECT_EQ(events().last("onError")->text, "刷卡器启动失败");
  EXPECT_EQ(h_.nl()->getCSwiperState(), 0);
}

}  // namespace
}  // namespace nvx::reader
