/*
 * Lists the cinemas for a film, near the user or by district, and opens the chosen cinema's show
 * times. The state of locBt_ is the mode: disabled means nearby, enabled means district. Paging
 * and replies read it, so the tabs must be set before a request goes out. Both modes share params_
 * but append pages to a list of their own, which has to be emptied before page 1. A nearby search
 * starts from a location fix, a district search from chooseDistrict. Picking a cinema asks for its
 * details, then its shows, and then opens the next screen.
 */
#include "movie/SelectCinemaViewController.h"

#include <cmath>

#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "movie/CinemaCitiesViewController.h"
#include "movie/GeneralUtil.h"
#include "movie/MovieCityStore.h"
#include "movie/SelectPlayTimeViewController.h"
#include "movie/TicketHelpViewController.h"
#include "platform/device/Device.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::Rect;

namespace {

// Plain seconds let a fix's time be stored in the user defaults and subtracted from a later one.
double secondsSince1970(platform::WallTime time) { return platform::toSecs(time.time_since_epoch()); }

std::shared_ptr<platform::ui::Button> modeTab(Rect frame, const char* title) {
  auto tab = platform::ui::Button::create(frame);
  tab->setBackgroundImage(platform::ui::Image::named("yp_tab_on.png"));
  tab->setTitle(title);
  tab->setTitleFont(platform::ui::Font::system(12));
  return tab;
}

}  // namespace

// The manager exists once locating has started; stopping it here keeps updates from running on
// after the screen is gone.
SelectCinemaViewController::~SelectCinemaViewController() {
  if (locationManager_) locationManager_->stopUpdatingLocation();
}

// The tabs start at 15 and are 32 high, so the lists begin at 47. A view 416 high leaves them 369.
Rect SelectCinemaViewController::tablesFrame() { return Rect{0, 47, 320, view()->frame().height - 47}; }

void SelectCinemaViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  // Without a stored city the screen goes on with a default-constructed one.
  filmCity_ = MovieCityStore::storedCity().value_or(FilmCityEntity{});
  setTitle(filmItem_.filmName);
  auto root = view();
  auto background = platform::ui::ImageView::create(Rect{0, 0, root->frame().width, root->frame().height});
  background->setImage(platform::ui::Image::named("yp_background.png"));
  root->addSubview(background);
  // The buttons are owned by this controller and keep their actions, so the actions hold it weakly
  // to avoid a cycle.
  auto weak = platform::weakSelf(this);

  locBt_ = modeTab(Rect{10, 15, 84, 32}, kNearby);
  locBt_->setBackgroundImage(platform::ui::Image::named("yp_tab.png"), ControlState::Disabled);
  locBt_->setTitleColor(Color::black(), ControlState::Disabled);
  // Nearby is the starting mode; the location check at the end of this method switches to district
  // when locating is off.
  locBt_->setEnabled(false);
  locBt_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    auto self = weak.lock();
    if (!self) return;
    if (self->picker_ && self->picker_->isRaised()) self->picker_->lower();
    self->showLocation();
  });
  root->addSubview(locBt_);
  areaBt_ = modeTab(Rect{96, 15, 84, 32}, kByDistrict);
  // The district tab shows its choice as Selected, not Disabled, so it can still be tapped to open
  // the picker for another district.
  areaBt_->setBackgroundImage(platform::ui::Image::named("yp_tab.png"), ControlState::Selected);
  areaBt_->setTitleColor(Color::black(), ControlState::Selected);
  areaBt_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->showDistrictPicker();
  });
  root->addSubview(areaBt_);
  root->addSubview(LabelExt::UnderLineFrame(Rect{250, 10, 100, 30}, kHelpLink, 14, Color::white()));
  auto help = platform::ui::Button::create(Rect{250, 10, 100, 30});
  help->setTag(kHelpButtonTag);
  help->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->buyTicketExplan();
  });
  root->addSubview(help);

  emptyLists();
  params_ = GetCinemasParams{};
  params_.cityId = filmCity_.cityId;
  auto self = platform::sharedSelf(this);
  orderTbDir_ = CinemaOrderTable::create(tablesFrame(), false);
  orderTbDir_->setCinemaOrderDelegate(std::weak_ptr<CinemaOrderTableDelegate>(self));
  root->addSubview(orderTbDir_);
  orderTbLoc_ = CinemaOrderTable::create(tablesFrame(), true);
  orderTbLoc_->setCinemaOrderDelegate(std::weak_ptr<CinemaOrderTableDelegate>(self));
  root->addSubview(orderTbLoc_);

  if (GeneralUtil::isLocationEnabled()) {
    startLocating();
  } else {
    // The tabs come first: the reply to chooseDistrict is put in the district list because locBt_
    // is enabled. The empty id asks for no particular district.
    setDistrictTabs();
    chooseDistrict({});
  }
}

