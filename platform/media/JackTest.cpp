/*
 * Checks the route notices the jack causes and which peer it reports as listening or speaking. The
 * first test runs a table of steps and compares, for each, the notices seen by a main-thread
 * observer and by a listener on another thread. The second follows the peer and microphone through
 * several swaps and checks that the jack gives up its reference.
 */
#include "platform/media/Jack.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioSession.h"
#include "platform/media/testing/LoopbackPeer.h"

namespace platform::media {
namespace {

struct Notice {
  RouteChangeReason reason;
  std::string previous;
  std::string route;
  friend bool operator==(const Notice&, const Notice&) = default;
};

// Lets gtest print a failed comparison readably, for example "1 Speaker->HeadsetInOut".
std::ostream& operator<<(std::ostream& os, const Notice& n) {
  return os << static_cast<int>(n.reason) << " " << n.previous << "->" << n.route;
}

TEST(JackTest, PluggingAndUnpluggingGiveThePhonesRouteNotices) {
  auto& session = AudioSession::sharedInstance();
  std::vector<Notice> onMain;
  std::vector<Notice> onSession;
  // Guards onSession, which the listener fills from another thread while the test reads it.
  std::mutex m;
  auto observation = session.observeRouteChanges([&](const RouteChange& c) {
    onMain.push_back({c.reason, c.previousRoute, c.route});
  });
  auto listener = session.addRouteChangeListener([&](const RouteChange& c) {
    EXPECT_FALSE(RunLoop::main().isMainThread());
    std::lock_guard<std::mutex> lock(m);
    onSession.push_back({c.reason, c.previousRoute, c.route});
  });
  auto peer = std::make_shared<LoopbackPeer>();
  using R = RouteChangeReason;
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<Notice> notices;
    std::string route;
  };
  // The steps build on each other: each starts from the route the one before left. Swapping gives
  // two notices because the old device is unplugged first, passing through "Speaker".
  const Step steps[] = {
      {"plug a reader", [&] { Jack::shared().plug(peer); }, {{R::NewDeviceAvailable, "Speaker", "HeadsetInOut"}}, "HeadsetInOut"},
      {"swap for headphones", [&] { Jack::shared().plugHeadphones(); },
       {{R::OldDeviceUnavailable, "HeadsetInOut", "Speaker"}, {R::NewDeviceAvailable, "Speaker", "Headphone"}}, "Headphone"},
      {"unplug", [&] { Jack::shared().unplug(); }, {{R::OldDeviceUnavailable, "Headphone", "Speaker"}}, "Speaker"},
      {"unplug again", [&] { Jack::shared().unplug(); }, {}, "Speaker"},
      {"plug again", [&] { Jack::shared().plug(peer); }, {{R::NewDeviceAvailable, "Speaker", "HeadsetInOut"}}, "HeadsetInOut"},
  };
  for (const Step& s : steps) {
    // Cleared so that each step is compared with its own notices only.
    onMain.clear();
    {
      std::lock_guard<std::mutex> lock(m);
      onSession.clear();
    }
    s.act();
    EXPECT_EQ(session.currentRoute(), s.route) << s.what;
    // The listener's thread runs on its own, so wait for the expected number, for at most a
    // second; a step that expects none passes at once.
    RunLoop::main().runUntil([&] {
      std::lock_guard<std::mutex> lock(m);
      return onSession.size() >= s.notices.size();
    }, secs(1));
    // Delivers what is still pending on the main loop, so that a surplus notice is caught too.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(onMain, s.notices) << s.what;
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(onSession, s.notices) << s.what;
  }
}

TEST(JackTest, OnlyAPeerWithAMicrophoneSpeaks) {
  auto peer = std::make_shared<LoopbackPeer>();
  EXPECT_FALSE(Jack::shared().isPlugged());
  Jack::shared().plug(peer);
  EXPECT_EQ(Jack::shared().microphone(), peer);
  EXPECT_EQ(Jack::shared().peer(), peer);
  // The same peer again, now as a listener only: it still hears, but nobody speaks.
  Jack::shared().plug(peer, "Headphone", false);
  EXPECT_EQ(Jack::shared().microphone(), nullptr);
  EXPECT_EQ(Jack::shared().peer(), peer);
  Jack::shared().plugHeadphones();
  EXPECT_TRUE(Jack::shared().isPlugged());
  EXPECT_EQ(Jack::shared().peer(), nullptr);
  Jack::shared().unplug();
  EXPECT_FALSE(Jack::shared().isPlugged());
  // The test's own pointer is the only one left; a reference kept by the jack would make it 2.
  EXPECT_EQ(peer.use_count(), 1);   // the jack lets go of what was unplugged
}

}  // namespace
}  // namespace platform::media
