// The cinema choice: for a film (or, as the cinemas tab, for any film) the cinemas of the chosen
// city near the user, ten a page, or those of a district chosen in a panel that slides up. A
// cinema opens its show times for the film (the cinemas tab: the cinema's page).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXBaseViewController.h"
#include "movie/CinemaOrderTable.h"
#include "movie/DistrictPicker.h"
#include "movie/FilmItemScreen.h"
#include "movie/MovieModels.h"
#include "movie/MovieOperations.h"
#include "net/Reply.h"
#include "platform/device/Location.h"
#include "platform/ui/Button.h"

namespace nvx {

class SelectCinemaViewController : public NVXBaseViewController,
                                   public FilmItemScreen,
                                   public platform::LocationManagerDelegate,
                                   public CinemaOrderTableDelegate,
                                   public DistrictPickerDelegate {
 public:
  static constexpr const char* kClassName = "SelectCinemaViewController";
  static constexpr const char* kNearby = "我附近的";
  static constexpr const char* kByDistrict = "按城区  ";
  static constexpr const char* kHelpLink = "购票帮助";
  static constexpr const char* kNoMore = "无更多数据";
  static constexpr const char* kLocationOff = "无法定位，请在系统设置中开启定位服务！";
  // The moment the last position fix was handled (seconds since 1970), kept across runs.
  static constexpr const char* kFixMomentKey = "DATE";
  static constexpr double kSameFixSeconds = 0.1;
  static constexpr int kHelpButtonTag = 4401;

  ~SelectCinemaViewController() override;
  std::string className() const override { return kClassName; }
  void setFilmItem(const FilmInfoEntity& film) override { filmItem_ = film; }
  void viewDidLoad() override;

  void checkByLocation(int pageNo);
  void checkByDistrict(int pageNo);
  void showLocation();
  void showDistrictPicker();
  void buyTicketExplan();

  void didUpdateToLocation(platform::LocationManager& manager, const platform::Location& newLocation,
                           const std::optional<platform::Location>& oldLocation) override;
  void didFailWithError(platform::LocationManager& manager, int code) override;
  bool shouldDisplayHeadingCalibration(platform::LocationManager&) override { return true; }

  void selectCinema(const CinemasListItemEntity& cinema) override;
  void loadMoreCinema(int pageNo) override;
  void chooseDistrict(const std::string& districtId) override;
  void cancelSelect() override;

  bool isNearbyMode() const { return locBt_ && !locBt_->isEnabled(); }
  const FilmInfoEntity& filmItem() const { return filmItem_; }
  const GetCinemasParams& params() const { return params_; }
  const std::vector<CinemasListItemEntity>& cinemasListLoc() const { return cinemasListLoc_; }
  const std::vector<CinemasListItemEntity>& cinemasListDis() const { return cinemasListDis_; }
  const std::shared_ptr<CinemaOrderTable>& orderTbLoc() const { return orderTbLoc_; }
  const std::shared_ptr<CinemaOrderTable>& orderTbDir() const { return orderTbDir_; }
  const std::shared_ptr<platform::ui::Button>& locBt() const { return locBt_; }
  const std::shared_ptr<platform::ui::Button>& areaBt() const { return areaBt_; }
  const std::shared_ptr<DistrictPicker>& picker() const { return picker_; }

 protected:
  // The tables' frame (the cinemas tab leaves room for its tool bar).
  virtual platform::ui::Rect tablesFrame();
  // The film the queries ask for (none in the cinemas tab).
  virtual std::string filmFilter() const { return filmItem_.filmId; }
  // A cinema's details came: the show times of the film (the cinemas tab: the cinema's page).
  virtual void cinemaChosen(const CinemaInfoEntity& cinema);
  void emptyLists();
  void startLocating();

  FilmInfoEntity filmItem_;
  FilmCityEntity filmCity_;

 private:
  void requestCinemas(int pageNo);
  void cinemasReplied(int pageNo, const Reply<CinemasListEntity>& reply);
  void setNearbyTabs();
  void setDistrictTabs();

  GetCinemasParams params_;
  std::vector<CinemasListItemEntity> cinemasListLoc_;
  std::vector<CinemasListItemEntity> cinemasListDis_;
  std::shared_ptr<CinemaOrderTable> orderTbLoc_;
  std::shared_ptr<CinemaOrderTable> orderTbDir_;
  std::shared_ptr<platform::ui::Button> locBt_;
  std::shared_ptr<platform::ui::Button> areaBt_;
  std::shared_ptr<DistrictPicker> picker_;
  std::shared_ptr<platform::LocationManager> locationManager_;
};

}  // namespace nvx