void SelectCinemaViewController::startLocating() {
  // The manager is made once and used again by later searches. The progress display shown here is
  // hidden by whichever comes, the fix or the failure.
  if (!locationManager_) {
    locationManager_ = platform::LocationManager::create();
    locationManager_->setDelegate(std::weak_ptr<platform::LocationManagerDelegate>(platform::sharedSelf(this)));
    locationManager_->setDesiredAccuracy(platform::LocationManager::kAccuracyBest);
    locationManager_->setDistanceFilter(1000);
  }
  HudExt::showFor(*this);
  locationManager_->startUpdatingLocation();
}

void SelectCinemaViewController::setNearbyTabs() {
  areaBt_->setSelected(false);
  locBt_->setEnabled(false);
}

void SelectCinemaViewController::setDistrictTabs() {
  locBt_->setEnabled(true);
  areaBt_->setSelected(true);
}

void SelectCinemaViewController::emptyLists() {
  cinemasListLoc_.clear();
  cinemasListDis_.clear();
  // viewDidLoad calls this before the tables exist, so a null one is skipped.
  for (const auto* table : {&orderTbLoc_, &orderTbDir_}) {
    if (!*table) continue;
    (*table)->setCinemaArray({});
    (*table)->reload();
  }
}

// Takes the fix as the centre of the nearby search, longitude in centx and latitude in centy, then
// stops the manager, as one fix is enough for a search.
void SelectCinemaViewController::didUpdateToLocation(platform::LocationManager& manager,
                                                     const platform::Location& newLocation,
                                                     const std::optional<platform::Location>&) {
  params_.centx = static_cast<float>(newLocation.coordinate.longitude);
  params_.centy = static_cast<float>(newLocation.coordinate.latitude);
  manager.stopUpdatingLocation();
  HudExt::hide();
  auto& defaults = platform::UserDefaults::standard();
  const double fixAt = secondsSince1970(newLocation.timestamp);
  // A fix counts as handled when its time lies within kSameFixSeconds, before or after, of the
  // moment saved by the last update.
  const bool handledBefore = defaults.contains(kFixMomentKey) && std::fabs(fixAt - defaults.real(kFixMomentKey)) <= kSameFixSeconds;
  // The same fix again asks nothing more, but only while its cinemas are listed: a visit that
  // opens on the fix an earlier visit handled still lists the cinemas near it.
  if (!handledBefore || cinemasListLoc_.empty()) {
    // Page 1 is appended like the others, so old entries would otherwise stay ahead of the new
    // ones.
    cinemasListLoc_.clear();
    checkByLocation(1);
  }
  // What is saved is the clock's time now, not the fix's own timestamp, and the next update is
  // compared with it.
  defaults.set(kFixMomentKey, secondsSince1970(platform::clock().wallNow()));
  defaults.synchronize();
  if (picker_) view()->bringSubviewToFront(*picker_);
}

void SelectCinemaViewController::didFailWithError(platform::LocationManager& manager, int code) {
  manager.stopUpdatingLocation();
  HudExt::hide();
  platform::ui::AlertView::create(
      CinemaCitiesViewController::kLocateFailedTitle,
      CinemaCitiesViewController::locationFailureMessage(code, platform::Device::info().systemVersion).value_or(""),
      platform::Strings::localized("Ok"))
      ->show();
}

// Starts the nearby search afresh. Emptying the lists also makes didUpdateToLocation ask again
// when the fix is one it has already handled. With locating off the lists stay empty and the user
// gets a prompt.
void SelectCinemaViewController::showLocation() {
  emptyLists();
  setNearbyTabs();
  params_.districtId.clear();
  if (GeneralUtil::isLocationEnabled()) {
    startLocating();
  } else {
    HudExt::prompt(kLocationOff);
  }
}

// The tabs change when the reply arrives, not at the tap. The picker is created on the first reply
// and kept, so later ones just replace its districts; one already raised stays as it is.
void SelectCinemaViewController::showDistrictPicker() {
  auto weak = platform::weakSelf(this);
  MovieOperations::getDistrictByCityId(filmCity_.cityId, [weak](Reply<std::vector<DistrictListItemEntity>> reply) {
    auto self = weak.lock();
    if (!self) return;
    self->setDistrictTabs();
    if (!self->picker_) {
      self->picker_ = DistrictPicker::create(Rect{0, DistrictPicker::kLoweredY, 320, DistrictPicker::kHeight});
      self->picker_->setDistrictDelegate(std::weak_ptr<DistrictPickerDelegate>(self));
      self->view()->addSubview(self->picker_);
    }
    self->picker_->setDistricts(reply.isOk() ? reply.data() : std::vector<DistrictListItemEntity>{});
    if (!self->picker_->isRaised()) {
      self->view()->bringSubviewToFront(*self->picker_);
      self->picker_->raise();
    }
    // A refused list still offers the whole city, but the user is told why no district shows.
    if (reply.shouldPrompt()) HudExt::prompt(reply.text());
  });
}

// Needs the district tabs set beforehand, as showDistrictPicker and viewDidLoad do. Both lists are
// emptied because page 1 of the new district is appended.
void SelectCinemaViewController::chooseDistrict(const std::string& districtId) {
  params_.districtId = districtId;
  cinemasListLoc_.clear();
  cinemasListDis_.clear();
  orderTbDir_->setCinemaArray({});
  orderTbDir_->reload();
  checkByDistrict(1);
}

