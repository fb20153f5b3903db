/*
 * Shows a looping picture banner with only three slots and keeps the middle one in view. Timer
 * ticks and scroll movements both change curPage_ through validPageValue and then call
 * refreshScrollView, which rebuilds the slots, moves the dots and jumps back to the middle. Pages
 * count from 1 here and from 0 in the dots. A banner has to come from create, because its
 * callbacks need a shared owner.
 */
#include "mall/MallScrollView.h"

#include "platform/ui/Button.h"

namespace nvx {

using platform::ui::Image;
using platform::ui::Rect;

// --- the dots ------------------------------------------------------------------------------------------

std::shared_ptr<MallPageControl> MallPageControl::create(Rect frame) { return std::make_shared<MallPageControl>(frame); }

void MallPageControl::setImagePageStateNormal(std::optional<Image> picture) {
  imagePageStateNormal_ = std::move(picture);
  updateDots();
}

void MallPageControl::setImagePageStateHighlighted(std::optional<Image> picture) {
  imagePageStateHighlighted_ = std::move(picture);
  updateDots();
}

// The dots are a stored list, so a page change has to rebuild it.
void MallPageControl::setCurrentPage(int page) {
  PageControl::setCurrentPage(page);
  updateDots();
}

void MallPageControl::updateDots() {
  if (!imagePageStateNormal_ && !imagePageStateHighlighted_) return;
  dots_.clear();
  for (int i = 0; i < numberOfPages(); ++i) {
    // With three pages and page 1 current, the list is normal, highlighted, normal. A picture that
    // is not set is skipped, so the list can be shorter than the number of pages.
    const auto& picture = i == currentPage() ? imagePageStateHighlighted_ : imagePageStateNormal_;
    if (picture) dots_.push_back(*picture);
  }
}

// --- the banner -----------------------------------------------------------------------------------------

MallScrollView::MallScrollView(Rect frame) : View(frame) {}

// The run loop holds the repeating timer, so it must be cancelled when the banner goes.
MallScrollView::~MallScrollView() { stopTimer(); }

// The set-up happens here and not in the constructor, where weak_from_this would still be empty.
std::shared_ptr<MallScrollView> MallScrollView::create(Rect frame, int scrollDirection, std::vector<Image> pictures) {
  auto banner = std::make_shared<MallScrollView>(frame);
  banner->scrollDirection_ = scrollDirection;
  banner->totalPage_ = static_cast<int>(pictures.size());
  banner->curPage_ = 1;
  banner->imagesArray_ = std::move(pictures);

  banner->scrollView_ = std::make_shared<platform::ui::ScrollView>(Rect{10, 10, kWidth, kHeight});
  banner->scrollView_->setBackgroundColor(platform::ui::Color::clear());
  banner->scrollView_->setPagingEnabled(true);
  // The banner owns the scroll view, which stores these callbacks; a strong pointer in them would
  // keep the banner alive for ever.
  std::weak_ptr<MallScrollView> weak = banner;
  banner->scrollView_->didScroll = [weak](platform::ui::ScrollView&) {
    if (auto self = weak.lock()) self->scrollViewDidScroll();
  };
  banner->scrollView_->didEndDecelerating = [weak](platform::ui::ScrollView&) {
    if (auto self = weak.lock()) self->scrollViewDidEndDecelerating();
  };
  banner->addSubview(banner->scrollView_);

  banner->pageControl_ = MallPageControl::create({0, kHeight, kWidth, 40});
  banner->pageControl_->setNumberOfPages(banner->totalPage_);
  banner->pageControl_->setImagePageStateNormal(Image::named("mall_page_dot_over.png"));
  banner->pageControl_->setImagePageStateHighlighted(Image::named("mall_page_dot_on.png"));
  banner->pageControl_->setHidden(banner->totalPage_ <= 1);
  banner->pageControl_->setUserInteractionEnabled(false);
  banner->addSubview(banner->pageControl_);
  // A single picture fills all three slots, so scrolling is switched off; its dots are hidden and
  // no timer starts.
  if (banner->totalPage_ == 1) banner->scrollView_->setScrollEnabled(false);

  banner->scrollView_->setContentSize({kWidth * 3, kHeight});
  banner->refreshScrollView();
  if (banner->totalPage_ >= 2) banner->setTimer(kInterval);
  return banner;
}

void MallScrollView::stopTimer() {
  if (timer_) platform::RunLoop::main().cancel(*timer_);
  timer_.reset();
}

void MallScrollView::setTimer(double interval) {
  timerInterval_ = interval;
  stopTimer();
  std::weak_ptr<View> weak = weak_from_this();
  // The cast back from View holds because the weak pointer was made from this very object.
  timer_ = platform::RunLoop::main().every(platform::secs(interval), [weak] {
    if (auto self = weak.lock()) static_cast<MallScrollView&>(*self).changePage();
  });
}

// Wraps one step past either end: of 5 pages, 0 becomes 5 and 6 becomes 1, while 3 stays 3.
int MallScrollView::validPageValue(int value) const {
  if (value == 0) return totalPage_;
  if (value == totalPage_ + 1) return 1;
  return value;
}

std::vector<Image> MallScrollView::getDisplayImagesWithCurpage(int page) {
  curImages_.clear();
  if (imagesArray_.empty()) return curImages_;
  // For page 1 of 5 this collects pictures 5, 1 and 2; with two pictures, page 1 gives 2, 1, 2.
  // The range check keeps the index inside imagesArray_.
  for (int p : {validPageValue(page - 1), page, validPageValue(page + 1)}) {
    if (p >= 1 && p <= totalPage_) curImages_.push_back(imagesArray_[static_cast<size_t>(p - 1)]);
  }
  return curImages_;
}

void MallScrollView::refreshScrollView() {
  // A copy, since removing a slot changes the scroll view's own list during the loop.
  const auto slots = scrollView_->subviews();
  for (const auto& sub : slots) sub->removeFromSuperview();
  getDisplayImagesWithCurpage(curPage_);
  pageControl_->setCurrentPage(curPage_ - 1);
  if (curImages_.empty()) return;
  std::weak_ptr<View> weak = weak_from_this();
  for (size_t i = 0; i < curImages_.size(); ++i) {
    // The slots start at -4, 300 and 604, which leaves 4 points between pictures and puts the
    // middle one exactly at the resting offset of 300.
    auto slot = platform::ui::View::create({(kWidth + 4) * static_cast<double>(i) - 4, 0, kWidth, kHeight});
    slot->setBackgroundColor(platform::ui::Color::clear());
    auto picture = platform::ui::Button::create();
    picture->setFrame({0, 0, kWidth, kHeight});
    picture->setImage(curImages_[i]);
    picture->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto self = weak.lock()) static_cast<MallScrollView&>(*self).handleTap();
    });
    slot->addSubview(picture);
    scrollView_->addSubview(slot);
  }
  // Without animation, the jump back goes unseen. An offset of 300 lies between the two limits in
  // scrollViewDidScroll, so it turns no further page.
  scrollView_->setContentOffset({kWidth, 0}, false);
}

