/*
 * Locates the phone, asks the server for the cities with the position's name, and lets the user
 * pick one from a sectioned table. Control runs from viewDidLoad through whichever location
 * callback comes first to getCityList and then citiesReplied, which fills the table. A failed
 * location still leads to the list, only without a name. charactorArray_ holds the section titles
 * in display order and cityDic_ the rows under each title, so the two must change together: the
 * table methods find a title by section number, then its rows by title.
 */
#include "movie/CinemaCitiesViewController.h"

#include <algorithm>
#include <cctype>

#include "app/ui/HudExt.h"
#include "core/shell/AppServices.h"
#include "movie/GeneralUtil.h"
#include "movie/MovieCityStore.h"
#include "movie/MovieOperations.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Font.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// The section of a city that is not hot: the upper-cased first letter of its pinyin name.
std::string letterSection(const FilmCityEntity& city) {
  // An empty name has no first letter to read. In the line below, the cast to unsigned char
  // matters because std::toupper is undefined for a negative char; "beijing" gives "B".
  if (city.cityNamePy.empty()) return CinemaCitiesViewController::kOtherSection;
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(city.cityNamePy[0]))));
}

// std::atoi reads the leading number and stops at the dot: "5.1.1" gives 5 and "10.3" gives 10,
// whereas a comparison of strings would put "10.3" before "6". An empty version gives 0 and counts
// as older.
bool versionAtLeast6(const std::string& version) {
  return std::atoi(version.c_str()) >= 6;
}

}  // namespace

CinemaCitiesViewController::~CinemaCitiesViewController() {
  // The manager exists only once viewDidLoad has run, so a chooser that was never shown has none
  // to stop.
  if (locationManager_) locationManager_->stopUpdatingLocation();
}

void CinemaCitiesViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  setTitle(kTitle);
  // The table and the location manager get weak references to the controller, so they do not keep
  // it alive; it must itself be owned by a shared_ptr.
  auto self = platform::sharedSelf(this);
  const auto size = view()->frame();
  cityTable_ = platform::ui::TableView::create(Rect{0, 0, size.width, size.height}, platform::ui::TableViewStyle::Plain);
  cityTable_->setBackgroundColor(Color::rgb255(29, 29, 29));
  cityTable_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  cityTable_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  view()->addSubview(cityTable_);
  cityDic_.clear();
  locationManager_ = platform::LocationManager::create();
  locationManager_->setDelegate(std::weak_ptr<platform::LocationManagerDelegate>(self));
  locationManager_->setDesiredAccuracy(platform::LocationManager::kAccuracyBest);
  locationManager_->setDistanceFilter(1000);
  // Started last, so that the first callback finds the delegate and the filters in place.
  locationManager_->startUpdatingLocation();
  // The chooser waits behind the indicator until the cities have come.
  if (auto navigation = navigationController()) platform::ui::Hud::showOn(*navigation->view(), true, *this);
}

void CinemaCitiesViewController::didUpdateToLocation(platform::LocationManager& manager,
                                                     const platform::Location& newLocation,
                                                     const std::optional<platform::Location>&) {
  // One position is enough. A further callback may still arrive after the stop, so located_ is
  // shared with didFailWithError: the first of the two to come decides, and the list is asked for
  // once.
  manager.stopUpdatingLocation();
  if (located_) return;
  located_ = true;
  // This model skips the naming of the position, and the list is asked for without a name.
  if (platform::Device::info().model == "iPod touch") {
    getCityList({});
    return;
  }
  // The geocoder may answer after the chooser has been closed, so the callback holds it weakly and
  // then does nothing.
  auto weak = platform::weakSelf(this);
  platform::Geocoder::reverseGeocodeLocation(
      newLocation, [weak](std::vector<platform::Placemark> places, std::optional<int> error) {
        auto self = weak.lock();
        if (!self) return;
        // An error counts only when no place came with it. The cities are still asked for, so the
        // user can choose by hand.
        if (error && places.empty()) {
          HudExt::hide();
          HudExt::promptNetFailed();
          self->getCityList({});
          return;
        }
        std::string name;
        if (!places.empty()) {
          // The last placemark is used. A "City" that is present and not empty wins, otherwise
          // "State" is taken; with neither, the name stays empty and the list is asked for without
          // one.
          const auto& address = places.back().addressDictionary;
          auto city = address.find("City");
          auto state = address.find("State");
          if (city != address.end() && !city->second.empty()) {
            name = city->second;
          } else if (state != address.end()) {
            name = state->second;
          }
        }
        self->getCityList(name);
      });
}

