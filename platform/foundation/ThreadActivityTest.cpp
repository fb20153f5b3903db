#include "platform/foundation/ThreadActivity.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadRegistry.h"
#include "platform/testing/HangGuard.h"
#include "platform/testing/Testing.h"

namespace platform {
namespace {

void waitFor(const std::atomic<bool>& flag) {
  while (!flag.load()) std::this_thread::yield();
}

// Two detached threads, A then B, in the same step: A sees B only while B is busy (not while B
// sits in a Thread::Idle scope), and the main thread, which holds no busy unit, sees nobody.
TEST(ThreadActivityTest, OthersBusyInCurrentStepCountsOnlyOtherBusyThreads) {
  std::atomic<bool> aChecked{false}, bStarted{false}, aSawB{false}, bIdle{false}, aDone{false};
  std::atomic<bool> alone{true}, withB{false}, withBIdle{true};

  EXPECT_FALSE(ThreadActivity::othersBusyInCurrentStep());
  Thread::detach("activity-a", [&] {
    alone = ThreadActivity::othersBusyInCurrentStep();
    aChecked = true;
    waitFor(bStarted);
    withB = ThreadActivity::othersBusyInCurrentStep();
    aSawB = true;
    waitFor(bIdle);
    withBIdle = ThreadActivity::othersBusyInCurrentStep();
    aDone = true;
  });
  waitFor(aChecked);
  Thread::detach("activity-b", [&] {
    bStarted = true;
    waitFor(aSawB);
    Thread::Idle idle;
    bIdle = true;
    waitFor(aDone);
  });
  waitFor(bStarted);
  EXPECT_FALSE(ThreadActivity::othersBusyInCurrentStep());  // the main thread holds no unit
  EXPECT_TRUE(testing::noThreadLeft());
  EXPECT_FALSE(alone);
  EXPECT_TRUE(withB);
  EXPECT_FALSE(withBIdle);
}

TEST(ThreadActivityTest, LiveCountFollowsDetachedThreadsAndAResetLeavesNone) {
  EXPECT_EQ(ThreadActivity::liveCount(), 0);
  std::atomic<bool> started{false};
  Thread::detach("activity-short", [] {});
  Thread::detach("activity-long", [&] {
    started = true;
    Thread::Idle idle;
    while (!Thread::stopping()) std::this_thread::yield();  // until a reset
  });
  waitFor(started);
  // The short one stops counting once its body has returned; the long one counts until joined.
  auto limit = std::chrono::steady_clock::now() + testing::kHangGuard;
  while (ThreadActivity::liveCount() > 1 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  EXPECT_EQ(ThreadActivity::liveCount(), 1);
  testing::restart();  // joins them both
  EXPECT_EQ(ThreadActivity::liveCount(), 0);
  EXPECT_TRUE(testing::noThreadLeft());
}

// A body started after the last one ended runs on the thread that one ran on, kept rather than
// ended (making a thread per statistics record or per walk was a good part of a walk's cost), and
// finds the thread as a new one: tracked, holding only the busy unit it was started with, and a
// reset still waits for its body to end.
TEST(ThreadActivityTest, ABodyAfterAResetRunsOnAKeptThreadThatStartsClean) {
  std::atomic<pid_t> firstTid{0}, secondTid{0};
  std::atomic<bool> secondTracked{false}, secondEnded{false};
  std::atomic<uint64_t> secondBusy{1};
  Thread::detach("kept-first", [&] { firstTid = ::gettid(); });
  testing::restart();
  ASSERT_NE(firstTid.load(), 0);
  ThreadRegistry::start("kept-second", [&] {
    secondTid = ::gettid();
    secondTracked = ThreadRegistry::currentIsTracked();
    secondBusy = ThreadRegistry::currentBusy();
    while (!Thread::stopping()) std::this_thread::yield();  // until the reset
    secondEnded = true;
  }, false);
  testing::restart();
  EXPECT_TRUE(secondEnded);  // the reset waited for the body
  EXPECT_EQ(secondTid.load(), firstTid.load());
  EXPECT_TRUE(secondTracked);
  EXPECT_EQ(secondBusy.load(), 0u);
  EXPECT_EQ(ThreadActivity::liveCount(), 0);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A process that exits while registered threads still run exits with its own status: one thread
// that stops when asked is joined, one blocked where nothing wakes it is left behind.
TEST(ThreadRegistryExitDeathTest, ExitingWithRegisteredThreadsStillRunningIsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ThreadRegistry::start("polite", [] {
          std::unique_lock<std::mutex> lock(ThreadRegistry::handoffMutex());
          ThreadRegistry::handoffCondition().wait(lock, [] { return ThreadRegistry::stopping(); });
        }, false);
        auto* m = new std::mutex;  // outlive the process: the thread still waits on them
        auto* never = new std::condition_variable;
        ThreadRegistry::start("stuck", [m, never] {
          std::unique_lock<std::mutex> lock(*m);
          never->wait(lock, [] { return false; });
        }, false);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
