/*
 * Turns the map's location reports, the mode button, the city chooser and list drags into outlet
 * page queries. They all go out through getOutletsInfos and come back in onPage, which feeds the
 * pins or the list by the mode at that moment. Mode and city have no fields of their own: they are
 * read back from the mode button's title and the title label, so those texts must be set before
 * anything that depends on them runs. isFromCityList_ and scorllPage_ decide which page a city
 * query asks for. The first mapViewOrigin report sends the first page query, builds the list and
 * enables the mode button.
 */
#include "records/NVXMapViewController.h"

#include <algorithm>

#include "app/ui/ButtonCreater.h"
#include "core/shell/AppServices.h"
#include "net/DataStatistics.h"
#include "platform/device/Device.h"
#include "platform/foundation/Text16.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Hud.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "records/DetailOutletsViewController.h"
#include "records/NVXMapRouteViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Coordinate;
using platform::Json;
using platform::Location;
namespace ui = platform::ui;

namespace {

// Read afresh on each call, so a city stored in the defaults meanwhile counts at the next
// comparison with currentCity().
std::string gpsCity() {
  return platform::UserDefaults::standard().string(NVXMapView::kGpsCityKey).value_or(NVXMapViewController::kDefaultCity);
}

std::shared_ptr<ui::NavigationController> rootNavigation() { return AppServices::current().navigationController(); }

}  // namespace

// The screen has to be owned by a shared_ptr: viewDidLoad and the callbacks take shared and weak
// references to it.
std::shared_ptr<NVXMapViewController> NVXMapViewController::create() { return std::make_shared<NVXMapViewController>(); }

// Replies hold the screen weakly and do nothing once it is gone, so an indicator still up has to
// be taken down here.
NVXMapViewController::~NVXMapViewController() { hideOwnSpinners(); }

void NVXMapViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  outletsInfo_.clear();
  // Stays up until onPage handles the first page, or until the screen leaves the stack.
  showWaiting();
  auto& defaults = platform::UserDefaults::standard();
  if (!defaults.string(NVXMapView::kGpsCityKey)) defaults.set(NVXMapView::kGpsCityKey, kDefaultCity);
  isFromCityList_ = false;

  const auto& screen = platform::Device::screen().bounds;
  auto self = platform::sharedSelf(this);
  std::weak_ptr<NVXMapViewController> weak = self;
  // The height is what the bars and the host's own bottom bar leave free, so setTabBarHeight has
  // to be called before the view loads. On a 480-point screen with a 58-point tab bar the map is
  // 358 high.
  NVXMap_ = NVXMapView::initWithFrame(ui::Rect{0, 0, screen.width, screen.height - kBarsHeight - tabBarHeight_}, true,
                                      true);
  NVXMap_->setMapDelegate(std::weak_ptr<NVXMapViewDelegate>(self));
  view()->addSubview(NVXMap_);

  // Built even when a host shows the title itself, because currentCity() reads the city out of
  // this label.
  titleLabel_ = ui::Label::create(ui::Rect{0, 0, 124, 34});
  titleLabel_->setFont(ui::Font::system(18));
  titleLabel_->setTextAlignment(ui::TextAlignment::Right);
  titleLabel_->setTextColor(ui::Color::white());
  titleLabel_->setBackgroundColor(ui::Color::clear());
  setCityTitle(gpsCity());
  if (tabBarHeight_ == 0) navigationItem().setTitleView(buildNavTitleView());

  modeButton_ = ButtonCreater::barButtonWithText(kListMode);
  modeButton_->setTag(kModeButtonTag);
  // changeMode uses NVXScrollView_ without a null check, so the button stays off until
  // mapViewOrigin has created the list.
  modeButton_->setEnabled(false);
  modeButton_->setCenter(ui::Point{63, 22});
  modeButton_->addTarget(this, ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    if (auto s = weak.lock()) s->changeMode();
  });
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(modeButton_));

  // Page 1 comes with the switch to the list, so the first drag asks for page 2.
  scorllPage_ = 2;
  allCitiesDic_ = Json::array();
  getAllCities();
}

