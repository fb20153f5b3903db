/*
 * Stacks one label per text and sizes the view to fit. Both factories end in setContentItems,
 * which lays the labels out anew, and layoutItems and heightWithItems measure through the same
 * labelHeight so that the frame matches the stack. Labels are found again by tag, counted up from
 * kFirstLabelTag in item order.
 */
#include "mall/NVXExpandView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace nvx {

namespace {

// A single text is measured at the label's width and within kMaxLabelHeight, 500 points.
double labelHeight(const std::string& text, platform::ui::Font font) {
  return platform::ui::TextMetrics::measure(text, font, {NVXExpandView::kLabelWidth, NVXExpandView::kMaxLabelHeight})
      .height;
}

}  // namespace

std::shared_ptr<NVXExpandView> NVXExpandView::initWithItems(std::vector<std::string> items) {
  return initWithItems(std::move(items), 0, platform::ui::Font::system(16));
}

std::shared_ptr<NVXExpandView> NVXExpandView::initWithItems(std::vector<std::string> items, double lineSeperate,
                                                            platform::ui::Font font) {
  auto view = std::make_shared<NVXExpandView>();
  // Gap and font are set before the items, because setContentItems measures and lays out with them
  // at once.
  view->lineSeperate_ = lineSeperate;
  view->font_ = font;
  view->setContentItems(std::move(items));
  return view;
}

double NVXExpandView::heightWithItems(const std::vector<std::string>& items, double lineSeperate,
                                      platform::ui::Font font) {
  double height = kMargin;
  // The gap goes between labels, not after the last. Two texts 20 high with a gap of 5 give 3 + 20
  // + 5 + 20 + 3 = 51; no texts give 6.
  for (size_t i = 0; i < items.size(); ++i) height += labelHeight(items[i], font) + (i + 1 < items.size() ? lineSeperate : 0);
  return height + kMargin;
}

void NVXExpandView::setContentItems(std::vector<std::string> items) {
  items_ = std::move(items);
  layoutItems();
}

void NVXExpandView::layoutItems() {
  // The old labels go first, since the new ones take the same tags.
  for (int tag = kFirstLabelTag; tag < kFirstLabelTag + 100; ++tag)
    if (auto old = viewWithTag(tag)) old->removeFromSuperview();
  double y = kMargin;
  for (size_t i = 0; i < items_.size(); ++i) {
    const double height = labelHeight(items_[i], font_);
    auto label = platform::ui::Label::create({kLabelX, y, kLabelWidth, height}, items_[i]);
    label->setNumberOfLines(0);
    label->setFont(font_);
    label->setTextColor(textColor_);
    label->setBackgroundColor(platform::ui::Color::clear());
    label->setTag(kFirstLabelTag + static_cast<int>(i));
    addSubview(label);
    y += height + (i + 1 < items_.size() ? lineSeperate_ : 0);
  }
  // This puts the view back at 0, 0, so an owner has to position it after setting the items.
  setFrame({0, 0, kWidth, heightWithItems(items_, lineSeperate_, font_)});
}

void NVXExpandView::setBackgroundColor(platform::ui::Color background, platform::ui::Color text) {
  // Kept as well as applied, so that labels made by a later setContentItems get this colour too.
  textColor_ = text;
  platform::ui::animate(0.2, [this, background, text] {
    View::setBackgroundColor(background);
    for (size_t i = 0; i < items_.size(); ++i)
      if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(viewWithTag(kFirstLabelTag + static_cast<int>(i))))
        label->setTextColor(text);
  });
}

}  // namespace nvx
