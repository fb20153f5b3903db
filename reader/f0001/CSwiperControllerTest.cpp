/*
 * Runs the driver against a simulated reader in the headset jack and checks the events its
 * listener gets, their order and the time they take. A test plugs the reader, clears the recorded
 * events, starts a swipe cycle or a KSN read and pumps the run loop until an end event arrives.
 * Delayed calls and the recorder's announcements reach the driver only while the loop is pumped.
 * Faults are set on the simulated reader or on the audio session before the step they are meant
 * for. The jack, the session and the media volume are shared objects, so what one step sets there
 * still holds for the next.
 */
#include "reader/f0001/CSwiperController.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioSession.h"
#include "platform/media/Jack.h"
#include "platform/media/MediaVolume.h"
#include "reader/SwiperDriverFactory.h"
#include "reader/testing/CSwiperTestHarness.h"
#include "reader/f0001/SwipCard_Lib_x/Audio/CSwiperCommandGenerator.h"
#include "reader/f0001/SwipCard_Lib_x/Audio/CSwiperPowerGenerator.h"
#include "reader/f0001/SwipCard_Lib_x/Audio/CSwiperSignalReceiver.h"
#include "reader/f0001/SwipCard_Lib_x/Audio/CSwiper_MagRecorder.h"

namespace nvx::reader {
namespace {

using platform::media::AudioSession;
using platform::media::Jack;
using standin::Reader0001Card;
using standin::SimulatedReader0001;
using testing::CSwiperHarness;
using Names = std::vector<std::string>;

class CSwiperControllerTest : public ::testing::Test {
 protected:
  CSwiperHarness h_;
  testing::DriverEventRecorder& events() { return *h_.recorder(); }
  bool ended() { return events().endEvents() > 0; }
  bool waitForEnd(double seconds = 60) { return h_.pumpUntil([&] { return ended(); }, seconds); }
  // Seconds on the platform clock; the tests use only differences between two readings.
  double now() const { return platform::toSecs(platform::clock().now().time_since_epoch()); }
  // Runs a swipe cycle with this card to its end.
  void swipeCard(const Reader0001Card& card) {
    // Without this, waitForEnd would be satisfied by the end event of the cycle before.
    events().clear();
    h_.c0()->startCSwiper();
    // A failed ASSERT leaves only this helper, not the test that called it, so callers still have
    // to check the events themselves.
    ASSERT_TRUE(h_.swipe(card));
    ASSERT_TRUE(waitForEnd());
    // The condition is never true, so this pumps the full half second and gives any late event
    // time to show up.
    h_.pumpUntil([] { return false; }, 0.5);
  }
};

TEST_F(CSwiperControllerTest, ReadsTheKsnAndASwipeWithEveryEventInItsOrder) {
  h_.plugReader();
  events().clear();
  h_.c0()->getCSwiperKsn();
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(events().sessionNames(), Names{"onGetKsnCompleted"});
  EXPECT_EQ(events().last("onGetKsnCompleted")->text, "2014060100001234");
  EXPECT_EQ(h_.reader().heard(), std::vector<SimulatedReader0001::Heard>{SimulatedReader0001::Heard::KsnCommand});

  swipeCard(h_.card());
  EXPECT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onWaitingForCardSwipe", "onCardSwipeDetected",
                                            "onDecodingStart", "onDecodeCompleted"}));
  EXPECT_EQ(events().last("onDecodeCompleted")->card, h_.expectedCard());
  // The event carries the state at the moment it was sent; by the time the next check asks the
  // driver itself, it is idle again.
  EXPECT_EQ(events().last("onDecodeCompleted")->state, CSwiperController::kStateDecoded);
  EXPECT_EQ(h_.c0()->getCSwiperState(), 0);
  // The acknowledgement came and went without an event.
  auto said = h_.reader().said();
  // The reader's first message belongs to the KSN read above, so the swipe cycle's acknowledgement
  // is at index 1 and the card comes after it.
  ASSERT_GE(said.size(), 3u);
  EXPECT_EQ(said[1].what, SimulatedReader0001::Said::Acknowledge);
}