std::shared_ptr<ui::View> NVXMapViewController::buildNavTitleView() {
  auto titleView = ui::View::create(ui::Rect{0, 5, 150, 34});
  titleView->setBackgroundColor(ui::Color::clear());
  titleView->addSubview(titleLabel_);
  auto icon = ui::ImageView::create(ui::Rect{134, 9, 16, 16});
  icon->setImage(ui::Image::named("list-icon.png"));
  titleView->addSubview(icon);
  auto button = ui::Button::create(ui::Rect{0, 0, 150, 34});
  button->setTag(kCityTitleTag);
  button->setBackgroundImage(ui::Image::named("press-down-bg.png"), ui::ControlState::Highlighted);
  auto weak = platform::weakSelf(this);
  button->addTarget(this, ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    if (auto s = weak.lock()) s->chooseCity();
  });
  // Added last so that it lies over the label and the icon and takes their touches; it shows a
  // picture only while pressed.
  titleView->addSubview(button);
  return titleView;
}

// The prefix and the dash have to stay five UTF-16 units together, since currentCity() cuts the
// text at that offset.
void NVXMapViewController::setCityTitle(const std::string& city) {
  titleLabel_->setText(std::string(kTitlePrefix) + "-" + city);
}

// Counts in UTF-16 units, not bytes: "网点地图-上海" without its first 5 units is "上海". Before
// viewDidLoad there is no label and the city is empty.
std::string NVXMapViewController::currentCity() const {
  return titleLabel_ ? platform::u16substr(titleLabel_->text(), 5) : std::string();
}

// The button names the mode it leads to, so the list is showing when the title reads kMapMode.
bool NVXMapViewController::isListMode() const { return modeButton_ && modeButton_->currentTitle() == kMapMode; }

void NVXMapViewController::viewDidDisappear(bool animated) {
  NVXViewController::viewDidDisappear(animated);
  // Taken off the stack (back, or home by a notice or a call) before its page came: nothing is
  // left waiting for that page, and the indicator over the stack would take every touch.
  auto nav = navigationController();
  // Disappearing alone is not leaving: a screen pushed on top hides this one too, but leaves it on
  // the stack with its page still awaited. Without a navigation controller it counts as off the
  // stack.
  const bool onStack = nav && std::any_of(nav->stack().begin(), nav->stack().end(),
                                          [this](const auto& screen) { return screen.get() == this; });
  if (!onStack) hideOwnSpinners();
}

void NVXMapViewController::showWaiting() {
  // Remembered weakly, so that hideOwnSpinners can reach the indicator after
  // navigationController() has stopped returning the stack.
  if (auto nav = navigationController()) spinners_.push_back(ui::Hud::showOn(*nav->view(), true));
}

void NVXMapViewController::showWaitingAnimationAsyn() {
  auto nav = navigationController();
  if (!nav) return;
  // Clears what is already up first, so repeated taps on the toolbar do not pile up indicators.
  ui::Hud::hideAll(*nav->view(), false);
  showWaiting();
}

void NVXMapViewController::hideWaiting(bool animated) {
  // Takes down everything over the stack, not just this screen's indicators. The call below covers
  // the case where the screen is no longer on a stack.
  if (auto nav = navigationController()) ui::Hud::hideAll(*nav->view(), animated);
  hideOwnSpinners();
}

void NVXMapViewController::hideOwnSpinners() {
  for (const auto& weak : spinners_) {
    if (auto hud = weak.lock()) hud->hide(false);
  }
  spinners_.clear();
}

Coordinate NVXMapViewController::here() {
  auto location = NVXMap_->currentLocation();
  // (0, 0) stands for "no location", and callers query around it as around any other point.
  return location ? location->coordinate : Coordinate{};
}

