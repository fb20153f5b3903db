// Test-only: letting what is on its way arrive, without waiting a fixed time.
#pragma once
#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequest.h"
#include "platform/testing/HangGuard.h"

namespace platform::testing {

namespace detail {

// Runs the main loop in real time, the virtual clock standing still, until done() holds or every
// busy tracked worker has finished (or blocks on the clock), every asynchronous HTTP start has had
// its outcome run on the loop (but keptBack() of them) and nothing more is ready; at most limit.
// True unless the limit ran out first.
inline bool settleIoOr(const std::function<bool()>& done, std::chrono::milliseconds limit,
                       const std::function<size_t()>& keptBack) {
  auto& loop = RunLoop::main();
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Busy workers get to finish, and what they posted runs.
    loop.runUntil([] { return true; }, Duration::zero());
    if (done()) return true;
    if (net::HttpRequest::unsettledStarts() <= keptBack() && loop.runUntilIdle() == 0) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    loop.drainIo(std::chrono::milliseconds(10));  // returns as soon as something has run
  }
}

inline size_t nothingKeptBack() { return 0; }

}  // namespace detail

// Runs the main loop in real time, the virtual clock standing still, until every busy tracked
// worker has finished (or blocks on the clock), every asynchronous HTTP start has had its outcome
// run on the loop (but keptBack() of them: replies a server keeps back on purpose), and nothing
// more is ready; at most limit. For reading a screen once what it asked for is answered, and for
// checks that nothing (more) happens after a step. Returns whether all became quiet within the
// limit (a hang guard unless the caller means it to run out).
inline bool settleIo(std::chrono::milliseconds limit, const std::function<size_t()>& keptBack) {
  return detail::settleIoOr([] { return false; }, limit, keptBack);
}
inline bool settleIo(std::chrono::milliseconds limit = kHangGuard) {
  return settleIo(limit, detail::nothingKeptBack);
}

// Runs the main loop until pred holds or virtualSeconds of virtual time have passed, for flows
// whose replies arrive over loopback while the client's timers run on the virtual clock. Before
// each step of virtual time (timer by timer) what is on its way arrives: every HTTP start the
// client made has its outcome (but keptBack() of them: replies a server keeps back on purpose,
// which time may run past) and what that set off has run. So a reply that comes late on a loaded
// machine is waited for rather than overtaken by the client's own time-out. Once virtualSeconds
// have passed, a last wait in real time for pred (expected to hold). The only real-time bound is
// the hang guard.
inline bool pumpUntil(const std::function<bool()>& pred, double virtualSeconds = 30.0,
                      const std::function<size_t()>& keptBack = detail::nothingKeptBack) {
  auto& loop = RunLoop::main();
  const auto end = clock().now() + secs(virtualSeconds);
  for (;;) {
    if (!detail::settleIoOr(pred, kHangGuard, keptBack) || pred()) return pred();
    const auto next = loop.nextDeadline();
    const auto now = clock().now();
    if (now >= end) return loop.drainIoUntil(pred, kHangGuard);
    loop.advance(next && *next <= end ? std::max(*next - now, Duration::zero()) : end - now);
  }
}

}  // namespace platform::testing
