// The 0008 driver against the simulated reader in the headset jack, on the virtual clock.
#include "reader/f0008/CTSwiperController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/foundation/Sandbox.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MediaVolume.h"
#include "reader/SwiperDriverFactory.h"
#include "reader/testing/CTSwiperTestHarness.h"

namespace nvx::reader::testing {
namespace {

using f0008::CTSwiperController;
using Names = std::vector<std::string>;
using standin::SimulatedReader0008;

// Every test starts with its own harness: the reader is already plugged in and the event record is
// empty. A test drives the driver, moves the virtual clock with h.pump or h.pumpUntil, then
// compares the recorded events, their values and the driver state.
class CTSwiperControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Detection goes on before the plug, and the record is cleared after it, so the plug event is
    // not counted among the events of the test.
    h.ct()->setDetectDeviceChange(true);
    h.plugReader();
    events().clear();
  }

  DriverEventRecorder& events() { return *h.recorder(); }
  std::shared_ptr<CTSwiperController> driver() { return h.ct(); }
  // Starts a session and waits until the reader is armed.
  void armed() {
    // A failed ASSERT returns from this helper alone; the calling test runs on with the failure
    // recorded. The helper returns void because the ASSERT macros need that.
    driver()->startCSwiper();
    ASSERT_TRUE(h.pumpUntil([&] { return events().has("onWaitingForCardSwipe"); }, 10.0));
    ASSERT_TRUE(h.reader().isArmed());
    ASSERT_EQ(driver()->getCSwiperState(), CTSwiperController::kStateArmed);
  }
  // Counts over everything the reader has heard so far. Clearing the events does not reset it, so
  // a test that loops must compare against an earlier count.
  size_t heard(uint8_t code) {
    auto all = h.reader().commands();
    return static_cast<size_t>(std::count(all.begin(), all.end(), code));
  }

  CTSwiperHarness h;
};

TEST_F(CTSwiperControllerTest, ASilentReaderHearsTheKsnCommandThreeTimesTwoAndAHalfSecondsApartThenTheReadFails) {
  h.reader().setSilent(true);
  driver()->getCSwiperKsn();
  // The waits add up: checks fall at 2.4, 4.9 and 7.4 s, each 0.1 s before the next time-out at
  // 2.5, 5.0 and 7.5 s. So one, two and three commands are heard, and no end event yet.
  const std::pair<double, size_t> heardBy[] = {{2.4, 1}, {2.5, 2}, {2.5, 3}};
  for (auto [seconds, count] : heardBy) {
    h.pump(seconds);
    EXPECT_EQ(heard(0x21), count);
    EXPECT_EQ(events().endEvents(), 0u);
  }
  h.pump(0.2);  // 2.5 s after the third command was prepared
  ASSERT_EQ(events().sessionNames(), Names{"onError"});
  EXPECT_EQ(events().last("onError")->value, kReaderErrorKsn);
  EXPECT_EQ(events().last("onError")->text, "通信超时");
  EXPECT_EQ(driver()->getCSwiperState(), 0);
  // Ten more seconds would reveal a fourth command or a second error from a timer left running.
  h.pump(10);
  EXPECT_EQ(heard(0x21), 3u);
  EXPECT_EQ(events().sessionNames().size(), 1u);
}

TEST_F(CTSwiperControllerTest, KsnRepliesThatFailAreAskedAgainUntilTheAttemptsAreUsedUp) {
  struct Case {
    const char* name;
    int corrupted;
    Names events;
    size_t commands;
  };
  // Three attempts are allowed in all. Two bad replies still leave the third command to succeed; a
  // third bad reply ends the read without a fourth command.
  const Case cases[] = {
      {"one bad reply", 1, {"onGetKsnCompleted"}, 2},
      {"two bad replies", 2, {"onGetKsnCompleted"}, 3},
      {"three bad replies", 3, {"onError"}, 3},
  };
  // Commands heard up to the end of the previous case, so that each case counts just its own.
  size_t before = 0;
  for (const Case& c : cases) {
    events().clear();
    h.reader().corruptReplies(c.corrupted);
    driver()->getCSwiperKsn();
    ASSERT_TRUE(h.pumpUntil([&] { return events().endEvents() > 0; }, 20.0)) << c.name;
    EXPECT_EQ(events().sessionNames(), c.events) << c.name;
    EXPECT_EQ(heard(0x21) - before, c.commands) << c.name;
    before = heard(0x21);
    if (c.events.front() == "onError") {
      EXPECT_EQ(events().last("onError")->value, kReaderErrorKsn);
      // A spoiled reply gives the text for a communication error, while silence gives the one for
      // a communication time-out; the error code is the same for both.
      EXPECT_EQ(events().last("onError")->text, "通信错误");
    } else {
      EXPECT_EQ(events().last("onGetKsnCompleted")->text, h.expectedKsn());
    }
    EXPECT_EQ(driver()->getCSwiperState(), 0);
  }
}

