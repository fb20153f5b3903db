/*
 * Starts a copy of this program as a child, follows its output while it runs, and turns the way it
 * ended into a finding or none. runChild gathers the raw facts into a ChildEnd, and judgeChild
 * reads them together with the trace text, without touching the process again. checkInChild joins
 * the two for one script: it builds the command line, runs the child in a temporary folder, judges
 * it, and maps the verdict to an exit status. The trace has two uses: its size shows that the
 * child still moves, and its text says where a failed one was.
 */
#include "sim/ExploreProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/foundation/Sandbox.h"
#include "sim/ExploreChild.h"
#include "sim/ExploreReport.h"
#include "sim/SimFiles.h"

extern char** environ;

namespace nvx::sim {
namespace {

namespace fs = std::filesystem;

// A trace the child has not created yet counts as size 0, the same as an empty one, instead of
// throwing.
std::uintmax_t sizeOf(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

}  // namespace

std::string selfPath() {
  std::error_code ec;
  auto path = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("nvx-sim") : path.string();
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Standard output comes through a pipe and standard error goes to child.err in folder, so only one
// stream has to be read while the child runs. posix_spawn takes argv[0] as a path and does not
// search PATH, so arguments must not be empty.
ChildEnd runChild(const std::vector<std::string>& arguments, const fs::path& folder,
                  const std::function<void(const std::string&)>& eachLine, const fs::path& trace) {
  const fs::path errPath = folder / "child.err";
  ChildEnd end;
  int out[2];
  // Close-on-exec keeps both pipe ends out of the child, except for the copy that dup2 puts at
  // descriptor 1. The parent closes its own write end after the spawn; if it did not, read would
  // never report the end of the output.
  if (::pipe2(out, O_CLOEXEC) != 0) {
    end.started = false;
    return end;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    end.started = false;
    return end;
  }
  size_t lineStart = 0;
  char buffer[4096];
  std::uintmax_t traceSize = 0;
  auto moved = std::chrono::steady_clock::now();
  for (;;) {
    pollfd ready{out[0], POLLIN, 0};
    const int polled = ::poll(&ready, 1, 1000);
    if (polled < 0 && errno == EINTR) continue;
    // A quiet second is the only time the trace is looked at; a child that keeps printing is not
    // timed. Any change of size restarts the clock.
    if (polled == 0) {
      if (trace.empty()) continue;
      if (const auto size = sizeOf(trace); size != traceSize) {
        traceSize = size;
        moved = std::chrono::steady_clock::now();
      } else if (!end.stuck && std::chrono::steady_clock::now() - moved > kStuckChild) {
        // The loop goes on after the kill, so what is left in the pipe is still read, and the flag
        // keeps the kill from being repeated.
        end.stuck = true;
        ::kill(pid, SIGKILL);
      }
      continue;
    }
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    end.out.append(buffer, static_cast<size_t>(n));
    // lineStart marks the first line not handed out yet, so a line split between reads waits for
    // its end: "ab\ncd" then "e\n" gives "ab", then "cde". A last line without a newline stays in
    // end.out only.
    for (size_t newline; (newline = end.out.find('\n', lineStart)) != std::string::npos; lineStart = newline + 1) {
      if (eachLine) eachLine(end.out.substr(lineStart, newline - lineStart));
    }
  }
  ::close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    end.signaled = true;
    end.signal = WTERMSIG(status);
  } else {
    end.code = WEXITSTATUS(status);
  }
  end.err = fileText(errPath);
  return end;
}

// The order decides which cause is named, the child's own finding first. A child that never
// started has code 0 and looks sound here, so callers check started before.
std::optional<Finding> judgeChild(const ChildEnd& end, const std::string& trace) {
  if (end.code == 3 && !end.signaled) {
    std::istringstream in(end.out);
    for (std::string line; std::getline(in, line);) {
      if (auto finding = parseFindingLine(line)) return finding;
    }
  }
  const std::string screen = lastScreenOf(trace);
  for (const char* report : {"ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer"}) {
    const auto at = end.err.find(report);
    if (at == std::string::npos) continue;
    const auto lineEnd = end.err.find('\n', at);
    return Finding{"sanitizer", screen, end.err.substr(at, lineEnd == std::string::npos ? std::string::npos : lineEnd - at)};
  }
  // This comes before the signal test, because a child stopped as stuck also ended by a signal,
  // SIGKILL, and would be called a crash.
  if (end.stuck) {
    return Finding{"hang", screen,
                   "a step has not returned in " + std::to_string(kStuckChild.count()) + " s of real time (stopped)"};
  }
  if (end.signaled) return Finding{"crash", screen, crashDetail(std::string("signal ") + strsignal(end.signal), end.err, trace)};
  if (end.code != 0 && end.code != 3 && end.code != kStoppedStatus) {
    return Finding{"crash", screen, crashDetail("exit status " + std::to_string(end.code), end.err, trace)};
  }
  return std::nullopt;
}

std::vector<std::string> checkOneArguments(const std::string& script, const std::string& trace, bool goOn,
                                           const std::string& reader) {
  std::vector<std::string> arguments{selfPath(), "--check-one", script, "--trace", trace};
  if (goOn) arguments.push_back("--go-on");
  if (!reader.empty()) arguments.insert(arguments.end(), {"--reader", reader});
  return arguments;
}

// Returns 2 when the replay could not run, 3 for a finding, kStoppedStatus when a line named
// nothing on screen, and 0 otherwise. A finding outranks a stopped line.
int checkInChild(const std::string& path, std::string tracePath, const std::string& reachPath, bool verbose,
                 const std::string& reader) {
  if (auto text = readScript(path); !text) {
    std::cerr << "nvx-sim: " << text.error() << "\n";
    return 2;
  }
  const fs::path work = platform::Sandbox::makeTempRoot("nvx-explore-check-");
  // This default trace goes away with the work folder, so it is read for the judging before
  // remove_all; a path the caller gives outside that folder is kept.
  if (tracePath.empty()) tracePath = (work / "trace.txt").string();
  auto arguments = checkOneArguments(path, tracePath, false, reader);
  if (!reachPath.empty()) arguments.insert(arguments.end(), {"--reach", reachPath});
  if (verbose) arguments.push_back("--verbose");
  std::string stopped;
  const ChildEnd end = runChild(arguments, work, [&](const std::string& line) {
    if (parseFindingLine(line)) return;   // judged below, with the crashes
    if (isStoppedLine(line)) {
      stopped = line;
    } else if (verbose) {
      std::cout << line << "\n";
    }
  }, tracePath);
  std::cerr << end.err;
  int status = 2;
  if (!end.started) {
    std::cerr << "nvx-sim: cannot start " << selfPath() << "\n";
  } else if (!end.signaled && end.code == 2) {
    // The replay could not be set up (its reason is on standard error).
  } else {
    if (!stopped.empty()) std::cout << stopped << std::endl;
    if (const auto finding = judgeChild(end, fileText(tracePath))) {
      std::cout << findingLine(*finding) << std::endl;
      status = 3;
    } else {
      status = stopped.empty() ? 0 : kStoppedStatus;
    }
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  return status;
}

}  // namespace nvx::sim
