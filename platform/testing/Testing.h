// Helpers for tests that run under nvx_test_main (which resets the process before and after
// every test: fresh single objects, a fresh sandbox folder, a new virtual clock, the run loop on
// the test's thread).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Sandbox.h"

namespace platform::testing {

// A new run of the client in the same sandbox: Process::reset(ResetKind::Restart). Files and
// user defaults stay on disk; single objects, threads and timers go; a new virtual clock starts
// at the wall time the old one had reached; the run loop is bound to the calling thread again.
void restart();

// The current test's sandbox root.
Path sandboxRoot();

// A tracked thread that has returned from its body is marked done a moment later: waits (yielding,
// never sleeping, at most kHangGuard of real time) until the process has no live tracked thread.
// Returns false if one was still alive at the limit.
[[nodiscard]] bool noThreadLeft();

// Runs this test program again, in a process of its own, with only the tests of filter (a gtest
// filter) and these variables added to the environment (for what a process reads once, such as
// OpenSSL's configuration). Its exit status: 0 when every test it ran passed.
int runThisTestProgram(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& env);
// The same with a copy of this test program at another place (for what a program finds beside
// itself).
int runTestProgram(const Path& program, const std::string& filter,
                   const std::vector<std::pair<std::string, std::string>>& env);

}  // namespace platform::testing
