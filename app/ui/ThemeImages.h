// Theme pictures: the launch picture, and pictures that a downloaded theme may replace (the
// theme's folders and records are core/session/ThemeUtil's).
#pragma once
#include <optional>
#include <string_view>

#include "platform/ui/Image.h"

namespace nvx {

class ThemeImages {
 public:
  // The launch picture: the home picture the server gave last (the record under
  // ThemeUtil::kSplashKey naming a file of the splash folder that loads as a picture), otherwise
  // iphone5AdpatImageNamed("app_splash.png").
  static std::optional<platform::ui::Image> homeSplashImage();
  // The themed picture of that name (see imageNamed) when there is one; otherwise on a 4-inch
  // screen the application's picture with "-568h" before the extension, elsewhere the plain one.
  static std::optional<platform::ui::Image> iphone5AdpatImageNamed(std::string_view name);

  // The picture of that name: while a theme is set, the file of that name in the theme save
  // folder (its "@2x" file preferred on a double-density screen, as in the bundle); otherwise,
  // or when the theme has no such picture, the application's picture of that name.
  static std::optional<platform::ui::Image> imageNamed(std::string_view name);
};

}  // namespace nvx
