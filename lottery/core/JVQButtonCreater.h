// The lottery screens' buttons: the bar's back button, text buttons for the right of the bar, and
// the big and half action buttons. Each call makes a new button at the origin that the caller
// places and owns; every one takes touches exclusively.
#pragma once
#include <memory>
#include <string_view>

#include "platform/ui/Button.h"

namespace nvx::lottery {

class JVQButtonCreater {
 public:
  // backBarButtonWithText with the localized "返回".
  static std::shared_ptr<platform::ui::Button> backBarButton();
  // 60 x 30 on the theme's back pictures (normal and pressed); the text white, bold 12 pt.
  static std::shared_ptr<platform::ui::Button> backBarButtonWithText(std::string_view text);
  // The text's width in bold 12 pt plus 26, 30 high, on the theme's action pictures (normal and
  // pressed) stretched with a left cap of 10; the text as the title, bold 12 pt.
  static std::shared_ptr<platform::ui::Button> barButtonWithText(std::string_view text);
  // The same size and title on "btn-1.png" / "btn-2.png" (normal only).
  static std::shared_ptr<platform::ui::Button> receivableBarButtonWithText(std::string_view text);
  static std::shared_ptr<platform::ui::Button> bigReceivableBarButtonWithText(std::string_view text);
  // 302 x 44, the title bold 16 pt; normal, pressed and disabled pictures.
  static std::shared_ptr<platform::ui::Button> bigButtonWithText(std::string_view text);
  // 148 x 44: colour 1 grey, 0 blue, any other without normal and pressed pictures; the disabled
  // picture in every case.
  static std::shared_ptr<platform::ui::Button> halfButtonWithText(std::string_view text, int buttonColor);
};

}  // namespace nvx::lottery
