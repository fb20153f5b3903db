/*
 * Runs a pull-to-refresh header as a small state machine fed by the list's scroll and drag-end
 * events. Scrolling switches between Normal and Pulling at the threshold; a release beyond it
 * tells the delegate, enters Loading and holds the list down through its top inset. Only
 * scrollViewDataSourceDidFinishedLoading leads out of Loading, so the list's screen must call it
 * after every reload, a failed one included.
 */
#include "lottery/core/RefreshTableHeaderView.h"

#include <algorithm>

#include "core/text/DateFormats.h"
#include "lottery/core/LotteryWidgets.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx::lottery {

namespace {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;

constexpr Color kHeaderTextColour = Color::rgb255(87, 108, 137);

std::shared_ptr<Label> headerLabel(Rect frame, Font font) {
  auto label = Label::create(frame);
  label->setFont(font);
  label->setTextColor(kHeaderTextColour);
  label->setBackgroundColor(Color::clear());
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setUserInteractionEnabled(false);
  return label;
}

// Reads the inset back first, so that the other three sides keep their values.
void setTopInset(platform::ui::ScrollView& list, double top) {
  auto inset = list.contentInset();
  inset.top = top;
  list.setContentInset(inset);
}

}  // namespace

RefreshTableHeaderView::RefreshTableHeaderView(Rect frame) : View(frame) { setBackgroundColor(Color::clear()); }

std::shared_ptr<RefreshTableHeaderView> RefreshTableHeaderView::create(Rect frame) {
  auto header = std::make_shared<RefreshTableHeaderView>(frame);
  // The two lines sit at the bottom, the part a pull brings into view first.
  header->lastUpdatedLabel_ = headerLabel(Rect{0, frame.height - 30, frame.width, 20}, Font::system(12));
  header->addSubview(header->lastUpdatedLabel_);
  header->statusLabel_ = headerLabel(Rect{0, frame.height - 48, frame.width, 20}, Font::boldSystem(13));
  header->addSubview(header->statusLabel_);
  header->setState(State::Normal);
  return header;
}

void RefreshTableHeaderView::refreshLastUpdatedDate() {
  auto delegate = delegate_.lock();
  // With no delegate the present time is shown. create() comes through here before a delegate is
  // set, which is why addRefreshTableHeader asks for the date again.
  const platform::WallTime when = delegate ? delegate->refreshTableHeaderDataSourceLastUpdated() : platform::clock().wallNow();
  lastUpdatedLabel_->setText(std::string(kLastUpdatedPrefix) + formatDate(when, "yyyy-MM-dd HH:mm"));
}

void RefreshTableHeaderView::setState(State state) {
  state_ = state;
  switch (state) {
    case State::Normal:
      statusLabel_->setText(kPullText);
      refreshLastUpdatedDate();
      break;
    case State::Pulling: statusLabel_->setText(kReleaseText); break;
    case State::Loading: statusLabel_->setText(kLoadingText); break;
  }
}

// A delegate that is gone counts as not loading.
bool RefreshTableHeaderView::delegateIsLoading() const {
  auto delegate = delegate_.lock();
  return delegate && delegate->refreshTableHeaderDataSourceIsLoading();
}

void RefreshTableHeaderView::scrollViewDidScroll(platform::ui::ScrollView& list) {
  const double y = list.contentOffset().y;
  // An offset of -100 gives an inset of 60, -30 gives 30, and 40, scrolled into the content, gives
  // 0.
  if (state_ == State::Loading) {
    // While loading, the list rests pulled down by up to 60 points, however far it was dragged.
    setTopInset(list, std::min(std::max(-y, 0.0), kLoadingInset));
    return;
  }
  if (delegateIsLoading()) return;
  // Exactly -65 is not yet far enough: Normal stays Normal there, and Pulling goes back to it.
  if (state_ == State::Pulling && y >= -kPullToRefreshPoints && y < 0) setState(State::Normal);
  else if (state_ == State::Normal && y < -kPullToRefreshPoints) setState(State::Pulling);
}

void RefreshTableHeaderView::scrollViewDidEndDragging(platform::ui::ScrollView& list) {
  // The header's own state is checked besides the delegate's answer, so a second drag during
  // loading triggers nothing even if the delegate does not report the reload.
  if (list.contentOffset().y >= -kPullToRefreshPoints || delegateIsLoading() || state_ == State::Loading) return;
  // Loading is entered after this call returns, so the delegate must report the finish later, not
  // from inside it.
  if (auto delegate = delegate_.lock()) delegate->refreshTableHeaderDidTriggerRefresh();
  setState(State::Loading);
  setTopInset(list, kLoadingInset);
}

void RefreshTableHeaderView::scrollViewDataSourceDidFinishedLoading(platform::ui::ScrollView& list) {
  setTopInset(list, 0);
  // A list still in the pulled area glides back to the top; one scrolled into its content keeps
  // its place.
  if (list.contentOffset().y < 0) list.setContentOffset({list.contentOffset().x, 0}, true);
  setState(State::Normal);
}

std::shared_ptr<RefreshTableHeaderView> addRefreshTableHeader(platform::ui::ScrollView& list, double width,
                                                              std::weak_ptr<RefreshTableHeaderDelegate> delegate,
                                                              std::function<void()> pulled) {
  const double height = list.frame().height;
  // For a list 400 high the header spans y -400 to 0, so it is out of sight until a pull.
  auto header = RefreshTableHeaderView::create(Rect{0, -height, width, height});
  header->setDelegate(std::move(delegate));
  list.addSubview(header);
  header->refreshLastUpdatedDate();
  // The list holds both the header and these handlers, so they refer to the header weakly. A
  // handler assigned to the list later would replace them and cut the header off.
  const std::weak_ptr<RefreshTableHeaderView> weak = header;
  list.didScroll = [weak](platform::ui::ScrollView& scrolled) {
    if (auto self = weak.lock()) self->scrollViewDidScroll(scrolled);
  };
  list.didEndDragging = [weak, pulled = std::move(pulled)](platform::ui::ScrollView& dragged, bool) {
    // If pulled already makes the delegate report loading, the header's check below returns early,
    // with neither the trigger call nor the loading display.
    if (dragged.contentOffset().y < -kPullToRefreshPoints && pulled) pulled();
    if (auto self = weak.lock()) self->scrollViewDidEndDragging(dragged);
  };
  return header;
}

}  // namespace nvx::lottery
