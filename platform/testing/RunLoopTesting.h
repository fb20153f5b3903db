// What tests may do to the main run loop beyond its public calls.
#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "platform/foundation/RunLoop.h"

namespace platform::testing {

class RunLoopTesting {
 public:
  // Busy workers that show no progress for limit are reported to onHang (instead of the log and an
  // abort); the drive of the loop under way then goes on without waiting for them.
  static void setHangGuard(RunLoop& loop, std::chrono::milliseconds limit,
                           std::function<void(const std::string& report)> onHang) {
    loop.setHangGuard(limit, std::move(onHang));
  }
};

}  // namespace platform::testing
