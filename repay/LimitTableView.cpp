/*
 * Stacks the views a data source supplies in a scroll view and tells which single-choice item is
 * selected. loadView asks for the row count, then for each item, and places it at the running sum
 * totalHeight_, while height_ stops at the part that fits. It adds to both sums, so reloadData
 * removes the items and zeroes the sums before calling it again.
 */
#include "repay/LimitTableView.h"

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "repay/BillSelectItem.h"

namespace nvx {

using platform::ui::Rect;

LimitTableView::LimitTableView(Rect frame) : View(frame) {
  contentScrollView_ = platform::ui::ScrollView::create(Rect{0, 0, frame.width, frame.height});
  contentScrollView_->setShowsHorizontalScrollIndicator(false);
  contentScrollView_->setShowsVerticalScrollIndicator(false);
  contentScrollView_->setBackgroundColor(platform::ui::Color::clear());
  setBackgroundColor(platform::ui::Color::clear());
}

std::shared_ptr<LimitTableView> LimitTableView::create(Rect frame) {
  auto list = std::make_shared<LimitTableView>(frame);
  list->addSubview(list->contentScrollView_);
  return list;
}

std::shared_ptr<LimitTableView> LimitTableView::initWithDelegate(std::weak_ptr<LimitTableViewDataSource> dataSource) {
  auto list = create(Rect{0, 0, kWidth, kMaxHeight});
  list->dataSource_ = std::move(dataSource);
  list->loadView();
  return list;
}

void LimitTableView::loadView() {
  auto source = dataSource_.lock();
  if (!source) return;
  const int count = source->numberOfRowsInLimitTableView(*this);
  for (int index = 0; index < count; ++index) {
    auto item = source->itemInLimitTableView(*this, index);
    // A missing item takes no space, but the tags still follow the source's index, so they can
    // have gaps.
    if (!item) continue;
    const Rect own = item->frame();
    item->setFrame(Rect{own.x, totalHeight_, kWidth, own.height});
    totalHeight_ += own.height;
    // Three items of 80 points give sums of 80, 160 and 240: height_ stays at 160, the frame
    // becomes 165 high and the content 240.
    if (totalHeight_ <= kMaxHeight) height_ = totalHeight_;
    item->setTag(index);
    if (auto choice = std::dynamic_pointer_cast<BillSelectItem>(item)) {
      choice->imageButton()->setTag(BillSelectItem::kButtonTagBase + index);
    }
    contentScrollView_->addSubview(item);
  }
  const Rect at = frame();
  setFrame(Rect{at.x, at.y, kWidth, height_ + 5});
  contentScrollView_->setFrame(Rect{0, 0, kWidth, height_ + 5});
  if (totalHeight_ > kMaxHeight) contentScrollView_->setContentSize({kWidth, totalHeight_});
  // The line belongs to the list and not to the scroll view, so reloadData does not remove it;
  // without this each load would add another.
  if (line_) line_->removeFromSuperview();
  auto line = platform::ui::ImageView::create(Rect{0, height_ + 15, kWidth, 1});
  line->setImage(platform::ui::Image::named("grayline.png"));
  line->setBackgroundColor(platform::ui::Color::clear());
  addSubview(line);
  line_ = line;
  selectFistItem();
}

void LimitTableView::reloadData() {
  // A copy, so removing views does not disturb the loop.
  const auto items = contentScrollView_->subviews();
  for (const auto& item : items) item->removeFromSuperview();
  height_ = 0;
  totalHeight_ = 0;
  loadView();
}

void LimitTableView::selectFistItem() {
  for (const auto& view : contentScrollView_->subviews()) {
    if (auto item = std::dynamic_pointer_cast<BillSelectItem>(view)) {
      item->setSelected(true);
      item->setOtherDetected();
      return;
    }
  }
}

int LimitTableView::selectedItemIndex() const {
  for (const auto& view : contentScrollView_->subviews()) {
    auto item = std::dynamic_pointer_cast<BillSelectItem>(view);
    if (item && item->selected()) return item->tag();
  }
  return -1;
}

}  // namespace nvx
