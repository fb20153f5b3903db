/*
 * Builds a navigation title from a centred label, a drop-down icon and a transparent button
 * stacked in that order, so the button lies on top and takes the taps. The icon's place depends on
 * the measured width of the text, so create and reloadTitleLenth both set the label's text before
 * they call placeMark.
 */
#include "movie/NavigationTitleView.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMetrics.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

std::shared_ptr<NavigationTitleView> NavigationTitleView::create(Rect frame, std::function<void()> action,
                                                                 const std::string& title) {
  auto view = std::make_shared<NavigationTitleView>();
  view->setFrame(frame);
  view->setBackgroundColor(Color::clear());
  view->titleLabel_ = platform::ui::Label::create(Rect{0, 0, kLabelWidth, 34}, title);
  view->titleLabel_->setFont(platform::ui::Font::system(kFontSize));
  view->titleLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  view->titleLabel_->setTextColor(Color::white());
  view->titleLabel_->setBackgroundColor(Color::clear());
  view->addSubview(view->titleLabel_);
  view->chooseImage_ = platform::ui::ImageView::create(Rect{0, 9, 16, 16});
  view->chooseImage_->setImage(platform::ui::Image::named("list-icon.png"));
  view->addSubview(view->chooseImage_);
  view->placeMark();
  view->titleButton_ = platform::ui::Button::create(Rect{0, 0, 150, 34});
  view->titleButton_->setBackgroundColor(Color::clear());
  view->titleButton_->setBackgroundImage(platform::ui::Image::named("press-down-bg.png"),
                                         platform::ui::ControlState::Highlighted);
  // An empty action is allowed: the tap then does nothing.
  view->titleButton_->addTarget(view.get(), platform::ui::ControlEvent::TouchUpInside,
                                [action = std::move(action)](platform::ui::Control&) {
                                  if (action) action();
                                });
  view->addSubview(view->titleButton_);
  return view;
}

void NavigationTitleView::reloadTitleLenth(const std::string& title) {
  titleLabel_->setText(title);
  placeMark();
}

// Puts the icon's left edge where the centred text ends: half the label plus half the text. A text
// 40 wide gives 62 + 20 = 82. The font measured must be the one the label uses.
void NavigationTitleView::placeMark() {
  const double textWidth = platform::ui::TextMetrics::width(titleLabel_->text(), platform::ui::Font::system(kFontSize));
  chooseImage_->setFrame(Rect{kLabelWidth / 2 + textWidth / 2, 9, 16, 16});
}

}  // namespace nvx
