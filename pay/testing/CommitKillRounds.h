// Test-only: commits run in child processes that are killed (SIGKILL), as a phone's power or the
// system may end a run at any point of a commit.
//
// Staged rounds (runStaged) kill each child at a point the round chooses and the test sees come:
// a server holding the request unprocessed (killed, then the request is dropped: not taken) or
// holding its reply once processed (killed, then released: in doubt), the child at a stage it says
// and then waits in (the reply in hand), or not at all (judged). Every kind of round a test counts
// comes from these, never from chance.
//
// Random rounds (run) explore: the first rounds run to their end and measure how long a whole
// commit takes; every later child is killed at a moment drawn from a seeded generator within that
// time (a child that ended before has nothing left to kill). What such a round may assert holds
// whatever the moment was.
//
// After each round, before the test looks at the servers, the rounds wait for the test's barrier
// (setSettled): the servers are done with everything the child sent.
//
// Each child is a fresh run of the test program (its own child test, chosen by a filter), never a
// fork of the test's process: a fork of a threaded process may do only what is safe after a fork,
// and a client run in such a copy can block for ever on a lock another thread held at the fork
// (the allocator's, inside a library). The stand-ins stay in the test's process; the child is told
// their addresses on its standard input, works in the test's sandbox with the test's resources, on
// a virtual clock that goes on from the test's, and says how far it got on a pipe. Every wait for a child is bounded:
// a child that hangs fails the round with the stacks of its threads, and is killed.
#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "net/PaymentJournal.h"
#include "pay/SwipeCommon.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/HangGuard.h"

extern char** environ;

namespace nvx::testing {

// Every file of the sandbox, as text.
inline std::vector<std::pair<std::string, std::string>> sandboxFileTexts() {
  std::vector<std::pair<std::string, std::string>> files;
  const platform::Path root = platform::Sandbox::root();
  for (const auto& name : platform::fs::list(root, true)) {
    if (!platform::fs::isDirectory(root / name)) files.emplace_back(name, platform::fs::read(root / name).value_or(""));
  }
  return files;
}

// The page the pay screens' judgement of a commit's reply leads to: 0 the receipt, 3 the time-out
// page, 4 an expired login, 5 the failure page, 6 and 7 a limit's alert, 8 the alert of a commit
// whose record could not be written. The commit's record goes as the pay screens let it go (the
// receipt up takes it; a time-out page would keep it until left).
inline int routedOutcome(const Reply<Committed>& reply, std::optional<platform::Path> record = std::nullopt) {
  int outcome = 9;
  swipe::routeCommitReply(reply, {.timeOut = [&] { outcome = 3; },
                                  .sessionExpired = [&] { outcome = 4; },
                                  .fail = [&](const std::string&) { outcome = 5; },
                                  .succeed =
                                      [&] {
                                        outcome = 0;
                                        if (auto taken = PaymentJournal::takeJudged()) PaymentJournal::remove(*taken);
                                      },
                                  .cardLimit = [&] { outcome = 6; },
                                  .perLimit = [&] { outcome = 7; },
                                  .clearAfterLimitCancel = [] {},
                                  .notStarted = [&] { outcome = 8; }},
                          std::move(record));
  return outcome;
}

namespace kill_rounds {

// What the test's process tells its child, in the child's environment.
inline constexpr const char* kRoundVariable = "NVX_KILL_ROUND";
inline constexpr const char* kSandboxVariable = "NVX_KILL_SANDBOX";
inline constexpr const char* kBundleVariable = "NVX_KILL_BUNDLE";
inline constexpr const char* kWallVariable = "NVX_KILL_WALL_NS";
// The stage at which the child, once it has said it, waits to be killed.
inline constexpr const char* kHoldAtVariable = "NVX_KILL_HOLD_AT";
// The child's end of the pipe on which it says how far it got (one byte a stage).
inline constexpr int kStageDescriptor = 3;

// Spawns program with argv and envp, its standard input, output and error and the stage pipe
// where given (-1: /dev/null for the three standard ones, nothing for the stage). The process id,
// or -1 with errno set.
inline pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int input, int output,
                   int stage, bool searchPath = false) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (input >= 0) {
    ::posix_spawn_file_actions_adddup2(&actions, input, 0);
  } else {
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  if (output >= 0) {
    ::posix_spawn_file_actions_adddup2(&actions, output, 1);
    ::posix_spawn_file_actions_adddup2(&actions, output, 2);
  } else {
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  if (stage >= 0) ::posix_spawn_file_actions_adddup2(&actions, stage, kStageDescriptor);
  std::vector<std::string> argTexts = args, envTexts = env;
  std::vector<char*> argv, envp;
  for (auto& a : argTexts) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : envTexts) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int failed = searchPath ? ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data())
                                : ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    errno = failed;
    return -1;
  }
  return pid;
}

