/*
 * Finds a picture by trying the most specific source first and falling through to the
 * application's own pictures. A themed or downloaded file that is absent or does not decode counts
 * as no answer, so a broken download never hides the built-in picture. The theme setting is read
 * at each call and nothing is cached here, so a changed theme shows at the next lookup.
 */
#include "app/ui/ThemeImages.h"

#include <string>

#include "core/models/HomePicEntity.h"
#include "core/session/NVXConfig.h"
#include "core/session/ThemeUtil.h"
#include "core/session/UIScreen.h"
#include "core/session/UserDefaultsExt.h"
#include "core/text/TextExt.h"
#include "platform/device/Device.h"
#include "platform/foundation/Sandbox.h"

namespace nvx {

namespace {

using platform::ui::Image;

bool themeIsSet() { return NVXConfig::sharedConfig().theme() != 0; }

// The picture file `name` of a folder, chosen as the bundle chooses its pictures: "x.png" (or
// "x") prefers "x@2x.png" on a double-density screen and falls back to "x.png"; a
// single-density screen the other way round.
std::optional<Image> folderPicture(const platform::Path& folder, std::string_view name) {
  // Such names do not denote a file directly in the folder; the empty result sends the caller on
  // to Image::named.
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") return std::nullopt;
  std::string base(name);
  std::string ext = ".png";
  if (size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) {
    ext = base.substr(dot);
    base.erase(dot);
  }
  std::string retina = base.ends_with("@2x") ? base + ext : base + "@2x" + ext;
  std::pair<std::string, double> candidates[2] = {{base + ext, base.ends_with("@2x") ? 2.0 : 1.0}, {retina, 2.0}};
  if (platform::Device::screen().scale >= 2.0) std::swap(candidates[0], candidates[1]);
  for (const auto& [file, scale] : candidates) {
    auto bytes = platform::fs::read(folder / file);
    if (!bytes) continue;
    if (auto image = Image::fromBytes(*bytes, scale)) {
      image->name = std::string(name);
      return image;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Image> ThemeImages::homeSplashImage() {
  if (auto record = reverseForKey<HomePicEntity>(ThemeUtil::kSplashKey)) {
    auto name = platform::json::asText(record->picname());
    // The name comes from a stored record and is joined to a path, so it must be a plain file
    // name.
    if (name && ThemeUtil::isPlainFileName(*name)) {
      if (auto bytes = platform::fs::read(ThemeUtil::homeSplashDir() / *name)) {
        if (auto picture = Image::fromBytes(*bytes)) return picture;
      }
    }
  }
  return iphone5AdpatImageNamed("app_splash.png");
}

std::optional<Image> ThemeImages::iphone5AdpatImageNamed(std::string_view name) {
  if (themeIsSet()) {
    if (auto themed = folderPicture(ThemeUtil::themeSaveFolder(), name)) return themed;
  }
  if (UIScreen::isFourInch()) return Image::named(text::pathAppendBeforeExtension(name, "-568h"));
  return Image::named(name);
}

std::optional<Image> ThemeImages::imageNamed(std::string_view name) {
  if (themeIsSet()) {
    if (auto themed = folderPicture(ThemeUtil::themeSaveFolder(), name)) return themed;
  }
  return Image::named(name);
}

}  // namespace nvx
