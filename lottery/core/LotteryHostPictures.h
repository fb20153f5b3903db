// The host's navigation-button pictures as its current theme gives them, which the lottery's bar
// buttons stand on so that they look as the host's own. client/ registers the host's theme
// lookup; until it does (the lottery built and tested alone), the application's pictures.
#pragma once
#include <optional>

#include "platform/ui/Image.h"

namespace nvx::lottery {

class LotteryHostPictures {
 public:
  virtual ~LotteryHostPictures() = default;
  // The back button, normal and pressed.
  virtual std::optional<platform::ui::Image> navBackImage() {
    return platform::ui::Image::named("back_btn_normal.png");
  }
  virtual std::optional<platform::ui::Image> navBackDownImage() {
    return platform::ui::Image::named("back_btn_selected.png");
  }
  // The action button, normal and pressed.
  virtual std::optional<platform::ui::Image> navDealImage() {
    return platform::ui::Image::named("action_btn_normal.png");
  }
  virtual std::optional<platform::ui::Image> navDealDownImage() {
    return platform::ui::Image::named("action_btn_selected.png");
  }
};

}  // namespace nvx::lottery
