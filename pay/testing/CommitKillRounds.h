// Test-only: commits run in child processes that are killed (SIGKILL) at a random moment, as a
// phone's power or the system may end a run at any point of a commit. The first rounds run to
// their end and measure how long a whole commit takes; every later child is killed at a moment
// drawn from a seeded generator within that time (a child that ended before has nothing left to
// kill). The child says how far it got in memory it shares with the test.
#pragma once
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pay/SwipeCommon.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/HangGuard.h"

namespace nvx::testing {

// Waits until the child process has ended or wait has passed (real time). True when it ended.
inline bool childEndsWithin(pid_t child, std::chrono::microseconds wait) {
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  if (pidfd < 0) {
    std::this_thread::sleep_for(wait);   // a kernel without process descriptors: wait it out
    return false;
  }
  pollfd ended{pidfd, POLLIN, 0};
  const timespec limit{static_cast<time_t>(wait.count() / 1000000), static_cast<long>(wait.count() % 1000000 * 1000)};
  int ready;
  do {
    ready = ::ppoll(&ended, 1, &limit, nullptr);
  } while (ready < 0 && errno == EINTR);
  ::close(pidfd);
  return ready > 0;
}

// Waits until quiet() has held for `quiet` of real time, at most `limit` in all: a server that
// may still be reading what a killed child sent is left to finish before the next start. The
// children are real processes, so this wait is on the wall clock on purpose. True when quiet.
inline bool quietFor(const std::function<bool()>& quiet, std::chrono::milliseconds hold,
                     std::chrono::milliseconds limit = platform::testing::kHangGuard) {
  const auto end = std::chrono::steady_clock::now() + limit;
  auto since = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < end) {
    if (!quiet()) since = std::chrono::steady_clock::now();
    if (std::chrono::steady_clock::now() - since >= hold) return true;
    const timespec step{0, 1000000};  // a millisecond
    ::ppoll(nullptr, 0, &step, nullptr);
  }
  return false;
}

// Every file of the sandbox, as text.
inline std::vector<std::pair<std::string, std::string>> sandboxFileTexts() {
  std::vector<std::pair<std::string, std::string>> files;
  const platform::Path root = platform::Sandbox::root();
  for (const auto& name : platform::fs::list(root, true)) {
    if (!platform::fs::isDirectory(root / name)) files.emplace_back(name, platform::fs::read(root / name).value_or(""));
  }
  return files;
}

// The page the pay screens' judgement of a commit's reply leads to, as a child's exit code: 0 the
// receipt, 3 the time-out page, 4 an expired login, 5 the failure page, 6 and 7 a limit's alert, 8
// the alert of a commit whose record could not be written.
inline int routedOutcome(const Reply<Committed>& reply) {
  int outcome = 9;
  swipe::routeCommitReply(reply, {.timeOut = [&] { outcome = 3; },
                                  .sessionExpired = [&] { outcome = 4; },
                                  .fail = [&](const std::string&) { outcome = 5; },
                                  .succeed = [&] { outcome = 0; },
                                  .cardLimit = [&] { outcome = 6; },
                                  .perLimit = [&] { outcome = 7; },
                                  .clearAfterLimitCancel = [] {},
                                  .notStarted = [&] { outcome = 8; }});
  return outcome;
}

class CommitKillRounds {
 public:
  // How far the child got.
  static constexpr int kSending = 0, kReplyInHand = 1, kJudged = 2;
  struct Round {
    int n = 0;
    bool exited = false;   // ran to its end (exit code in exitCode)
    int exitCode = 0;
    int stage = kSending;  // as the child last said
    bool judged() const { return exited || stage == kJudged; }
  };

  CommitKillRounds() {
    void* shared = ::mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared != MAP_FAILED) stage_ = static_cast<volatile int*>(shared);
  }
  ~CommitKillRounds() {
    if (stage_) ::munmap(const_cast<int*>(stage_), sizeof(int));
  }
  CommitKillRounds(const CommitKillRounds&) = delete;
  CommitKillRounds& operator=(const CommitKillRounds&) = delete;

  // In the child.
  void reached(int stage) { *stage_ = stage; }

  // Runs `rounds` commits: child(n) in a forked process (it ends with _exit(0) once judged);
  // after(round) in the test's process. Assertion failures end the rounds.
  void run(int rounds, unsigned seed, const std::function<void(int)>& child,
           const std::function<void(const Round&)>& after) {
    ASSERT_TRUE(stage_);
    std::mt19937 random(seed);
    std::chrono::microseconds whole{0};
    for (int n = 0; n < rounds; ++n) {
      SCOPED_TRACE("round " + std::to_string(n));
      const bool measure = n < kMeasured;
      const auto start = std::chrono::steady_clock::now();
      *stage_ = kSending;
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        child(n);
        ::_exit(0);
      }
      if (!measure) {
        const auto limit = std::max<int64_t>(1, whole.count() * 5 / 4);
        // The child is a real process on real sockets, so the moment it dies is real time too.
        if (!childEndsWithin(pid, std::chrono::microseconds(random() % limit))) ::kill(pid, SIGKILL);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      Round round{n, WIFEXITED(status), WIFEXITED(status) ? WEXITSTATUS(status) : -1, *stage_};
      if (measure) {
        ASSERT_TRUE(round.exited && round.exitCode == 0) << status;
        whole = std::max(whole, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start));
      }
      if (round.exited) {
        EXPECT_EQ(round.exitCode, 0);
      }
      after(round);
      if (::testing::Test::HasFatalFailure()) return;
    }
    wholeCommit_ = whole;
  }
  std::chrono::microseconds wholeCommit() const { return wholeCommit_; }

 private:
  static constexpr int kMeasured = 5;
  volatile int* stage_ = nullptr;
  std::chrono::microseconds wholeCommit_{0};
};

}  // namespace nvx::testing
