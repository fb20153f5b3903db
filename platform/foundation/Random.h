// Uniform random numbers for what is not secret (lottery random picks): a 32-bit number as the
// platform's arc4random gives it. Seeded from the system at the first use in a run; a test or the
// simulator seeds it to repeat a run's numbers. Never for keys, PINs or identity: those take the
// cryptographic random of their own code.
#pragma once
#include <cstdint>

namespace platform {

class Random {
 public:
  static uint32_t uniform32();
  // From now on the numbers are those of this seed.
  static void seed(uint64_t value);
};

}  // namespace platform