std::optional<std::string> CinemaCitiesViewController::locationFailureMessage(int code, const std::string& systemVersion) {
  if (code == platform::kLocationErrorDenied) return versionAtLeast6(systemVersion) ? kDeniedMessage : kDeniedMessageBefore6;
  if (code == platform::kLocationErrorLocationUnknown) return std::string(kNotFoundMessage);
  return std::nullopt;
}

void CinemaCitiesViewController::didFailWithError(platform::LocationManager& manager, int code) {
  manager.stopUpdatingLocation();
  if (located_) return;
  located_ = true;
  // A code without a message of its own gives an alert with the title and an empty text. The list
  // is asked for below without waiting for the alert to be closed.
  auto alert = platform::ui::AlertView::create(
      kLocateFailedTitle, locationFailureMessage(code, platform::Device::info().systemVersion).value_or(""),
      platform::Strings::localized("Ok"));
  alert->show();
  getCityList({});
}

void CinemaCitiesViewController::getCityList(const std::string& cityName) {
  auto weak = platform::weakSelf(this);
  // The callback keeps its own copy of cityName, since the caller's string, such as the temporary
  // made from {}, can be gone when the reply comes.
  MovieOperations::getFilmCitysWithCityName(cityName, [weak, cityName](Reply<FilmCityListEntity> reply) {
    if (auto self = weak.lock()) self->citiesReplied(reply, cityName);
  });
}

void CinemaCitiesViewController::citiesReplied(const Reply<FilmCityListEntity>& reply, const std::string& locatedName) {
  // Done before any return, so the indicator put up by viewDidLoad also goes away after a failed
  // or cancelled request.
  if (auto navigation = navigationController()) platform::ui::Hud::hideAll(*navigation->view(), true);
  // A good reply without cities is handled as a failure. Each path in this block returns before
  // the sections are touched, so the table and its data stay in step.
  if (!reply.isOk() || reply.data().cityList.empty()) {
    if (reply.wasCancelled()) return;
    // An expired login has been told by the login handling already (the re-login, or its words
    // where no screen could take it), and is not told again here. The re-login takes the user
    // away; the words alone leave this chooser, presented over the stack, without cities, so the
    // way home is still offered.
    if (reply.isExpired()) {
      if (reply.wasClaimed()) return;
    } else if (!reply.text().empty()) {
      showPrompt(reply.text());
    }
    handleFirstEnterCinemaLoadCitysFailedWithErrorMsg({});
    return;
  }
  const FilmCityListEntity& list = reply.data();
  cityDic_.clear();
  charactorArray_.clear();
  std::vector<FilmCityEntity> hot;
  std::vector<FilmCityEntity> unlettered;
  for (const FilmCityEntity& city : list.cityList) {
    // Tested before the pinyin name, so a hot city is listed under the hot section alone, even
    // when it has no pinyin name.
    if (MovieCityStore::hot(city) == 0) {
      hot.push_back(city);
    } else if (city.cityNamePy.empty()) {
      unlettered.push_back(city);
    } else {
      cityDic_[letterSection(city)].push_back(city);
    }
  }
  // The map yields its keys in byte order, which sorts the letters. "#" is added only after this
  // loop, because its byte comes before "A" and it would otherwise lead the letters.
  for (const auto& [key, cities] : cityDic_) charactorArray_.push_back(key);
  if (!unlettered.empty()) {
    cityDic_[kOtherSection] = std::move(unlettered);
    charactorArray_.push_back(kOtherSection);
  }
  if (!hot.empty()) {
    // Put in front of the letters here, and pushed to second place when the location section goes
    // in front below. A hot Beijing, an Anshan that is not hot and a city without pinyin give 定位,
    // 热门, A, #.
    charactorArray_.insert(charactorArray_.begin(), kHotSection);
    cityDic_[kHotSection] = std::move(hot);
  }
  // The server's match is taken whole, with its cityId. The two fallbacks fill in only a name, and
  // didSelectRow tells them from a match by the empty cityId.
  FilmCityEntity located;
  if (list.cityInfo && !list.cityInfo->cityName.empty()) {
    located = *list.cityInfo;
  } else if (!locatedName.empty() || GeneralUtil::isLocationEnabled()) {
    located.cityName = locatedName;
  } else {
    located.cityName = kLocationOff;
  }
  charactorArray_.insert(charactorArray_.begin(), kLocationSection);
  cityDic_[kLocationSection] = {located};
  cityTable_->reloadData();
}

