/*
 * Puts together the bar that invites the user to shake the phone for a random pick, with a button
 * for the play's explanation. The parts sit at fixed places in a bar of 320 x 42; the caller
 * chooses only its position and the button's action. The bar detects no shakes itself.
 */
#include "lottery/core/ShakeDescriptionView.h"

#include "platform/foundation/Strings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace nvx::lottery {

namespace {

// Stretchable, so that one kind of picture can fill both the panel, 235 wide, and the button, 70
// wide. A picture that is not found is passed on as empty.
std::optional<platform::ui::Image> shakeBarPicture(const char* name) {
  auto picture = platform::ui::Image::named(name);
  if (!picture) return picture;
  return picture->stretchable(8, 1);
}

std::shared_ptr<platform::ui::ImageView> shakeBarImage(const char* name, platform::ui::Rect frame) {
  auto image = platform::ui::ImageView::create(platform::ui::Image::named(name));
  image->setFrame(frame);
  // Lets a tap on the picture through to what lies beneath.
  image->setUserInteractionEnabled(false);
  return image;
}

}  // namespace

ShakeDescriptionView::ShakeDescriptionView(platform::ui::Point position)
    : View(platform::ui::Rect{position.x, position.y, 320, 42}) {}

std::shared_ptr<ShakeDescriptionView> ShakeDescriptionView::initWithPosition(platform::ui::Point position,
                                                                             const void* target,
                                                                             platform::ui::Control::Action explain) {
  auto bar = std::make_shared<ShakeDescriptionView>(position);
  auto panel = platform::ui::Button::create(platform::ui::Rect{5, 5, 235, 30});
  panel->setBackgroundImage(shakeBarPicture("shake.png"));
  // The panel has no action, and the same picture in both states keeps it from changing under a
  // finger.
  panel->setBackgroundImage(shakeBarPicture("shake.png"), platform::ui::ControlState::Highlighted);
  bar->addSubview(panel);
  // The frame reaches x = 285, past the explain button's left edge at 245; the button is added
  // last and so lies on top there.
  auto hint = platform::ui::Label::create(platform::ui::Rect{35, 10, 250, 20},
                                          platform::Strings::localized("摇晃手机 ，立即帮你机选一注哦！"));
  hint->setFont(platform::ui::Font::system(13));
  hint->setTextColor(platform::ui::Color::gray(0.4));
  hint->setBackgroundColor(platform::ui::Color::clear());
  bar->addSubview(hint);
  bar->addSubview(shakeBarImage("rock2.gif", platform::ui::Rect{9, 8, 23, 23}));
  bar->addSubview(shakeBarImage("content_line.png", platform::ui::Rect{0, 40, 320, 1}));
  auto explainButton = platform::ui::Button::create(platform::ui::Rect{245, 5, 70, 30});
  explainButton->setBackgroundImage(shakeBarPicture("explain0.png"));
  explainButton->setBackgroundImage(shakeBarPicture("explain1.png"), platform::ui::ControlState::Highlighted);
  explainButton->setTitle(platform::Strings::localized("玩法说明"));
  explainButton->setTitleColor(platform::ui::Color::black());
  explainButton->setTitleFont(platform::ui::Font::system(13));
  // With no action given, the button is still shown but a tap does nothing.
  if (explain) explainButton->addTarget(target, platform::ui::ControlEvent::TouchUpInside, std::move(explain));
  bar->addSubview(explainButton);
  return bar;
}

}  // namespace nvx::lottery