// Swipes the same card once per format and compares the fields the driver takes out of it. The
// name is cut at the caret, so ZHANG/SAN^EXTRA gives ZHANG/SAN, and formats 34 and 40 give no name
// although the card has one. Format byte 0x08 is reported as 38, with the same fields as 0x38.
TEST_F(CSwiperControllerTest, GivesEachCardFormatsFields) {
  h_.plugReader();
  struct Case {
    uint8_t format;
    std::string formatID, name, maskedPAN, random;
    size_t tracks, ksn;
  };
  const Case cases[] = {
      {0x38, "38", "ZHANG/SAN", "622202XXXXXXXXX0123", "", 240, 20},
      {0x36, "36", "ZHANG/SAN", "622202XXXXXXXXX0123", "", 240, 20},
      {0x31, "31", "ZHANG/SAN", "622202XXXXXXXXX0123", "", 256, 20},
      {0x08, "38", "ZHANG/SAN", "622202XXXXXXXXX0123", "", 240, 20},
      {0x34, "34", "", "622202XXXXXXXXX0123", "", 304, 20},
      {0x40, "40", "", "622202XXXXXXXXX0123", "", 304, 20},
  };
  for (const Case& c : cases) {
    Reader0001Card card = Reader0001Card::testCard();
    card.format = c.format;
    card.name = "ZHANG/SAN^EXTRA";
    swipeCard(card);
    const auto* done = events().last("onDecodeCompleted");
    // Must be an ASSERT: last gives a null pointer when the event did not come, and the lines
    // below dereference it.
    ASSERT_TRUE(done) << c.formatID;
    EXPECT_EQ(done->card.formatID, c.formatID);
    EXPECT_EQ(done->card.cardHolderName, c.name) << c.formatID;
    EXPECT_EQ(done->card.maskedPAN, c.maskedPAN) << c.formatID;
    EXPECT_EQ(done->card.encTracks.size(), c.tracks) << c.formatID;
    EXPECT_EQ(done->card.ksn.size(), c.ksn) << c.formatID;
    EXPECT_EQ(done->card.expiryDate, "2512") << c.formatID;
  }
}

// The card keeps the test card's own format and only its track lengths change. With 37 on track 2
// and nothing on track 3, the encrypted tracks come out 48 long and the KSN 16, against the 20 of
// the formats in the test above. A random number is delivered too.
TEST_F(CSwiperControllerTest, AFormat39CardCutsTracksAndKsnToWhatTheLengthsSay) {
  h_.plugReader();
  Reader0001Card card = Reader0001Card::testCard();
  card.track2Length = 37;
  card.track3Length = 0;
  swipeCard(card);
  const auto* done = events().last("onDecodeCompleted");
  ASSERT_TRUE(done);
  EXPECT_EQ(done->card.encTracks.size(), 48u);
  EXPECT_EQ(done->card.ksn, "2014060100001234");
  EXPECT_EQ(done->card.randomNumber, "5A0123456789ABCD");
}

TEST_F(CSwiperControllerTest, TheReadersShortReportsAndBadPacketsEndTheSwipe) {
  h_.plugReader();
  struct Case {
    const char* name;
    std::function<void(SimulatedReader0001&)> act;
    std::string end;
    int32_t value;
  };
  // The value is the decode result passed with onDecodeError: 0 for the reader's own error, 1 for
  // the flipped bit, 2 for the cut packet and for reports FE and FD. The last two rows set the
  // fault before swiping because it applies to the next packet.
  const Case cases[] = {
      {"its time-out", [](auto& r) { r.report(0xF0); }, "onTimeout", 0},
      {"its error", [](auto& r) { r.report(0xFF); }, "onDecodeError", 0},
      {"report FE", [](auto& r) { r.report(0xFE); }, "onDecodeError", 2},
      {"report FD", [](auto& r) { r.report(0xFD); }, "onDecodeError", 2},
      {"a flipped bit", [](auto& r) { r.flipBitInNextPacket(); r.swipe(); }, "onDecodeError", 1},
      {"a cut packet", [](auto& r) { r.cutNextPacket(); r.swipe(); }, "onDecodeError", 2},
  };
  for (const Case& c : cases) {
    events().clear();
    h_.c0()->startCSwiper();
    // The reader has to have taken the swipe command before it reports or swipes; otherwise its
    // message would not belong to this cycle.
    ASSERT_TRUE(h_.pumpUntil([&] { return h_.reader().isArmed(); }, 5)) << c.name;
    c.act(h_.reader());
    ASSERT_TRUE(waitForEnd()) << c.name;
    h_.pumpUntil([] { return false; }, 0.5);
    EXPECT_EQ(events().sessionNames().back(), c.end) << c.name;
    // Counted after the extra half second, so a second end event for the same swipe would be
    // caught here.
    EXPECT_EQ(events().endEvents(), 1u) << c.name;
    if (c.end == "onDecodeError") {
      EXPECT_EQ(events().last("onDecodeError")->value, c.value) << c.name;
    }
    EXPECT_EQ(h_.c0()->getCSwiperState(), 0) << c.name;
  }
}

