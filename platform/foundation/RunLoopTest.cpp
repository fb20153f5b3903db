/*
 * Exercises the run loop from the main thread, mostly on a virtual clock that moves only when a
 * test drives it, so expected times can be exact. A test schedules timers, posts or worker tasks,
 * moves time with advance or runUntil, then checks what ran, in which order and at what time.
 * Locals are captured by reference, so a test lets its callbacks and threads finish, or cancels
 * them, while those locals still exist. Real time matters where a thread blocks outside the clock,
 * where a pipe is read, and in the last test, which installs the real clock.
 */
#include "platform/foundation/RunLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/testing/HangGuard.h"
#include "platform/testing/RunLoopTesting.h"

namespace platform {
namespace {

// Seconds of virtual time since the test began (the test main installs a fresh virtual clock).
struct Elapsed {
  // Read once at construction, so an Elapsed has to be created before the test moves time.
  TimePoint start = clock().now();
  double operator()() const { return toSecs(clock().now() - start); }
};

TEST(RunLoopTest, DelayFiresAtItsDeadlineAndNotBefore) {
  Elapsed t;
  auto& loop = RunLoop::main();
  double firedAt = -1;
  loop.after(secs(2.0), [&] { firedAt = t(); });
  // The deadline 2.0 lies past this call's end of 1.999, so only the clock moves. The next 0.001
  // puts the end exactly on the deadline, and a deadline equal to the end still fires.
  loop.advance(1.999);
  EXPECT_EQ(firedAt, -1);
  loop.advance(0.001);
  EXPECT_DOUBLE_EQ(firedAt, 2.0);
  EXPECT_DOUBLE_EQ(t(), 2.0);
  EXPECT_EQ(loop.timerCount(), 0u);
}

TEST(RunLoopTest, TimersFireByDeadlineThenBySchedulingOrder) {
  struct Case {
    std::vector<double> delays;
    std::string order;  // names of the timers (a, b, c, ...) in firing order
  };
  const std::vector<Case> cases = {
      {{3, 1, 2}, "bca"},
      {{1, 1, 1}, "abc"},              // equal deadlines: scheduling order
      {{2, 0.5, 2, 0.5}, "bdac"},
      {{0, 0, 1.5}, "abc"},
  };
  for (const auto& c : cases) {
    std::string order;
    for (size_t i = 0; i < c.delays.size(); ++i) {
      char name = static_cast<char>('a' + i);
      // The name is copied because it changes with each turn; order is shared by all timers of the
      // case.
      RunLoop::main().after(secs(c.delays[i]), [&order, name] { order += name; });
    }
    // Longer than the largest delay, 3, so no timer outlives its case and writes to a string that
    // is gone.
    RunLoop::main().advance(5.0);
    EXPECT_EQ(order, c.order) << "case " << c.order;
  }
}

TEST(RunLoopTest, TimerScheduledFromATimerAndTasksItPostsRunBeforeTimeMoves) {
  Elapsed t;
  auto& loop = RunLoop::main();
  std::vector<std::pair<std::string, double>> log;
  // The pass that runs this timer has already taken its batch of posts and its sequence limit, so
  // "posted" and "zero" wait for the next pass, where posts run before timers. That pass still
  // happens at 1.0, as time moves only once the loop is idle. "nested" is due at 1.0 + 0.5 = 1.5,
  // after "second".
  loop.after(secs(1.0), [&] {
    log.emplace_back("first", t());
    loop.post([&] { log.emplace_back("posted", t()); });
    loop.after(secs(0.5), [&] { log.emplace_back("nested", t()); });
    loop.after(secs(0), [&] { log.emplace_back("zero", t()); });
  });
  loop.after(secs(1.2), [&] { log.emplace_back("second", t()); });
  loop.advance(2.0);
  std::vector<std::pair<std::string, double>> expected = {
      {"first", 1.0}, {"posted", 1.0}, {"zero", 1.0}, {"second", 1.2}, {"nested", 1.5}};
  EXPECT_EQ(log, expected);
}

TEST(RunLoopTest, DelayZeroRunsOnTheNextPassNotTheCurrentOne) {
  auto& loop = RunLoop::main();
  int fired = 0;
  // The pass notes the next sequence number before it runs this post. The delayed call gets that
  // number or a later one, so it is passed over although its deadline has already come.
  loop.post([&] { loop.after(Duration::zero(), [&] { ++fired; }); });
  EXPECT_EQ(loop.runPending(), 1u);  // the post; the new delayed call waits for the next pass
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(loop.runPending(), 1u);
  EXPECT_EQ(fired, 1);
}

TEST(RunLoopTest, RepeatingTimerKeepsItsRhythmUntilCancelled) {
  Elapsed t;
  auto& loop = RunLoop::main();
  std::vector<double> fires;
  TimerId id = 0;
  id = loop.every(secs(0.3), [&] {
    fires.push_back(t());
    // The loop has by now queued the next fire, at 1.2 when this is the third, and holds its own
    // reference to the running task. Cancelling removes that next fire without destroying the
    // lambda under its own feet.
    if (fires.size() == 3) loop.cancel(id);  // a timer may cancel itself
  });
  loop.advance(0.25);
  EXPECT_TRUE(fires.empty());
  EXPECT_TRUE(loop.isScheduled(id));
  loop.advance(2.0);
  ASSERT_EQ(fires.size(), 3u);
  EXPECT_DOUBLE_EQ(fires[0], 0.3);
  EXPECT_DOUBLE_EQ(fires[1], 0.6);
  EXPECT_DOUBLE_EQ(fires[2], 0.9);
  EXPECT_FALSE(loop.isScheduled(id));
}

TEST(RunLoopTest, RepeatingTimerSkipsFiresMissedWhileTheLoopStood) {
  auto& loop = RunLoop::main();
  int fires = 0;
  loop.every(secs(1.0), [&] { ++fires; });
  virtualClock()->advanceTo(clock().now() + secs(3.5));  // time jumped without the loop
  // The deadline was 1.0 and now is 3.5. The next would be 2.0, which is also past, so it moves on
  // by (3.5 - 2.0) / 1.0, rounded down to 1, plus 1 intervals, giving 4.0.
  loop.runUntilIdle();
  EXPECT_EQ(fires, 1);
  ASSERT_TRUE(loop.nextDeadline());
  EXPECT_EQ(*loop.nextDeadline() - clock().now(), secs(0.5));  // still on the 1 s grid
}

TEST(RunLoopTest, CancelAllForRemovesOnlyThatTargetsCalls) {
  auto& loop = RunLoop::main();
  // Only the addresses serve, as group keys; the values are not read.
  int driver = 0, listener = 0;
  const char* other = "other";
  std::string fired;
  loop.after(secs(1), [&] { fired += "d1 "; }, &driver);
  loop.every(secs(0.5), [&] { fired += "d2 "; }, &driver);
  loop.after(secs(1), [&] { fired += "l "; }, &listener);
  loop.after(secs(1), [&] { fired += "o "; }, other);
  loop.after(secs(1), [&] { fired += "n "; });
  loop.cancelAllFor(&driver);
  loop.cancelAllFor(nullptr);  // untargeted calls are not a group
  loop.advance(1.0);
  EXPECT_EQ(fired, "l o n ");
}

TEST(RunLoopTest, CancelledCallNeverRunsEvenWhenDueInTheSamePass) {
  auto& loop = RunLoop::main();
  bool second = false;
  TimerId victim = 0;
  // Captured by reference because victim gets its id only on the next line. Due timers are taken
  // from the queue one at a time, so the second is still there to be cancelled when this one runs.
  loop.after(secs(1), [&] { loop.cancel(victim); });
  victim = loop.after(secs(1), [&] { second = true; });
  loop.advance(1.0);
  EXPECT_FALSE(second);
  loop.cancel(victim);  // cancelling twice is harmless
  loop.cancel(12345);
}

TEST(RunLoopTest, PostAndWaitRunsInlineOnTheMainThread) {
  auto& loop = RunLoop::main();
  bool ran = false;
  loop.postAndWait([&] { ran = true; });
  EXPECT_TRUE(ran);  // no pass of the loop was needed
}

TEST(RunLoopTest, PostAndWaitFromAWorkerBlocksUntilTheMainThreadRanIt) {
  auto& loop = RunLoop::main();
  std::atomic<bool> onMain{false}, workerDone{false};
  std::atomic<int> order{0};
  int taskStep = 0, workerStep = 0;
  dispatchGlobal([&] {
    loop.postAndWait([&] {
      onMain = loop.isMainThread();
      taskStep = ++order;
    });
    workerStep = ++order;
    // Stored last: once the main thread sees it true, the plain workerStep written before it can
    // be read without a race.
    workerDone = true;
  });
  EXPECT_TRUE(loop.runUntil([&] { return workerDone.load(); }, secs(1)));
  EXPECT_TRUE(onMain);
  EXPECT_EQ(taskStep, 1);
  EXPECT_EQ(workerStep, 2);
}

TEST(RunLoopTest, DispatchGlobalWorksOffTheMainThreadAndPostsBack) {
  auto& loop = RunLoop::main();
  Elapsed t;
  std::thread::id workerThread, resultThread;
  int result = 0;
  dispatchGlobal([&] {
    workerThread = std::this_thread::get_id();
    int sum = 0;
    for (int i = 1; i <= 100; ++i) sum += i;
    // The sum is copied since the worker's frame may be gone when the task runs. result is written
    // and read on the loop's thread only, so it needs no lock.
    dispatchMain([&, sum] {
      result = sum;
      resultThread = std::this_thread::get_id();
    });
  });
  EXPECT_TRUE(loop.runUntil([&] { return result != 0; }, secs(5)));
  EXPECT_EQ(result, 5050);
  EXPECT_NE(workerThread, std::this_thread::get_id());
  EXPECT_EQ(resultThread, std::this_thread::get_id());
  EXPECT_EQ(t(), 0.0);  // nothing needed virtual time
}

TEST(RunLoopTest, WorkerSleepingOnTheVirtualClockWakesOnlyWhenAdvanced) {
  auto& loop = RunLoop::main();
  Elapsed t;
  std::atomic<bool> awake{false};
  double postedAt = -1;
  dispatchGlobal([&] {
    clock().sleepFor(secs(1.0));
    awake = true;
    dispatchMain([&] { postedAt = t(); });
  });
  // The drive first lets the worker reach its sleep, so the sleep is counted from 0 and ends at
  // 1.0.
  loop.advance(0.999);
  EXPECT_FALSE(awake);
  EXPECT_EQ(virtualClock()->sleepers(), 1);
  // The end is 1.499, but time stops at the sleeper's deadline on the way. The worker's step and
  // its post are finished there before the clock goes on.
  loop.advance(0.5);
  EXPECT_TRUE(awake);
  // The loop waited for the woken worker and ran its post at the time it woke.
  EXPECT_DOUBLE_EQ(postedAt, 1.0);
}

TEST(RunLoopTest, SleepingWorkersAndTimersInterleaveByDeadline) {
  auto& loop = RunLoop::main();
  std::vector<std::string> log;
  dispatchGlobal([&] {
    for (int i = 0; i < 3; ++i) {
      // Time stands still while the worker is busy, so each sleep starts exactly where the last
      // one ended.
      clock().sleepFor(secs(0.4));
      dispatchMain([&, i] { log.push_back("worker" + std::to_string(i)); });
    }
  });
  loop.every(secs(0.5), [&] { log.push_back("timer"); });
  loop.advance(1.3);
  std::vector<std::string> expected = {"worker0", "timer", "worker1", "timer", "worker2"};
  EXPECT_EQ(log, expected);  // 0.4, 0.5, 0.8, 1.0, 1.2
}

TEST(RunLoopTest, TimedWaitOnTheVirtualClock) {
  auto& loop = RunLoop::main();
  std::mutex m;
  std::condition_variable_any cv;
  bool ready = false;
  // -1 means the wait has not returned, 0 that it timed out, 1 that the predicate held.
  std::atomic<int> first{-1}, second{-1};
  dispatchGlobal([&] {
    std::unique_lock<std::mutex> lock(m);
    first = clock().waitUntil(lock, cv, clock().now() + secs(2), [&] { return ready; });
    second = clock().waitUntil(lock, cv, clock().now() + secs(2), [&] { return ready; });
  });
  loop.advance(1.9);
  EXPECT_EQ(first, -1);
  loop.advance(0.1);  // first wait times out; the second one begins at 2.0
  EXPECT_EQ(first, 0);
  // Now at 3.0, still short of the second wait's deadline of 4.0, so only the predicate can end
  // it.
  loop.advance(1.0);
  {
    std::lock_guard<std::mutex> lock(m);
    ready = true;
  }
  cv.notify_all();
  // Woken by this thread, not by the clock or the loop: wait for it in real time.
  EXPECT_TRUE(loop.drainIoUntil([&] { return second != -1; }, testing::kHangGuard));
  EXPECT_EQ(second, 1);
}

TEST(RunLoopTest, ThreadWaitingOutsideTheClockInAnIdleScopeDoesNotHoldTimeBack) {
  auto& loop = RunLoop::main();
  log::Capture capture;
  std::mutex m;
  std::condition_variable cv;
  bool go = false;
  std::atomic<bool> waiting{false}, ended{false};
  Thread::detach("socket-reader", [&] {
    Thread::Idle idle;  // stands for a blocking read on a socket
    std::unique_lock<std::mutex> lock(m);
    // Set after the Idle scope began, so the main thread goes on only when this thread already
    // counts as idle.
    waiting = true;
    cv.wait(lock, [&] { return go; });
    ended = true;
  });
  while (!waiting) std::this_thread::yield();
  // Were it taken for a busy worker, the drive would wait for it until the guard reported it.
  std::vector<std::string> reports;
  // With a callback set, a hang is recorded in reports instead of aborting the process.
  testing::RunLoopTesting::setHangGuard(loop, testing::kHangGuard,
                                        [&](const std::string& report) { reports.push_back(report); });
  bool fired = false;
  loop.after(secs(1), [&] { fired = true; });
  EXPECT_TRUE(loop.runUntil([&] { return fired; }, secs(2)));
  EXPECT_EQ(reports, std::vector<std::string>{});
  EXPECT_FALSE(capture.contains("stayed busy"));
  {
    std::lock_guard<std::mutex> lock(m);
    go = true;
  }
  cv.notify_all();
  // The thread uses this test's locals, so it must end before they do. go has to be set first, or
  // the join would wait for it forever.
  Process::current().reset(ResetKind::Fresh);  // joins it
  EXPECT_TRUE(ended);
}

TEST(RunLoopTest, AThreadThatMakesNoProgressOutsideTheClockIsReportedByName) {
  auto& loop = RunLoop::main();
  std::vector<std::string> reports;
  std::mutex m;
  std::condition_variable cv;
  bool go = false;
  std::atomic<bool> waiting{false};
  Thread::detach("stuck-reader", [&] {
    std::unique_lock<std::mutex> lock(m);  // a plain wait: neither the clock nor an Idle scope
    waiting = true;
    cv.wait(lock, [&] { return go; });
  });
  // Stuck for good, however long the machine took to start it: the guard's short limit only
  // decides how soon the drive gives up on it.
  while (!waiting) std::this_thread::yield();
  testing::RunLoopTesting::setHangGuard(loop, std::chrono::milliseconds(50),
                                        [&](const std::string& report) { reports.push_back(report); });
  bool fired = false;
  loop.after(secs(1), [&] { fired = true; });
  // The first settle gives up after 50 ms without progress and reports. Later settles of the same
  // drive run what is ready and return without waiting, so the timer at 1 s still fires and no
  // second report follows.
  EXPECT_TRUE(loop.runUntil([&] { return fired; }, secs(2)));
  ASSERT_EQ(reports.size(), 1u);  // once, and the drive of the loop goes on without it
  EXPECT_NE(reports[0].find("\"stuck-reader\" (thread "), std::string::npos) << reports[0];
  {
    std::lock_guard<std::mutex> lock(m);
    go = true;
  }
  cv.notify_all();
  Process::current().reset(ResetKind::Fresh);  // joins it
}

TEST(RunLoopTest, RunUntilStopsAtThePredicateOrAtTheLimit) {
  auto& loop = RunLoop::main();
  Elapsed t;
  bool flag = false;
  loop.after(secs(3), [&] { flag = true; });
  EXPECT_FALSE(loop.runUntil([&] { return flag; }, secs(2)));
  EXPECT_DOUBLE_EQ(t(), 2.0);
  // The limit now reaches to 2 + 10 = 12, but the predicate is tested after each deadline, so time
  // stays at 3.0.
  EXPECT_TRUE(loop.runUntil([&] { return flag; }, secs(10)));
  EXPECT_DOUBLE_EQ(t(), 3.0);  // time stops where the predicate came true
}

TEST(RunLoopTest, OperationQueueRunsAtMostFourAtOnce) {
  auto& loop = RunLoop::main();
  std::atomic<int> running{0}, peak{0}, done{0};
  for (int i = 0; i < 10; ++i) {
    OperationQueue::shared().add([&] {
      int now = ++running;
      int seen = peak.load();
      // A failed exchange reloads seen, so the loop ends once peak is at least now, whichever
      // thread raised it.
      while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
      // Holds the slot until time moves, so the operations overlap: four end at 1 s, four at 2 s
      // and two at 3 s.
      clock().sleepFor(secs(1));
      --running;
      ++done;
    });
  }
  EXPECT_TRUE(loop.runUntil([&] { return done == 10; }, secs(10)));
  EXPECT_EQ(peak, 4);
  // done is counted inside the operation, so the queue may still list the last one as running when
  // runUntil returns.
  OperationQueue::shared().waitUntilAllDone();
  EXPECT_EQ(OperationQueue::shared().operationCount(), 0u);
}

TEST(RunLoopTest, DescriptorCallbacksRunOnTheLoop) {
  auto& loop = RunLoop::main();
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
  std::string got;
  loop.addFd(fds[0], POLLIN, [&](short revents) {
    char buf[16];
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) got.append(buf, static_cast<size_t>(n));
  });
  EXPECT_EQ(loop.runUntilIdle(), 0u);
  ASSERT_EQ(::write(fds[1], "ab", 2), 2);
  loop.runPending();
  EXPECT_EQ(got, "ab");

