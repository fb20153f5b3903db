// The 320 x 42 hint bar for shake-to-pick, placed in a picking screen's own view: the hint
// "摇晃手机 ，立即帮你机选一注哦！" with its picture, a line under it, and "玩法说明", which runs the
// given action.
#pragma once
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/View.h"

namespace nvx::lottery {

class ShakeDescriptionView : public platform::ui::View {
 public:
  static std::shared_ptr<ShakeDescriptionView> initWithPosition(platform::ui::Point position, const void* target,
                                                                platform::ui::Control::Action explain);
  explicit ShakeDescriptionView(platform::ui::Point position);
  std::string kind() const override { return "ShakeDescriptionView"; }
};

}  // namespace nvx::lottery
