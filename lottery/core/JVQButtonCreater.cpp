/*
 * Every button starts in one helper that sets frame, exclusive touch, title and, if given, the
 * font; the public methods then add pictures for the control states they support. The text-wide
 * bar buttons share a second helper that measures the title and stretches the normal picture.
 * Theme pictures come from the host's picture feature, the others from named image files. Nothing
 * is kept between calls.
 */
#include "lottery/core/JVQButtonCreater.h"

#include <optional>
#include <string>

#include "core/shell/FeatureRegistry.h"
#include "lottery/core/LotteryHostPictures.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMetrics.h"

namespace nvx::lottery {

namespace {

using platform::ui::Button;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::Image;
using platform::ui::Rect;

// A missing picture passes through as nullopt, so callers need no check of their own. The left cap
// of 10 keeps the picture's edge undistorted while the rest widens with the text.
std::optional<Image> lotteryButtonPicture(std::optional<Image> picture, bool stretched) {
  if (picture && stretched) return picture->stretchable(10, 0);
  return picture;
}

// The title in the font given, else in the platform's default button font.
std::shared_ptr<Button> exclusiveLotteryButton(Rect frame, std::string_view title, std::optional<Font> font) {
  auto button = Button::create(frame);
  button->setExclusiveTouch(true);
  button->setTitle(std::string(title));
  if (font) button->setTitleFont(*font);
  return button;
}

// A bar text button on the given normal picture: as wide as the text in bold 12 pt plus 26.
std::shared_ptr<Button> lotteryBarButton(std::string_view text, std::optional<Image> normal) {
  const Font font = Font::boldSystem(12);
  // Measured in the very font the title gets, or the margin would be off: a text 24 wide gives a
  // button of 50, an empty one 26.
  const double width = platform::ui::TextMetrics::measure(text, font).width + 26;
  auto button = exclusiveLotteryButton(Rect{0, 0, width, 30}, text, font);
  button->setBackgroundImage(lotteryButtonPicture(std::move(normal), true));
  return button;
}

}  // namespace

std::shared_ptr<Button> JVQButtonCreater::backBarButton() {
  return backBarButtonWithText(platform::Strings::localized("返回"));
}

std::shared_ptr<Button> JVQButtonCreater::backBarButtonWithText(std::string_view text) {
  // The text is the button's own title (white, bold 12 pt, over the picture's arrow), so that a
  // user finds the button by it.
  auto button = exclusiveLotteryButton(Rect{0, 0, 60, 30}, text, Font::boldSystem(12));
  // Only the back button sets a title colour; the other buttons keep the default.
  button->setTitleColor(platform::ui::Color::white());
  auto host = feature<LotteryHostPictures>();
  // Used unstretched, unlike the action pictures, because this button has a fixed width whatever
  // its text.
  button->setBackgroundImage(host->navBackImage());
  button->setBackgroundImage(host->navBackDownImage(), ControlState::Highlighted);
  return button;
}

std::shared_ptr<Button> JVQButtonCreater::barButtonWithText(std::string_view text) {
  auto host = feature<LotteryHostPictures>();
  auto button = lotteryBarButton(text, host->navDealImage());
  // The pressed picture is stretched like the normal one, so the button's edges do not shift under
  // the finger.
  button->setBackgroundImage(lotteryButtonPicture(host->navDealDownImage(), true), ControlState::Highlighted);
  return button;
}

std::shared_ptr<Button> JVQButtonCreater::receivableBarButtonWithText(std::string_view text) {
  return lotteryBarButton(text, Image::named("btn-1.png"));
}

std::shared_ptr<Button> JVQButtonCreater::bigReceivableBarButtonWithText(std::string_view text) {
  return lotteryBarButton(text, Image::named("btn-2.png"));
}

std::shared_ptr<Button> JVQButtonCreater::bigButtonWithText(std::string_view text) {
  auto button = exclusiveLotteryButton(Rect{0, 0, 302, 44}, text, Font::boldSystem(16));
  button->setBackgroundImage(Image::named("big-btn-bg.png"));
  button->setBackgroundImage(Image::named("big-btn-down-bg.png"), ControlState::Highlighted);
  button->setBackgroundImage(Image::named("big-btn-bg-disable.png"), ControlState::Disabled);
  return button;
}

std::shared_ptr<Button> JVQButtonCreater::halfButtonWithText(std::string_view text, int buttonColor) {
  // No font is passed, so the title stays in the platform's default button font, unlike the big
  // button's bold 16.
  auto button = exclusiveLotteryButton(Rect{0, 0, 148, 44}, text, std::nullopt);
  if (buttonColor == 1) {
    button->setBackgroundImage(Image::named("half-btn-bg.png"));
    button->setBackgroundImage(Image::named("half-btn-down-bg.png"), ControlState::Highlighted);
  } else if (buttonColor == 0) {
    button->setBackgroundImage(Image::named("half-blue-btn-bg.png"));
    button->setBackgroundImage(Image::named("half-blue-btn-down-bg.png"), ControlState::Highlighted);
  }
  // Outside the colour branches, so that a colour such as 2, which matches neither, still gets its
  // disabled look.
  button->setBackgroundImage(Image::named("half-btn-bg-disable.png"), ControlState::Disabled);
  return button;
}

}  // namespace nvx::lottery