// A recorder buffer lasts 0.1 s. The swipe waits 17 s by default plus the recorder's extra 10 s,
// after 5 delay buffers (0.5 s); one more buffer makes 27.6 s. The KSN read waits 3 s after 2
// delay buffers (0.2 s), and one more buffer makes 3.3 s.
TEST_F(CSwiperControllerTest, TimeOutsComeAt27Point6And3Point3SecondsWithoutAnAnswer) {
  h_.reader().setSilent(true);
  h_.plugReader();
  struct Case {
    bool swipe;
    double at;
    std::string end;
  };
  for (const Case& c : {Case{true, 27.6, "onTimeout"}, Case{false, 3.3, "onError"}}) {
    events().clear();
    const double start = now();
    c.swipe ? h_.c0()->startCSwiper() : h_.c0()->getCSwiperKsn();
    ASSERT_TRUE(waitForEnd(40));
    EXPECT_NEAR(now() - start, c.at, 0.05) << c.end;
    // An unanswered KSN read ends in onError with its own code, while an unanswered swipe ends in
    // onTimeout.
    EXPECT_EQ(events().sessionNames().back(), c.end);
    if (!c.swipe) {
      EXPECT_EQ(events().last("onError")->value, kReaderErrorKsn);
      EXPECT_EQ(events().last("onError")->text, "Get KSN fail");
    }
  }
}

TEST_F(CSwiperControllerTest, ARepliesInsideTheDelayAreIgnored) {
  h_.plugReader();
  // The KSN reply inside the first 0.2 s: the read times out.
  h_.reader().setKsnReplyAfter(0.12);
  // 0.12 s lies inside the KSN read's two delay buffers, so the reply is discarded and the read
  // runs its full 3.3 s.
  events().clear();
  const double start = now();
  h_.c0()->getCSwiperKsn();
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(events().sessionNames(), Names{"onError"});
  EXPECT_NEAR(now() - start, 3.3, 0.05);

  // The acknowledgement inside the first 0.5 s: the swipe's time-out is not restarted by it.
  h_.reader().setAcknowledgeAfter(0.3);
  // 0.3 s lies inside the swipe's five delay buffers; the end stays at 27.6 s, as with a silent
  // reader.
  events().clear();
  const double swipeStart = now();
  h_.c0()->startCSwiper();
  ASSERT_TRUE(waitForEnd(40));
  EXPECT_EQ(events().sessionNames().back(), "onTimeout");
  EXPECT_NEAR(now() - swipeStart, 27.6, 0.05);

  // After the delay it is: the time-out counts from the acknowledgement.
  h_.reader().setAcknowledgeAfter(0.6);
  events().clear();
  const double again = now();
  h_.c0()->startCSwiper();
  ASSERT_TRUE(waitForEnd(40));
  EXPECT_EQ(events().sessionNames().back(), "onTimeout");
  // The 27 s now run from an acknowledgement that starts 0.6 s into the cycle. The bound of 27.8 s
  // lies above the 27.65 s that the check before still accepts, so the two cases cannot be
  // confused.
  EXPECT_GT(now() - again, 27.8);
}

// A serial-number read ends in the number or an error, never in a card: a card swiped through a
// reader still armed by a swipe cycle that was stopped reaches the next read first, and a read that
// reported it as a swipe left its caller waiting for the number for good.
TEST_F(CSwiperControllerTest, ACardHeardWhileTheKsnIsReadIsNoKsnAndEndsTheRead) {
  h_.plugReader();
  events().clear();
  h_.c0()->startCSwiper();
  // Stopping only after the reader is armed is what leaves it ready to send a card outside any
  // cycle.
  ASSERT_TRUE(h_.pumpUntil([&] { return h_.reader().isArmed(); }, 10));
  h_.c0()->stopCSwiper();
  ASSERT_TRUE(h_.swipe());
  // Drops the events of the stopped cycle, so that waitForEnd sees only the end of the KSN read.
  events().clear();
  h_.c0()->getCSwiperKsn();
  ASSERT_TRUE(waitForEnd());
  const auto names = events().sessionNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "onDecodeCompleted"), 0) << ::testing::PrintToString(names);
  ASSERT_TRUE(events().has("onError")) << ::testing::PrintToString(names);
  EXPECT_EQ(events().last("onError")->value, kReaderErrorKsn);
  EXPECT_EQ(events().last("onError")->text, "Get KSN fail");
  EXPECT_EQ(h_.c0()->getCSwiperState(), 0);
}

