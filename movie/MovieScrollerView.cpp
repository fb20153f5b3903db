/*
 * Shows films as a strip of posters with a title beneath, one page a film, and a button on either
 * side to step by one. A swipe and a button press both end in didScrollToPage, which holds the
 * centred page, updates the title and tells the delegate. Pages are indexes into the film list,
 * and out-of-range ones are ignored.
 */
#include "movie/MovieScrollerView.h"

#include <cmath>

#include "app/ui/AsynImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

std::shared_ptr<MovieScrollerView> MovieScrollerView::create(Rect frame, std::vector<FilmInfoEntity> films) {
  auto view = std::make_shared<MovieScrollerView>();
  view->setFrame(frame);
  view->allMovies_ = std::move(films);
  const double W = frame.width;
  auto background = platform::ui::ImageView::create(Rect{0, 0, W, 215});
  background->setImage(platform::ui::Image::named("yp_show_bg.png"));
  view->addSubview(background);
  // One poster a page, the centred one in the middle.
  view->hFlowView_ = platform::ui::ScrollView::create(Rect{W / 2 - kPageWidth / 2, 25, kPageWidth, 160});
  view->hFlowView_->setPagingEnabled(true);
  view->hFlowView_->setShowsHorizontalScrollIndicator(false);
  view->hFlowView_->setContentSize({kPageWidth * static_cast<double>(view->allMovies_.size()), 160});
  for (size_t i = 0; i < view->allMovies_.size(); ++i) {
    auto poster = AsynImageView::create(Rect{kPageWidth * static_cast<double>(i), 0, kPageWidth, kPageHeight});
    poster->setDefaultImageName(kDefaultPoster);
    poster->setImage(platform::ui::Image::named(kDefaultPoster));
    // A film without a photo address keeps the default poster set above.
    if (!view->allMovies_[i].sPhoto.empty()) poster->setImageUrl(view->allMovies_[i].sPhoto);
    view->hFlowView_->addSubview(poster);
  }
  // The view owns the pager and the buttons, and they own these handlers; a strong pointer in them
  // would form a cycle and keep the view alive for good.
  std::weak_ptr<MovieScrollerView> weak = view;
  view->hFlowView_->didEndDecelerating = [weak](platform::ui::ScrollView& pager) {
    // Rounded rather than cut off: an offset of 1.99 pages is page 2, not 1.
    if (auto self = weak.lock()) self->didScrollToPage(static_cast<int>(std::lround(pager.contentOffset().x / kPageWidth)));
  };
  view->addSubview(view->hFlowView_);
  for (const auto& [tag, step] : {std::pair{kPreviousPosterTag, -1}, std::pair{kNextPosterTag, 1}}) {
    // The buttons fill the equal strips left and right of the centred poster.
    const double x = step < 0 ? 0 : W / 2 + kPageWidth / 2;
    auto beside = platform::ui::Button::create(Rect{x, 25, W / 2 - kPageWidth / 2, kPageHeight});
    beside->setTag(tag);
    beside->addTarget(view.get(), platform::ui::ControlEvent::TouchUpInside, [weak, step = step](platform::ui::Control&) {
      auto self = weak.lock();
      if (!self) return;
      // Counts from where the pager stands now. A step off either end gives -1 or the list's size,
      // which centrePage drops.
      self->centrePage(static_cast<int>(std::lround(self->hFlowView_->contentOffset().x / kPageWidth)) + step);
    });
    view->addSubview(beside);
  }
  // The empty list is checked first because front() needs an element.
  view->title_ = platform::ui::Label::create(Rect{W / 2 - 100, 215, 200, 35},
                                             view->allMovies_.empty() ? "" : view->allMovies_.front().filmName);
  view->title_->setFont(platform::ui::Font::system(18));
  view->title_->setTextColor(Color::white());
  view->title_->setTextAlignment(platform::ui::TextAlignment::Center);
  view->addSubview(view->title_);
  auto line = platform::ui::View::create(Rect{0, 250, 320, 2});
  line->setBackgroundColor(Color::black());
  view->addSubview(line);
  return view;
}

void MovieScrollerView::centrePage(int page) {
  if (page < 0 || page >= static_cast<int>(allMovies_.size())) return;
  hFlowView_->setContentOffset({kPageWidth * page, 0});
  // Called directly so that a button press updates title and delegate just as a finished swipe
  // does.
  didScrollToPage(page);
}

void MovieScrollerView::didScrollToPage(int page) {
  // A swipe that comes to rest on the page it started from changes nothing: the day the user
  // chose under that film stays chosen.
  if (page < 0 || page >= static_cast<int>(allMovies_.size()) || page == centred_) return;
  // Stored before the delegate is told, so a delegate that asks for this same page again is
  // stopped by the check above.
  centred_ = page;
  title_->setText(allMovies_[page].filmName);
  if (auto delegate = delegate_.lock()) delegate->moveSelect(page);
}

}  // namespace nvx