// Waits for the process to end and reaps it, at most limit. Its wait status, or nothing.
inline std::optional<int> reapWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) {
      if (pidfd >= 0) ::close(pidfd);
      return status;
    }
    if (got < 0 && errno != EINTR) break;
    const auto left = end - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) break;
    // With a process descriptor the wait ends as the process does; without, it looks again each
    // millisecond.
    const auto step = pidfd >= 0 ? std::chrono::duration_cast<std::chrono::nanoseconds>(left)
                                 : std::min<std::chrono::nanoseconds>(left, std::chrono::milliseconds(1));
    const timespec wait{static_cast<time_t>(step.count() / 1000000000), static_cast<long>(step.count() % 1000000000)};
    pollfd ended{pidfd, POLLIN, 0};
    ::ppoll(pidfd >= 0 ? &ended : nullptr, pidfd >= 0 ? 1 : 0, &wait, nullptr);
  }
  if (pidfd >= 0) ::close(pidfd);
  return std::nullopt;
}

// The stacks of every thread of a live process: a debugger's when the machine has one, else what
// the kernel says each thread waits in.
inline std::string stacksOf(pid_t pid, const platform::Path& folder) {
  std::string text;
  const platform::Path out = folder / "stacks.txt";
  const int file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file >= 0) {
    // The debugger's index of the program's symbols is kept for the process's next hang: reading
    // them again is most of a debugger's time, and the program is the same.
    const platform::Path index = platform::Sandbox::tmp() / "debugger-index";
    const pid_t gdb = spawn({"gdb", "-batch", "-nx", "-iex", "set index-cache directory " + index.string(), "-iex",
                             "set index-cache enabled on", "-p", std::to_string(pid), "-ex", "thread apply all bt"},
                            {"PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")}, -1,
                            file, -1, /*searchPath=*/true);
    ::close(file);
    // A debugger reading a test program's symbols beside a heavy load can take over a minute: the
    // guard only catches a debugger that never ends, so it is three times the hang guard (two such
    // rounds stay inside the suite's time-out).
    if (gdb > 0 && !reapWithin(gdb, 3 * platform::testing::kHangGuard)) {
      ::kill(gdb, SIGKILL);
      reapWithin(gdb, platform::testing::kHangGuard);
    }
    text = platform::fs::read(out).value_or("");
  }
  if (text.find("#0") != std::string::npos) return text;
  const platform::Path tasks = platform::Path("/proc") / std::to_string(pid) / "task";
  for (const auto& tid : platform::fs::list(tasks)) {
    text += "thread " + tid + " (" + platform::fs::read(tasks / tid / "comm").value_or("?\n");
    text.pop_back();
    text += ") waits in " + platform::fs::read(tasks / tid / "wchan").value_or("?") + "\n";
    if (auto stack = platform::fs::read(tasks / tid / "stack")) text += *stack;
  }
  return text;
}

inline std::string lastOf(const std::string& text, size_t most = 6000) {
  return text.size() <= most ? text : "..." + text.substr(text.size() - most);
}

}  // namespace kill_rounds

