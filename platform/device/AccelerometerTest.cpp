#include "platform/device/Accelerometer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/RunLoop.h"

namespace platform {
namespace {

struct SampleRecorder : AccelerometerDelegate {
  std::vector<Acceleration> samples;
  void accelerometerDidAccelerate(Accelerometer&, const Acceleration& sample) override { samples.push_back(sample); }
};

TEST(AccelerometerTest, ShakeSpacesItsSamplesByTheUpdateIntervalOnTheRunLoopClock) {
  auto recorder = std::make_shared<SampleRecorder>();
  auto& accelerometer = Accelerometer::shared();
  accelerometer.setDelegate(recorder);
  accelerometer.setUpdateInterval(0.1);
  const TimePoint start = clock().now();
  accelerometer.shake(4);
  ASSERT_EQ(recorder->samples.size(), 1u);   // the first at once
  RunLoop::main().advance(0.25);
  ASSERT_EQ(recorder->samples.size(), 3u);
  RunLoop::main().advance(1);
  ASSERT_EQ(recorder->samples.size(), 4u);
  for (size_t i = 0; i < recorder->samples.size(); ++i) {
    const auto& s = recorder->samples[i];
    EXPECT_DOUBLE_EQ(s.x, i % 2 == 0 ? Accelerometer::kShakeStrength : -Accelerometer::kShakeStrength);
    EXPECT_EQ(s.timestamp - start, secs(0.1 * static_cast<double>(i)));
  }
}

TEST(AccelerometerTest, SamplesReachOnlyTheDelegateOfTheMoment) {
  auto first = std::make_shared<SampleRecorder>();
  auto second = std::make_shared<SampleRecorder>();
  auto& accelerometer = Accelerometer::shared();
  accelerometer.accelerate(0, 0, -1);   // no delegate: nobody hears it
  accelerometer.setDelegate(first);
  accelerometer.shake(3);               // 1/60 s apart while no interval is set
  accelerometer.setDelegate(second);    // the rest of the shake goes to the new delegate
  RunLoop::main().advance(1);
  EXPECT_EQ(first->samples.size(), 1u);
  EXPECT_EQ(second->samples.size(), 2u);
  second.reset();                       // a delegate that has gone hears nothing and stops nothing
  accelerometer.accelerate(0, 0, -2.5);
  EXPECT_FALSE(accelerometer.delegate());
}

}  // namespace
}  // namespace platform