// showDistrictPicker has already marked the district tab. If the nearby list is still the visible
// one, no district was chosen, so the tabs go back to match it.
void SelectCinemaViewController::cancelSelect() {
  if (!orderTbLoc_->isHidden()) setNearbyTabs();
}

// Leaves districtId as chooseDistrict set it, so further pages stay in the same district.
void SelectCinemaViewController::checkByDistrict(int pageNo) {
  params_.cityId = filmCity_.cityId;
  params_.filmId = filmFilter();
  orderTbLoc_->setHidden(true);
  orderTbDir_->setHidden(false);
  requestCinemas(pageNo);
}

void SelectCinemaViewController::checkByLocation(int pageNo) {
  // A district left from an earlier choice would narrow the nearby search.
  params_.districtId.clear();
  params_.cityId = filmCity_.cityId;
  params_.filmId = filmFilter();
  orderTbDir_->setHidden(true);
  orderTbLoc_->setHidden(false);
  requestCinemas(pageNo);
}

// The tab state tells which list is being scrolled, so the next page is asked with that mode's
// parameters.
void SelectCinemaViewController::loadMoreCinema(int pageNo) {
  if (locBt_->isEnabled()) {
    checkByDistrict(pageNo);
  } else {
    checkByLocation(pageNo);
  }
}

// The page number travels with the callback, since cinemasReplied needs it for the end-of-list
// check.
void SelectCinemaViewController::requestCinemas(int pageNo) {
  auto weak = platform::weakSelf(this);
  MovieOperations::getCinemasWithCinemasParams(params_, pageNo, CinemaOrderTable::kPageSize,
                                               [weak, pageNo](Reply<CinemasListEntity> reply) {
                                                 if (auto self = weak.lock()) self->cinemasReplied(pageNo, reply);
                                               });
}

// Appends one page to the current mode's list and gives the table the whole list, not just the new
// page. A refused or empty reply leaves the list and table as they were.
void SelectCinemaViewController::cinemasReplied(int pageNo, const Reply<CinemasListEntity>& reply) {
  if (!reply.isOk()) {
    if (reply.shouldPrompt()) HudExt::prompt(reply.text());
    return;
  }
  if (reply.data().cinemaList.empty()) {
    HudExt::promptDataError();
    return;
  }
  const bool district = locBt_->isEnabled();
  auto& list = district ? cinemasListDis_ : cinemasListLoc_;
  const auto& table = district ? orderTbDir_ : orderTbLoc_;
  list.insert(list.end(), reply.data().cinemaList.begin(), reply.data().cinemaList.end());
  table->setCinemaArray(list);
  table->reload();
  table->hideLoading();
  // With 3 pages in total, a reply to page 3 passes quietly and one to page 4 brings the prompt.
  if (reply.data().pageResult.totalPage() < pageNo) HudExt::prompt(kNoMore);
}

// First of two requests: the cinema's details must arrive before cinemaChosen can ask for its
// shows. A failure prompts if the reply calls for it and stays on this screen.
void SelectCinemaViewController::selectCinema(const CinemasListItemEntity& cinema) {
  if (locationManager_) locationManager_->stopUpdatingLocation();
  auto weak = platform::weakSelf(this);
  MovieOperations::getCinemaInfoWithCinemaId(cinema.cinemaId, [weak](Reply<CinemaInfoEntity> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    self->cinemaChosen(reply.data());
  });
}

// The callback keeps its own copy of cinema, because the reference ends with the first reply while
// the shows arrive later.
void SelectCinemaViewController::cinemaChosen(const CinemaInfoEntity& cinema) {
  auto weak = platform::weakSelf(this);
  MovieOperations::getFilmShowTimeWithFilmId(
      filmItem_.filmId, cinema.cinemaId, -1, -1, [weak, cinema](Reply<FilmShowTimeEntity> reply) {
        auto self = weak.lock();
        if (!self) return;
        if (!reply.isOk()) {
          if (reply.shouldPrompt()) HudExt::prompt(reply.text());
          return;
        }
        // Without a show list the reply tells nothing of the cinema's shows: no screen to open.
        if (!reply.data().showListed) {
          HudExt::promptDataError();
          return;
        }
        auto play = std::make_shared<SelectPlayTimeViewController>();
        // The screen gets its film, cinema, dates and shows before it is pushed, so it has them
        // when it loads.
        play->setFilmItem(self->filmItem_);
        play->setCinemaInfo(cinema);
        play->setDateArray(reply.data().showDate);
        play->setTicketArray(reply.data().show);
        self->pushController(play);
      });
}

// Outside a navigation controller the tap does nothing.
void SelectCinemaViewController::buyTicketExplan() {
  if (auto navigation = navigationController()) navigation->push(std::make_shared<TicketHelpViewController>(), true);
}

}  // namespace nvx
