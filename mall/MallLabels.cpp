/*
 * Passes the text on by move, so a temporary string is not copied here, and sets a clear
 * background whatever the caller gives.
 */
#include "mall/MallLabels.h"

namespace nvx::mall {

std::shared_ptr<platform::ui::Label> label(platform::ui::Rect frame, std::string text, double size,
                                           platform::ui::Color color) {
  auto made = platform::ui::Label::create(frame, std::move(text));
  made->setFont(platform::ui::Font::system(size));
  made->setTextColor(color);
  made->setBackgroundColor(platform::ui::Color::clear());
  return made;
}

}  // namespace nvx::mall
