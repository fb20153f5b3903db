// A line of notices running through the bar that clips it, as the lottery's notice bars show
// their notices: the label's x goes from `fromX` to `toX` (in the bar's coordinates), linearly,
// one pass every `seconds`, pass after pass, and rests at `toX` after the last. A timer of the
// main loop moves the label a tenth of a second at a time, so the line runs on the client's
// clock (the virtual one in tests and in the simulator) and nothing moves between ticks.
#pragma once
#include <memory>
#include <optional>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

namespace platform::ui {
class Label;
}

namespace nvx::lottery {

class NoticeLine {
 public:
  // The lottery's notice lines run 23 points a second and pass 999999 times.
  static constexpr double kSpeed = 23;
  static constexpr double kPasses = 999999;
  static constexpr double kTickSeconds = 0.1;

  struct Run {
    double fromX = 0;
    double toX = 0;
    double seconds = 0;  // one pass
    double passes = kPasses;
  };

  NoticeLine() = default;
  // The timer is the line's own: it stops with it.
  ~NoticeLine() { stop(); }
  NoticeLine(const NoticeLine&) = delete;
  NoticeLine& operator=(const NoticeLine&) = delete;

  // Puts the label at run.fromX now and starts the run (a run of no time only places it).
  void run(const std::shared_ptr<platform::ui::Label>& label, Run run);
  // The line stays where it is.
  void stop();
  bool isRunning() const { return timer_.has_value(); }

 private:
  void step();

  std::weak_ptr<platform::ui::Label> label_;
  Run run_;
  platform::TimePoint start_{};
  std::optional<platform::TimerId> timer_;
};

}  // namespace nvx::lottery
