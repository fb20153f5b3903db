#include "platform/foundation/Random.h"

#include <sys/random.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <random>

#include "platform/foundation/Process.h"

namespace platform {

namespace {

// The seeded generator of a run, once a seed was given (a test's reset drops it: the next run
// draws from the system again).
struct UniformRandomState {
  std::mutex mutex;
  std::optional<std::mt19937_64> seeded;
};

// Four bytes of the kernel's cryptographic random source; it blocks only before the kernel's pool
// was first filled, at boot.
uint32_t systemRandom32() {
  uint32_t value = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(&value);
  size_t got = 0;
  while (got < sizeof value) {
    const ssize_t n = ::getrandom(bytes + got, sizeof value - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      // No such call (a very old kernel): the library's non-deterministic source.
      return static_cast<uint32_t>(std::random_device{}());
    }
  }
  return value;
}

}  // namespace

uint32_t Random::uniform32() {
  auto& state = Process::current().shared<UniformRandomState>();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.seeded) return systemRandom32();
  return static_cast<uint32_t>((*state.seeded)() >> 32);
}

void Random::seed(uint64_t value) {
  auto& state = Process::current().shared<UniformRandomState>();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.seeded.emplace(value);
}

}  // namespace platform
