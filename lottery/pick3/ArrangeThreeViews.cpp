/*
 * Builds the widgets shared by the pick-3 screens: a segmented switch and a two-label row. The
 * switch reports a user's choice as an index through the callback it is given, while the row only
 * creates and places its labels, leaving their text empty for whoever fills the row through the
 * accessors.
 */
#include "lottery/pick3/ArrangeThreeViews.h"

#include "platform/foundation/Strings.h"

namespace nvx::lottery::pick3 {

namespace {

std::shared_ptr<platform::ui::Label> arrangeBuyRowLabel(platform::ui::Rect frame, platform::ui::Color color) {
  auto label = platform::ui::Label::create(frame, "");
  label->setFont(platform::ui::Font::system(15));
  label->setTextColor(color);
  label->setBackgroundColor(platform::ui::Color::clear());
  return label;
}

}  // namespace

std::shared_ptr<platform::ui::SegmentedControl> arrangeThreeSwitch(platform::ui::Rect frame,
                                                                   const std::vector<const char*>& titles, int selected,
                                                                   const void* owner, std::function<void(int)> changed) {
  std::vector<std::string> texts;
  for (const char* title : titles) texts.push_back(platform::Strings::localized(title));
  auto control = platform::ui::SegmentedControl::create(frame, texts);
  control->setSegmentedControlStyle(platform::ui::SegmentedControlStyle::Bar);
  control->setTintColor(platform::ui::Color{0.984, 0.643, 0.078, 1});
  // Selected before the action is attached, so setting the initial item cannot reach changed.
  control->setSelectedSegmentIndex(selected);
  control->addTarget(owner, platform::ui::ControlEvent::ValueChanged,
                     [changed = std::move(changed)](platform::ui::Control& c) {
                       // The cast holds because this action is attached only to the segmented
                       // control made above. An empty changed would throw here.
                       changed(static_cast<platform::ui::SegmentedControl&>(c).selectedSegmentIndex());
                     });
  return control;
}

ArrangeThBuyTableCell::ArrangeThBuyTableCell()
    : TableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(platform::ui::Rect{0, 0, 320, 35});
  nameLabel_ = arrangeBuyRowLabel(platform::ui::Rect{10, 5, 170, 25}, platform::ui::Color{0, 0, 1, 1});
  // Ends at 200 + 110 = 310, leaving a 10-point margin in the 320-point row, and starts 20 points
  // after the name label's end at 180.
  zhuShuLabel_ = arrangeBuyRowLabel(platform::ui::Rect{200, 5, 110, 25}, platform::ui::Color::black());
  zhuShuLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
  contentView()->addSubview(nameLabel_);
  contentView()->addSubview(zhuShuLabel_);
}

}  // namespace nvx::lottery::pick3
