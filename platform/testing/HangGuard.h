// Test-only: the one real-time bound of a wait that ends as soon as what it waits for has come.
#pragma once
#include <chrono>

namespace platform::testing {

// Such a bound only keeps a hang from stopping the run: a reply, a worker's step or a thread's end
// that comes late on a loaded machine (a sanitizer build on two busy cores runs 5-15 times slower)
// still comes, so a loaded machine only makes the test slower, and a true hang fails after this
// long. Not for a wait that is meant to run out ("nothing more happens within ..."): that one
// keeps its own short bound.
inline constexpr std::chrono::seconds kHangGuard{60};

}  // namespace platform::testing
