/*
 * Shows one option as a radio picture beside a text, and keeps a list to one choice with no shared
 * controller. A tap marks the item, which then finds its list through its parent views and clears
 * its siblings. Building is left to create, since the button's action needs a weak pointer, which
 * an item has only once a shared pointer owns it.
 */
#include "repay/BillSelectItem.h"

#include "platform/ui/Image.h"
#include "repay/LimitTableView.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Rect;

BillSelectItem::BillSelectItem(Rect frame) : View(frame) {}

std::shared_ptr<BillSelectItem> BillSelectItem::create(Rect frame) {
  auto item = std::make_shared<BillSelectItem>(frame);
  item->build();
  return item;
}

void BillSelectItem::build() {
  imageButton_ = platform::ui::Button::create(Rect{20, 6, 40, 37});
  imageButton_->setBackgroundImage(platform::ui::Image::named("unselected.png"));
  auto weak = platform::weakSelf(this);
  imageButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->changeSelectState();
  });
  addSubview(imageButton_);
  textLabel_ = platform::ui::Label::create(Rect{68, 6, 213, 37});
  textLabel_->setFont(platform::ui::Font::system(16));
  textLabel_->setNumberOfLines(0);
  addSubview(textLabel_);
}

void BillSelectItem::setText(std::string text) { textLabel_->setText(std::move(text)); }

void BillSelectItem::setSelected(bool on) {
  selected_ = on;
  imageButton_->setBackgroundImage(platform::ui::Image::named(on ? "selected.png" : "unselected.png"));
}

void BillSelectItem::changeSelectState() {
  if (selected_) return;
  setSelected(true);
  setOtherDetected();
}

void BillSelectItem::setOtherDetected() {
  auto scroll = superview();
  // The item sits two levels below its list; placed anywhere else it clears nothing.
  auto list = scroll ? std::dynamic_pointer_cast<LimitTableView>(scroll->superview()) : nullptr;
  if (!list) return;
  for (const auto& sibling : scroll->subviews()) {
    auto item = std::dynamic_pointer_cast<BillSelectItem>(sibling);
    // Other views among the siblings, such as the title label, fail the cast and are passed over.
    if (item && item.get() != this) item->setSelected(false);
  }
}

}  // namespace nvx
