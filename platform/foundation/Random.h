// Uniform 32-bit random numbers for what is not secret (lottery random picks). Unseeded, each
// number comes from the kernel's cryptographic random source; once a test or the simulator seeds
// it, the numbers are a 64-bit Mersenne Twister's from that seed, so a run repeats. Never for keys,
// PINs or identity: those take the cryptographic random of their own code.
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
