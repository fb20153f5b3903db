/*
 * Hands synthetic samples straight to the delegate if it is still alive, and queues a shake's
 * later samples on the main run loop.
 */
#include "platform/device/Accelerometer.h"

#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

Accelerometer& Accelerometer::shared() { return Process::current().shared<Accelerometer>(); }

// Queued samples capture this, so they must not outlive it.
Accelerometer::~Accelerometer() { RunLoop::main().cancelAllFor(this); }

void Accelerometer::accelerate(double x, double y, double z) {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  delegate->accelerometerDidAccelerate(*this, Acceleration{x, y, z, clock().now()});
}

void Accelerometer::shake(int samples) {
  const double interval = updateInterval_ > 0 ? updateInterval_ : 1.0 / 60;
  for (int i = 0; i < samples; ++i) {
    const double x = i % 2 == 0 ? kShakeStrength : -kShakeStrength;
    if (i == 0) {
      accelerate(x, 0, -1);
    } else {
      // With interval 0.1, sample 3 is due 0.3 s after the call, at x = -2.5.
      RunLoop::main().after(secs(interval * i), [this, x] { accelerate(x, 0, -1); }, this);
    }
  }
}

}  // namespace platform
