/*
 * Shows one cinema in a table of three rows: its details, a pager of films, and the shows of the
 * film in the pager's centre. Turning a page or picking a day looks in a cache first and asks the
 * server only when nothing is kept there. playTimesDic_ keeps replies by film and timeDic_ by day
 * and film, while filmInfo_ names the current film and filmShowTime_ holds the shows last put on
 * display. Row heights live in fields, so a change of size sets the field and then reloads the
 * table.
 */
#include "movie/CinemaDetailViewController.h"

#include "app/ui/HudExt.h"
#include "movie/MovieOperations.h"
#include "movie/SelectPlayTimeViewController.h"
#include "movie/SelectSeatViewController.h"
#include "net/DataStatistics.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TableViewCell.h"
#include "records/NVXMapRouteViewController.h"
#include "records/Outlets.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

// hotMovies_ and cinemaInfo_ must be set before the view loads, since they are handed to the child
// views here.
void CinemaDetailViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  setTitle(kTitle);
  const double W = view()->frame().width;
  const double H = view()->frame().height;
  auto self = platform::sharedSelf(this);
  // The three child views are not added to the view here; cellForRow places them in the table's
  // cells.
  movie_ = MovieScrollerView::create(Rect{0, 0, W, 240}, hotMovies_);
  movie_->setMovieDelegate(std::weak_ptr<MovieScrollerViewDelegate>(self));
  infoTable_ = CinemaInfoTable::create(Rect{0, 0, 320, 80}, cinemaInfo_);
  infoTable_->setCinemInfoDelegate(std::weak_ptr<CinemaInfoTableDelegate>(self));
  infoTable_->infoTable()->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  playTabel_ = PlayTimeTable::create(Rect{0, 0, 320, thirdRow_});
  playTabel_->setPlayDelegate(std::weak_ptr<PlayTimeTableDelegate>(self));
  table_ = platform::ui::TableView::create(Rect{0, 0, W, H});
  table_->setBackgroundColor(Color::rgb255(29, 29, 29));
  table_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  table_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  table_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  view()->addSubview(table_);
  // Comes last because showing the result uses playTabel_ and table_. Without films nothing is
  // asked for.
  if (!hotMovies_.empty()) getMoviePlayList(hotMovies_.front());
}

void CinemaDetailViewController::viewWillAppear(bool animated) {
  NVXBaseViewController::viewWillAppear(animated);
  // The statistics object is shared by the whole app, so the flag set here must be cleared again
  // in viewWillDisappear, or it would stay set on other screens.
  DataStatistics::sharedDataStatistics().setIsPauseUpload(true);
}

void CinemaDetailViewController::viewWillDisappear(bool animated) {
  NVXBaseViewController::viewWillDisappear(animated);
  DataStatistics::sharedDataStatistics().setIsPauseUpload(false);
}

std::shared_ptr<platform::ui::TableViewCell> CinemaDetailViewController::cellForRow(platform::ui::TableView&,
                                                                                    platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  // The casts give the three different view types one common type, which the conditional
  // expression needs.
  std::shared_ptr<platform::ui::View> held = path.row == 0 ? std::static_pointer_cast<platform::ui::View>(infoTable_)
                                             : path.row == 1 ? std::static_pointer_cast<platform::ui::View>(movie_)
                                                             : std::static_pointer_cast<platform::ui::View>(playTabel_);
  if (held) {
    // Each reload makes new cells but reuses the same three child views, so a view is taken out of
    // its earlier cell before it goes into the new one. What the views hold thus outlives a
    // reload.
    held->removeFromSuperview();
    cell->contentView()->addSubview(held);
  }
  return cell;
}

std::optional<double> CinemaDetailViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  // gotoDetail changes firstRow_ and adaptScroller changes thirdRow_; the new height shows once
  // relayout makes the table ask again.
  return path.row == 0 ? firstRow_ : path.row == 1 ? secondRow_ : thirdRow_;
}

void CinemaDetailViewController::relayout() { table_->reloadData(); }

void CinemaDetailViewController::getMoviePlayList(const FilmInfoEntity& film) {
  // Set before the cache lookup and the request, because filmShowsReplied compares against it to
  // see whether the reply still belongs to the centred film.
  filmInfo_ = film;
  if (auto stored = playTimesDic_.find(film.filmId); stored != playTimesDic_.end()) {
    filmShowTime_ = stored->second;
    showByDefault();
    return;
  }
  auto weak = platform::weakSelf(this);
  // The id is copied into the callback, since filmInfo_ may name another film by the time the
  // reply comes.
  const std::string filmId = film.filmId;
  MovieOperations::getFilmShowTimeWithFilmId(filmId, cinemaInfo_.cinemaId, -1, -1,
                                             [weak, filmId](Reply<FilmShowTimeEntity> reply) {
                                               if (auto self = weak.lock()) self->filmShowsReplied(filmId, reply);
                                             });
}

void CinemaDetailViewController::filmShowsReplied(const std::string& filmId, const Reply<FilmShowTimeEntity>& reply) {
  // A reply of a film the pager has left is kept, but neither shown nor told under the film now
  // centred: its shows would be bought as that film's.
  const bool centred = filmId == filmInfo_.filmId;
  // A good reply without shows is treated like a failure, but with its own message. Neither is
  // cached, so coming back to the film asks the server again.
  if (!reply.isOk() || reply.data().show.empty()) {
    if (!centred) return;
    playTabel_->reloadData();
    adaptScroller(0);
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) showPrompt(reply.text());
    } else {
      showPrompt(kNoShows);
    }
    return;
  }
  playTimesDic_[filmId] = reply.data();
  // The film's first reply holds every day's shows: its first day's tab keeps that day's own, or
  // coming back to the tab would list (and sell) the other days' shows under it. A reply without
  // dates has no key to be found by a day: it is kept under the film only.
  if (!reply.data().showDate.empty()) {
    const std::string& firstDay = reply.data().showDate.front();
    FilmShowTimeEntity ofFirstDay = reply.data();
    ofFirstDay.show = PlayTimeTable::showsOf(firstDay, reply.data().show);
    // The key is the day followed by the film, in the same order as in getPlayTimeWithDate. For
    // film 77 with days A and B, "A77" is filled here with A's shows, and "B77" only once day B
    // has been asked for.
    timeDic_[firstDay + filmId] = std::move(ofFirstDay);
  }
  if (!centred) return;
  // Reached only for the centred film. For a film left meanwhile, the caches above are filled and
  // the display stays as it is.
  filmShowTime_ = reply.data();
  showByDefault();
}