TEST_F(CTSwiperControllerTest, AKsnReplyWithoutDataGivesTheAllFSerialNumber) {
  // The reply carries its command byte 0x21 and nothing after it. The last byte is the XOR of the
  // four before it: 8F ^ 00 ^ 01 ^ 21 = AF, so the frame passes as intact and just the serial
  // number is absent.
  h.reader().setNextFrame({0x8F, 0x00, 0x01, 0x21, 0xAF});
  driver()->getCSwiperKsn();
  ASSERT_TRUE(h.pumpUntil([&] { return events().has("onGetKsnCompleted"); }, 10.0));
  EXPECT_EQ(events().last("onGetKsnCompleted")->text, "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(driver()->Ksn(), "FFFFFFFFFFFFFFFF");
}

TEST_F(CTSwiperControllerTest, AReaderThatNeverAnswersIsArmedAgainEveryTwoAndAHalfSecondsUntilTheStop) {
  h.reader().setSilent(true);
  driver()->startCSwiper();
  // Arming commands go out at 0, 2.5, 5, 7.5 and 10 s, which makes five by 11 s. Unlike the KSN
  // read, arming is not given up after three attempts, and no error is reported.
  h.pump(11);
  EXPECT_EQ(heard(0x22), 5u);
  EXPECT_EQ(events().sessionNames(), Names{"onWaitingForDevice"});
  EXPECT_EQ(driver()->getCSwiperState(), CTSwiperController::kStateStarted);
  driver()->stopCSwiper();
  EXPECT_EQ(driver()->getCSwiperState(), 0);
  EXPECT_FALSE(driver()->isPowerOn());
  // Eight retry intervals pass after the stop; the count staying at five shows that the stop also
  // ended the retries.
  h.pump(20);
  EXPECT_EQ(heard(0x22), 5u);
  EXPECT_EQ(events().sessionNames(), Names{"onWaitingForDevice"});
}

TEST_F(CTSwiperControllerTest, ACardTheReaderCouldNotReadEndsInADecodeErrorZeroAlone) {
  armed();
  auto card = standin::Reader0008Card::testCard();
  card.status = 3;
  ASSERT_TRUE(h.swipe(card));
  ASSERT_TRUE(h.pumpUntil([&] { return events().endEvents() > 0; }, 10.0));
  // The extra second lets any late event arrive, so the exact list below also proves that nothing
  // follows the error.
  h.pump(1);
  EXPECT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onWaitingForCardSwipe", "onDecodeError"}));
  EXPECT_EQ(events().last("onDecodeError")->value, 0);
  EXPECT_EQ(driver()->getCSwiperState(), 0);
}

// Anything but the card reply while the reader waits for the card ends the session with
// onCardSwipeDetected, onDecodingStart, onDecodeError 3.
TEST_F(CTSwiperControllerTest, AWrongReplyWhileWaitingForTheCardEndsTheSessionWithDecodeErrorThree) {
  const auto card = standin::Reader0008Card::testCard();
  auto payload = SimulatedReader0008::cardPayload(card, std::vector<uint8_t>(8, 0x11), std::vector<uint8_t>(8, 0x22));
  // The cut is made before frame() wraps the payload, so it is the card data that ends early and
  // not the frame around it.
  payload.resize(payload.size() - 3);  // ends inside the name
  struct Case {
    const char* name;
    std::function<void(SimulatedReader0008&)> spoil;
  };
  const Case cases[] = {
      {"a wrong check byte", [](SimulatedReader0008& r) { r.corruptReplies(1); }},
      {"a length beyond the frame", [](SimulatedReader0008& r) { r.shortenNextReply(); }},
      {"a reply cut mid-frame", [](SimulatedReader0008& r) { r.cutNextReply(); }},
      {"an unknown reply", [](SimulatedReader0008& r) { r.setNextFrame(SimulatedReader0008::frame(0x30, {})); }},
      {"a card payload cut inside a field",
       [&](SimulatedReader0008& r) { r.setNextFrame(SimulatedReader0008::frame(0x23, payload)); }},
  };
  for (const Case& c : cases) {
    events().clear();
    armed();
    // Spoiled only once the reader is armed; done earlier, it would hit the reply to the arming
    // command instead of the card reply.
    c.spoil(h.reader());
    ASSERT_TRUE(h.swipe()) << c.name;
    ASSERT_TRUE(h.pumpUntil([&] { return events().endEvents() > 0; }, 10.0)) << c.name;
    h.pump(1);
    EXPECT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onWaitingForCardSwipe", "onCardSwipeDetected",
                                              "onDecodingStart", "onDecodeError"}))
        << c.name;
    // Value 3 tells a reply that could not be used from value 0, which is given for a card the
    // reader itself reports as unread.
    EXPECT_EQ(events().last("onDecodeError")->value, 3) << c.name;
    EXPECT_EQ(driver()->getCSwiperState(), 0) << c.name;
  }
}

