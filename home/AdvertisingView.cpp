/*
 * Shows a shared list of advert cells one at a time through a single button on the middle page of
 * a three-page scroll view. A repeating timer moves index_ on and copies that cell's picture to
 * the button. A drag stops the timer and lays the real cells over the pages; when the scrolling
 * ends, the offset decides the new index, the view returns to the middle and the timer starts
 * again. The list may grow at any time, so its size is read afresh at each step.
 */
#include "home/AdvertisingView.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::ui::Rect;

}  // namespace

// A null list becomes an empty one of the banner's own, so cells_ can be used without a check.
AdvertisingView::AdvertisingView(Rect frame, std::shared_ptr<AdvertisingCells> cells)
    : View(frame), cells_(cells ? std::move(cells) : std::make_shared<AdvertisingCells>()) {}

AdvertisingView::~AdvertisingView() { stopTimer(); }

std::shared_ptr<AdvertisingView> AdvertisingView::initWithFrame(Rect frame, std::shared_ptr<AdvertisingCells> cells) {
  auto banner = std::make_shared<AdvertisingView>(frame, std::move(cells));
  banner->build();
  return banner;
}

// Apart from the constructor because the callbacks need a weak pointer to the banner, which
// requires a shared_ptr that already owns it.
void AdvertisingView::build() {
  auto weak = platform::weakSelf(this);

  scrollView_ = platform::ui::ScrollView::create(Rect{0, 0, kPageWidth, kHeight});
  scrollView_->setBackgroundColor(platform::ui::Color::clear());
  scrollView_->setPagingEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setContentSize(platform::ui::Size{kPageWidth * 3, kHeight});
  scrollView_->setContentOffset(platform::ui::Point{kPageWidth, 0});
  scrollView_->willBeginDragging = [weak](platform::ui::ScrollView&) {
    if (auto self = weak.lock()) self->scrollViewWillBeginDragging();
  };
  scrollView_->didEndDecelerating = [weak](platform::ui::ScrollView&) {
    if (auto self = weak.lock()) self->scrollViewDidEndDecelerating();
  };
  addSubview(scrollView_);

  frontButton_ = platform::ui::Button::create(Rect{kPageWidth, 0, kPageWidth, kHeight});
  frontButton_->setBackgroundColor(platform::ui::Color::clear());
  frontButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->chooseAD();
  });
  scrollView_->addSubview(frontButton_);

  const int count = static_cast<int>(cells_->size());
  pageControl_ = NVXPageControl::initWithNumberOfPages(count);
  Rect dots = pageControl_->frame();
  pageControl_->setFrame(Rect{160 - dots.width / 2, 50 - dots.height / 2, dots.width, dots.height});
  pageControl_->setHidden(count == 1);
  // The dots only show where the banner is: a tap on them opens the advert like a tap elsewhere.
  pageControl_->setUserInteractionEnabled(false);
  addSubview(pageControl_);

  index_ = 0;
  if (count > 0) {
    showCurrent();
    setTimer(kPageSeconds);
  } else {
    frontButton_->setEnabled(false);
    scrollView_->setScrollEnabled(false);
    setTimer(kWaitingSeconds);
  }
}

void AdvertisingView::showCurrent() {
  const auto& cell = (*cells_)[static_cast<size_t>(index_)];
  frontButton_->setImage(cell->image());
}

bool AdvertisingView::isTimerRunning() const { return timer_ != 0 && platform::RunLoop::main().isScheduled(timer_); }

void AdvertisingView::stopTimer() {
  if (timer_ != 0) platform::RunLoop::main().cancel(timer_);
  timer_ = 0;
}

// The old timer goes first, so that a banner has at most one and paging cannot run at double
// speed.
void AdvertisingView::setTimer(double seconds) {
  interval_ = seconds;
  stopTimer();
  auto weak = platform::weakSelf(this);
  timer_ = platform::RunLoop::main().every(platform::secs(seconds), [weak] {
    if (auto self = weak.lock()) self->changePage();
  }, this);
}

void AdvertisingView::changePage() {
  const int count = static_cast<int>(cells_->size());
  if (count == 0) {
    index_ = 0;
    frontButton_->setEnabled(false);
    scrollView_->setScrollEnabled(false);
    return;
  }
  // Leaves the waiting interval of 1 second once there are cells; at 5 seconds the running timer
  // is kept.
  if (interval_ < kPageSeconds) setTimer(kPageSeconds);
  index_ = index_ + 1 >= count ? 0 : index_ + 1;
  showCurrent();
  frontButton_->setEnabled(true);
  if (count == 1) {
    scrollView_->setScrollEnabled(false);
    return;
  }
  scrollView_->setScrollEnabled(true);
  ++pushTransitions_;
  pageControl_->setCurrentPage(index_);
}

void AdvertisingView::chooseAD() {
  auto delegate = adDelegate_.lock();
  // The index stays 0 while the list is empty, so it has to be checked against the size before
  // use.
  if (!delegate || index_ < 0 || static_cast<size_t>(index_) >= cells_->size()) return;
  auto cell = (*cells_)[static_cast<size_t>(index_)];
  delegate->advertisingViewClickedAd(*this, *cell);
}

void AdvertisingView::scrollViewWillBeginDragging() {
  stopTimer();
  frontButton_->setImage(std::nullopt);
  const int count = static_cast<int>(cells_->size());
  if (count == 0) return;
  const int previous = index_ == 0 ? count - 1 : index_ - 1;
  const int next = index_ + 1 >= count ? 0 : index_ + 1;
  // With three cells and index 0 this is {2, 0, 1}, placed at x = 0, 320 and 640, so the current
  // one lies where the button's picture was.
  const int shown[3] = {previous, index_, next};
  for (int i = 0; i < 3; ++i) {
    const auto& cell = (*cells_)[static_cast<size_t>(shown[i])];
    cell->setFrame(Rect{kPageWidth * i, 0, kPageWidth, kHeight});
    scrollView_->addSubview(cell);
  }
}

void AdvertisingView::scrollViewDidEndDecelerating() {
  const int count = static_cast<int>(cells_->size());
  if (count > 0) {
    // The view rests at 320: 640 means the next advert, 0 the previous one, and 320 leaves the
    // index as it is.
    const double offset = scrollView_->contentOffset().x;
    if (offset > kPageWidth) {
      index_ = index_ + 1 >= count ? 0 : index_ + 1;
    } else if (offset < kPageWidth / 2) {
      index_ = index_ == 0 ? count - 1 : index_ - 1;
    }
    showCurrent();
  }
  scrollView_->setContentOffset(platform::ui::Point{kPageWidth, 0});
  for (const auto& cell : *cells_) {
    // The list is shared, so a cell may be lying in some other view by now; only those in this
    // scroll view are taken out.
    if (cell->superview().get() == scrollView_.get()) cell->removeFromSuperview();
  }
  // The drag stopped the timer, so the advert swiped to gets a full 5 seconds.
  if (!isTimerRunning()) setTimer(kPageSeconds);
}

}  // namespace nvx
