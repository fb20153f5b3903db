/*
 * Shows the films of the chosen city in two ways, as a pager of full-screen posters and as a list,
 * and lets the user switch between them. A load starts when the screen is built or when it appears
 * with another stored city; its reply fills movieArray_, from which both views are refreshed. Both
 * views are siblings under the root, and a mode switch swaps their places in that order, while
 * visibleView_ records the one in front. Taps lead to a film's detail or to the choice of a
 * cinema.
 */
#include "movie/CinemaViewController.h"

#include <algorithm>
#include <cmath>

#include "app/ui/AsynImageView.h"
#include "app/ui/ButtonExt.h"
#include "app/ui/HudExt.h"
#include "movie/DetailMovieViewController.h"
#include "movie/FilmItemScreen.h"
#include "movie/MovieCityStore.h"
#include "movie/MovieOperations.h"
#include "platform/device/Reachability.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Animation.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// Kept for the life of the process: a mode switch is animating; the Wi-Fi question was asked.
struct MovieHomeFlags {
  bool switchRunning = false;
  bool networkTested = false;
};

// Shared by all instances of the screen in the process, so a flag left set by one also holds for
// the next.
MovieHomeFlags& homeFlags() { return platform::Process::current().shared<MovieHomeFlags>(); }

std::shared_ptr<platform::ui::Label> pagerLabel(Rect frame, const std::string& text, double size, Color color) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(size));
  label->setTextColor(color);
  label->setBackgroundColor(Color::clear());
  return label;
}

}  // namespace

void CinemaViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  auto root = view();
  const double W = root->frame().width;
  const double H = root->frame().height;
  auto background = platform::ui::ImageView::create(Rect{0, 0, W, H});
  background->setImage(platform::ui::Image::named("yp_background.png"));
  root->addSubview(background);

  movieScrol_ = platform::ui::ScrollView::create(Rect{0, 0, W, H});
  movieScrol_->setPagingEnabled(true);
  movieScrol_->setShowsHorizontalScrollIndicator(false);
  movieScrol_->setBackgroundColor(Color::rgb255(29, 29, 29));
  // With no content width there is nothing to drag sideways until a load calls growPager().
  movieScrol_->setContentSize({0, H - 44});
  auto weak = platform::weakSelf(this);
  movieScrol_->willBeginDragging = [weak](platform::ui::ScrollView&) {
    // Marks the pager as moving from the first drag until it rests, so that selectMovie() ignores
    // taps made between two films. The mark is cleared at the end of the drag, or after the glide
    // if there is one.
    if (auto self = weak.lock()) self->pagerMoving_ = true;
  };
  movieScrol_->didScroll = [weak](platform::ui::ScrollView&) {
    if (auto self = weak.lock()) self->growPager();
  };
  movieScrol_->didEndDragging = [weak](platform::ui::ScrollView&, bool decelerate) {
    if (auto self = weak.lock(); self && !decelerate) self->pagerMoving_ = false;
  };
  movieScrol_->didEndDecelerating = [weak](platform::ui::ScrollView& pager) {
    auto self = weak.lock();
    if (!self) return;
    self->pagerMoving_ = false;
    // Pages are as wide as the screen's view, whatever the phone's width.
    const double width = self->view()->frame().width;
    if (width <= 0) return;
    // At rest the offset is a whole number of pages: 640 / 320 = 2, the third film. The range
    // check keeps offsets beyond either end from changing the title.
    const int page = static_cast<int>(std::floor(pager.contentOffset().x / width));
    if (page >= 0 && page < static_cast<int>(self->movieArray_.size())) self->showMoviePage(page);
  };
  root->addSubview(movieScrol_);

  scrollTitleView_ = platform::ui::ImageView::create(Rect{0, H - 110, W, 40});
  scrollTitleView_->setImage(platform::ui::Image::named("yp_scroll_title_bg.png"));
  titleLabel_ = pagerLabel(Rect{60, 0, 180, 40}, "", 22, Color::white());
  currentPageLabel_ = pagerLabel(Rect{5, -3, 50, 28}, "1", 16, Color::rgb255(0x04, 0x4a, 0x6b));
  totalPageLabel_ = pagerLabel(Rect{20, 15, 50, 28}, "", 12, Color::white());
  scrollTitleView_->addSubview(titleLabel_);
  scrollTitleView_->addSubview(currentPageLabel_);
  scrollTitleView_->addSubview(totalPageLabel_);
  // The bar itself takes no touch: its buy area is the pager's, which buys instead of opening.
  buyButton_ = ButtonExt::buttonWithFrame(Rect{240, 0, 80, 40}, "yp_index_buy.png", "yp_index_buy_on.png", this,
                                          [weak](platform::ui::Control&) {
                                            auto self = weak.lock();
                                            if (!self) return;
                                            const auto bar = self->scrollTitleView_->frame();
                                            // The point is the middle of the buy area, 280 being
                                            // halfway between 240 and 320, so selectMovie() takes
                                            // its buying branch.
                                            self->selectMovie({bar.x + 280, bar.y + 20});
                                          });
  buyButton_->setTitle(platform::Strings::localized(kBuyTitle));
  scrollTitleView_->addSubview(buyButton_);
  scrollTitleView_->setUserInteractionEnabled(true);
  root->addSubview(scrollTitleView_);

  ypToolBar_ = CustomToolBar::showToolBarAddedTo(*root, CustomToolBar::kFilms);
  // The button shows the mode it leads to; the list comes in front with the first load, so it
  // starts with the pager's picture.
  setModeButton("yp_mode_view.png");

  // Remembered before the screen first appears, so viewWillAppear() finds the same city and does
  // not send a second request.
  currenCity_ = MovieCityStore::storedCity();
  nav_ = NavigationTitleView::create(
      Rect{0, 5, 150, 34},
      [weak] {
        if (auto self = weak.lock()) self->chooseCity();
      },
      MovieCityStore::cityTitle(currenCity_));
  navigationItem().setTitleView(nav_);
  preLoadDefaultCityHostFilmList(currenCity_);
  scrollTitleView_->setHidden(true);
  // Null as long as no load has built the list.
  visibleView_ = listView();
}

