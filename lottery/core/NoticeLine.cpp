/*
 * Moves a label by elapsed time, not by counted ticks: run() places it and starts a repeating
 * timer, step() works out x from the clock, and stop() cancels the timer.
 */
#include "lottery/core/NoticeLine.h"

#include <cmath>

#include "platform/ui/Label.h"

namespace nvx::lottery {

void NoticeLine::run(const std::shared_ptr<platform::ui::Label>& label, Run run) {
  // Without this, a former run's timer would go on beside the new one.
  stop();
  label_ = label;
  run_ = run;
  if (!label) return;
  auto frame = label->frame();
  frame.x = run.fromX;
  label->setFrame(frame);
  if (run.seconds <= 0 || run.passes <= 0) return;
  start_ = platform::clock().now();
  timer_ = platform::RunLoop::main().every(platform::secs(kTickSeconds), [this] { step(); });
}

void NoticeLine::stop() {
  if (timer_) platform::RunLoop::main().cancel(*timer_);
  timer_.reset();
}

void NoticeLine::step() {
  auto label = label_.lock();
  if (!label) {
    stop();
    return;
  }
  auto frame = label->frame();
  const double passes = platform::toSecs(platform::clock().now() - start_) / run_.seconds;
  if (passes >= run_.passes) {
    frame.x = run_.toX;
    stop();
  } else {
    // From 320 to -80 in 10 s a pass, 12.5 s make 1.25 passes: the fraction 0.25 gives x = 220.
    frame.x = run_.fromX + (passes - std::floor(passes)) * (run_.toX - run_.fromX);
  }
  label->setFrame(frame);
}

}  // namespace nvx::lottery