Coordinate NVXMapViewController::centreOf(const std::string& city) {
  // A city not in the table keeps the one found before (or (0, 0) when there was none).
  if (auto found = outlet_cities::find(allCitiesDic_, city)) aboutCity_ = std::move(found);
  return outlet_cities::centre(aboutCity_);
}

// --- queries ---

void NVXMapViewController::getOutletsInfos(int pageStart, double lon, double lat, bool isRefresh, bool isToList) {
  // With no map there is no span, and the rectangle is worked out without one.
  std::optional<std::pair<double, double>> span;
  if (NVXMap_) span = NVXMap_->mapViewSpan();
  const OutletRect rect = OutletOperations::rectangle(lon, lat, isRefresh, isToList, span);
  std::optional<Location> requestLocation = NVXMap_ ? NVXMap_->currentLocation() : std::nullopt;
  auto weak = platform::weakSelf(this);
  // Copied now because scrollViewDidEndDragging clears the flag right after sending. The reply
  // steps the counter back only if it still stands where that drag left it: page 2 failing with
  // the counter at 3 sets it to 2, while page 3 failing after a mode change has reset the counter
  // to 2 changes nothing.
  const bool loadMore = draggingForMore_;
  OutletOperations::getStoreInfos(
      pageStart, rect,
      [weak, pageStart, requestLocation, loadMore](Reply<OutletPage> reply) {
        auto self = weak.lock();
        if (!self) return;
        // The list's next drag asks for a page that failed again: skipped, its outlets would be
        // missing and the following page numbered on from where the list stopped.
        if (loadMore && !reply.isOk() && self->scorllPage_ == pageStart + 1) self->scorllPage_ = pageStart;
        self->onPage(std::move(reply), pageStart, requestLocation);
      },
      platform::sharedSelf(this));
}

void NVXMapViewController::getMoreStores(const std::string& city, int page) {
  const Coordinate centre = centreOf(city);
  // `page` counts only in list mode with isFromCityList_ set. The map starts at page 1 whatever is
  // passed, and a drag, which clears the flag, gets scorllPage_.
  const int asked = !isListMode() ? 1 : isFromCityList_ ? page : scorllPage_;
  getOutletsInfos(asked, centre.longitude, centre.latitude, false, true);
}

void NVXMapViewController::getAllCities(ReplyCallback<Json> then) {
  auto weak = platform::weakSelf(this);
  // Asked as the map opens, nobody waits on the table: its failure, an expired login's too, is
  // nobody's to tell (the outlets around the user show all the same). Asked again for a city the
  // user picked, its failure is told (an expired login by the request layer's re-login alert: the
  // user's own pick, not a table nobody waits on).
  const bool unasked = !then;
  // The move empties `then`, so whether a callback was given has to be read before it.
  auto after = std::make_shared<ReplyCallback<Json>>(std::move(then));
  OutletOperations::getMapCityList([weak, after](Reply<Json> reply) {
    auto self = weak.lock();
    // Stored before the callback runs, because moreCitiesViewController's callback goes on to
    // showCity, which looks the city up in this table.
    if (self && reply.isOk()) self->allCitiesDic_ = reply.data();
    // Called even when the screen is gone, so a callback has to check its own weak reference.
    if (*after) std::move(*after)(std::move(reply));
  }, unasked);
}