// Dropping the list controller along with the films makes the next load build the list again;
// until then changeMode() does nothing.
void CinemaViewController::releaseSomething() {
  NVXBaseViewController::releaseSomething();
  movieArray_.clear();
  filmListViewController_.reset();
  visibleView_.reset();
}

// Picks up a city chosen while the screen was covered by comparing the stored city with the one
// last loaded. The title is refreshed in either case, but films are requested only when the ids
// differ.
void CinemaViewController::viewWillAppear(bool animated) {
  NVXBaseViewController::viewWillAppear(animated);
  const auto stored = MovieCityStore::storedCity();
  if (nav_) nav_->reloadTitleLenth(MovieCityStore::cityTitle(stored));
  if (!stored || (currenCity_ && stored->cityId == currenCity_->cityId)) {
    if (!movieArray_.empty()) return;
    // The same city was chosen again and it has no films: say so once, as no new reply will.
    if (isFromCitySelect_) {
      isFromCitySelect_ = false;
      showPrompt(kNoFilms);
    }
    return;
  }
  currenCity_ = stored;
  preLoadDefaultCityHostFilmList(currenCity_);
}

// Only notes that a choice was made. The load itself waits for viewWillAppear(), which reads the
// city from the store.
void CinemaViewController::citySelected(const FilmCityEntity&) { isFromCitySelect_ = true; }

// Without a usable city id there is nothing to request, so the user is sent to the chooser
// instead.
void CinemaViewController::preLoadDefaultCityHostFilmList(const std::optional<FilmCityEntity>& city) {
  if (city && !city->cityId.empty()) {
    requestSelectedCityHotFilmList(city->cityId);
    return;
  }
  // The chooser is presented once this screen has come on screen: presented while the push that
  // shows this screen runs, its dismissal would not show this screen again.
  auto weak = platform::weakSelf(this);
  platform::RunLoop::main().post([weak] {
    if (auto self = weak.lock()) self->chooseCity();
  });
}

void CinemaViewController::requestSelectedCityHotFilmList(const std::string& cityId) {
  auto weak = platform::weakSelf(this);
  MovieOperations::getFilmsWithCityId(cityId, -1, -1, [weak](Reply<FilmInfoListEntity> reply) {
    if (auto self = weak.lock()) self->filmsReplied(reply);
  });
}

// A failed reply and an empty one both clear the screen, so films of an earlier load do not stay
// under the new city's title. A failure is announced only if the reply wants it, an empty result
// always.
void CinemaViewController::filmsReplied(const Reply<FilmInfoListEntity>& reply) {
  if (!reply.isOk()) {
    if (reply.shouldPrompt()) showPrompt(reply.text());
    updateViewsWhenNoDatas();
    return;
  }
  movieArray_ = reply.data().filmList;
  if (!movieArray_.empty()) {
    updateViewsWhenLoadedDatas();
    return;
  }
  showPrompt(kNoFilms);
  updateViewsWhenNoDatas();
}