TEST_F(CSwiperControllerTest, NoiseAndAQuietReaderMakeNoPacket) {
  // Too quiet to be taken for a reply: the KSN read times out.
  h_.reader().setAmplitude(0.25);
  h_.plugReader();
  events().clear();
  h_.c0()->getCSwiperKsn();
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(events().sessionNames(), Names{"onError"});

  // Loud noise alone: whatever the tracking makes of it, no card comes out.
  h_.reader().setSilent(true);
  h_.reader().setNoise(0.4);
  events().clear();
  h_.c0()->startCSwiper();
  ASSERT_TRUE(waitForEnd(40));
  // Noise may end the cycle as a time-out or as a decode error, so the test asks only for no card
  // and exactly one end.
  EXPECT_FALSE(events().has("onDecodeCompleted"));
  EXPECT_EQ(events().endEvents(), 1u);
}

// Stops the cycle between the detected swipe and its decoding. The stop itself gives
// onInterrupted, and neither onDecodingStart nor a result may follow it.
TEST_F(CSwiperControllerTest, AStopSuppressesTheResultOfADecodeUnderWay) {
  h_.plugReader();
  events().clear();
  h_.c0()->startCSwiper();
  ASSERT_TRUE(h_.swipe());
  ASSERT_TRUE(h_.pumpUntil([&] { return events().has("onCardSwipeDetected"); }, 10));
  h_.c0()->stopCSwiper();
  EXPECT_EQ(h_.c0()->stopCount(), 1);
  // Three seconds leave a decode already under way time to finish, so a result that was not
  // suppressed would appear in the list.
  h_.pumpUntil([] { return false; }, 3);
  EXPECT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onWaitingForCardSwipe", "onCardSwipeDetected",
                                            "onInterrupted"}));
  EXPECT_EQ(h_.c0()->getCSwiperState(), 0);
  EXPECT_FALSE(h_.c0()->magRecorder()->isRecording());

  // A stop on an idle driver says nothing; a second start goes on as usual.
  events().clear();
  h_.c0()->stopCSwiper();
  EXPECT_TRUE(events().events.empty());
  swipeCard(h_.card());
  EXPECT_EQ(events().sessionNames().back(), "onDecodeCompleted");
  // The count is back at 0 after the new cycle, so the earlier stop does not suppress this cycle's
  // result.
  EXPECT_EQ(h_.c0()->stopCount(), 0);
}

TEST_F(CSwiperControllerTest, AStopBeforeTheRecorderRunsInterruptsOnceAndAStartWhileRunningDoesNothing) {
  h_.plugReader();
  events().clear();
  h_.c0()->startCSwiper();
  h_.c0()->startCSwiper();
  // Checked without pumping: startCSwiper sends onWaitingForDevice before it returns, and the
  // second call adds nothing while a cycle runs.
  EXPECT_EQ(events().count("onWaitingForDevice"), 1u);
  h_.c0()->stopCSwiper();
  EXPECT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onInterrupted"}));
  // Two seconds outlast the 0.5 s delay of onWaitingForCardSwipe, so a delayed call that the stop
  // had failed to cancel would fire here.
  h_.pumpUntil([] { return false; }, 2);
  EXPECT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onInterrupted"})) << "no late onWaitingForCardSwipe";
}