void NVXMapViewController::onPage(Reply<OutletPage> reply, int pageStart, std::optional<Location> requestLocation) {
  if (!reply.isOk()) {
    // The page's indicator ends whatever the failure: left over the stack it would cover the
    // re-login too.
    hideWaiting(false);
    // An expired login has been told by the login handling (the re-login, or its words where no
    // screen could take it): it says nothing more here.
    if (reply.isExpired()) return;
    // Only a failed first page empties the count and stops the list. After a later page fails, the
    // list keeps its rows and can be dragged to ask again.
    if (pageStart == 1) {
      if (toolbarView_) {
        toolbarView_->setCurrentCount(0);
        toolbarView_->titleLabelText();
      }
      if (NVXScrollView_) NVXScrollView_->setScrollEnabled(false);
    }
    if (reply.shouldPrompt()) showPrompt(reply.text());
    return;
  }
  const OutletPage& page = reply.data();
  // A good page lets the list be dragged again after a failed first page.
  if (NVXScrollView_) NVXScrollView_->setScrollEnabled(true);
  pageNo_ = page.pageNo;
  pageSize_ = page.pageSize;
  pageStart_ = page.pageStart;
  totalCount_ = page.totalCount;
  totalPage_ = page.totalPage;
  // Created by the first good page, which is why the other methods check it for null. Its 50
  // points end at the map's lower edge: 480 - 114 - 58 puts it at 308, and 308 + 50 = 358.
  if (!toolbarView_) {
    const double height = platform::Device::screen().bounds.height;
    toolbarView_ = ToolbarView::initWithFrame(ui::Rect{0, height - 114 - tabBarHeight_, 320, 50});
    toolbarView_->setBackgroundColor(ui::Color{0, 0, 0, 0.65});
    toolbarView_->setMaxPageNum(page.totalPage);
    // The first good page may arrive after the user has already switched to the list, where the
    // toolbar stays hidden.
    toolbarView_->setHidden(isListMode());
    view()->addSubview(toolbarView_);
  }
  // Set again for each good page, so that the location button carries the location this page's
  // query went out with.
  setToolbarActions(requestLocation);
  toolbarView_->setIsList(isFromCityList_);
  toolbarView_->setCurrentCount(static_cast<int>(page.outlets.size()));
  toolbarView_->titleLabelText();
  outletsInfo_.clear();
  // New objects for each page: a screen still holding an outlet of the previous page keeps it
  // after the clear above.
  for (const auto& o : page.outlets) outletsInfo_.push_back(std::make_shared<Outlets>(o));
  if (!isListMode()) {
    NVXMap_->setOutletsMessages(outletsInfo_);
  } else if (NVXScrollView_) {
    // Adds to the rows already there (10, then 17 after a second page of 7), so whoever starts a
    // new list has to empty it first.
    NVXScrollView_->pasteOutlets(outletsInfo_, true);
  }
  hideWaiting(false);
}

void NVXMapViewController::setToolbarActions(std::optional<Location> requestLocation) {
  // The toolbar belongs to this screen and keeps these actions; a strong reference in them would
  // keep both alive for good.
  auto weak = platform::weakSelf(this);
  auto pageAction = [weak](unsigned page) {
    auto s = weak.lock();
    if (!s) return;
    s->isFromCityList_ = false;
    s->showWaitingAnimationAsyn();
    // Paging follows the map: after the user has moved it, the next page is asked around the new
    // centre.
    const auto centre = s->NVXMap_->mapViewRegion().center;
    s->getOutletsInfos(static_cast<int>(page), centre.longitude, centre.latitude);
  };
  toolbarView_->nextButtonAction = pageAction;
  toolbarView_->preButtonAction = pageAction;
  toolbarView_->gPSButtonAction = [weak, requestLocation] {
    auto s = weak.lock();
    if (!s) return;
    s->isFromCityList_ = true;
    s->NVXMap_->setGpsLocation(s->NVXMap_->currentLocation());
    // Makes currentCity() equal gpsCity() again, the test by which changeMode and the drags choose
    // between the location and a city's centre.
    s->setCityTitle(gpsCity());
    const Coordinate at = requestLocation ? requestLocation->coordinate : Coordinate{};
    s->getOutletsInfos(1, at.longitude, at.latitude, true, false);
  };
  toolbarView_->refButtonAction = [weak] {
    auto s = weak.lock();
    if (!s) return;
    s->isFromCityList_ = true;
    s->showWaitingAnimationAsyn();
    const auto centre = s->NVXMap_->mapViewRegion().center;
    s->getOutletsInfos(1, centre.longitude, centre.latitude);
  };
}

// --- the map's reports ---