void CinemaCitiesViewController::handleFirstEnterCinemaLoadCitysFailedWithErrorMsg(const std::string& message) {
  // netFailAlert_ is not reset after the click, which is what limits the alert to one per chooser.
  if (netFailAlert_ || MovieCityStore::storedCity()) return;
  netFailAlert_ = platform::ui::AlertView::create(kNoticeTitle, message.empty() ? kListFailed : message, kKnow);
  auto weak = platform::weakSelf(this);
  // The controller owns the alert and the alert owns this callback; a strong reference here would
  // keep both alive for good.
  netFailAlert_->setOnClicked([weak](platform::ui::AlertView&, int) {
    auto self = weak.lock();
    if (!self) return;
    // The chooser is closed first, then the app's navigation controller goes back to its root,
    // without animation.
    self->dismiss();
    if (auto navigation = AppServices::current().navigationController()) navigation->popToRoot(false);
  });
  netFailAlert_->show();
}

int CinemaCitiesViewController::numberOfRows(platform::ui::TableView&, int section) {
  // A section out of range counts as empty. cellForRow and didSelectRow rely on this 0 to stop
  // before they index charactorArray_ with such a section.
  if (section < 0 || section >= static_cast<int>(charactorArray_.size())) return 0;
  auto it = cityDic_.find(charactorArray_[section]);
  return it == cityDic_.end() ? 0 : static_cast<int>(it->second.size());
}

std::optional<int> CinemaCitiesViewController::numberOfSections(platform::ui::TableView&) {
  return static_cast<int>(charactorArray_.size());
}

std::shared_ptr<platform::ui::TableViewCell> CinemaCitiesViewController::cellForRow(platform::ui::TableView& table,
                                                                                    platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  auto label = cell->textLabel();
  label->setTextColor(Color::white());
  label->setFont(platform::ui::Font::system(15));
  auto selected = platform::ui::View::create(Rect{0, 0, 320, 40});
  selected->setBackgroundColor(Color::rgb255(0x28, 0x28, 0x28, 0.5));
  cell->setSelectedBackgroundView(selected);
  if (path.row < numberOfRows(table, path.section)) label->setText(cityDic_[charactorArray_[path.section]][path.row].cityName);
  return cell;
}

std::optional<double> CinemaCitiesViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return 40.0;
}

std::optional<double> CinemaCitiesViewController::heightForHeader(platform::ui::TableView&, int) { return 25.0; }

std::shared_ptr<platform::ui::View> CinemaCitiesViewController::viewForHeader(platform::ui::TableView&, int section) {
  auto header = platform::ui::View::create(Rect{0, 0, 320, 25});
  header->setBackgroundColor(Color::rgb255(0x54, 0x37, 0x37, 0.5));
  auto label = platform::ui::Label::create(Rect{20, 0, 300, 25},
                                           section < static_cast<int>(charactorArray_.size()) ? charactorArray_[section] : "");
  label->setFont(platform::ui::Font::system(15));
  label->setTextColor(Color::white());
  label->setBackgroundColor(Color::clear());
  header->addSubview(label);
  return header;
}

void CinemaCitiesViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row >= numberOfRows(table, path.section)) return;
  const std::string& section = charactorArray_[path.section];
  // A copy, so the city stays valid through choose whatever the opener's citySelected leads to.
  const FilmCityEntity city = cityDic_[section][path.row];
  // Only the location section can hold a name without a cityId that must not be chosen. Such a row
  // brings the notice, except for the text saying that location is off, where a tap does nothing.
  if (section != kLocationSection || !city.cityId.empty()) {
    choose(city);
    return;
  }
  if (city.cityName != kLocationOff) platform::ui::AlertView::create(kNoticeTitle, kUnsupportedCity, kKnow)->show();
}

void CinemaCitiesViewController::choose(const FilmCityEntity& city) {
  // Stored before the opener is told, so an opener that reads the store inside citySelected finds
  // the new city.
  MovieCityStore::store(city);
  if (auto delegate = cinemaDelegate_.lock()) delegate->citySelected(city);
  dismiss();
}

void CinemaCitiesViewController::backButtonPressed() {
  // With a city already stored, going back changes nothing. Otherwise the first hot city is stored
  // and reported as if it had been tapped.
  if (!MovieCityStore::storedCity()) {
    // With no hot city there is nothing to choose for the user: nothing is stored, so the opener
    // asks again rather than keeping a city that is none.
    auto hot = cityDic_.find(kHotSection);
    if (hot != cityDic_.end() && !hot->second.empty()) {
      MovieCityStore::store(hot->second.front());
      if (auto delegate = cinemaDelegate_.lock()) delegate->citySelected(hot->second.front());
    }
  }
  dismiss();
}

void CinemaCitiesViewController::dismiss() {
  // Closing may release the last other reference to this controller while its method is still
  // running; this one keeps it alive to the end.
  auto keep = platform::sharedSelf(this);
  if (auto navigation = navigationController()) {
    navigation->dismissModal(true);
  } else {
    dismissModal(true);
  }
}

}  // namespace nvx
