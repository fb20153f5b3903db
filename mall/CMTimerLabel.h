// The label that counts down the time left of a mall offer once a second, as
// "还剩%d时%d分%d秒结束" with the numbers above 0 in red (the hours when they are not a whole
// number of days). Nothing shows before the first tick; once less than a second is left the
// ticks change nothing. The count-down runs on the main run loop until fireTimer() or the
// label goes.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Label.h"

namespace nvx {

class CMTimerLabel : public platform::ui::Label {
 public:
  static constexpr const char* kFormat = "还剩%d时%d分%d秒结束";

  explicit CMTimerLabel(platform::ui::Rect frame = {});
  ~CMTimerLabel() override;
  static std::shared_ptr<CMTimerLabel> create(platform::ui::Rect frame = {});

  // Stops a running count-down and starts one from baseCount milliseconds, ticking every
  // interval seconds (an interval that is not above 0 starts nothing).
  void loadTimer(double interval, int32_t baseCount);
  // Stops the count-down.
  void fireTimer();
  bool isRunning() const { return timer_.has_value(); }
  // The running count-down's timer on the main run loop.
  const std::optional<platform::TimerId>& timer() const { return timer_; }

  int32_t count() const { return count_; }
  void setCount(int32_t count) { count_ = count; }

  // One tick: a second off and the text anew, unless less than a second is left.
  void onTime();

  const std::shared_ptr<platform::ui::AttributedLabel>& olabel() const { return olabel_; }
  void setFrame(platform::ui::Rect frame) override;

 private:
  int32_t count_ = 0;
  std::optional<platform::TimerId> timer_;
  std::shared_ptr<platform::ui::AttributedLabel> olabel_;
};

}  // namespace nvx