void NVXMapViewController::mapViewOrigin(NVXMapView&, const std::optional<Location>& origin, float compassAngle,
                                         bool success) {
  // Runs for the first report only; the list's existence marks that it has been handled.
  if (!NVXScrollView_) {
    // A report without a position still sends the first page query, around (0, 0), so the toolbar
    // and the waiting indicator get their answer.
    const Coordinate at = origin ? origin->coordinate : Coordinate{};
    getOutletsInfos(1, at.longitude, at.latitude);
    const auto& screen = platform::Device::screen().bounds;
    NVXScrollView_ = OutletsScrollView::initWithFrame(
        ui::Rect{0, 0, screen.width, screen.height - kBarsHeight - tabBarHeight_}, origin, outletsInfo_, compassAngle,
        success);
    auto self = platform::sharedSelf(this);
    NVXScrollView_->setOutletsDelegate(std::weak_ptr<OutletsScrollViewDelegate>(self));
    std::weak_ptr<NVXMapViewController> weak = self;
    NVXScrollView_->willBeginDragging = [weak](ui::ScrollView&) {
      if (auto s = weak.lock()) s->scrollViewWillBeginDragging();
    };
    NVXScrollView_->didEndDragging = [weak](ui::ScrollView&, bool) {
      if (auto s = weak.lock()) s->scrollViewDidEndDragging();
    };
    NVXScrollView_->setHidden(true);
    view()->addSubview(NVXScrollView_);
    modeButton_->setEnabled(true);
  }
  // Outside the first-report block, so each failed report opens the city chooser.
  if (!success) {
    auto more = MoreCitiesViewController::create();
    more->setMoreCitiedDelegate(
        std::weak_ptr<MoreCitiesDelegate>(platform::sharedSelf(this)));
    more->setGpsNoFound(kLocationFailed);
    presentModal(ui::NavigationController::create(more), true);
  }
}

void NVXMapViewController::mapViewOpenOutlets(NVXMapView&, const std::shared_ptr<Outlets>& outlets) {
  auto detail = DetailOutletsViewController::create();
  detail->setOutlets(outlets);
  if (auto nav = rootNavigation()) nav->push(detail, true);
}

void NVXMapViewController::outletsScrollView(OutletsScrollView&, OutletsCell& cell) {
  auto route = NVXMapRouteViewController::create();
  route->setOutLetsToShow(cell.outlets());
  if (auto nav = rootNavigation()) nav->push(route, true);
}

// --- modes and cities ---

void NVXMapViewController::changeMode() {
  const std::string city = currentCity();
  const bool ownCity = city == gpsCity();
  if (!isListMode()) {
    DataStatistics::sharedDataStatistics().stepRecord(std::string(kListStep));
    // Changed before any query below: getMoreStores and onPage learn the mode from this title.
    modeButton_->setTitle(std::string(kMapMode));
    NVXMap_->setHidden(true);
    if (toolbarView_) toolbarView_->setHidden(true);
    NVXScrollView_->setHidden(false);
    scorllPage_ = 2;
    // Emptied because onPage adds to the list; the old rows would otherwise stay above the new
    // page 1.
    NVXScrollView_->reloadDataWithOutlets({});
    if (ownCity) {
      const Coordinate at = here();
      getOutletsInfos(1, at.longitude, at.latitude);
    } else {
      // Makes getMoreStores take the 1 passed to it rather than scorllPage_, which was just set to
      // 2.
      isFromCityList_ = true;
      getMoreStores(city, 1);
    }
  } else {
    modeButton_->setTitle(std::string(kListMode));
    NVXMap_->setHidden(false);
    NVXScrollView_->setHidden(true);
    if (toolbarView_) {
      toolbarView_->setHidden(false);
      toolbarView_->setIsList(true);
      toolbarView_->titleLabelText();
    }
    // For the user's own city nothing is asked and the map shows the pins it kept while hidden.
    // Another city may have been picked in list mode, whose pages never reached the map.
    if (!ownCity) getMoreStores(city, 1);
  }
}

