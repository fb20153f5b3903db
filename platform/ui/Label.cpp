/*
 * Builds the label and works out the size its text is drawn in. displayFont() recomputes that size
 * from the current text, font and width on each call and stores nothing, so describeExtras()
 * reports it as it stands.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/TextMetrics.h"

namespace platform::ui {

Label::Label(Rect frame, std::string text) : View(frame), TextAppearance(Font::system(17)), text_(std::move(text)) {
  setUserInteractionEnabled(false);
}

std::shared_ptr<Label> Label::create(Rect frame, std::string text) {
  return std::make_shared<Label>(frame, std::move(text));
}

Font Label::displayFont() const {
  Font drawn = font();
  if (!adjustsFontSizeToFitWidth_ || numberOfLines_ != 1 || frame().width <= 0) return drawn;
  const double wide = TextMetrics::width(text_, drawn);
  if (wide <= frame().width) return drawn;
  // Advances scale with the size: the size that fills the width exactly, down to whole hundredths.
  const double fitting = std::floor(drawn.size * frame().width / wide * 100 + 1e-9) / 100;
  // 91.8 points of text at size 17 in a width of 84 gives 15.555, floored to 15.55; a scale of
  // 0.95 raises that to 16.15.
  drawn.size = std::max(fitting, drawn.size * minimumScaleFactor_);
  return drawn;
}

void Label::describeExtras(std::string& out) const {
  const Font drawn = displayFont();
  if (drawn.size != font().size) out += " font=" + formatNumber(drawn.size);
  View::describeExtras(out);
}

}  // namespace platform::ui