// The child's side: the round it runs, what the test told it and the stages it reaches.
class KillRoundChild {
 public:
  // This process's round when a kill round started it, else nothing (its test then skips). It
  // enters the test's sandbox and clock.
  static std::optional<KillRoundChild> ofThisProcess() {
    const char* round = std::getenv(kill_rounds::kRoundVariable);
    const char* sandbox = std::getenv(kill_rounds::kSandboxVariable);
    if (!round || !*round || !sandbox || !*sandbox) return std::nullopt;
    KillRoundChild child;
    child.round_ = std::atoi(round);
    char buffer[4096];
    for (ssize_t n; (n = ::read(0, buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      child.input_.append(buffer, static_cast<size_t>(n));
    }
    platform::Sandbox::init(sandbox);
    if (const char* bundle = std::getenv(kill_rounds::kBundleVariable); bundle && *bundle) {
      platform::Sandbox::setBundle(bundle);
    }
    if (const char* hold = std::getenv(kill_rounds::kHoldAtVariable); hold && *hold) child.holdAt_ = std::atoi(hold);
    if (const char* wall = std::getenv(kill_rounds::kWallVariable); wall && *wall) {
      if (platform::VirtualClock* clock = platform::virtualClock()) {
        clock->setWall(platform::WallTime(platform::Duration(std::strtoll(wall, nullptr, 10))));
      }
    }
    return child;
  }
  int round() const { return round_; }
  // What the test wrote for this round (addresses, the round's order).
  const std::string& input() const { return input_; }
  // The same, written as a JSON object (an empty one when it is not).
  platform::Json told() const {
    auto json = platform::json::parse(input_);
    return json && json->is_object() ? *json : platform::Json::object();
  }
  // Says the stage to the test. The first one starts the time within which a random round may
  // kill the child; at the stage a staged round holds it at, the child waits here until killed.
  void reached(int stage) const {
    const char byte = static_cast<char>(stage);
    while (::write(kill_rounds::kStageDescriptor, &byte, 1) < 0 && errno == EINTR) {
    }
    if (holdAt_ && *holdAt_ == stage) {
      for (;;) ::pause();
    }
  }

 private:
  int round_ = 0;
  std::string input_;
  std::optional<int> holdAt_;
};

class CommitKillRounds {
 public:
  // How far the child got (as it last said); kStarting: it said nothing yet. kHanging: a child
  // that says it is taken as hung at once, as one past the hang guard would be (for the rounds'
  // own test of what a hang does).
  static constexpr int kStarting = -1, kSending = 0, kReplyInHand = 1, kJudged = 2, kHanging = 127;
  struct Round {
    int n = 0;
    bool exited = false;   // ran to its end (exit code in exitCode)
    int exitCode = 0;
    int stage = kStarting;
    bool killed = false;   // the rounds killed it (it had not ended)
    bool judged() const { return exited || stage == kJudged; }
  };
  // The child of a round: the child test to run (a gtest filter) and what it is told.
  struct Child {
    std::string test;
    std::string input;
  };
  // The kinds of round a test counts, each made on purpose by a staged round: killed while a
  // server holds the request unprocessed (then dropped), killed while a server holds the reply of
  // the request it processed (then released), killed with the reply in hand before it was
  // judged, or run to its end.
  enum class Kill { NotTaken, InDoubt, ReplyInHand, Judged };
  static constexpr Kill kKills[] = {Kill::NotTaken, Kill::InDoubt, Kill::ReplyInHand, Kill::Judged};
  static const char* nameOf(Kill kill) {
    switch (kill) {
      case Kill::NotTaken: return "not taken";
      case Kill::InDoubt: return "in doubt";
      case Kill::ReplyInHand: return "reply in hand";
      case Kill::Judged: return "judged";
    }
    return "?";
  }
  // Round n of rounds that take each kind in turn.
  static Kill killOf(int n) { return kKills[n % 4]; }
  // How many rounds of each kind a test ran, as it prints them.
  struct Counts {
    int of[4] = {0, 0, 0, 0};
    void add(Kill kill) { ++of[static_cast<int>(kill)]; }
    int operator[](Kill kill) const { return of[static_cast<int>(kill)]; }
    // Each kind ran `rounds` times.
    void expectEach(int rounds) const {
      for (const Kill kill : kKills) EXPECT_EQ((*this)[kill], rounds) << nameOf(kill);
    }
    std::string text() const {
      std::string out;
      for (const Kill kill : kKills) out += (out.empty() ? "" : ", ") + std::to_string((*this)[kill]) + " " + nameOf(kill);
      return out;
    }
  };
  // A staged round: its child and where it is killed. With holdAt, the child waits once it has
  // said that stage and is killed there. With serverHolds, the test's process waits (bounded)
  // until a server holds what the child sent, the child is killed, then afterKill lets the server
  // go on (drops the held request, or releases its reply). Neither: the child runs to its end.
  struct Staged {
    Child child;
    std::optional<int> holdAt;
    std::function<bool()> serverHolds;
    std::function<void()> afterKill;
  };

  CommitKillRounds() : folder_(platform::Sandbox::makeTempRoot("nvx-kill-")) {}
  ~CommitKillRounds() { platform::fs::removeTree(folder_); }
  CommitKillRounds(const CommitKillRounds&) = delete;
  CommitKillRounds& operator=(const CommitKillRounds&) = delete;

  // The barrier after each round (the child reaped, a held request let go): true once the servers
  // are done with everything the child sent. A round fails when it is false.
  void setSettled(std::function<bool()> settled) { settled_ = std::move(settled); }

  // Runs `rounds` commits killed at random moments: childOf(n) names the child of round n and what
  // it is told; it says kSending as its commit starts and each later stage it reaches.
  // after(round) runs in the test's process. Assertion failures end the rounds.
  void run(int rounds, unsigned seed, const std::function<Child(int)>& childOf,
           const std::function<void(const Round&)>& after) {
    std::mt19937 random(seed);
    std::chrono::microseconds whole{0};
    for (int n = 0; n < rounds; ++n) {
      SCOPED_TRACE("round " + std::to_string(n));
      Round round;
      round.n = n;
      Plan plan;
      plan.measure = n < kMeasured;
      plan.random = &random;
      plan.whole = &whole;
      if (!runOne(round, childOf(n), plan)) return;
      after(round);
      if (::testing::Test::HasFatalFailure()) return;
    }
    wholeCommit_ = whole;
  }

  // Runs `rounds` staged commits: roundOf(n) says round n's child and where it is killed.
  // after(round) runs in the test's process once the servers have settled. Assertion failures end
  // the rounds.
  void runStaged(int rounds, const std::function<Staged(int)>& roundOf, const std::function<void(const Round&)>& after) {
    for (int n = 0; n < rounds; ++n) {
      SCOPED_TRACE("round " + std::to_string(n));
      Round round;
      round.n = n;
      const Staged staged = roundOf(n);
      Plan plan;
      plan.holdAt = staged.holdAt;
      plan.serverHolds = staged.serverHolds;
      plan.afterKill = staged.afterKill;
      if (!runOne(round, staged.child, plan)) return;
      if (staged.holdAt || staged.serverHolds) {
        ASSERT_TRUE(round.killed) << "the child ran past the point it was to be killed at";
      } else {
        ASSERT_TRUE(round.exited && round.exitCode == 0) << "a round that runs to its end";
      }
      after(round);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  std::chrono::microseconds wholeCommit() const { return wholeCommit_; }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr int kMeasured = 5;

  struct Plan {
    // Random rounds: the first ones measure the whole commit, the later ones are killed within it.
    bool measure = false;
    std::mt19937* random = nullptr;
    std::chrono::microseconds* whole = nullptr;
    // Staged rounds.
    std::optional<int> holdAt;
    std::function<bool()> serverHolds;
    std::function<void()> afterKill;
  };

  struct Running {
    pid_t pid = -1;
    int pidfd = -1;
    int stages = -1;   // the test's end of the stage pipe (-1 once the child closed it)
    std::vector<std::pair<Clock::time_point, int>> said;
    bool ended = false;
    bool saidStage(int stage) const {
      return std::any_of(said.begin(), said.end(), [&](const auto& s) { return s.second == stage; });
    }
  };

  // Reads what the child says until it has ended (true), until `until` or until enough() (false).
  static bool follow(Running& c, Clock::time_point until, const std::function<bool()>& enough = {}) {
    for (;;) {
      if (c.ended) return true;
      if (c.saidStage(kHanging) || (enough && enough())) return false;
      const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - Clock::now());
      if (left.count() <= 0) return false;
      pollfd fds[2] = {{c.stages, POLLIN, 0}, {c.pidfd, POLLIN, 0}};
      const timespec wait{static_cast<time_t>(left.count() / 1000000000), static_cast<long>(left.count() % 1000000000)};
      const int ready = ::ppoll(fds, 2, &wait, nullptr);
      if (ready < 0 && errno != EINTR) return false;
      if (fds[0].revents) {
        unsigned char bytes[64];
        const ssize_t got = ::read(c.stages, bytes, sizeof bytes);
        const auto now = Clock::now();
        for (ssize_t i = 0; i < got; ++i) c.said.emplace_back(now, bytes[i]);
        if (got == 0) {
          // Only the child held the other end: it has ended (or is ending).
          ::close(c.stages);
          c.stages = -1;
          if (c.pidfd < 0) c.ended = true;
        }
      }
      if (fds[1].revents) c.ended = true;
    }
  }

  // False when an assertion ended the round.
  bool runOne(Round& round, const Child& child, const Plan& plan) {
    bool ran = false;
    runChild(round, child, plan, ran);
    if (ran && settled_ && !settled_()) {
      ADD_FAILURE() << "the servers were not done with the round's requests within the hang guard";
      return false;
    }
    return ran;
  }

  void runChild(Round& round, const Child& child, const Plan& plan, bool& ran) {
    int stagePipe[2], inputPipe[2];
    ASSERT_EQ(::pipe2(stagePipe, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(inputPipe, O_CLOEXEC), 0);
    const platform::Path outputFile = folder_ / "child-output.txt";
    const int output = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(output, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string text(*e);
      // GoogleTest's own settings (sharding, an output file) are the test's, not the child's.
      if (text.rfind("GTEST_", 0) == 0 || text.rfind("NVX_KILL_", 0) == 0) continue;
      env.push_back(text);
    }
    env.push_back(std::string(kill_rounds::kRoundVariable) + "=" + std::to_string(round.n));
    env.push_back(std::string(kill_rounds::kSandboxVariable) + "=" + platform::Sandbox::root().string());
    env.push_back(std::string(kill_rounds::kBundleVariable) + "=" + platform::Sandbox::bundle().string());
    if (plan.holdAt) env.push_back(std::string(kill_rounds::kHoldAtVariable) + "=" + std::to_string(*plan.holdAt));
    if (platform::VirtualClock* clock = platform::virtualClock()) {
      env.push_back(std::string(kill_rounds::kWallVariable) + "=" +
                    std::to_string(clock->wallNow().time_since_epoch().count()));
    }
    Running c;
    c.pid = kill_rounds::spawn({"/proc/self/exe", "--gtest_filter=" + child.test}, env, inputPipe[0], output,
                               stagePipe[1]);
    const int spawnError = errno;
    ::close(output);
    ::close(inputPipe[0]);
    ::close(stagePipe[1]);
    c.stages = stagePipe[0];
    ASSERT_GT(c.pid, 0) << "the child could not be started: " << std::strerror(spawnError);
    c.pidfd = static_cast<int>(::syscall(SYS_pidfd_open, c.pid, 0));
    for (size_t at = 0; at < child.input.size();) {
      const ssize_t put = ::write(inputPipe[1], child.input.data() + at, child.input.size() - at);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;  // the child is gone: what it says of itself tells why
      at += static_cast<size_t>(put);
    }
    ::close(inputPipe[1]);

    const auto guard = platform::testing::kHangGuard;
    std::string failure;
    bool letGo = false;   // afterKill is due
    // Its start (a fresh program, the client set up to the commit) is never killed.
    follow(c, Clock::now() + guard, [&] { return !c.said.empty(); });
    if (c.said.empty() || c.said.front().second == kHanging) {
      if (!c.ended) failure = "the child did not start its commit";
    } else if (!c.ended && plan.holdAt) {
      const int stage = *plan.holdAt;
      if (!follow(c, Clock::now() + guard, [&] { return c.saidStage(stage); }) && c.saidStage(stage)) {
        round.killed = ::kill(c.pid, SIGKILL) == 0;
      } else if (!c.ended) {
        failure = "the child did not reach stage " + std::to_string(stage);
      }
    } else if (!c.ended && plan.serverHolds) {
      // A server's wait of its own, bounded by the hang guard.
      if (plan.serverHolds()) {
        round.killed = ::kill(c.pid, SIGKILL) == 0;
        letGo = true;
      } else {
        failure = "no server came to hold the child's request";
      }
    } else if (!c.ended && plan.random && !plan.measure) {
      const auto limit = std::max<int64_t>(1, plan.whole->count() * 5 / 4);
      const auto start = c.said.front().first;
      // The child is a real process on real sockets, so the moment it dies is real time too.
      if (!follow(c, start + std::chrono::microseconds((*plan.random)() % limit))) {
        round.killed = ::kill(c.pid, SIGKILL) == 0;
      }
    }
    if (failure.empty() && !follow(c, Clock::now() + guard)) {
      failure = "the child did not end";
    }
    if (!failure.empty()) {
      failure += " (stage " + std::to_string(c.said.empty() ? kStarting : c.said.back().second) + "); its threads:\n" +
                 kill_rounds::stacksOf(c.pid, folder_);
      ::kill(c.pid, SIGKILL);
    }
    const std::optional<int> status = kill_rounds::reapWithin(c.pid, guard);
    if (c.pidfd >= 0) ::close(c.pidfd);
    if (c.stages >= 0) {
      follow(c, Clock::now());  // what it said last
      ::close(c.stages);
    }
    // The child is gone: what a server held for it goes on now.
    if (letGo && plan.afterKill) plan.afterKill();
    const std::string said = platform::fs::read(outputFile).value_or("");
    ASSERT_TRUE(failure.empty()) << failure << "\nwhat it wrote:\n" << kill_rounds::lastOf(said);
    ASSERT_FALSE(c.said.empty()) << "the child ended before it started its commit; what it wrote:\n"
                                 << kill_rounds::lastOf(said);
    ASSERT_TRUE(status) << "a killed child was not reaped";
    round.exited = WIFEXITED(*status);
    round.exitCode = round.exited ? WEXITSTATUS(*status) : -1;
    if (round.exited) round.killed = false;
    round.stage = c.said.back().second;
    if (round.exited) {
      EXPECT_EQ(round.exitCode, 0) << "what it wrote:\n" << kill_rounds::lastOf(said);
    }
    if (plan.measure) {
      ASSERT_TRUE(round.exited && round.exitCode == 0) << *status;
      // From the commit's start to the last stage the child said.
      *plan.whole = std::max(*plan.whole, std::chrono::duration_cast<std::chrono::microseconds>(
                                              c.said.back().first - c.said.front().first));
    }
    ran = true;
  }

  platform::Path folder_;
  std::chrono::microseconds wholeCommit_{0};
  std::function<bool()> settled_;
};

}  // namespace nvx::testing
