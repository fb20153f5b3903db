/*
 * Adapts the general cinema choice to a tab of its own, with a city title and a tool bar. The
 * title opens the city chooser, which reports back through citySelected(); that empties the lists
 * and starts the choice again in the mode in use. A chosen cinema's films are fetched first, and
 * its page is pushed only when there are some.
 */
#include "movie/CinemaPriceViewController.h"

#include "app/ui/HudExt.h"
#include "movie/CinemaDetailViewController.h"
#include "movie/CinemaViewController.h"
#include "movie/MovieCityStore.h"
#include "platform/device/Reachability.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

using platform::ui::Rect;

std::string CinemaPriceViewController::cityTitle(const FilmCityEntity& city) {
  if (MovieCityStore::hot(city) != 0) return city.cityName;
  return kTitlePrefix + MovieCityStore::nameWithoutShi(city.cityName);
}

// Leaves 47 free above and 48 below: in a view 480 high the tables are 385 high and end at 432.
Rect CinemaPriceViewController::tablesFrame() { return Rect{0, 47, 320, view()->frame().height - 48 - 47}; }

void CinemaPriceViewController::viewDidLoad() {
  SelectCinemaViewController::viewDidLoad();
  // Added after the base class has built its views, so the bar lies over them.
  ypToolBar_ = CustomToolBar::showToolBarAddedTo(*view(), CustomToolBar::kCinemas);
  auto weak = platform::weakSelf(this);
  nav_ = NavigationTitleView::create(
      Rect{0, 5, 150, 34},
      [weak] {
        if (auto self = weak.lock()) self->chooseCity();
      },
      cityTitle(filmCity_));
  navigationItem().setTitleView(nav_);
}

void CinemaPriceViewController::backButtonPressed() { CustomToolBar::popToMovieHome(); }

void CinemaPriceViewController::chooseCity() {
  if (platform::Reachability::statusOfHost(CinemaViewController::kProbeHost) == platform::NetworkStatus::NotReachable) {
    platform::ui::AlertView::create(platform::Strings::localized("Network error"),
                                    platform::Strings::localized(kNetworkErrorMessage),
                                    platform::Strings::localized("Cancel"))
        ->show();
    return;
  }
  auto chooser = std::make_shared<CinemaCitiesViewController>();
  // The chooser gets only a weak link, so it does not keep this screen alive.
  chooser->setCinemaDelegate(std::weak_ptr<CinemaCitiesDelegate>(platform::sharedSelf(this)));
  auto navigation = platform::ui::NavigationController::create(chooser);
  if (auto presenter = navigationController()) {
    presenter->presentModal(navigation, true);
  } else {
    presentModal(navigation, true);
  }
}

void CinemaPriceViewController::citySelected(const FilmCityEntity& city) {
  nav_->reloadTitleLenth(cityTitle(city));
  // The title uses the city passed in, but the requests use the stored one, so the choice must be
  // stored before this call. With nothing stored, filmCity_ becomes an empty record.
  filmCity_ = MovieCityStore::storedCity().value_or(FilmCityEntity{});
  emptyLists();
  // District mode waits for the user to pick a district. Nearby mode needs no pick, so a raised
  // picker is lowered and the search starts at once.
  if (!isNearbyMode()) {
    showDistrictPicker();
    return;
  }
  if (picker() && picker()->isRaised()) picker()->lower();
  checkByLocation(1);
}

void CinemaPriceViewController::cinemaChosen(const CinemaInfoEntity& cinema) {
  auto weak = platform::weakSelf(this);
  // The record is captured by value because the reply may come after the caller's reference has
  // ended.
  MovieOperations::getFilmsWithCinemaId(cinema.cinemaId, -1, -1, [weak, cinema](Reply<FilmInfoListEntity> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    if (reply.data().filmList.empty()) {
      HudExt::promptDataError();
      return;
    }
    auto page = std::make_shared<CinemaDetailViewController>();
    page->setCinemaInfo(cinema);
    page->setHotMovies(reply.data().filmList);
    self->pushController(page);
  });
}

}  // namespace nvx
