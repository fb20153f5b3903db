/*
 * Drives the driver from outside: a harness plugs a simulated reader into the jack, the main run
 * loop is pumped until something happens, and the recorded events, the commands the reader heard
 * and the volume history are checked. The driver's workers post their events to the main thread
 * and wait there, so a test that stops pumping also stops the session it is watching. Jack, audio
 * session, volume and modem are reached through process-wide objects, and just one driver may
 * exist, which is why some tests build harnesses of their own and leave the fixture's alone.
 * Events of the set-up are cleared before the part under test starts.
 */
#include "reader/f0002/CSwiperController1.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioSession.h"
#include "platform/media/Jack.h"
#include "platform/media/MediaVolume.h"
#include "platform/testing/HangGuard.h"
#include "platform/testing/RunLoopTesting.h"
#include "platform/testing/Testing.h"
#include "reader/f0002/SpeedPlist.h"
#include "reader/f0002/Swiper1Modem.h"
#include "reader/testing/Swiper1TestHarness.h"

namespace nvx::reader {
namespace {

using standin::SimulatedReader0002;
using testing::Swiper1Harness;
using Bytes = std::vector<uint8_t>;

// Written out again because the driver's own constants are private to its source file. A changed
// byte there makes these tests fail instead of passing along with it.
const Bytes kController1DeviceInfo{0xE1, 0x06, 0x02};
const Bytes kDeviceInfoSecondForm{0xE1, 0x06, 0x03};
const Bytes kStopRead{0xE1, 0x03, 0x02};

class CSwiperController1Test : public ::testing::Test {
 protected:
  // gtest builds a new fixture object for each test, so each one starts with its own harness.
  Swiper1Harness h_;
  testing::DriverEventRecorder& events() { return *h_.recorder(); }
  // Looks at whatever has been recorded since the last clear, so an end event left from an earlier
  // request would satisfy the wait at once. Clear the events before the request to be waited for.
  bool ended() { return events().endEvents() > 0; }
  bool waitForEnd(double seconds = 60) { return h_.pumpUntil([&] { return ended(); }, seconds); }
  // Returns void because gtest's ASSERT macros need it. A failure in here leaves only this helper;
  // the calling test carries on with its next line.
  void swipeAndWait() {
    h_.c1()->startCSwiper();
    ASSERT_TRUE(h_.swipe());
    ASSERT_TRUE(waitForEnd());
  }
  // Compares whole commands. That suits the fixed ones such as the stop command, but a card read
  // ends in eight random bytes and cannot be counted this way.
  size_t count(const Bytes& command) {
    auto heard = h_.reader().commands();
    return static_cast<size_t>(std::count(heard.begin(), heard.end(), command));
  }
};

TEST_F(CSwiperController1Test, ReadsTheKsnThenASwipeWithTheCardFieldsTheReaderSent) {
  // By the time this returns a KSN read has completed, which the next line relies on;
  // plugReader(false) is used where a test makes the first request itself.
  h_.plugReader();
  EXPECT_EQ(events().last("onGetKsnCompleted")->text, "CBC3201306010042");

  events().clear();
  swipeAndWait();
  EXPECT_EQ(events().sessionNames(),
            (std::vector<std::string>{"onWaitingForDevice", "onWaitingForCardSwipe", "onDecodeCompleted"}));
  // The values follow from the reply's hex text, 62220201232512 and so on: digits 0 to 5 and 6 to
  // 9 make the masked PAN, 10 to 13 the expiry, and bytes 7 and 8 are the track lengths 37 and
  // 104. The 64 digits of encTracks are the 32 bytes between those nine and the two status bytes.
  const auto& card = events().last("onDecodeCompleted")->card;
  EXPECT_EQ(card, h_.expectedCard());
  EXPECT_EQ(card.formatID, "99");
  EXPECT_EQ(card.maskedPAN, "622202******0123");
  EXPECT_EQ(card.expiryDate, "25/12");
  EXPECT_EQ(card.track2Length, 37);
  EXPECT_EQ(card.track3Length, 104);
  EXPECT_EQ(card.encTracks.size(), 64u);
  EXPECT_EQ(card.randomNumber.size(), 16u);
  EXPECT_EQ(h_.c1()->getCSwiperState(), 0);
  // No further pumping is needed: the worker closes the modem and goes idle before it sends the
  // card event.
  EXPECT_FALSE(h_.c1()->isPowerOn());

  // Each swipe sends new random bytes.
  std::string first = card.randomNumber;
  // The random number had to be copied first, since card refers into the record that is cleared
  // here.
  events().clear();
  swipeAndWait();
  EXPECT_NE(events().last("onDecodeCompleted")->card.randomNumber, first);
}

TEST_F(CSwiperController1Test, RaisesTheVolumeWhileTheReaderWorksAndRestoresIt) {
  platform::media::MediaVolume::shared().setVolume(0.4f);
  h_.plugReader();
  auto history = platform::media::MediaVolume::shared().history();
  ASSERT_GE(history.size(), 3u);
  // The KSN read leaves two entries at the end: startDevice() saves 0.4 and sets 1.0, then
  // closeDevice() puts 0.4 back. Counting from the end keeps earlier entries out of the check.
  EXPECT_FLOAT_EQ(history[history.size() - 2], 1.0f);
  EXPECT_FLOAT_EQ(history.back(), 0.4f);
  EXPECT_FLOAT_EQ(h_.c1()->currentVolume(), 0.4f);
}

TEST_F(CSwiperController1Test, CalibratesFromColdSavesTheSpeedAndStartsFromItInTheNextRun) {
  h_.plugReader();
  // The file exists already because closeDevice() saves the modem's speed string each time it
  // powers down, here at the end of the KSN read.
  auto text = SpeedPlist::read(SpeedPlist::path());
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, swiper1_modem_speed_string());
  const auto speed = Swiper1Modem::shared().speed();
  EXPECT_GE(speed.S, 11);
  EXPECT_EQ(speed.F, 9);
  EXPECT_GT(h_.reader().probesHeard(), 3) << "a full search";
  EXPECT_EQ(h_.reader().wakeTonesHeard(), 1);

