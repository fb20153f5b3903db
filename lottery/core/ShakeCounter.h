// Shake detection for the picking screens: five strong samples (|x| or |y| above 1.5 g, or |z|
// above 2.0 g, in single precision) within one 2-second window make one shake. The window starts
// with the first sample after the last one ran out; a shake starts a new one. A screen keeps one
// counter for the program's run, shared by all its instances.
#pragma once
#include <cstdint>
#include <optional>

namespace nvx::lottery {

class ShakeCounter {
 public:
  // True when this sample completes a shake.
  bool sample(float x, float y, float z, double nowSeconds);

 private:
  int32_t count_ = 0;
  std::optional<double> windowStart_;
};

// The program clock's present in seconds, the time a shake sample is counted at.
double shakeSampleSeconds();

}  // namespace nvx::lottery