void CinemaDetailViewController::showByDefault() {
  // Cached and fresh replies both pass through here, so a film looks the same whether or not the
  // server was asked.
  playTabel_->sortByDate(filmShowTime_.showDate, filmShowTime_.show);
  relayout();
  // Shows without a day have no tab to be listed under: nothing of this film can be bought.
  if (filmShowTime_.showDate.empty()) showPrompt(kNoShows);
}

// Fits the third row to the number of shows: a strip of 30 stays above the list, and each show
// adds kRowHeight. Three shows give a list of 3 * kRowHeight and a row 30 higher; none gives a
// list of height 0 and a row of 30.
void CinemaDetailViewController::adaptScroller(int shows) {
  auto weak = platform::weakSelf(this);
  platform::ui::animate(kFoldSeconds, [weak, shows] {
    auto self = weak.lock();
    if (!self) return;
    const double listed = shows * PlayTimeTable::kRowHeight;
    auto frame = self->playTabel_->frame();
    self->playTabel_->setFrame(Rect{0, frame.y, frame.width, listed + 30});
    self->playTabel_->playTable()->setFrame(Rect{0, 30, 320, listed});
    self->thirdRow_ = listed + 30;
    // The frames and thirdRow_ are set first, because this reload makes heightForRow answer with
    // the new height. It runs inside the animation block together with the frame changes.
    self->relayout();
    self->playTabel_->playTable()->reloadData();
  });
}

void CinemaDetailViewController::getPlayTimeWithDate(const std::string& day) {
  // Built when the day is picked and passed on to the reply, so the shows are stored under the
  // film and day they were asked for.
  const std::string key = day + filmInfo_.filmId;
  if (auto stored = timeDic_.find(key); stored != timeDic_.end()) {
    // A kept day is shown at once, by the same steps as a fresh reply: the shows become the
    // current ones, then the tickets are set, then resetPlayTime is called.
    filmShowTime_ = stored->second;
    playTabel_->setTickets(filmShowTime_.show);
    playTabel_->resetPlayTime();
    return;
  }
  auto weak = platform::weakSelf(this);
  MovieOperations::getFilmShowTimeWithFilmIdAndDate(filmInfo_.filmId, cinemaInfo_.cinemaId, day, -1, -1,
                                                    [weak, key](Reply<FilmShowTimeEntity> reply) {
                                                      if (auto self = weak.lock()) self->dayShowsReplied(key, reply);
                                                    });
}

void CinemaDetailViewController::dayShowsReplied(const std::string& key, const Reply<FilmShowTimeEntity>& reply) {
  // No shows and a failed request both fold the list to height 0. Neither goes into timeDic_, so
  // picking the day again sends a new request.
  if (!reply.isOk() || reply.data().show.empty()) {
    playTabel_->reloadTable();
    adaptScroller(0);
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) showPrompt(reply.text());
    } else {
      showPrompt(kNoShows);
    }
    return;
  }
  filmShowTime_ = reply.data();
  playTabel_->setTickets(filmShowTime_.show);
  timeDic_[key] = reply.data();
  playTabel_->resetPlayTime();
}

void CinemaDetailViewController::buyTickets(const FilmTicketInfoEntity& show) {
  auto seats = std::make_shared<SelectSeatViewController>();
  // The show and the cinema are handed over before the push, so the seat screen has both when its
  // view loads.
  seats->setTicketInfo(show);
  seats->setCinemaInfo(cinemaInfo_);
  pushController(seats);
}

void CinemaDetailViewController::gotoDetail(bool unfolded) {
  auto weak = platform::weakSelf(this);
  platform::ui::animate(kFoldSeconds, [weak, unfolded] {
    auto self = weak.lock();
    if (!self) return;
    // firstRow_ is set first, as both the frame and heightForRow take it from there. fitTable
    // follows the new frame, and the reload comes last to move the rows below.
    self->firstRow_ = unfolded ? kUnfoldedRow : kFoldedRow;
    self->infoTable_->setFrame(Rect{0, 0, self->view()->frame().width, self->firstRow_});
    self->infoTable_->fitTable();
    self->relayout();
  });
}

void CinemaDetailViewController::checkRoute(const CinemaInfoEntity& cinema) {
  auto outlet = SelectPlayTimeViewController::outletOf(cinema);
  // A cinema that cannot be turned into an outlet gives a data error message, and no map is
  // opened.
  if (!outlet) {
    HudExt::promptDataError();
    return;
  }
  auto route = NVXMapRouteViewController::create();
  route->setOutLetsToShow(std::make_shared<Outlets>(*outlet));
  pushController(route);
}

void CinemaDetailViewController::moveSelect(int page) {
  // The pager was built from hotMovies_, so a page number is an index into that list. A page
  // outside it, such as -1 or any page of an empty list, is ignored.
  if (page >= 0 && page < static_cast<int>(hotMovies_.size())) getMoviePlayList(hotMovies_[page]);
}

}  // namespace nvx