TEST_F(CTSwiperControllerTest, AnExact20ReplyOrASecondArmingReplyWhileWaitingIsIgnored) {
  // Both frames are well formed, with a last byte that is the XOR of the rest (8F ^ 00 ^ 01 ^ 20 =
  // AE), so they are ignored for what they say and not for being damaged.
  const std::vector<uint8_t> ignored[] = {{0x8F, 0x00, 0x01, 0x20, 0xAE}, {0x8F, 0x00, 0x02, 0x22, 0x00, 0xAF}};
  for (const auto& frame : ignored) {
    events().clear();
    armed();
    h.reader().setNextFrame(frame);
    ASSERT_TRUE(h.swipe());  // the reader says the frame instead of the card
    // These 2 s already count towards the swipe time-out, so waiting at most one full time-out
    // below is enough to see it end.
    h.pump(2);
    EXPECT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onWaitingForCardSwipe"}));
    EXPECT_EQ(driver()->getCSwiperState(), CTSwiperController::kStateArmed);
    // The session still ends at its swipe time-out.
    ASSERT_TRUE(h.pumpUntil([&] { return events().endEvents() > 0; }, driver()->swipeTimeout()));
    EXPECT_EQ(events().sessionNames().back(), "onTimeout");
  }
}

TEST_F(CTSwiperControllerTest, TheSwipeTimeOutEndsOnlyTheIntervalItWasSetFor) {
  armed();
  driver()->setSwipeTimeout(5.0);
  // 30 s passes both the default 20 s this session was armed with and the new 5 s. Neither ends
  // it: the new value does not restart the running wait, and the old interval no longer counts
  // when it expires.
  h.pump(30);
  EXPECT_EQ(events().endEvents(), 0u);
  EXPECT_EQ(driver()->getCSwiperState(), CTSwiperController::kStateArmed);
  driver()->stopCSwiper();

  events().clear();
  armed();
  // The next session uses the new 5 s: nothing at 4.9 s, then the time-out within the following
  // 0.2 s.
  h.pump(4.9);
  EXPECT_EQ(events().endEvents(), 0u);
  ASSERT_TRUE(h.pumpUntil([&] { return events().endEvents() > 0; }, 0.2));
  EXPECT_EQ(events().sessionNames().back(), "onTimeout");
}

