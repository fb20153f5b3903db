// The phone's one shared accelerometer: a delegate hears every sample on the main thread, each
// axis in units of g (a phone lying flat reads z = -1). Nothing here measures motion: samples are
// synthetic, given by a test or the simulator (accelerate, shake), and reach the delegate only
// while one is set.
#pragma once
#include <memory>

#include "platform/foundation/Clock.h"

namespace platform {

struct Acceleration {
  double x = 0;
  double y = 0;
  double z = 0;
  TimePoint timestamp{};
};

class Accelerometer;

class AccelerometerDelegate {
 public:
  virtual ~AccelerometerDelegate() = default;
  virtual void accelerometerDidAccelerate(Accelerometer& accelerometer, const Acceleration& sample) = 0;
};

class Accelerometer {
 public:
  // Strength of each sample of shake(): well above what a resting or walking phone reads.
  static constexpr double kShakeStrength = 2.5;

  static Accelerometer& shared();
  ~Accelerometer();

  // Not owned: a delegate that has gone hears nothing (and clears nothing).
  std::shared_ptr<AccelerometerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AccelerometerDelegate> delegate) { delegate_ = std::move(delegate); }
  // Seconds between samples; 0 until set (then shake() spaces its samples by 1/60 s).
  double updateInterval() const { return updateInterval_; }
  void setUpdateInterval(double seconds) { updateInterval_ = seconds < 0 ? 0 : seconds; }

  // One sample, now, to the delegate of the moment (main thread).
  void accelerate(double x, double y, double z);
  // A shake: samples of kShakeStrength g along x with alternating sign, the first now and the
  // others one update interval apart on the run loop's clock. Each reaches the delegate of the
  // moment it is due.
  void shake(int samples);

 private:
  friend class Process;
  Accelerometer() = default;

  std::weak_ptr<AccelerometerDelegate> delegate_;
  double updateInterval_ = 0;
};

}  // namespace platform
