#include "platform/foundation/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadRegistry.h"
#include "platform/testing/Testing.h"

namespace platform {
namespace {

TEST(ClockTest, SecondsConvertToTheNearestNanosecond) {
  for (int ms = -2000; ms <= 100000; ++ms)
    ASSERT_EQ(secs(ms / 1000.0), std::chrono::milliseconds(ms)) << ms << " ms";
  EXPECT_EQ(secs(0.15), std::chrono::milliseconds(150));
  EXPECT_EQ(secs(3.2), std::chrono::milliseconds(3200));
  EXPECT_DOUBLE_EQ(toSecs(secs(27.6)), 27.6);
}

TEST(ClockTest, VirtualWallTimeFollowsVirtualTime) {
  VirtualClock* vc = virtualClock();
  ASSERT_NE(vc, nullptr);  // the test main installs one
  EXPECT_TRUE(vc->isVirtual());
  using namespace std::chrono;
  EXPECT_EQ(vc->wallNow(), time_point_cast<Duration>(sys_days(year(2013) / June / 1) + hours(2)));
  TimePoint start = vc->now();
  vc->advanceTo(start + secs(90));
  EXPECT_EQ(vc->wallNow() - VirtualClock::defaultWall(), secs(90));
  WallTime base = time_point_cast<Duration>(sys_days(year(2014) / January / 15));
  vc->setWall(base);
  vc->advanceTo(vc->now() + hours(24 * 14));
  EXPECT_EQ(vc->wallNow(), base + hours(24 * 14));
  vc->advanceTo(start);  // never backwards
  EXPECT_EQ(vc->now(), start + secs(90) + hours(24 * 14));
}

TEST(ClockTest, ZeroSleepsAndSatisfiedWaitsDoNotBlock) {
  clock().sleepFor(Duration::zero());
  clock().sleepFor(secs(-1));
  std::mutex m;
  std::condition_variable_any cv;
  std::unique_lock<std::mutex> lock(m);
  EXPECT_TRUE(clock().waitUntil(lock, cv, clock().now() + secs(5), [] { return true; }));
  EXPECT_FALSE(clock().waitUntil(lock, cv, clock().now(), [] { return false; }));  // already past
  EXPECT_EQ(virtualClock()->sleepers(), 0);
}

TEST(ClockTest, AnUntrackedThreadSleepsUntilTimeIsMovedPastItsDeadline) {
  VirtualClock* vc = virtualClock();
  std::atomic<bool> woke{false};
  TimePoint start = vc->now();
  std::thread sleeper([&] {
    clock().sleepFor(secs(2));
    woke = true;
  });
  while (vc->sleepers() == 0) std::this_thread::yield();
  EXPECT_EQ(vc->nextSleeperDeadline(), start + secs(2));
  vc->advanceTo(start + secs(1));
  EXPECT_FALSE(woke);
  EXPECT_EQ(vc->sleepers(), 1);
  vc->advanceTo(start + secs(2));
  sleeper.join();
  EXPECT_TRUE(woke);
  EXPECT_FALSE(vc->nextSleeperDeadline());
}

// Two tracked threads wait on the virtual clock, each on its own condition. Waking one counts it
// busy at once, while the waker still holds the lock it needs to run (a loop stepping virtual time
// must not take it for idle and move time on meanwhile); the other stays idle.
TEST(ClockTest, AWakeCountsTheWokenWaiterBusyBeforeItRunsAndOnlyThatOne) {
  VirtualClock* vc = virtualClock();
  std::mutex m;
  std::condition_variable_any woken, other;
  bool handed = false, otherHanded = false;
  std::atomic<bool> release{false};
  auto waiter = [&](std::condition_variable_any& cv, bool& flag) {
    return [&] {
      std::unique_lock<std::mutex> lock(m);
      clock().waitUntil(lock, cv, clock().now() + secs(3600), [&] { return flag || Thread::stopping(); });
      lock.unlock();
      while (!release && !Thread::stopping()) std::this_thread::yield();  // busy with its step
    };
  };
  Thread::detach("clock-woken", waiter(woken, handed));
  Thread::detach("clock-other", waiter(other, otherHanded));
  while (vc->sleepers() < 2 || ThreadRegistry::busyCount() > 0) std::this_thread::yield();
  {
    std::lock_guard<std::mutex> lock(m);
    handed = true;
    clock().wake(woken);
    EXPECT_EQ(ThreadRegistry::busyCount(), 1);
    EXPECT_EQ(vc->sleepers(), 2);  // neither has run yet
  }
  while (vc->sleepers() > 1) std::this_thread::yield();
  EXPECT_EQ(ThreadRegistry::busyCount(), 1);
  release = true;
  testing::restart();  // wakes and joins the other one
  EXPECT_TRUE(testing::noThreadLeft());
}

TEST(ClockTest, InstallingAClockReplacesTheProcessClock) {
  installClock(std::make_shared<RealClock>());
  EXPECT_EQ(virtualClock(), nullptr);
  EXPECT_FALSE(clock().isVirtual());
  TimePoint a = clock().now();
  clock().sleepFor(std::chrono::milliseconds(1));
  EXPECT_GE(clock().now() - a, std::chrono::milliseconds(1));
  installClock(std::make_shared<VirtualClock>());
  EXPECT_NE(virtualClock(), nullptr);
}

}  // namespace
}  // namespace platform
