/*
 * Feeds the shake counter rows of timed samples and checks its answer to every sample, not just
 * the last. Each case has a fresh counter, so no count or window carries over.
 */
#include "lottery/core/ShakeCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace nvx::lottery {
namespace {

TEST(ShakeCounterTest, FiveStrongSamplesInsideTwoSecondsMakeOneShake) {
  struct Sample {
    float x, y, z;
    double at;
    bool shake;
  };
  // In the paused case the fifth sample comes 2.5 s after the first, outside the window, and
  // counts as one again. The limit values are not strong, since the comparisons are strict.
  struct Case {
    const char* name;
    std::vector<Sample> samples;
  } cases[] = {
      {"five strong", {{2, 0, 0, 0, false}, {-2, 0, 0, .1, false}, {0, 2, 0, .2, false}, {0, 0, -2.5f, .3, false},
                       {2, 0, 0, .4, true}}},
      {"four, then a pause", {{2, 0, 0, 0, false}, {2, 0, 0, .1, false}, {2, 0, 0, .2, false}, {2, 0, 0, .3, false},
                              {2, 0, 0, 2.5, false}}},
      {"a phone lying still", {{0, 0, -1, 0, false}, {0, 0, -1, .1, false}, {0, 0, -1, .2, false},
                               {0, 0, -1, .3, false}, {0, 0, -1, .4, false}}},
      {"exactly the limits", {{1.5f, 1.5f, 2.0f, 0, false}, {1.5f, 1.5f, 2.0f, .1, false}, {1.5f, 1.5f, 2.0f, .2, false},
                              {1.5f, 1.5f, 2.0f, .3, false}, {1.5f, 1.5f, 2.0f, .4, false}}},
  };
  for (const auto& c : cases) {
    ShakeCounter counter;
    for (const auto& s : c.samples) EXPECT_EQ(counter.sample(s.x, s.y, s.z, 100 + s.at), s.shake) << c.name << " @" << s.at;
  }
}

}  // namespace
}  // namespace nvx::lottery
