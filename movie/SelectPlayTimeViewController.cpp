/*
 * Builds the screen from the film, cinema, days and shows handed in through the setters, so these
 * must be set before the view loads. The day table and the cinema block call back into this
 * controller as their delegate. A chosen day goes through getPlayTimeWithDate, which answers from
 * dateDic_ or sends a request whose reply showsReplied stores there and displays. Buying a show
 * and opening the route each push a further screen.
 */
#include "movie/SelectPlayTimeViewController.h"

#include <cmath>
#include <cstdlib>

#include "app/ui/HudExt.h"
#include "movie/MovieOperations.h"
#include "movie/SelectSeatViewController.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "records/NVXMapRouteViewController.h"
#include "records/Outlets.h"

namespace nvx {

using platform::ui::Rect;

namespace {

// A coordinate text as a finite number; nothing for anything else ("", "abc", "1e999", "nan").
std::optional<double> coordinateOf(const std::string& text) {
  // Needed because strtod on an empty text consumes nothing and returns 0, which would pass the
  // end check below and count as coordinate 0.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The whole text must be consumed: "116.4abc" stops at the "a" and is refused. An overflow such
  // as "1e999" is consumed whole but yields infinity, hence the second test.
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

void SelectPlayTimeViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  dateDic_.clear();
  setTitle(filmItem_.filmName);
  auto root = view();
  auto background = platform::ui::ImageView::create(Rect{0, 0, root->frame().width, root->frame().height});
  background->setImage(platform::ui::Image::named("yp_background.png"));
  root->addSubview(background);
  auto self = platform::sharedSelf(this);
  play_ = PlayTimeTable::create(Rect{0, 65, 320, root->frame().height - 70});
  // Held weakly, since the controller owns the table and a strong pointer back would keep both
  // alive.
  play_->setPlayDelegate(std::weak_ptr<PlayTimeTableDelegate>(self));
  play_->sortByDate(dateArray_, ticketArray_);
  root->addSubview(play_);
  cinemainfoTb_ = CinemaInfoTable::create(Rect{0, 0, 320, CinemaInfoTable::kFoldedHeight}, cinemaInfo_);
  cinemainfoTb_->setCinemInfoDelegate(std::weak_ptr<CinemaInfoTableDelegate>(self));
  // Added after the show table, so the cinema block lies on top where the two overlap.
  root->addSubview(cinemainfoTb_);
  // The first reply holds every day's shows: the first day's tab keeps its own only, so that its
  // list never offers another day's show to buy.
  if (!dateArray_.empty()) dateDic_[dateArray_.front()] = PlayTimeTable::showsOf(dateArray_.front(), ticketArray_);
}

void SelectPlayTimeViewController::getPlayTimeWithDate(const std::string& day) {
  if (auto stored = dateDic_.find(day); stored != dateDic_.end()) {
    play_->setTickets(stored->second);
    play_->resetPlayTime();
    return;
  }
  // Emptied before the request goes out, so the previous day's shows are not on offer under the
  // new day while the answer is awaited.
  play_->setTickets({});
  play_->resetPlayTime();
  auto weak = platform::weakSelf(this);
  MovieOperations::getFilmShowTimeWithFilmIdAndDate(filmItem_.filmId, cinemaInfo_.cinemaId, day, -1, -1,
                                                    [weak, day](Reply<FilmShowTimeEntity> reply) {
                                                      if (auto self = weak.lock()) self->showsReplied(day, reply);
                                                    });
}

// Both early returns leave dateDic_ untouched, so the day is requested again when next chosen. A
// day listed with no shows is stored like any other and is not requested again.
void SelectPlayTimeViewController::showsReplied(const std::string& day, const Reply<FilmShowTimeEntity>& reply) {
  if (!reply.isOk()) {
    if (reply.shouldPrompt()) HudExt::prompt(reply.text());
    return;
  }
  if (!reply.data().showListed) {
    HudExt::prompt(kNoShows);
    return;
  }
  dateDic_[day] = reply.data().show;
  play_->setTickets(reply.data().show);
  play_->resetPlayTime();
}

void SelectPlayTimeViewController::buyTickets(const FilmTicketInfoEntity& show) {
  auto seats = std::make_shared<SelectSeatViewController>();
  seats->setTicketInfo(show);
  seats->setCinemaInfo(cinemaInfo_);
  pushController(seats);
}

// The block's height changes relative to its present one while the show table gets fixed frames,
// so calls must alternate between unfolding and folding. In a view 480 high the table spans 150 to
// 475 unfolded and 70 to 480 folded.
void SelectPlayTimeViewController::gotoDetail(bool unfolded) {
  auto weak = platform::weakSelf(this);
  platform::ui::animate(kFoldSeconds, [weak, unfolded] {
    auto self = weak.lock();
    if (!self) return;
    auto block = self->cinemainfoTb_->frame();
    block.height += unfolded ? CinemaInfoTable::kUnfoldGrowth : -CinemaInfoTable::kUnfoldGrowth;
    self->cinemainfoTb_->setFrame(block);
    self->cinemainfoTb_->fitTable();
    const double height = self->view()->frame().height;
    self->play_->setFrame(unfolded ? Rect{0, 150, 320, height - 155} : Rect{0, 70, 320, height - 70});
    self->play_->resetTableViewFram();
  });
}

std::optional<Outlets> SelectPlayTimeViewController::outletOf(const CinemaInfoEntity& cinema) {
  const auto longitude = coordinateOf(cinema.centx);
  const auto latitude = coordinateOf(cinema.centy);
  if (!longitude || !latitude) return std::nullopt;
  Outlets outlet;
  outlet.longitude = *longitude;
  outlet.latitude = *latitude;
  outlet.slongitude = cinema.centx;
  outlet.slatitude = cinema.centy;
  outlet.sNo = cinema.cinemaId;
  outlet.sRealName = cinema.cinemaName;
  outlet.snameShort = cinema.cinemaName;
  outlet.sAddress = cinema.address;
  outlet.phone = cinema.tel;
  // Numbers alone are not enough: the pair must also form a valid coordinate, which can be asked
  // only once both fields are set.
  if (!outlet.coordinate().isValid()) return std::nullopt;
  return outlet;
}

void SelectPlayTimeViewController::checkRoute(const CinemaInfoEntity& cinema) {
  auto outlet = outletOf(cinema);
  if (!outlet) {
    // A cinema without a usable position has no route to show.
    HudExt::promptDataError();
    return;
  }
  auto route = NVXMapRouteViewController::create();
  route->setOutLetsToShow(std::make_shared<Outlets>(*outlet));
  pushController(route);
}

}  // namespace nvx