// Empties both modes, and the list only if it has been built.
void CinemaViewController::updateViewsWhenNoDatas() {
  movieArray_.clear();
  totalPageLabel_->setText("0");
  // The "0" also matters to buyTickets(), which reads the page from this label and gets index -1,
  // outside any array.
  currentPageLabel_->setText("0");
  titleLabel_->setText("");
  scrollTitleView_->setHidden(true);
  movieScrol_->setContentSize({0, 0});
  removePages();
  if (filmListViewController_) {
    filmListViewController_->setFilmTickets({});
    if (filmListViewController_->movieTable()) filmListViewController_->movieTable()->reloadData();
  }
}

// Brings both modes to the new films. The labels start at the first film, the pager is rebuilt
// from its first page, and the list is created on the first load and merely refilled on later
// ones.
void CinemaViewController::updateViewsWhenLoadedDatas() {
  const double W = view()->frame().width;
  const double H = view()->frame().height;
  const int count = static_cast<int>(movieArray_.size());
  totalPageLabel_->setText(std::to_string(count));
  showMoviePage(0);
  scrollTitleView_->setHidden(!isPagerShown());
  // Every page of the last load shows that load's film (and buys it): all of them go, and this
  // load's pages are built as the user reaches them, from the first.
  removePages();
  // The width shrinks to one page here because growPager() only ever widens it. The offset must be
  // back at 0 before that call, or it would build the pages around the old position.
  movieScrol_->setContentSize({W, H});
  movieScrol_->setContentOffset({0, 0});
  growPager();
  // On the first load the list is put in just below the pager and then swapped with it, so the
  // list is the mode shown first.
  if (!filmListViewController_) {
    initFilmList();
    exchangeModes(movieScrol_, listView());
    visibleView_ = listView();
  }
  filmListViewController_->setFilmTickets(movieArray_);
  filmListViewController_->movieTable()->reloadData();
  // The question concerns the pager's large pictures, so it waits for a load that arrives while
  // the pager is shown, and is asked once per process.
  if (isPagerShown() && !homeFlags().networkTested) {
    homeFlags().networkTested = true;
    checkWifiNetWork();
  }
}

void CinemaViewController::initFilmList() {
  filmListViewController_ = std::make_shared<MovieTableViewController>();
  filmListViewController_->setFilmTickets(movieArray_);
  auto weak = platform::weakSelf(this);
  filmListViewController_->setOpenDetail([weak](int row) {
    if (auto self = weak.lock()) self->goDetailMovieViewController(row);
  });
  auto list = filmListViewController_->view();
  list->setFrame(Rect{0, 0, list->frame().width, list->frame().height});
  // Finds the pager's place among the siblings. Inserting there pushes the pager up by one, so the
  // list lands directly beneath it and stays above the background.
  const auto& below = view()->subviews();
  size_t at = 0;
  while (at < below.size() && below[at] != movieScrol_) ++at;
  view()->insertSubview(list, at);
}

// Checks isViewLoaded() first, as asking a controller for its view would otherwise load it.
// Callers must expect null.
std::shared_ptr<platform::ui::View> CinemaViewController::listView() const {
  return filmListViewController_ && filmListViewController_->isViewLoaded() ? filmListViewController_->view() : nullptr;
}

// Builds a page as a poster with a clear button of the same frame on top. The button's tag marks
// the page as built, so repeated calls while scrolling add nothing.
void CinemaViewController::scrollViewLoadImageViewWithPageNo(int page) {
  if (page < 0 || page >= static_cast<int>(movieArray_.size()) || movieScrol_->viewWithTag(kPageButtonTag + page)) return;
  const auto frame = view()->frame();
  auto picture = AsynImageView::create(Rect{page * frame.width, 0, frame.width, frame.height}, true);
  picture->setTag(page);
  picture->setDefaultImageName("yp_default_index_view.png");
  picture->setImage(platform::ui::Image::named("yp_default_index_view.png"));
  // A film without a poster address keeps the default picture.
  if (!movieArray_[page].lPhoto.empty()) picture->setImageUrl(movieArray_[page].lPhoto);
  movieScrol_->addSubview(picture);
  auto weak = platform::weakSelf(this);
  auto tapArea = platform::ui::Button::create(picture->frame());
  tapArea->setTag(kPageButtonTag + page);
  tapArea->setBackgroundColor(Color::clear());
  tapArea->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    auto self = weak.lock();
    // This point is meant to miss the buy area: in a view 320 wide its x is 160, left of 240, so
    // the tap opens the detail.
    if (self) self->selectMovie({self->view()->frame().width / 2, self->view()->frame().height / 3});
  });
  movieScrol_->addSubview(tapArea);
}