  // From another thread, in real time: drainIo waits for it.
  std::thread writer([&] {
    // Gives drainIo time to block in its poll. The pipe's descriptor is in that poll, so the write
    // itself ends the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(::write(fds[1], "cd", 2), 2);
  });
  EXPECT_GE(loop.drainIo(testing::kHangGuard), 1u);
  writer.join();
  EXPECT_EQ(got, "abcd");

  loop.removeFd(fds[0]);
  // The bytes stay unread in the pipe, yet nothing runs, as the descriptor is no longer polled.
  ASSERT_EQ(::write(fds[1], "ef", 2), 2);
  EXPECT_EQ(loop.runUntilIdle(), 0u);
  EXPECT_EQ(got, "abcd");
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(RunLoopTest, RunOnTheRealClockEndsAtStop) {
  // Must come before the timers, whose deadlines are computed from the clock installed when they
  // are scheduled.
  installClock(std::make_shared<RealClock>());
  auto& loop = RunLoop::main();
  int ticks = 0;
  loop.every(std::chrono::milliseconds(1), [&] { ++ticks; });
  loop.after(std::chrono::milliseconds(5), [&] { loop.stop(); });
  loop.run();
  // The 1 ms deadline sorts before the 5 ms one, so one tick is certain even on a late thread;
  // missed ticks are skipped, so no higher count is.
  EXPECT_GE(ticks, 1);
  std::atomic<bool> posted{false};
  // run clears the stop flag on entry, so a stop called straight from this thread could be lost if
  // it came first. A posted task waits in the queue until run reaches it.
  std::thread poster([&] { loop.post([&] { posted = true; loop.stop(); }); });
  loop.run();  // a post from another thread wakes the sleeping loop
  poster.join();
  EXPECT_TRUE(posted);
}

}  // namespace
}  // namespace platform
