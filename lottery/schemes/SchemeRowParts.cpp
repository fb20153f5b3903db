/*
 * Holds the text cutting and the ball building that the scheme rows share. A ball is drawn only in
 * its disabled state, so makeSchemeBall disables it and setSchemeBallLook sets the look for that
 * state alone.
 */
#include "lottery/schemes/SchemeRowParts.h"

#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"

namespace nvx::lottery::schemes {

// The separator must not be empty: it would be found at start each time and the loop would never
// end.
std::vector<std::string> componentsOf(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) break;
    parts.emplace_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

// A placeholder without a value is dropped, values left over are ignored, and any other '%' is
// copied as it stands.
std::string localizedFormat(std::string_view format, std::initializer_list<std::string_view> values) {
  const std::string pattern = platform::Strings::localized(format);
  std::string out;
  auto value = values.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == '@' || pattern[i + 1] == 'i')) {
      if (value != values.end()) out += *value++;
      ++i;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

// Also works on a ball already placed, since it leaves frame, title and font alone.
void setSchemeBallLook(platform::ui::Button& ball, const char* picture, platform::ui::Color titleColor) {
  ball.setBackgroundImage(platform::ui::Image::named(picture), platform::ui::ControlState::Disabled);
  ball.setTitleColor(titleColor, platform::ui::ControlState::Disabled);
}

std::shared_ptr<platform::ui::Button> makeSchemeBall(double x, double y, const std::string& text, const char* picture,
                                                     platform::ui::Color titleColor) {
  auto ball = platform::ui::Button::create(platform::ui::Rect{x, y, kBallWidth, kBallHeight});
  ball->setEnabled(false);
  ball->setTitle(text);
  ball->setTitleFont(platform::ui::Font::system(15));
  setSchemeBallLook(*ball, picture, titleColor);
  return ball;
}

}  // namespace nvx::lottery::schemes
