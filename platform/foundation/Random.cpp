#include "platform/foundation/Random.h"

#include <mutex>
#include <random>

#include "platform/foundation/Process.h"

namespace platform {

namespace {

// One generator per run (a test's reset makes a new one, seeded from the system again).
struct UniformRandomState {
  std::mutex mutex;
  std::mt19937_64 engine{std::random_device{}()};
};

}  // namespace

uint32_t Random::uniform32() {
  auto& state = Process::current().shared<UniformRandomState>();
  std::lock_guard<std::mutex> lock(state.mutex);
  return static_cast<uint32_t>(state.engine() >> 32);
}

void Random::seed(uint64_t value) {
  auto& state = Process::current().shared<UniformRandomState>();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.engine.seed(value);
}

}  // namespace platform
