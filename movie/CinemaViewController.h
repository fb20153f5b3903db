// The movie feature's home: the films on show in the stored city, as a list (the starting mode)
// or as a picture pager with one film a page, the city title that opens the city chooser, and
// the tool bar to the cinemas and the user's tickets. A page or a row opens the film's detail;
// its buy button starts a purchase for the film.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXBaseViewController.h"
#include "movie/CinemaCitiesViewController.h"
#include "movie/CustomToolBar.h"
#include "movie/MovieModels.h"
#include "movie/MovieTableViewController.h"
#include "movie/NavigationTitleView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace nvx {

class CinemaViewController : public NVXBaseViewController, public CinemaCitiesDelegate {
 public:
  static constexpr const char* kClassName = "CinemaViewController";
  static constexpr const char* kNoFilms = "当前城市无最新热门电影。请选择其他城市";
  static constexpr const char* kBuyTitle = "   购票";
  static constexpr const char* kNoNetworkTitle = "网络连接错误";
  static constexpr const char* kNoNetworkMessage = "当前无可用网络，请检查网络连接";
  static constexpr const char* kMobileTitle = "提醒";
  static constexpr const char* kMobileMessage = "您没有使用WIFI网络，是否切换到列表模式节省流量";
  static constexpr const char* kChooserOfflineTitle = "网络连接失败";
  static constexpr const char* kChooserOfflineMessage = "网络未连接，请检查网络连接";
  // The host whose reachability tells how the phone is connected.
  static constexpr const char* kProbeHost = "www.example.com";
  static constexpr double kSwitchSeconds = 1.0;
  // The tag of the clear button over page n is kPageButtonTag + n (the picture view's is n).
  static constexpr int kPageButtonTag = 1000;

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void releaseSomething() override;

  void citySelected(const FilmCityEntity& city) override;
  void chooseCity();
  void changeMode();
  void buyTickets();
  // A tap on the pager at a point of the screen's view.
  void selectMovie(platform::ui::Point point);
  void goDetailMovieViewController(int page);
  void preLoadDefaultCityHostFilmList(const std::optional<FilmCityEntity>& city);
  void requestSelectedCityHotFilmList(const std::string& cityId);
  // True on Wi-Fi; otherwise the alert of the connection there is.
  bool checkWifiNetWork();

  // The pager's page n (its picture view) and the labels of page n.
  void scrollViewLoadImageViewWithPageNo(int page);
  void showMoviePage(int page);

  const std::optional<FilmCityEntity>& currenCity() const { return currenCity_; }
  const std::vector<FilmInfoEntity>& movieArray() const { return movieArray_; }
  bool isFromCitySelect() const { return isFromCitySelect_; }
  bool isPagerShown() const { return visibleView_ && visibleView_ == movieScrol_; }
  const std::shared_ptr<platform::ui::ScrollView>& movieScrol() const { return movieScrol_; }
  const std::shared_ptr<platform::ui::ImageView>& scrollTitleView() const { return scrollTitleView_; }
  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ui::Label>& currentPageLabel() const { return currentPageLabel_; }
  const std::shared_ptr<platform::ui::Label>& totalPageLabel() const { return totalPageLabel_; }
  const std::shared_ptr<MovieTableViewController>& filmListViewController() const { return filmListViewController_; }
  const std::shared_ptr<CustomToolBar>& ypToolBar() const { return ypToolBar_; }
  const std::shared_ptr<NavigationTitleView>& nav() const { return nav_; }

 private:
  void filmsReplied(const Reply<FilmInfoListEntity>& reply);
  void updateViewsWhenLoadedDatas();
  void updateViewsWhenNoDatas();
  void initFilmList();
  void growPager();
  // Takes every page (its picture and its tap area) out of the pager.
  void removePages();
  void setModeButton(const char* picture);
  void exchangeModes(const std::shared_ptr<platform::ui::View>& from, const std::shared_ptr<platform::ui::View>& to);
  std::shared_ptr<platform::ui::View> listView() const;

  std::optional<FilmCityEntity> currenCity_;
  std::vector<FilmInfoEntity> movieArray_;
  bool isFromCitySelect_ = false;
  bool pagerMoving_ = false;
  std::shared_ptr<platform::ui::ScrollView> movieScrol_;
  std::shared_ptr<platform::ui::ImageView> scrollTitleView_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Label> currentPageLabel_;
  std::shared_ptr<platform::ui::Label> totalPageLabel_;
  std::shared_ptr<platform::ui::Button> buyButton_;
  std::shared_ptr<MovieTableViewController> filmListViewController_;
  std::shared_ptr<platform::ui::View> visibleView_;
  std::shared_ptr<CustomToolBar> ypToolBar_;
  std::shared_ptr<NavigationTitleView> nav_;
};

}  // namespace nvx
