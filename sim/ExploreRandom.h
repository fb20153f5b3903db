// The explorer's generator: every choice a walk makes draws from it, so a seed walks the same road
// every time. Only choosing draws; reading the screen never does, so that looking at a screen does
// not shift the choices after it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace nvx::sim {

// A small generator of our own (splitmix64): the same numbers for a seed on every machine and
// standard library.
class ExploreRandom {
 public:
  explicit ExploreRandom(uint64_t seed) : state_(seed) {}
  uint64_t next();
  // A number in [0, n); 0 when n is 0.
  size_t below(size_t n);
  // True with the chance percent in 100.
  bool percent(int chance) { return below(100) < static_cast<size_t>(chance); }

 private:
  uint64_t state_;
};

}  // namespace nvx::sim