  // A new run of the client: the modem starts at its defaults, the saved speed is applied and
  // confirmed with one probe after the wake tone.
  const std::string saved = *text;
  platform::testing::restart();
  Swiper1Harness next;
  next.plugReader();
  EXPECT_EQ(next.reader().probesHeard(), 1);
  EXPECT_EQ(next.reader().wakeTonesHeard(), 1);
  EXPECT_EQ(swiper1_modem_speed_string(), saved);

  // A saved text whose check fails starts a full search again.
  platform::fs::writeAtomic(SpeedPlist::path(), SpeedPlist::serialize("120999"));
  // The bad text has to be written after the previous read has powered down, since closeDevice()
  // would replace it with the modem's own string. The driver reads the file at its next power-up.
  platform::testing::restart();
  Swiper1Harness third;
  third.plugReader();
  EXPECT_GT(third.reader().probesHeard(), 3);
}

TEST_F(CSwiperController1Test, AtMostOneDriverObjectExists) {
  // Succeeds only because the harness has no driver yet: neither c1() nor plugReader() has been
  // called in this test.
  auto first = CSwiperController1::create();
  ASSERT_TRUE(first);
  EXPECT_FALSE(CSwiperController1::create());
  first.reset();
  EXPECT_TRUE(CSwiperController1::create()) << "releasing the object makes room for a new one";
}

// A thread other than the owner's may hold the driver last (a worker, the audio session's
// listener): the driver then ends on the main thread, never at some moment of that thread's
// choosing, and the owner's next create() after the main loop ran always succeeds.
TEST_F(CSwiperController1Test, ADriverLetGoLastOnAnotherThreadEndsOnTheMainThread) {
  for (int round = 0; round < 20; ++round) {
    auto first = CSwiperController1::create();
    ASSERT_TRUE(first);
    auto held = first;
    // Leaves held as the sole owner, so the reset inside the thread is the last release and the
    // deleter has to post the delete to the main loop.
    first.reset();
    std::thread other([held = std::move(held)]() mutable { held.reset(); });
    other.join();
    EXPECT_FALSE(CSwiperController1::create()) << "not yet ended: the main loop has not run";
    platform::RunLoop::main().runUntilIdle();
    auto next = CSwiperController1::create();
    EXPECT_TRUE(next) << round;
    // Route changes reach the driver without the session's thread holding it.
    platform::media::AudioSession::sharedInstance().simulateRouteChange(round % 2 ? "Headphone" : "Speaker");
    // The route change may still be on its way. It carries only a weak pointer, so it cannot keep
    // the driver alive past this reset.
    next.reset();
    EXPECT_TRUE(CSwiperController1::create()) << "the owner's release ended it at once";
    // Lets a queued route change run out before the next round; with its driver gone it does
    // nothing.
    platform::RunLoop::main().runUntilIdle();
  }
}

TEST_F(CSwiperController1Test, UnpluggingDuringASwipeInterruptsItAndMutesTheOutput) {
  h_.plugReader();
  events().clear();
  h_.c1()->startCSwiper();
  ASSERT_TRUE(h_.pumpUntil([&] { return events().has("onWaitingForCardSwipe"); }, 60));
  ASSERT_FLOAT_EQ(platform::media::MediaVolume::shared().volume(), 1.0f);

  float volumeWhenTold = -1;
  // Reads the volume inside the callback, because the worker's power-down restores it soon
  // afterwards. The base method must still be called, or the event would be missing from the
  // record.
  struct Watch : testing::DriverEventRecorder {
    float* volume;
    void onDeviceUnplugged() override {
      *volume = platform::media::MediaVolume::shared().volume();
      DriverEventRecorder::onDeviceUnplugged();
    }
  };
  auto watch = std::make_shared<Watch>();
  watch->volume = &volumeWhenTold;
  watch->driver = h_.c1();
  // The driver locks a weak pointer to reach its receiver, so watch has to stay alive in this
  // scope. It is swapped in after the swipe prompt, so its record begins with the unplug.
  h_.c1()->setDelegate(watch);

  h_.unplugReader();
  ASSERT_TRUE(h_.pumpUntil([&] { return h_.c1()->getCSwiperState() == 0 && !h_.c1()->isPowerOn(); }, 10));
  // A condition that is never true just lets two seconds pass, time enough for a surplus event to
  // show up.
  h_.pumpUntil([] { return false; }, 2);
  // One interruption, not two: the unplug event reports it, and the worker keeps its own back when
  // it finds isPlugged_ false.
  EXPECT_EQ(watch->names(), (std::vector<std::string>{"onDeviceUnplugged", "onInterrupted"}));
  EXPECT_FLOAT_EQ(volumeWhenTold, 0.0f);
  auto history = platform::media::MediaVolume::shared().history();
  EXPECT_NE(std::find(history.end() - 3, history.end(), 0.0f), history.end());
  EXPECT_TRUE(h_.c1()->ksn().empty()) << "the reader may come back as another";
  // stopDevice() returns without sending anything once the reader is unplugged.
  EXPECT_EQ(count(kStopRead), 0u) << "nobody to tell";
}

TEST_F(CSwiperController1Test, AKsnThatDoesNotBeginWithCBC3IsAskedForOnceMoreAfterTheSecondForm) {
  h_.reader().setFirstKsn(Bytes{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0});
  h_.plugReader();
  EXPECT_EQ(events().last("onGetKsnCompleted")->text, "CBC3201306010042");
  EXPECT_EQ(h_.reader().commands(),
            (std::vector<Bytes>{kController1DeviceInfo, kDeviceInfoSecondForm, kController1DeviceInfo}));

  // A reader that never gives a KSN beginning with CBC3 fails the read.
  h_.reader().setKsn(Bytes{0xCB, 0xC4, 0, 0, 0, 0, 0, 1});
  events().clear();
  h_.c1()->getCSwiperKsn();
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(events().sessionNames(), std::vector<std::string>{"onError"});
  EXPECT_EQ(events().last("onError")->value, kReaderErrorKsn);
  EXPECT_EQ(events().last("onError")->text, "fail to get ksn");
  EXPECT_TRUE(h_.c1()->ksn().empty());
}

// Each reply breaks one rule. The first begins with CBC3 and has 20 digits but no 9000; the second
// has 9000 but only 10 digits where 16 are needed. Neither leads to a second request, so one
// prepared reply is enough. The other two make the modem call itself give nothing usable.
TEST_F(CSwiperController1Test, AKsnReadFailsWhenTheReplyBreaksTheRules) {
  struct Case {
    const char* name;
    std::function<void(SimulatedReader0002&)> set;
  };
  const Case cases[] = {
      {"no 9000", [](auto& r) { r.setNextReply(Bytes{0xCB, 0xC3, 1, 2, 3, 4, 5, 6, 0x6A, 0x82}); }},
      {"too short for a KSN", [](auto& r) { r.setNextReply(Bytes{0xCB, 0xC3, 1, 0x90, 0x00}); }},
      {"bad replies every time", [](auto& r) { r.corruptReplies(1000); }},
      {"silent reader", [](auto& r) { r.setSilent(true); }},
  };
  for (const Case& c : cases) {
    // A harness for each case, possible because the fixture's own has not created a driver here.
    Swiper1Harness h;
    c.set(h.reader());
    h.c1();
    platform::media::Jack::shared().plug(h.readerPtr());
    ASSERT_TRUE(h.pumpUntil([&] { return h.c1()->isDevicePresent(); }, 2));
    h.c1()->getCSwiperKsn();
    ASSERT_TRUE(h.pumpUntil([&] { return h.recorder()->endEvents() > 0; }, 120)) << c.name;
    ASSERT_TRUE(h.recorder()->last("onError")) << c.name;
    EXPECT_EQ(h.recorder()->last("onError")->value, kReaderErrorKsn) << c.name;
    EXPECT_EQ(h.c1()->getCSwiperState(), 0) << c.name;
    // The jack is shared by the whole process, so it is emptied before the next case plugs its own
    // reader.
    platform::media::Jack::shared().unplug();
    h.pumpUntil([] { return false; }, 1);
  }
}

TEST_F(CSwiperController1Test, AReplyWithABadCheckIsSentAgainAndTheSwipeStillSucceeds) {
  h_.plugReader();
  // The driver has no retry of its own for a card reply, so the repeat asked for here takes place
  // inside the modem call.
  h_.reader().corruptReplies(1);
  events().clear();
  swipeAndWait();
  EXPECT_EQ(events().sessionNames().back(), "onDecodeCompleted");
  EXPECT_EQ(events().last("onDecodeCompleted")->card, h_.expectedCard());
}

TEST_F(CSwiperController1Test, CardRepliesTooShortForTheCardFieldsAreDecodeErrors) {
  struct Case {
    const char* name;
    Bytes payload;
    const char* end;
    std::string encTracks;
  };
  // The two status bytes are dropped and 18 hex digits must remain. Eleven bytes leave nine,
  // exactly 18 digits, with empty tracks; ten leave eight, 16 digits, and fail. A reply of two
  // bytes is refused outright, and a single byte counts as no data, so the subtraction cannot go
  // below zero.
  const Case cases[] = {
      {"exactly the card fields", {0x62, 0x22, 0x02, 0x01, 0x23, 0x25, 0x12, 37, 0, 0x90, 0x00}, "onDecodeCompleted", ""},
      {"one byte short of them", {0x62, 0x22, 0x02, 0x01, 0x23, 0x25, 0x12, 37, 0x90, 0x00}, "onDecodeError", ""},
      {"the status word alone", {0x90, 0x00}, "onDecodeError", ""},
      {"a single byte", {0x90}, "onDecodeError", ""},
  };
  h_.plugReader();
  for (const Case& c : cases) {
    h_.reader().setNextReply(c.payload);
    events().clear();
    swipeAndWait();
    EXPECT_EQ(events().sessionNames().back(), c.end) << c.name;
    // last() gives null when no such event was recorded, so each case runs only the checks for its
    // own ending.
    if (auto* done = events().last("onDecodeCompleted")) {
      EXPECT_EQ(done->card.encTracks, c.encTracks) << c.name;
      EXPECT_EQ(done->card.maskedPAN, "622202******0123") << c.name;
      EXPECT_EQ(done->card.expiryDate, "25/12") << c.name;
    }
    if (auto* error = events().last("onDecodeError")) {
      EXPECT_EQ(error->value, 0) << c.name;
    }
    EXPECT_EQ(h_.c1()->getCSwiperState(), 0) << c.name;
  }
}

TEST_F(CSwiperController1Test, NoSwipeInTimeEndsWithTimeoutAfterTheReaderWasToldToStop) {
  h_.plugReader();
  events().clear();
  h_.c1()->startCSwiper();
  ASSERT_TRUE(h_.pumpUntil([&] { return events().has("onWaitingForCardSwipe"); }, 60));
  // The default time-out is 30000 ms and starts about when the swipe prompt is sent: nothing may
  // have ended after 29.5 s, and the end must come within the 2 s that follow.
  EXPECT_FALSE(h_.pumpUntil([&] { return ended(); }, 29.5));
  ASSERT_TRUE(waitForEnd(2));
  EXPECT_EQ(events().sessionNames().back(), "onTimeout");
  EXPECT_EQ(events().last("onTimeout")->state, 0);
  EXPECT_EQ(count(kStopRead), 1u);
  EXPECT_FALSE(h_.reader().isArmed());
  EXPECT_FALSE(h_.c1()->isPowerOn());
}

TEST_F(CSwiperController1Test, StopDuringTheSwipeWaitTellsTheReaderAndEndsWithAnInterruption) {
  h_.plugReader();
  events().clear();
  h_.c1()->startCSwiper();
  ASSERT_TRUE(h_.pumpUntil([&] { return events().has("onWaitingForCardSwipe"); }, 60));
  h_.c1()->stopCSwiper();
  // stopCSwiper() sets the state to idle itself, ahead of the worker. An idle state therefore does
  // not mean that a new start will be accepted; isSwiped_ decides that, and it stays set until the
  // modem is closed.
  EXPECT_EQ(h_.c1()->getCSwiperState(), 0);
  h_.c1()->startCSwiper();  // the reader is still being powered down
  ASSERT_TRUE(h_.pumpUntil([&] { return events().has("onInterrupted"); }, 10));
  EXPECT_EQ(events().sessionNames(), (std::vector<std::string>{"onWaitingForDevice", "onWaitingForCardSwipe",
                                                                "onError", "onInterrupted"}));
  EXPECT_EQ(events().last("onError")->value, kReaderErrorBusy);
  EXPECT_EQ(count(kStopRead), 1u);
  EXPECT_FALSE(h_.reader().isArmed());

  events().clear();
  swipeAndWait();
  EXPECT_EQ(events().sessionNames().back(), "onDecodeCompleted");
}

// While the worker tells the reader to stop reading after a cancel, the reader is unplugged, or
// the owner stops or deletes the driver once more. None of them waits for the stop command to run
// its course: the unplug cuts it short (nobody to tell), a second stop or a delete returns at
// once, and the worker powers down. The second stop and the delete come from a thread of their own
// (as the unplug's stop does), so that one that waited is reported by the hang guard instead of
// freezing the loop that drives the clock.
TEST_F(CSwiperController1Test, AStopWhileTheReaderIsBeingToldToStopEndsAtOnce) {
  enum class Then { Unplug, StopAgain, Delete };
  auto hangs = std::make_shared<std::vector<std::string>>();
  platform::testing::RunLoopTesting::setHangGuard(platform::RunLoop::main(), platform::testing::kHangGuard,
                                                  [hangs](const std::string& report) { hangs->push_back(report); });
  for (Then then : {Then::Unplug, Then::StopAgain, Then::Delete}) {
    SCOPED_TRACE(static_cast<int>(then));
    hangs->clear();
    {
      Swiper1Harness h;
      h.plugReader();
      auto driver = h.c1();
      driver->startCSwiper();
      ASSERT_TRUE(h.pumpUntil([&] { return h.recorder()->has("onWaitingForCardSwipe"); }, 60));
      driver->stopCSwiper();
      // The reader has heard the stop command; the worker waits for its reply.
      ASSERT_TRUE(h.pumpUntil([&] { return !h.reader().isArmed(); }, 10));
      // Proves that the case is really hit: the worker is still inside the stop command, which may
      // wait up to 3000 ms for its reply.
      ASSERT_TRUE(driver->isPowerOn());
      // Unplug and delete both set abandon_ and interrupt the modem once, which ends the stop
      // command early. A second stop finds stopReading_ set with the reader still present, so it
      // sends no interrupt and the command runs to its own end.
      switch (then) {
        case Then::Unplug:
          platform::media::Jack::shared().unplug();
          break;
        case Then::StopAgain:
          platform::Thread::detach("owner-stop", [driver] { driver->stopCSwiper(); });
          break;
        case Then::Delete:
          platform::Thread::detach("owner-delete", [driver] { driver->deleteCSwiper(); });
          break;
      }
      EXPECT_TRUE(h.pumpUntil([&] { return !driver->isPowerOn() && driver->getCSwiperState() == 0; }, 10));
      ASSERT_EQ(*hangs, std::vector<std::string>{});
      if (then == Then::Unplug) {
        EXPECT_TRUE(h.recorder()->has("onDeviceUnplugged"));
      }
      platform::media::Jack::shared().unplug();
      h.pumpUntil([] { return false; }, 1);
    }
    // The driver ends on the main loop once the harness has let it go.
    platform::RunLoop::main().runUntilIdle();
  }
  platform::testing::RunLoopTesting::setHangGuard(platform::RunLoop::main(), platform::kBusyWorkerHang, nullptr);
}

TEST_F(CSwiperController1Test, BusyRequestsAreRefusedAndAMissingReaderIsReported) {
  h_.c1()->getCSwiperKsn();
  h_.c1()->startCSwiper();
  // Checked without pumping: both requests come from the main thread, and their events have been
  // delivered when the calls return.
  EXPECT_EQ(events().names(), (std::vector<std::string>{"onNoDeviceDetected", "onNoDeviceDetected"}));

  h_.plugReader(false);
  events().clear();
  // Sets infoFlag_ before its worker starts, so the next two requests are refused however far that
  // worker has got. Their errors are therefore recorded ahead of the KSN.
  h_.c1()->getCSwiperKsn();
  h_.c1()->startCSwiper();
  h_.c1()->getCSwiperKsn();
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(events().sessionNames(), (std::vector<std::string>{"onError", "onError", "onGetKsnCompleted"}));
  for (const auto& e : events().events) {
    if (e.name == "onError") {
      EXPECT_EQ(e.value, kReaderErrorBusy);
      EXPECT_EQ(e.text, "ERROR_FAIL_TO_START");
    }
  }
}

TEST_F(CSwiperController1Test, AnAudioPathThatDoesNotStartGivesMinus5AndTheNextRequestWorks) {
  h_.plugReader(false);
  // Makes one start of the audio unit fail. startDevice() then returns before it touches the
  // volume or marks the modem as powered, so there is nothing to undo and the next request starts
  // afresh.
  platform::media::AudioSession::sharedInstance().failNext("DuplexUnit::start");
  events().clear();
  h_.c1()->startCSwiper();
  ASSERT_TRUE(h_.pumpUntil([&] { return events().has("onError"); }, 10));
  EXPECT_EQ(events().last("onError")->value, kReaderErrorAudioPath);
  EXPECT_EQ(events().last("onError")->text, "ERROR_AUDIO_INITIALIZATION_FAIL");
  EXPECT_EQ(h_.c1()->getCSwiperState(), 0);

  events().clear();
  h_.c1()->getCSwiperKsn();
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(events().sessionNames(), std::vector<std::string>{"onGetKsnCompleted"});
}

TEST_F(CSwiperController1Test, PresenceFollowsTheRoute) {
  auto driver = h_.c1();
  EXPECT_FALSE(driver->isDevicePresent());
  platform::media::Jack::shared().plug(h_.readerPtr());
  ASSERT_TRUE(h_.pumpUntil([&] { return driver->isDevicePresent(); }, 1));
  EXPECT_FALSE(events().has("onDevicePlugged")) << "told 0.2 s later";
  h_.pumpUntil([] { return false; }, 0.3);
  EXPECT_EQ(events().names(), std::vector<std::string>{"onDevicePlugged"});

  platform::media::Jack::shared().unplug();
  h_.pumpUntil([] { return false; }, 0.5);
  EXPECT_EQ(events().names(), (std::vector<std::string>{"onDevicePlugged", "onDeviceUnplugged"}));

  // Plain headphones count as the reader; without detection nothing is told.
  driver->setDetectDeviceChange(false);
  platform::media::Jack::shared().plugHeadphones();
  h_.pumpUntil([] { return false; }, 0.5);
  // routeChanged() updates the presence flag before it looks at the detection setting, so
  // switching detection off silences the events but not isDevicePresent().
  EXPECT_TRUE(driver->isDevicePresent());
  EXPECT_EQ(events().names().size(), 2u);

  // Plugged and then unplugged within 0.2 s: no plug notice.
  driver->setDetectDeviceChange(true);
  platform::media::Jack::shared().unplug();
  h_.pumpUntil([] { return false; }, 0.5);
  events().clear();
  platform::media::Jack::shared().plug(h_.readerPtr());
  h_.pumpUntil([] { return false; }, 0.1);
  // When the delayed notice comes due, 0.2 s after the plug, it finds the reader gone and says
  // nothing. The unplug is still told, because presence had already changed to true.
  platform::media::Jack::shared().unplug();
  h_.pumpUntil([] { return false; }, 0.5);
  EXPECT_EQ(events().names(), std::vector<std::string>{"onDeviceUnplugged"});
}

TEST_F(CSwiperController1Test, ARouteNameThatCannotBeReadCountsAsPluggedOnAChangeButNotAtCreation) {
  auto& session = platform::media::AudioSession::sharedInstance();
  platform::media::Jack::shared().plug(h_.readerPtr());
  h_.pumpUntil([] { return false; }, 0.1);
  // Must come before the first c1(), which creates the driver and so reads the route name.
  session.failNext("routeName");
  EXPECT_FALSE(h_.c1()->isDevicePresent());

  platform::media::Jack::shared().unplug();
  // Lets the unplug's own reading of the route name happen first; otherwise it would use up the
  // failure prepared on the next line.
  h_.pumpUntil([] { return false; }, 0.1);
  session.failNext("routeName");
  session.simulateRouteChange("Speaker", platform::media::RouteChangeReason::CategoryChange);
  session.simulateRouteChange("", platform::media::RouteChangeReason::NoSuitableRouteForCategory);
  EXPECT_TRUE(h_.pumpUntil([&] { return h_.c1()->isDevicePresent(); }, 1));
}

TEST_F(CSwiperController1Test, ADeletedDriverTellsNothingMore) {
  h_.plugReader();
  events().clear();
  h_.c1()->startCSwiper();
  ASSERT_TRUE(h_.pumpUntil([&] { return events().has("onWaitingForCardSwipe"); }, 60));
  h_.c1()->deleteCSwiper();
  // The swipe and the unplug would each lead to events on a live driver. dispatchEvent() drops
  // them once isDeleted_ is set, while the worker still runs on to power the modem down.
  h_.reader().swipe();
  platform::media::Jack::shared().unplug();
  ASSERT_TRUE(h_.pumpUntil([&] { return h_.c1()->getCSwiperState() == 0 && !h_.c1()->isPowerOn(); }, 10));
  h_.pumpUntil([] { return false; }, 1);
  EXPECT_EQ(events().names(), (std::vector<std::string>{"onWaitingForDevice", "onWaitingForCardSwipe"}));
  h_.c1()->startCSwiper();
  h_.c1()->getCSwiperKsn();
  EXPECT_EQ(events().names().size(), 2u);
}

TEST_F(CSwiperController1Test, RandomBytesAreNeverFFAndCoverEveryOtherValue) {
  std::set<uint8_t> seen;
  // Twice the size of the 32-byte pool in getRandom(), so each call has to draw more than one
  // pool.
  uint8_t bytes[64];
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(CSwiperController1::getRandom(bytes, sizeof bytes));
    for (uint8_t b : bytes) {
      ASSERT_NE(b, 0xFF);
      seen.insert(b);
    }
  }
  // 400 calls of 64 bytes give 25600 draws over 255 values, about 100 for each, so a value missing
  // by chance is practically ruled out.
  EXPECT_EQ(seen.size(), 255u);
}

}  // namespace
}  // namespace nvx::reader