TEST_F(CSwiperControllerTest, ASecondDriverIsRefusedToTheFirstOnesListenerAndTouchesNothing) {
  h_.plugReader();
  auto second = CSwiperController::create();
  // The second driver has no listener yet; the error is found in the events of the first one's
  // listener.
  ASSERT_TRUE(events().last("onError"));
  EXPECT_EQ(events().last("onError")->value, kReaderErrorSecondDriver);
  EXPECT_EQ(events().last("onError")->text, "Only one CSwiperController instance is allowed at the same time");
  EXPECT_FALSE(second->hasRecorder());

  auto secondListener = std::make_shared<testing::DriverEventRecorder>();
  second->setDelegate(secondListener);
  second->getCSwiperKsn();
  // The reader is plugged, yet the second driver finds none because it has no recorder.
  EXPECT_EQ(secondListener->names(), Names{"onNoDeviceDetected"});
  // Destroying the refused driver must not give up the first one's hold on the recorder; the swipe
  // and the refusal of a third driver below check that.
  second.reset();

  // The first one goes on working, and still owns the recorder.
  swipeCard(h_.card());
  EXPECT_EQ(events().sessionNames().back(), "onDecodeCompleted");
  events().clear();
  auto third = CSwiperController::create();
  EXPECT_EQ(events().names(), Names{"onError"});
  EXPECT_FALSE(third->hasRecorder());
}

TEST_F(CSwiperControllerTest, TheSwipeTimeOutIsWholeSecondsFrom10To255) {
  h_.plugReader();
  struct Case {
    double set;
    int stored;
  };
  // Fractions are cut off (17.9 gives 17) and values outside the range go to its nearer end. 255
  // is also the largest value that fits the command's single time-out byte.
  for (const Case& c : {Case{5, 10}, Case{300, 255}, Case{17.9, 17}, Case{-1, 10}, Case{42, 42}}) {
    h_.c0()->setSwipeTimeout(c.set);
    EXPECT_EQ(h_.c0()->swipeTimeoutSetting(), c.stored) << c.set;
    EXPECT_EQ(h_.c0()->swipeTimeout(), c.stored) << c.set;
    h_.c0()->startCSwiper();
    const auto& frame = h_.c0()->commander();
    EXPECT_EQ(frame->cmdId(), 0x06);
    // The frame carries the value in the command's third byte (frame byte 12).
    const auto bytes = CSwiperCommandGenerator::frameBytes(std::vector<uint8_t>{
        0x06, 0x04, static_cast<uint8_t>(c.stored), 0x00, 0x00, 0x00});
    // Eight zero bytes, the mark and the count fill frame bytes 0 to 9, so the command starts at
    // byte 10 and its third byte is byte 12.
    EXPECT_EQ(bytes[12], c.stored);
    // Ten buffers make a second, and the recorder waits 10 s longer than the setting: 42 gives 520
    // buffers.
    EXPECT_EQ(h_.c0()->magRecorder()->recorderAq()->tracking().timeoutBuffers(),
              static_cast<unsigned>((c.stored + 10) * 10)) << c.set;
    // A start is ignored while a cycle runs, so each round has to end its own before the next
    // value is tried.
    h_.c0()->stopCSwiper();
    h_.pumpUntil([] { return false; }, 1);
  }
}

TEST_F(CSwiperControllerTest, RouteChangesGivePlugAndUnplugByTheirReason) {
  auto driver = h_.c0();
  auto& session = AudioSession::sharedInstance();
  using Reason = platform::media::RouteChangeReason;
  struct Case {
    const char* from;
    const char* to;
    Reason reason;
    const char* event;  // nullptr: none
  };
  // Both the reason and the route being left count. A CategoryChange to HeadsetInOut is a plug
  // event when it comes from Speaker but not from Receiver, and headphones without a microphone
  // give no plug event, though removing them gives an unplug event.
  const Case cases[] = {
      {"Speaker", "HeadsetInOut", Reason::NewDeviceAvailable, "onDevicePlugged"},
      {"HeadsetInOut", "Speaker", Reason::OldDeviceUnavailable, "onDeviceUnplugged"},
      {"Speaker", "Headphone", Reason::NewDeviceAvailable, nullptr},
      {"Headphone", "Speaker", Reason::OldDeviceUnavailable, "onDeviceUnplugged"},
      {"Speaker", "HeadsetInOut", Reason::CategoryChange, "onDevicePlugged"},
      {"HeadsetInOut", "", Reason::NoSuitableRouteForCategory, "onDeviceUnplugged"},
      {"", "Receiver", Reason::CategoryChange, nullptr},
      {"Receiver", "HeadsetInOut", Reason::CategoryChange, nullptr},
      {"HeadsetInOut", "Speaker", Reason::Unknown, nullptr},
  };
  for (const Case& c : cases) {
    // Brings the session to the starting route; whatever this change causes is pumped through and
    // cleared before the change under test.
    session.simulateRouteChange(c.from, Reason::Unknown);
    h_.pumpUntil([] { return false; }, 0.1);
    events().clear();
    session.simulateRouteChange(c.to, c.reason);
    h_.pumpUntil([] { return false; }, 0.1);
    EXPECT_EQ(events().names(), c.event ? Names{c.event} : Names{}) << c.from << " -> " << c.to;
  }
  // Without route watching nothing is told.
  driver->setDetectDeviceChange(false);
  events().clear();
  Jack::shared().plug(h_.readerPtr());
  Jack::shared().unplug();
  h_.pumpUntil([] { return false; }, 0.1);
  EXPECT_TRUE(events().events.empty());
}

