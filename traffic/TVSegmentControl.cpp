/*
 * Builds a two-button switch, keeps one half highlighted and tells its owner when a tap changes
 * the half. Taps go through buttonClicked, which runs the action; code that calls setSelectedIndex
 * changes the highlight silently. Both share currentIndex_, so a half selected from code counts as
 * selected for the next tap.
 */
#include "traffic/TVSegmentControl.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

std::shared_ptr<TVSegmentControl> TVSegmentControl::initwithTarget(std::function<void()> leftAction,
                                                                   std::function<void()> rightAction,
                                                                   const std::string& leftText,
                                                                   const std::string& rightText) {
  std::shared_ptr<TVSegmentControl> control(new TVSegmentControl(Rect{60, 20, 200, 27}));
  control->setBackgroundColor(Color::clear());
  control->leftAction_ = std::move(leftAction);
  control->rightAction_ = std::move(rightAction);
  // The control owns the buttons and they hold the handlers, so a strong pointer in a handler
  // would keep the control alive for good.
  std::weak_ptr<TVSegmentControl> weak = control;
  auto half = [&](double x, int tag, const std::string& text, std::shared_ptr<platform::ui::Label>& label) {
    auto button = platform::ui::Button::create(Rect{x, 0, 100, 27});
    button->setTag(tag);
    button->addTarget(control.get(), platform::ui::ControlEvent::TouchUpInside, [weak, tag](platform::ui::Control&) {
      if (auto self = weak.lock()) self->buttonClicked(tag);
    });
    label = platform::ui::Label::create(Rect{0, 0, 100, 27}, text);
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    label->setFont(platform::ui::Font::system(16));
    // Lets touches on the text reach the button beneath the label.
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    control->addSubview(button);
    return button;
  };
  control->left_ = half(0, kLeftTag, leftText, control->leftLabel_);
  control->right_ = half(100, kRightTag, rightText, control->rightLabel_);
  // Must follow both halves, whose buttons and labels it dereferences.
  control->setSelectedIndex(0);
  return control;
}

void TVSegmentControl::setSelectedIndex(int index) {
  if (index != 0 && index != 1) return;
  currentIndex_ = index;
  const bool left = index == 0;
  left_->setBackgroundImage(platform::ui::Image::named(left ? "TV_seg_left_down.png" : "TV_seg_left_plain.png"));
  right_->setBackgroundImage(platform::ui::Image::named(left ? "TV_seg_right_plain.png" : "TV_seg_right_down.png"));
  leftLabel_->setTextColor(left ? Color::white() : Color::black());
  rightLabel_->setTextColor(left ? Color::black() : Color::white());
}

void TVSegmentControl::buttonClicked(int tag) {
  const int index = tag == kLeftTag ? 0 : 1;
  // Compared before setSelectedIndex overwrites currentIndex_. The action runs last, so it already
  // sees the new index.
  const bool changed = currentIndex_ != index;
  setSelectedIndex(index);
  if (!changed) return;
  const auto& action = index == 0 ? leftAction_ : rightAction_;
  if (action) action();
}

}  // namespace nvx