void CinemaViewController::showMoviePage(int page) {
  currentPageLabel_->setText(std::to_string(page + 1));
  titleLabel_->setText(page >= 0 && page < static_cast<int>(movieArray_.size()) ? movieArray_[page].filmName : "");
}

// Pages are built as the user reaches them: the pages in view are built, and the content reaches
// one page beyond them, so that a drag can bring the next film in (its page is built as it comes
// into view). A page never reached is never built and its poster never loaded.
void CinemaViewController::growPager() {
  const double W = view()->frame().width;
  const double H = view()->frame().height;
  const int count = static_cast<int>(movieArray_.size());
  if (count == 0 || W <= 0) return;
  const double offset = std::max(0.0, movieScrol_->contentOffset().x);
  // Between two pages both are in view. With W = 320 and an offset of 400, first is 1 and last is
  // 2; at rest on a page the two are equal.
  const int first = static_cast<int>(std::floor(offset / W));
  const int last = std::min(count - 1, static_cast<int>(std::ceil(offset / W)));
  for (int page = first; page <= last; ++page) scrollViewLoadImageViewWithPageNo(page);
  // One page past the last one in view, counted from 1: last = 2 gives 4 pages, or 1280 wide,
  // unless there are fewer films. At the start it gives 2.
  const int reachable = std::min(count, last + 2);
  if (movieScrol_->contentSize().width < W * reachable) movieScrol_->setContentSize({W * reachable, H});
}

void CinemaViewController::removePages() {
  // Walks a copy, since each removal changes the pager's own list of subviews.
  for (const auto& page : std::vector<std::shared_ptr<platform::ui::View>>(movieScrol_->subviews())) page->removeFromSuperview();
}

// Decides between buying and detail by where the point lies, in the root view's coordinates. Only
// the right part of the title bar, x from 240 up to 320, buys.
void CinemaViewController::selectMovie(platform::ui::Point point) {
  if (pagerMoving_) return;
  const auto bar = scrollTitleView_->frame();
  if (point.x >= 240 && point.x < 320 && point.y >= bar.y && point.y < bar.y + 40) {
    buyTickets();
    return;
  }
  goDetailMovieViewController(static_cast<int>(std::floor(movieScrol_->contentOffset().x / view()->frame().width)));
}

void CinemaViewController::buyTickets() {
  // The label counts from 1, so "3" means index 2. A text that is not a number reads as 0 and ends
  // in the error prompt.
  const long long index = std::atoll(currentPageLabel_->text().c_str()) - 1;
  if (movieArray_.empty() || index < 0 || index >= static_cast<long long>(movieArray_.size())) {
    HudExt::promptDataError();
    return;
  }
  openCinemaChoice(movieArray_[index]);
}

// Serves both modes: the pager passes its page, the list its row. The detail page is filled from
// the list's record first, then from the full record, and is pushed only when that arrives; after
// a failure the user stays here.
void CinemaViewController::goDetailMovieViewController(int page) {
  if (page < 0 || page >= static_cast<int>(movieArray_.size())) {
    HudExt::promptDataError();
    return;
  }
  auto detail = std::make_shared<DetailMovieViewController>();
  // The pager's detail carries the home's title, the list's the film's name.
  detail->setTitle(isPagerShown() ? nav_->titleLabel()->text() : movieArray_[page].filmName);
  detail->setFilmItem(movieArray_[page]);
  auto weak = platform::weakSelf(this);
  MovieOperations::getFilmInfoWithFilmId(movieArray_[page].filmId, [weak, detail](Reply<FilmInfoEntity> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    detail->setFilmItem(reply.data());
    self->pushController(detail);
  });
}

// Returns true on Wi-Fi without asking anything. Otherwise it shows an alert and returns false at
// once; the answer comes later through the alert's handler.
bool CinemaViewController::checkWifiNetWork() {
  const auto status = platform::Reachability::statusOfHost(kProbeHost);
  if (status == platform::NetworkStatus::ReachableViaWiFi) return true;
  auto weak = platform::weakSelf(this);
  std::shared_ptr<platform::ui::AlertView> alert;
  if (status == platform::NetworkStatus::NotReachable) {
    alert = platform::ui::AlertView::create(kNoNetworkTitle, kNoNetworkMessage, platform::Strings::localized("Cancel"));
  } else {
    alert = platform::ui::AlertView::create(kMobileTitle, kMobileMessage, platform::Strings::localized("Cancel"),
                                            {platform::Strings::localized("Ok")});
  }
  alert->setOnClicked([weak](platform::ui::AlertView&, int index) {
    auto self = weak.lock();
    // Only the mobile network's alert has a second button, so index 1 is its "Ok", which leaves
    // the pager for the list.
    if (self && index == 1) self->changeMode();
  });
  alert->show();
  return false;
}