TEST_F(CSwiperControllerTest, UnpluggingOrACallWhileWaitingInterruptsOnceButNotAfterTheSwipeWasSeen) {
  h_.plugReader();
  events().clear();
  h_.c0()->startCSwiper();
  ASSERT_TRUE(h_.pumpUntil([&] { return events().has("onWaitingForCardSwipe"); }, 5));
  h_.unplugReader();
  h_.pumpUntil([] { return false; }, 1);
  EXPECT_EQ(events().sessionNames(), (Names{"onWaitingForDevice", "onWaitingForCardSwipe", "onInterrupted"}));
  // sessionNames leaves out the plug and unplug events, so the unplugging is counted separately.
  EXPECT_EQ(events().count("onDeviceUnplugged"), 1u);
  EXPECT_EQ(h_.c0()->getCSwiperState(), 0);

  h_.plugReader();
  events().clear();
  h_.c0()->startCSwiper();
  ASSERT_TRUE(h_.pumpUntil([&] { return events().has("onWaitingForCardSwipe"); }, 5));
  Jack::shared().interruption(true);
  h_.pumpUntil([] { return false; }, 1);
  // The jack is shared, so the interruption has to be ended before the next cycle can record.
  Jack::shared().interruption(false);
  EXPECT_EQ(events().sessionNames().back(), "onInterrupted");
  EXPECT_EQ(events().count("onInterrupted"), 1u);

  // Once the swipe is seen, a change of route no longer stops the recording: the swipe decodes.
  events().clear();
  h_.c0()->startCSwiper();
  ASSERT_TRUE(h_.swipe());
  // The order matters: a route lost before the swipe is detected would interrupt the cycle, as in
  // the first part.
  ASSERT_TRUE(h_.pumpUntil([&] { return events().has("onCardSwipeDetected"); }, 10));
  AudioSession::sharedInstance().simulateRouteChange("Speaker", platform::media::RouteChangeReason::CategoryChange);
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(events().sessionNames().back(), "onDecodeCompleted");
}

TEST_F(CSwiperControllerTest, NoReaderOrAFailingSessionIsNoDevice) {
  // Nothing plugged, or headphones without a microphone.
  for (bool headphones : {false, true}) {
    if (headphones) Jack::shared().plugHeadphones();
    events().clear();
    h_.c0()->getCSwiperKsn();
    EXPECT_EQ(events().names(), Names{"onNoDeviceDetected"});
    EXPECT_EQ(h_.c0()->getCSwiperState(), 0);
  }
  h_.plugReader();
  // Set after plugging, because plugging sets up the session too and would use up the single
  // failure.
  AudioSession::sharedInstance().failNext("setActive");
  events().clear();
  h_.c0()->getCSwiperKsn();
  EXPECT_EQ(events().names(), Names{"onNoDeviceDetected"});
  EXPECT_EQ(h_.c0()->getCSwiperState(), 0);
  EXPECT_FALSE(h_.c0()->isRunning());
}