TEST_F(CTSwiperControllerTest, UnpluggingDuringASessionStopsItWithTheUnplugEventAlone) {
  armed();
  events().clear();
  h.unplugReader();
  // Longer than the default 20 s swipe time-out, so a timer that outlived the unplugging would
  // show up as an extra event.
  h.pump(40);
  EXPECT_EQ(events().names(), Names{"onDeviceUnplugged"});
  EXPECT_EQ(driver()->getCSwiperState(), 0);
  EXPECT_FALSE(driver()->isPowerOn());

  events().clear();
  h.plugReader();
  EXPECT_EQ(events().names(), Names{"onDevicePlugged"});
  // The same driver object must work again after the reader is plugged back in, through to a
  // complete card result.
  armed();
  ASSERT_TRUE(h.reader().swipe());
  ASSERT_TRUE(h.pumpUntil([&] { return events().has("onDecodeCompleted"); }, 10.0));
  EXPECT_EQ(events().last("onDecodeCompleted")->card, h.expectedCard());
}

TEST_F(CTSwiperControllerTest, NoiseOnTheLineWhileTheReaderWaitsIsNoReply) {
  armed();
  // Each burst lasts 3 s and is followed by half a second of quiet. The three take 10.5 s
  // together, which stays inside the 20 s swipe time-out and leaves time for the real swipe.
  for (double rms : {0.05, 0.2, 0.6}) {
    h.reader().sayNoise(3.0, rms);
    h.pump(3.5);
  }
  EXPECT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onWaitingForCardSwipe"}));
  ASSERT_TRUE(h.swipe());
  ASSERT_TRUE(h.pumpUntil([&] { return events().has("onDecodeCompleted"); }, 10.0));
}

// Hiss on the microphone line 12 dB under the reply: it would cross the demodulator's dead band
// many times a reply, and keep the line from ever going quiet after it; the line filter takes
// it below.
TEST_F(CTSwiperControllerTest, TheKsnAndTheCardAreReadThroughHissTwelveDecibelsDown) {
  // 12000 / 32768 is about 0.366 of full scale; 12 dB is a factor of 10^0.6, about 3.98, which
  // puts the hiss at about 0.092.
  h.reader().setNoise(12000.0 / 32768.0 / std::pow(10.0, 12.0 / 20));
  driver()->getCSwiperKsn();
  // The wait also stops on an end event, so a failed read is reported by its event names straight
  // away instead of by running out the 10 s.
  ASSERT_TRUE(h.pumpUntil([&] { return events().has("onGetKsnCompleted") || events().endEvents() > 0; }, 10.0));
  EXPECT_EQ(events().sessionNames(), Names{"onGetKsnCompleted"});
  EXPECT_EQ(events().last("onGetKsnCompleted")->text, h.expectedKsn());
  events().clear();
  armed();
  ASSERT_TRUE(h.swipe());
  ASSERT_TRUE(h.pumpUntil([&] { return events().endEvents() > 0; }, 10.0));
  ASSERT_TRUE(events().has("onDecodeCompleted")) << ::testing::PrintToString(events().sessionNames());
  EXPECT_EQ(events().last("onDecodeCompleted")->card, h.expectedCard());
}

TEST_F(CTSwiperControllerTest, AStartWhileAKsnReadRunsIsRefusedAndAKsnReadWhileASessionRunsToo) {
  // Silence keeps the KSN read pending, so the start is certain to meet a busy driver.
  h.reader().setSilent(true);
  driver()->getCSwiperKsn();
  driver()->startCSwiper();
  // Far shorter than the 2.5 s exchange, so the single error can only be the refusal and not a
  // time-out.
  h.pump(0.1);
  ASSERT_EQ(events().count("onError"), 1u);
  EXPECT_EQ(events().last("onError")->value, kReaderErrorBusy);
  EXPECT_EQ(events().last("onError")->text, "控制器状态不为IDLE");
  driver()->stopCSwiper();
  h.reader().setSilent(false);

  events().clear();
  armed();
  driver()->getCSwiperKsn();
  h.pump(0.1);
  ASSERT_EQ(events().count("onError"), 1u);
  // The refused read reports the KSN error code, not the busy code that a refused start gives.
  EXPECT_EQ(events().last("onError")->value, kReaderErrorKsn);
  EXPECT_EQ(driver()->getCSwiperState(), CTSwiperController::kStateArmed) << "the session goes on";
}

