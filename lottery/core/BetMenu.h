// The 44-point bottom bar of the picking and bet-list screens: a black toolbar (tint 0, 110, 173)
// with two or three factory buttons, white titles, each with its 20 x 25 icon.
//
//   three-button form, style 1: "清空列表" | (none) | "确认购买"
//                      other:   "投注列表" | "机选" | "确认"
//   two-button form,   style 1: "返回修改" | "立即投注"
//                      other:   "投注列表" | "机选"
//
// Each button runs its action (grouped under the target) on a tap.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "lottery/core/MakeInterface.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace nvx::lottery {

class BetMenu : public platform::ui::View {
 public:
  using Action = MakeInterface::Action;

  static std::shared_ptr<BetMenu> initWithStyle(int style, platform::ui::Point position, const void* target,
                                                Action first, Action second, Action third);
  static std::shared_ptr<BetMenu> initWithStyles(int style, platform::ui::Point position, const void* target,
                                                 Action first, Action second);
  explicit BetMenu(int style, platform::ui::Point position);

  int style() const { return style_; }
  // The buttons shown, left to right.
  const std::vector<std::shared_ptr<platform::ui::Button>>& buttons() const { return buttons_; }
  std::string kind() const override { return "BetMenu"; }

 private:
  struct Slot {
    const char* title;
    double x, width;
    const char* icon;
    double iconX;
    double titleLeftInset = 0;
  };
  void build(const void* target, const std::vector<std::pair<Slot, Action>>& slots);

  int style_;
  std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
};

}  // namespace nvx::lottery