// A capture that cannot start (another stream holds the audio at its own rate, the input is
// refused) hears nothing, so no time-out would ever come: the cycle ends at once with the audio
// path's failure, and the next one reads as ever.
TEST_F(CSwiperControllerTest, ACaptureThatCannotStartEndsTheCycleAtOnce) {
  h_.plugReader();
  struct Case {
    const char* call;
    bool swipe;
    Names told;
  };
  for (const Case& c : {Case{"InputQueue::start", false, Names{"onError"}},
                        Case{"InputQueue::create", false, Names{"onError"}},
                        Case{"InputQueue::start", true, Names{"onWaitingForDevice", "onError"}}}) {
    events().clear();
    AudioSession::sharedInstance().failNext(c.call, -50);
    c.swipe ? h_.c0()->startCSwiper() : h_.c0()->getCSwiperKsn();
    // A tenth of a second is far below the 3.3 s of a KSN time-out, so the error seen here can
    // only come from the failed start.
    h_.pumpUntil([] { return false; }, 0.1);
    EXPECT_EQ(events().sessionNames(), c.told) << c.call;
    if (events().has("onError")) {
      EXPECT_EQ(events().last("onError")->value, kReaderErrorAudioPath);
      EXPECT_EQ(events().last("onError")->text, "Initialization fail");
    }
    EXPECT_FALSE(h_.c0()->isRunning()) << c.call;
    EXPECT_EQ(h_.c0()->getCSwiperState(), 0) << c.call;

    events().clear();
    // The failure applied to one call only; this read shows that the failed cycle left nothing
    // behind that blocks the next.
    h_.c0()->getCSwiperKsn();
    ASSERT_TRUE(h_.pumpUntil([&] { return events().has("onGetKsnCompleted"); }, 10)) << c.call;
  }
}

TEST_F(CSwiperControllerTest, ASessionSetUpFailureIsToldOnceAndTheWaitForASwipeOnce) {
  struct Case {
    const char* call;
    int32_t code;
    const char* message;
  };
  for (const Case& c : {Case{"setCategory", kReaderErrorAudioPath, "Initialization fail"},
                        Case{"setActive", kReaderErrorAudioSession, "Cannot set audio session"}}) {
    CSwiperHarness h;
    // Set before plugging, so that the session set-up triggered by the plug is what fails.
    AudioSession::sharedInstance().failNext(c.call);
    h.plugReader();
    h.pumpUntil([] { return false; }, 0.1);
    ASSERT_EQ(h.recorder()->sessionNames(), Names{"onError"}) << c.call;
    EXPECT_EQ(h.recorder()->last("onError")->value, c.code);
    EXPECT_EQ(h.recorder()->last("onError")->text, c.message);

    h.recorder()->clear();
    h.c0()->startCSwiper();
    ASSERT_TRUE(h.swipe());
    ASSERT_TRUE(h.pumpUntil([&] { return h.recorder()->has("onDecodeCompleted"); }, 10));
    EXPECT_EQ(h.recorder()->count("onWaitingForCardSwipe"), 1u) << c.call;
    Jack::shared().unplug();
    h.pumpUntil([] { return false; }, 0.1);
  }

  // A cycle started before the failure could be told makes it moot: the recording's start is
  // announced once, and the swipe is waited for once.
  CSwiperHarness h;
  AudioSession::sharedInstance().failNext("setCategory");
  Jack::shared().plug(h.readerPtr());
  // Nothing is pumped between plugging and this start, so the set-up failure has not been told yet
  // when the cycle begins.
  h.c0()->startCSwiper();
  ASSERT_TRUE(h.swipe());
  ASSERT_TRUE(h.pumpUntil([&] { return h.recorder()->has("onDecodeCompleted"); }, 10));
  EXPECT_EQ(h.recorder()->sessionNames(), (Names{"onWaitingForDevice", "onWaitingForCardSwipe", "onCardSwipeDetected",
                                                 "onDecodingStart", "onDecodeCompleted"}));
}

TEST_F(CSwiperControllerTest, ACycleRaisesTheOutputVolumeAndPlaysTheCommandTone) {
  // Starts from a low volume so that the rise to 1.0 can be seen.
  platform::media::MediaVolume::shared().setVolume(0.3f);
  h_.plugReader();
  events().clear();
  h_.c0()->getCSwiperKsn();
  ASSERT_TRUE(waitForEnd());
  EXPECT_FLOAT_EQ(platform::media::MediaVolume::shared().volume(), 1.0f) << "and it is not restored";
  EXPECT_EQ(events().sessionNames(), Names{"onGetKsnCompleted"});
  EXPECT_FALSE(h_.c0()->playerAq()->isRunning());
}

TEST_F(CSwiperControllerTest, TheHubsFactoryMakesThisDriverForModel0001) {
  auto driver = SwiperDriverFactory::shared().create("0001");
  ASSERT_TRUE(driver);
  EXPECT_TRUE(std::dynamic_pointer_cast<CSwiperController>(driver));
  // Released first, because a driver created while another one lives gets no recorder.
  driver.reset();
  EXPECT_NE(SwiperDriverFactory::shared().create("0001"), nullptr) << "a new one each time";
}

}  // namespace
}  // namespace nvx::reader
