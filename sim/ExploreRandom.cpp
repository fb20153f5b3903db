/*
 * Advances a 64-bit state by a fixed step, wrapping on overflow, and mixes the result into each
 * number.
 */
#include "sim/ExploreRandom.h"

namespace nvx::sim {

uint64_t ExploreRandom::next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A zero n draws nothing, so the state stays put.
size_t ExploreRandom::below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }

}  // namespace nvx::sim
