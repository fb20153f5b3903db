#include "platform/foundation/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

std::vector<uint32_t> draws(size_t n) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < n; ++i) out.push_back(Random::uniform32());
  return out;
}

TEST(RandomTest, ASeedRepeatsItsNumbersAndAnotherSeedDoesNot) {
  Random::seed(20261212);
  const auto first = draws(8);
  Random::seed(20261212);
  EXPECT_EQ(draws(8), first);
  Random::seed(7);
  EXPECT_NE(draws(8), first);
  // The whole 32-bit range is used (the top bit and the low bits both vary).
  bool high = false, odd = false;
  for (uint32_t v : draws(64)) {
    high = high || (v >> 31) != 0;
    odd = odd || (v & 1) != 0;
  }
  EXPECT_TRUE(high && odd);
}

}  // namespace
}  // namespace platform