TEST_F(CTSwiperControllerTest, AnAudioPathThatDoesNotStartIsReportedAndLeavesTheDriverIdle) {
  platform::media::AudioSession::sharedInstance().failNext("MixerGraph::start");
  driver()->startCSwiper();
  ASSERT_TRUE(h.pumpUntil([&] { return events().endEvents() > 0; }, 1.0));
  // Longer than one 2.5 s exchange, so an arming retry still scheduled after the failure would be
  // noticed.
  h.pump(3);
  EXPECT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onError"}));
  EXPECT_EQ(events().last("onError")->value, -4);
  EXPECT_EQ(events().last("onError")->text, "初始化Audio失败");
  EXPECT_EQ(driver()->getCSwiperState(), 0);
}

// The output volume is raised for the reader and put back only when the driver is deleted;
// deleting joins the decode thread before anything is freed, and nothing is heard afterwards.
TEST_F(CTSwiperControllerTest, DeleteRestoresTheVolumeEndsTheDecodeThreadAndSilencesTheDriver) {
  auto& media = platform::media::MediaVolume::shared();
  media.setVolume(0.5f);
  driver()->getCSwiperKsn();
  ASSERT_TRUE(h.pumpUntil([&] { return events().has("onGetKsnCompleted"); }, 10.0));
  // Still at full volume although the KSN read is over: the end of an exchange does not put the
  // volume back.
  EXPECT_EQ(media.volume(), 1.0f);
  armed();
  ASSERT_TRUE(driver()->decodeThreadRunning());
  events().clear();

  driver()->deleteCSwiper();
  // Checked without pumping the clock: the thread has to be finished by the time deleteCSwiper
  // returns.
  EXPECT_FALSE(driver()->decodeThreadRunning());
  EXPECT_EQ(media.volume(), 0.5f);
  EXPECT_EQ(driver()->getCSwiperState(), 0);
  // Calls on a deleted driver must do nothing at all, not even report an error; 30 s outlasts both
  // the exchange and the default swipe time-out.
  driver()->startCSwiper();
  driver()->getCSwiperKsn();
  h.reader().swipe();
  h.pump(30);
  EXPECT_TRUE(events().events.empty());

  // The next shared driver is a new one, and it works.
  auto next = CTSwiperController::sharedInstance();
  // driver() still hands out the deleted object, so the two pointers differ only if a new driver
  // was really made.
  ASSERT_NE(next, driver());
  auto recorder = std::make_shared<DriverEventRecorder>();
  next->setDelegate(recorder);
  next->getCSwiperKsn();
  ASSERT_TRUE(h.pumpUntil([&] { return recorder->has("onGetKsnCompleted"); }, 10.0));
  EXPECT_EQ(recorder->last("onGetKsnCompleted")->text, h.expectedKsn());
  // The shared driver outlives the test unless deleted, and the next test would then start with
  // this one.
  next->deleteCSwiper();
}

TEST_F(CTSwiperControllerTest, NothingTheReaderSaysIsKeptOnDisk) {
  driver()->getCSwiperKsn();
  ASSERT_TRUE(h.pumpUntil([&] { return events().has("onGetKsnCompleted"); }, 10.0));
  armed();
  ASSERT_TRUE(h.swipe());
  ASSERT_TRUE(h.pumpUntil([&] { return events().has("onDecodeCompleted"); }, 10.0));
  const auto documents = platform::Sandbox::documents();
  // is_empty throws on a path that does not exist, and a folder that was never created also means
  // nothing was kept.
  if (std::filesystem::exists(documents)) {
    EXPECT_TRUE(std::filesystem::is_empty(documents));
  }
}

TEST_F(CTSwiperControllerTest, TheHubsFactoryHandsOutTheSharedDriverForModel0008) {
  auto made = SwiperDriverFactory::shared().create("0008");
  ASSERT_TRUE(made);
  // Compares identity, not just type: the factory must hand out the one shared object and not a
  // second driver for the same socket.
  EXPECT_EQ(made, std::static_pointer_cast<nvx::reader::CTSwiperController>(driver()));
}

}  // namespace
}  // namespace nvx::reader::testing
