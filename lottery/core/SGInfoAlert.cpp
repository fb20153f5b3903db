/*
 * Shows a short message over a host view and takes it away unasked. showInfo measures the text,
 * adds the bubble to the host and schedules fadeAway, which in turn schedules remove. The host
 * keeps the bubble alive while the delayed steps hold it weakly, so they do nothing once it is
 * gone.
 */
#include "lottery/core/SGInfoAlert.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TextMetrics.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx::lottery {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::TextMetrics;
using platform::ui::View;

std::shared_ptr<SGInfoAlert> SGInfoAlert::showInfo(std::string_view info, Color bgColor, View& view, double vertical) {
  // A NaN fails both comparisons and becomes 0, as -1 does; 2 becomes 1.
  vertical = vertical > 1 ? 1 : (vertical >= 0 ? vertical : 0);   // also no NaN
  Size size = TextMetrics::measure(info, Font::system(14), Size{200, 100});
  auto alert = initWithFrame(size, bgColor, info);
  alert->setCenter(Point{view.center().x, vertical * view.frame().height});
  alert->setAlpha(0);
  view.addSubview(alert);

  std::weak_ptr<SGInfoAlert> weak = alert;
  platform::ui::animate(kFadeInSeconds, [weak] {
    if (auto self = weak.lock()) self->setAlpha(1);
  });
  // The delay includes the fade-in, so the bubble is fully opaque for about 1.2 s.
  platform::dispatchAfter(platform::secs(kShownSeconds), [weak] {
    if (auto self = weak.lock()) self->fadeAway();
  });
  return alert;
}

std::shared_ptr<SGInfoAlert> SGInfoAlert::initWithFrame(Size fontSize, Color bgColor, std::string_view info) {
  auto alert = std::make_shared<SGInfoAlert>(Rect{0, 0, fontSize.width * 1.2, fontSize.height * 1.2});
  // The colour belongs to the rounded patch alone; as the view's background it would fill the
  // corners too.
  alert->setBackgroundColor(Color::clear());
  alert->bgcolor_ = bgColor;
  alert->info_ = std::string(info);
  alert->fontSize_ = fontSize;
  return alert;
}

SGInfoAlert::Drawing SGInfoAlert::drawRect(Rect) const {
  Drawing drawing;
  drawing.fill = bgcolor_;
  drawing.text = info_;
  const Rect b = bounds();
  // Half the spare room goes to each side: text of 42 x 17 in a bubble of 50.4 x 20.4 starts at
  // (4.2, 1.7).
  drawing.textRect = Rect{(b.width - fontSize_.width) / 2, (b.height - fontSize_.height) / 2, fontSize_.width,
                          fontSize_.height};
  return drawing;
}

void SGInfoAlert::fadeAway() {
  auto weak = platform::weakSelf(this);
  platform::ui::animate(kFadeOutSeconds, [weak] {
    if (auto self = weak.lock()) self->setAlpha(0);
  });
  platform::dispatchAfter(platform::secs(kFadeOutSeconds), [weak] {
    if (auto self = weak.lock()) self->remove();
  });
}

void SGInfoAlert::remove() { removeFromSuperview(); }

}  // namespace nvx::lottery