void MallScrollView::handleTap() {
  auto delegate = mallDelegate_.lock();
  if (delegate && delegate->didSelectImageView) delegate->didSelectImageView(*this, curPage_);
}

void MallScrollView::scrollViewDidScroll() {
  const double x = scrollView_->contentOffset().x;
  // A full slot to the right is offset 600, to the left 0. From page 5 of 5, reaching 600 gives 6,
  // which wraps to 1. The delegate below is told of every movement, with the page after any turn.
  if (x >= 2 * kWidth) {
    curPage_ = validPageValue(curPage_ + 1);
    refreshScrollView();
  } else if (x <= 0) {
    curPage_ = validPageValue(curPage_ - 1);
    refreshScrollView();
  }
  auto delegate = mallDelegate_.lock();
  if (delegate && delegate->didScrollImageView) delegate->didScrollImageView(*this, curPage_);
}

void MallScrollView::scrollViewDidEndDecelerating() {
  scrollView_->setContentOffset({kWidth, 0}, true);
  // Only a running timer is restarted, so a single-picture banner stays still.
  if (timer_) setTimer(kInterval);
}

// The timer's turn swaps the pictures in place instead of sliding.
void MallScrollView::changePage() {
  curPage_ = validPageValue(curPage_ + 1);
  refreshScrollView();
}

}  // namespace nvx
