/*
 * Counts strong acceleration samples within a time window and answers true for the one that
 * completes a shake.
 */
#include "lottery/core/ShakeCounter.h"

#include <chrono>
#include <cmath>

#include "platform/foundation/Clock.h"

namespace nvx::lottery {

bool ShakeCounter::sample(float x, float y, float z, double nowSeconds) {
  // A weak sample opens a window too. One opened at 100 still counts at 102 and is replaced at
  // 102.1.
  if (!windowStart_ || nowSeconds > *windowStart_ + 2.0) {
    count_ = 0;
    windowStart_ = nowSeconds;
  }
  const bool strong = std::fabs(x) > 1.5f || std::fabs(y) > 1.5f || std::fabs(z) > 2.0f;
  if (!strong) return false;
  if (++count_ < 5) return false;
  count_ = 0;
  windowStart_ = nowSeconds;
  return true;
}

double shakeSampleSeconds() {
  return std::chrono::duration<double>(platform::clock().now().time_since_epoch()).count();
}

}  // namespace nvx::lottery