void NVXMapViewController::chooseCity() {
  auto more = MoreCitiesViewController::create();
  more->setMoreCitiedDelegate(
      std::weak_ptr<MoreCitiesDelegate>(platform::sharedSelf(this)));
  // Set ahead of the choice for showCity in list mode: the flag makes its query start at page 1,
  // and the counter makes the next drag ask for page 2.
  isFromCityList_ = true;
  scorllPage_ = 2;
  presentModal(ui::NavigationController::create(more), true);
}

void NVXMapViewController::moreCitiesViewController(MoreCitiesViewController&, const std::string& city) {
  // The table asked for as the map opened may have failed unsaid (or not have come yet): a city it
  // lacks would be looked for at the last city's centre, or at (0, 0), and shown with none of its
  // outlets. It is asked for again first; a table that fails again is told, the map left as it was.
  if (outlet_cities::find(allCitiesDic_, city)) return showCity(city);
  showWaitingAnimationAsyn();
  auto weak = platform::weakSelf(this);
  getAllCities([weak, city](Reply<Json> reply) {
    auto s = weak.lock();
    if (!s) return;
    // Taken down before the outcome is looked at, so that a failed table leaves no indicator
    // behind.
    s->hideWaiting(false);
    if (reply.isOk()) return s->showCity(city);
    if (reply.shouldPrompt()) s->showPrompt(reply.text());
  });
}

void NVXMapViewController::showCity(const std::string& city) {
  const Coordinate centre = centreOf(city);
  const Location location(centre);
  NVXMap_->setCurrentLocation(location);
  // Only now does the screen count as showing this city; a failed table returns before this point
  // and leaves the old title.
  setCityTitle(city);
  if (!isListMode()) {
    isFromCityList_ = true;
    getOutletsInfos(1, centre.longitude, centre.latitude, false, true);
    NVXMap_->setCityLocation(location);
    return;
  }
  // As in changeMode, the rows of the previous city have to go before the new page is added.
  NVXScrollView_->reloadDataWithOutlets({});
  if (city == gpsCity()) {
    const Coordinate at = here();
    getOutletsInfos(1, at.longitude, at.latitude);
  } else {
    getMoreStores(city, 1);
  }
}

// --- load-more in list mode ---

double NVXMapViewController::contentHeight() const { return NVXScrollView_->contentSize().height; }

void NVXMapViewController::scrollViewWillBeginDragging() {
  // Replaced on each drag, since the end of the content moves down as pages are added.
  if (loadingView_) loadingView_->removeFromSuperview();
  loadingView_ = LoadingActivityView::create(ui::Rect{0, contentHeight(), 320, 50});
  NVXScrollView_->addSubview(loadingView_);
  loadingView_->setLoading(true);
}

void NVXMapViewController::scrollViewDidEndDragging() {
  // Lets getMoreStores use scorllPage_ for the page below, and is cleared even if the drag turns
  // out too short.
  isFromCityList_ = false;
  const double offset = NVXScrollView_->contentOffset().y;
  // With 1000 points of content in a 358-point frame the list rests at 642 at its end: an offset
  // of 692 is still too short, 700 loads. Content more than 50 points shorter than the frame
  // passes even at offset 0.
  if (offset - kLoadMoreDrag <= contentHeight() - NVXScrollView_->frame().height) return;
  const std::string city = currentCity();
  // Set only around the sending; getOutletsInfos copies it into the reply handler.
  draggingForMore_ = true;
  if (city == gpsCity()) {
    showWaiting();
    const Coordinate at = here();
    getOutletsInfos(scorllPage_, at.longitude, at.latitude, false, true);
    hideWaiting(true);
  } else {
    getMoreStores(city, scorllPage_);
  }
  draggingForMore_ = false;
  if (loadingView_) loadingView_->setHidden(true);
  // Advanced when the page is asked for, not when it arrives. The reply handler in getOutletsInfos
  // relies on this when it compares the counter with pageStart + 1.
  ++scorllPage_;
}

}  // namespace nvx
