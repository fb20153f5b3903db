// Test-only: letting what is on its way arrive, without waiting a fixed time.
#pragma once
#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequest.h"
#include "platform/testing/HangGuard.h"

namespace platform::testing {

// Runs the main loop in real time, the virtual clock standing still, until every busy tracked
// worker has finished (or blocks on the clock), every asynchronous HTTP start has had its outcome
// run on the loop (but keptBack() of them: replies a server keeps back on purpose), and nothing
// more is ready; at most limit. For reading a screen once what it asked for is answered, and for
// checks that nothing (more) happens after a step. Returns whether all became quiet within the
// limit (a hang guard unless the caller means it to run out).
inline bool settleIo(std::chrono::milliseconds limit, const std::function<size_t()>& keptBack) {
  auto& loop = RunLoop::main();
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Busy workers get to finish, and what they posted runs.
    loop.runUntil([] { return true; }, Duration::zero());
    if (net::HttpRequest::unsettledStarts() <= keptBack() && loop.runUntilIdle() == 0) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    loop.drainIo(std::chrono::milliseconds(10));  // returns as soon as something has run
  }
}
inline bool settleIo(std::chrono::milliseconds limit = kHangGuard) {
  return settleIo(limit, [] { return size_t{0}; });
}

// Socket traffic in real time between steps of virtual time, until pred holds or virtualSeconds
// of virtual time have passed (then a last real-time wait, up to the hang guard: pred is expected
// to hold). For flows where replies arrive over loopback while the client's timers run on the
// virtual clock.
inline bool pumpUntil(const std::function<bool()>& pred, double virtualSeconds = 30.0) {
  auto& loop = RunLoop::main();
  const auto end = clock().now() + secs(virtualSeconds);
  for (;;) {
    if (loop.drainIoUntil(pred, std::chrono::milliseconds(5))) return true;
    const auto next = loop.nextDeadline();
    const auto now = clock().now();
    if (!next || *next > end) {
      if (end > now) loop.advance(end - now);
      return loop.drainIoUntil(pred, kHangGuard);
    }
    loop.advance(std::max(*next - now, Duration::zero()));
  }
}

}  // namespace platform::testing
