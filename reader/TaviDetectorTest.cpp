/*
 * Sends datagrams to the presence detector over loopback addresses and checks the connect and
 * disconnect notices. The tests wait in two ways: send runs socket traffic until the detector's
 * count reaches the expected value, while idle lets time pass so that the 2.5 s watchdog can tick.
 * The watchdog compares the count with the one at its previous tick, so the side of a tick on
 * which a datagram falls decides when the box is given up.
 */
#include "reader/TaviDetector.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/net/NetConfig.h"
#include "platform/net/testing/HeldPorts.h"
#include "platform/net/testing/UdpSocketTesting.h"
#include "platform/testing/HangGuard.h"
#include "reader/testing/WexTestHarness.h"

namespace nvx::reader {
namespace {

using testing::pumpUntil;

class RecordingTaviListener : public TaviListener {
 public:
  std::vector<std::string> events;
  void onTaviConnected() override { events.push_back("connected"); }
  void onTaviDisConnected() override { events.push_back("disconnected"); }
};

class TaviDetectorTest : public ::testing::Test {
 protected:
  TaviDetectorTest() {
    EXPECT_TRUE(readerPorts_.isHeld());
    EXPECT_TRUE(box_.bind("127.0.0.1", 0).isOk());
  }

  TaviDetector& detector() { return TaviDetector::sharedDetector(); }

  // n datagrams of any content, then until the detector has counted them all.
  void send(int n) {
    uint8_t before = detector().detectCount();
    for (int i = 0; i < n; ++i)
      ASSERT_TRUE(box_.sendTo("x", "127.0.0.2", platform::net::NetConfig::current().presencePort).isOk());
    // The detector counts in a uint8_t, so the target wraps too: 2 + 255 = 257 becomes 1.
    auto expected = static_cast<uint8_t>(before + n);
    ASSERT_TRUE(platform::RunLoop::main().drainIoUntil([&] { return detector().detectCount() == expected; },
                                                       platform::testing::kHangGuard))
        << n;
  }
  // The condition is never met, so the loop is pumped for the whole time.
  void idle(double seconds) { pumpUntil([] { return false; }, seconds); }

  // The box's ports, held for the test and published.
  platform::net::testing::HeldReaderPorts readerPorts_;
  std::shared_ptr<RecordingTaviListener> listener_ = std::make_shared<RecordingTaviListener>();
  platform::net::UdpSocket box_;
};

TEST_F(TaviDetectorTest, TheFirstDatagramConnectsAndAFloodConnectsOnce) {
  detector().startListen(listener_);
  EXPECT_FALSE(detector().isTaviConnected());
  send(1);
  EXPECT_TRUE(detector().isTaviConnected());
  EXPECT_EQ(listener_->events, std::vector<std::string>{"connected"});
  send(40);
  EXPECT_EQ(listener_->events, std::vector<std::string>{"connected"});
}

TEST_F(TaviDetectorTest, ASilentWatchdogPeriodDisconnectsExactlyOnce) {
  detector().startListen(listener_);
  // Datagrams every second keep it connected.
  for (int i = 0; i < 6; ++i) {
    send(1);
    idle(1.0);
  }
  EXPECT_EQ(listener_->events, std::vector<std::string>{"connected"});
  // Gone between 2.5 and 5 s after the last datagram, and only once.
  idle(2.4);
  // By idle time this is 8.4 s after the start. The tick at 7.5 s still passed, because the
  // datagram sent at 5 s came after the tick at 5 s.
  EXPECT_TRUE(detector().isTaviConnected());
  // Now at 11 s: the tick at 10 s finds the count as it was at 7.5 s.
  idle(2.6);
  EXPECT_FALSE(detector().isTaviConnected());
  // Eight more silent periods; performDisConnected gives no notice once the state is already not
  // connected.
  idle(20.0);
  EXPECT_EQ(listener_->events, (std::vector<std::string>{"connected", "disconnected"}));
}

TEST_F(TaviDetectorTest, AMultipleOf256DatagramsBetweenTicksCountsAsSilence) {
  detector().startListen(listener_);
  send(1);
  idle(2.5);  // tick: the count moved
  ASSERT_TRUE(detector().isTaviConnected());
  // The count goes from 2 through 255 and 0 back to 2, the value stored at the last tick.
  send(256);
  idle(2.5);  // tick: the count is back where it was
  EXPECT_FALSE(detector().isTaviConnected());
  EXPECT_EQ(listener_->events, (std::vector<std::string>{"connected", "disconnected"}));
  // One short of a full round: 2 becomes 1, so the next tick sees a change.
  send(255);
  idle(2.5);
  EXPECT_TRUE(detector().isTaviConnected());
}

TEST_F(TaviDetectorTest, AReceiveErrorDisconnectsAndListeningResumesOnAFreshSocket) {
  detector().startListen(listener_);
  send(1);
  // The error handler reports the box as gone and then opens a new socket on the presence port;
  // the count is not reset.
  platform::net::testing::UdpSocketTesting::failReceive(platform::net::NetConfig::current().presencePort, EIO);
  ASSERT_TRUE(platform::RunLoop::main().drainIoUntil([&] { return !detector().isTaviConnected(); },
                                                     platform::testing::kHangGuard));
  EXPECT_EQ(listener_->events, (std::vector<std::string>{"connected", "disconnected"}));
  send(1);
  EXPECT_TRUE(detector().isTaviConnected());
  EXPECT_EQ(listener_->events, (std::vector<std::string>{"connected", "disconnected", "connected"}));
}

TEST_F(TaviDetectorTest, StopListenIsSilentAndClosesThePort) {
  detector().startListen(listener_);
  send(3);
  detector().stopListen();
  EXPECT_FALSE(detector().isTaviConnected());
  EXPECT_EQ(detector().detectCount(), 1);
  // Sent directly, because send would wait for a count that no longer moves.
  ASSERT_TRUE(box_.sendTo("x", "127.0.0.2", platform::net::NetConfig::current().presencePort).isOk());
  idle(10.0);
  EXPECT_EQ(listener_->events, std::vector<std::string>{"connected"});
  EXPECT_EQ(detector().detectCount(), 1);
}

TEST_F(TaviDetectorTest, AListenerGoneMeanwhileHearsNothing) {
  detector().startListen(listener_);
  // The detector holds the listener weakly and goes on tracking the state without it.
  listener_.reset();
  send(1);
  EXPECT_TRUE(detector().isTaviConnected());
  idle(6.0);
  EXPECT_FALSE(detector().isTaviConnected());
}

TEST_F(TaviDetectorTest, TheSimulatedBoxIsFoundAndLost) {
  // The box's own ports, published before the detector binds.
  standin::SimulatedWifiBox box(standin::SimulatedWifiBox::onFreePorts());
  ASSERT_TRUE(box.bindPorts().isOk());
  detector().startListen(listener_);
  ASSERT_TRUE(box.start().isOk());
  ASSERT_TRUE(pumpUntil([&] { return detector().isTaviConnected(); }, 1.0));
  idle(20.0);
  box.stop();
  // Two watchdog periods: the first tick may still see announcements made since the tick before,
  // the second cannot.
  idle(5.0);
  EXPECT_EQ(listener_->events, (std::vector<std::string>{"connected", "disconnected"}));
}

}  // namespace
}  // namespace nvx::reader
