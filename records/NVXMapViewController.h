// "网点地图": the service's outlets around the user or around a city the user picks, ten a page,
// as pins on the map (a paging toolbar below) or as a list that loads the next page on each drag
// past its end. A pin's callout opens the outlet's details, a list row its route page; the title
// ("网点地图-<city>") opens the full city list. The right button names the other mode ("列表模式"
// in map mode, "地图模式" in list mode) and is enabled once the map has reported a first time.
//
// The user's own city is the user default "GPS_CITY" ("北京" until the map finds another): for it
// pages are asked around the user's position, for another city around its centre from the city
// table. A host with a bottom bar of its own leaves tabBarHeight points free under the screen.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/LoadingActivityView.h"
#include "app/ui/NVXViewController.h"
#include "net/Reply.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Label.h"
#include "records/MoreCitiesViewController.h"
#include "records/NVXMapView.h"
#include "records/OutletOperations.h"
#include "records/OutletsScrollView.h"
#include "records/ToolbarView.h"

namespace nvx {

class NVXMapViewController : public NVXViewController,
                             public NVXMapViewDelegate,
                             public OutletsScrollViewDelegate,
                             public MoreCitiesDelegate {
 public:
  static constexpr const char* kClassName = "NVXMapViewController";
  static constexpr const char* kTitlePrefix = "网点地图";
  static constexpr const char* kListMode = "列表模式";
  static constexpr const char* kMapMode = "地图模式";
  static constexpr const char* kDefaultCity = "北京";
  static constexpr const char* kLocationFailed = "无法定位当前城市，请手动选择";
  static constexpr const char* kListStep = "B00008_2";
  // The transparent button over the title (the city) and the mode button.
  static constexpr int kCityTitleTag = 10240;
  static constexpr int kModeButtonTag = 10241;
  // A drag this far past the end of the list loads the next page.
  static constexpr double kLoadMoreDrag = 50;

  static std::shared_ptr<NVXMapViewController> create();
  ~NVXMapViewController() override;
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;

  // One page query around (lon, lat); the rectangle by the flags (OutletOperations).
  void getOutletsInfos(int pageStart, double lon, double lat, bool isRefresh = false, bool isToList = false);
  // A page around a city's centre with the city-sized rectangle.
  void getMoreStores(const std::string& city, int page);
  // The city table; `then` (if any) hears its reply once the table holds what came.
  void getAllCities(ReplyCallback<platform::Json> then = {});
  void chooseCity();
  void changeMode();
  std::shared_ptr<platform::ui::View> buildNavTitleView();
  void showWaitingAnimationAsyn();
  // The progress indicator over the navigation stack, taken down with the screen if its reply
  // never comes (the screen left the stack meanwhile).
  void showWaiting();

  int tabBarHeight() const { return tabBarHeight_; }
  void setTabBarHeight(int height) { tabBarHeight_ = height; }

  // The city the screen shows now (after "网点地图-").
  std::string currentCity() const;
  bool isListMode() const;

  // --- delegates ---
  void mapViewOpenOutlets(NVXMapView& mapView, const std::shared_ptr<Outlets>& outlets) override;
  void mapViewOrigin(NVXMapView& mapView, const std::optional<platform::Location>& origin, float compassAngle,
                     bool success) override;
  void outletsScrollView(OutletsScrollView& list, OutletsCell& cell) override;
  void moreCitiesViewController(MoreCitiesViewController& chooser, const std::string& city) override;
  void scrollViewWillBeginDragging();
  void scrollViewDidEndDragging();

  // --- what tests read ---
  const std::shared_ptr<NVXMapView>& mapView() const { return NVXMap_; }
  const std::shared_ptr<OutletsScrollView>& outletsList() const { return NVXScrollView_; }
  const std::shared_ptr<ToolbarView>& toolbarView() const { return toolbarView_; }
  const std::shared_ptr<platform::ui::Button>& modeButton() const { return modeButton_; }
  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  const std::vector<std::shared_ptr<Outlets>>& outletsInfo() const { return outletsInfo_; }
  int scorllPage() const { return scorllPage_; }
  bool isFromCityList() const { return isFromCityList_; }

 private:
  void onPage(Reply<OutletPage> reply, int pageStart, std::optional<platform::Location> requestLocation);
  void setToolbarActions(std::optional<platform::Location> requestLocation);
  void hideWaiting(bool animated);
  void hideOwnSpinners();
  void setCityTitle(const std::string& city);
  platform::Coordinate centreOf(const std::string& city);
  void showCity(const std::string& city);
  platform::Coordinate here();
  double contentHeight() const;

  std::shared_ptr<NVXMapView> NVXMap_;
  std::shared_ptr<OutletsScrollView> NVXScrollView_;
  std::shared_ptr<platform::ui::Button> modeButton_;
  std::vector<std::shared_ptr<Outlets>> outletsInfo_;
  std::shared_ptr<LoadingActivityView> loadingView_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  platform::Json allCitiesDic_ = platform::Json::array();
  std::optional<platform::Json> aboutCity_;
  bool isFromCityList_ = false;
  int pageNo_ = 0, pageSize_ = 0, pageStart_ = 0, totalCount_ = 0, totalPage_ = 0;
  int scorllPage_ = 2;
  bool draggingForMore_ = false;  // the query being sent is the list's load-more
  std::shared_ptr<ToolbarView> toolbarView_;
  int tabBarHeight_ = 0;
  // The indicators this screen put over the navigation stack.
  std::vector<std::weak_ptr<platform::ui::Hud>> spinners_;
};

}  // namespace nvx