// The host is probed first, so that without a network the user gets an alert instead of the
// chooser.
void CinemaViewController::chooseCity() {
  if (platform::Reachability::statusOfHost(kProbeHost) == platform::NetworkStatus::NotReachable) {
    platform::ui::AlertView::create(kChooserOfflineTitle, kChooserOfflineMessage, platform::Strings::localized("Ok"))->show();
    return;
  }
  auto chooser = std::make_shared<CinemaCitiesViewController>();
  chooser->setCinemaDelegate(std::weak_ptr<CinemaCitiesDelegate>(platform::sharedSelf(this)));
  auto navigation = platform::ui::NavigationController::create(chooser);
  auto presenter = navigationController();
  // The navigation controller presents the chooser where there is one; otherwise the screen does
  // it itself.
  if (presenter) {
    presenter->presentModal(navigation, true);
  } else {
    presentModal(navigation, true);
  }
}

// Replaces the whole button each time, as the picture is given when it is made; the action stays
// the same.
void CinemaViewController::setModeButton(const char* picture) {
  auto weak = platform::weakSelf(this);
  auto button = ButtonExt::buttonWithFrame(Rect{0, 0, 45, 30}, std::optional(platform::ui::Image::named(picture)), this,
                                           [weak](platform::ui::Control&) {
                                             if (auto self = weak.lock()) self->changeMode();
                                           });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(button));
}

// Swaps the two modes in an animation. A second call while one runs is dropped, because it would
// start from an order of views that is still changing.
void CinemaViewController::changeMode() {
  MovieHomeFlags& flags = homeFlags();
  if (flags.switchRunning) return;
  // Before the first load there is no list to exchange with the pager: the switch waits for it.
  if (!filmListViewController_) return;
  flags.switchRunning = true;
  // Read before anything moves and captured by both blocks, since visibleView_ names the old mode
  // until the animation is over.
  const bool leavingPager = isPagerShown();
  setModeButton(leavingPager ? "yp_mode_view.png" : "yp_mode_list.png");
  auto from = leavingPager ? std::static_pointer_cast<platform::ui::View>(movieScrol_) : listView();
  auto to = leavingPager ? listView() : std::static_pointer_cast<platform::ui::View>(movieScrol_);
  auto weak = platform::weakSelf(this);
  platform::ui::animate(
      kSwitchSeconds,
      [weak, leavingPager, from, to] {
        auto self = weak.lock();
        if (!self) return;
        self->scrollTitleView_->setHidden(leavingPager || self->movieArray_.empty());
        self->exchangeModes(from, to);
      },
      [weak, to](bool) {
        // Cleared before the check for self: if the screen went away during the animation, the
        // flag would otherwise stay set for the whole process and block every later switch.
        homeFlags().switchRunning = false;
        auto self = weak.lock();
        if (!self) return;
        self->visibleView_ = to;
        // Films that came while the switch ran set the bar by the mode being left: it is the
        // bar of the mode now shown, over the films now loaded.
        self->scrollTitleView_->setHidden(!self->isPagerShown() || self->movieArray_.empty());
      });
}

// Both views must be children of the root. Their places are noted before either is removed, as
// removal shifts the others; if one view is null, nothing changes.
void CinemaViewController::exchangeModes(const std::shared_ptr<platform::ui::View>& from,
                                         const std::shared_ptr<platform::ui::View>& to) {
  if (!from || !to) return;
  const auto& views = view()->subviews();
  size_t fromAt = 0;
  size_t toAt = 0;
  for (size_t i = 0; i < views.size(); ++i) {
    if (views[i] == from) fromAt = i;
    if (views[i] == to) toAt = i;
  }
  auto root = view();
  from->removeFromSuperview();
  to->removeFromSuperview();
  // The lower place is filled first, so that the higher index is right again when its turn comes.
  // With background, list, pager, bar and from = pager at 2, to = list at 1, the pager goes in at
  // 1 and the list at 2, which leaves the bar on top.
  if (fromAt < toAt) {
    root->insertSubview(to, fromAt);
    root->insertSubview(from, toAt);
  } else {
    root->insertSubview(from, toAt);
    root->insertSubview(to, fromAt);
  }
}

}  // namespace nvx
