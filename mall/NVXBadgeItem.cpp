/*
 * Builds the cart button in its two forms and switches its look with the count. Each factory
 * creates the button first and then has attach wire the tap and add it to the view. setBadgeCount
 * swaps the pictures for both forms and, in the text form alone, moves the bubble in and out,
 * using isCountShow_ to tell whether it is already up.
 */
#include "mall/NVXBadgeItem.h"

#include <cmath>

#include "platform/ui/ImageView.h"
#include "platform/ui/TextMetrics.h"

namespace nvx {

using platform::ui::ControlState;
using platform::ui::Image;

NVXBadgeItem::NVXBadgeItem(platform::ui::Rect frame) : View(frame) {}

// Needs button_ to be set already. An empty action is allowed: the tap then does nothing.
void NVXBadgeItem::attach(Action action) {
  auto shared = std::make_shared<Action>(std::move(action));
  button_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [shared](platform::ui::Control&) {
    if (*shared) (*shared)();
  });
  addSubview(button_);
}

std::shared_ptr<NVXBadgeItem> NVXBadgeItem::initWithMallImageTarget(Action action) {
  auto item = std::make_shared<NVXBadgeItem>(platform::ui::Rect{0, 0, 25, 25});
  item->button_ = platform::ui::Button::create({0, 0, 25, 25});
  item->attach(std::move(action));
  // Gives the new button its first pictures, those of the empty cart.
  item->setBadgeCount(0);
  return item;
}

std::shared_ptr<NVXBadgeItem> NVXBadgeItem::initWithTargetActionText(Action action, const std::string& text) {
  const platform::ui::Font font = platform::ui::Font::boldSystem(12);
  // A text 30.2 wide is rounded up to 31 and gives a button 57 wide. The bubble then starts at
  // 39.5 and ends at 59.5, so it sticks out 2.5 at the right and 5 above the top.
  const double width = std::ceil(platform::ui::TextMetrics::width(text, font)) + 26;
  auto item = std::make_shared<NVXBadgeItem>(platform::ui::Rect{0, 0, width, 30});
  item->pictureForm_ = false;
  item->button_ = platform::ui::Button::create({0, 0, width, 30});
  item->button_->setTitle(text);
  item->button_->setTitleFont(font);
  auto stretchable = [](const char* name) {
    auto image = Image::named(name);
    if (image) image->capInsets = {0, 10, 0, 10};
    return image;
  };
  item->button_->setBackgroundImage(stretchable("navbtn-bg.png"));
  item->button_->setBackgroundImage(stretchable("navbtn-down-bg.png"), ControlState::Highlighted);
  item->attach(std::move(action));
  item->bubble_ = platform::ui::ImageView::create(Image::named("mall_badge_bk.png"));
  item->bubble_->setFrame({width - 17.5, -5, 20, 20});
  item->countLabel_ = platform::ui::Label::create({0, 0, 20, 20});
  item->countLabel_->setTextColor(platform::ui::Color::white());
  item->countLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  item->countLabel_->setFont(platform::ui::Font::system(10.3));
  item->bubble_->addSubview(item->countLabel_);
  return item;
}

void NVXBadgeItem::setBadgeCount(int count) {
  const bool full = count != 0;
  button_->setImage(Image::named(full ? kFullPicture : kEmptyPicture));
  button_->setImage(Image::named(full ? kFullDownPicture : kEmptyDownPicture), ControlState::Highlighted);
  // The picture form has neither bubble nor label, so it must return before they are touched.
  if (pictureForm_) {
    isCountShow_ = full;
    return;
  }
  // The bubble is added or removed only when the count moves between zero and non-zero; going from
  // 3 to 5 changes just the text.
  if (full && !isCountShow_) addSubview(bubble_);
  if (!full && isCountShow_) bubble_->removeFromSuperview();
  isCountShow_ = full;
  countLabel_->setText(std::to_string(count));
}

}  // namespace nvx
