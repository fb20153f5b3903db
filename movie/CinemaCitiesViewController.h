// The movie feature's city chooser: the phone is located and its position named, the cities in
// which tickets are sold are asked for with that name, and they are shown in sections: "定位"
// (the server's match for the located name, else the name alone), "热门" (the hot cities, "hot"
// 0 or missing), then one section per first letter of the pinyin name, and "#" last for a city
// sent without one. A choice is stored as the feature's city and reported to the opener.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXBaseViewController.h"
#include "movie/MovieModels.h"
#include "net/Reply.h"
#include "platform/device/Location.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"

namespace nvx {

// The opener of the chooser.
class CinemaCitiesDelegate {
 public:
  virtual ~CinemaCitiesDelegate() = default;
  virtual void citySelected(const FilmCityEntity& city) = 0;
};

class CinemaCitiesViewController : public NVXBaseViewController,
                                   public platform::LocationManagerDelegate,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "CinemaCitiesViewController";
  static constexpr const char* kTitle = "选择城市";
  static constexpr const char* kLocationSection = "定位";
  static constexpr const char* kHotSection = "热门";
  // Cities sent without a pinyin name.
  static constexpr const char* kOtherSection = "#";
  static constexpr const char* kLocationOff = "未开启定位服务";
  static constexpr const char* kLocateFailedTitle = "定位失败";
  static constexpr const char* kDeniedMessage = "请在“设置 - 定位服务”中开启选项";
  static constexpr const char* kDeniedMessageBefore6 = "请在“设置 - 隐私 - 定位服务”中开启选项";
  static constexpr const char* kNotFoundMessage = "无法定位到你的位置!";
  static constexpr const char* kNoticeTitle = "提醒";
  static constexpr const char* kUnsupportedCity = "您所在的城市暂时没有支持的影院，敬请等待";
  static constexpr const char* kListFailed = "网络不给力，请稍后再试";
  static constexpr const char* kKnow = "知道了";

  ~CinemaCitiesViewController() override;
  std::string className() const override { return kClassName; }

  void setCinemaDelegate(std::weak_ptr<CinemaCitiesDelegate> delegate) { cinemaDelegate_ = std::move(delegate); }

  void viewDidLoad() override;
  void backButtonPressed() override;

  // Asks the server for the cities, with the located name when there is one.
  void getCityList(const std::string& cityName);
  // The alert of a failed list, once, only while no city was ever stored.
  void handleFirstEnterCinemaLoadCitysFailedWithErrorMsg(const std::string& message);
  // The message of a location failure on a system version; nothing for a code it does not name.
  static std::optional<std::string> locationFailureMessage(int code, const std::string& systemVersion);

  void didUpdateToLocation(platform::LocationManager& manager, const platform::Location& newLocation,
                           const std::optional<platform::Location>& oldLocation) override;
  void didFailWithError(platform::LocationManager& manager, int code) override;

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::optional<int> numberOfSections(platform::ui::TableView& table) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, int section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

  const std::vector<std::string>& charactorArray() const { return charactorArray_; }
  const std::map<std::string, std::vector<FilmCityEntity>>& cityDic() const { return cityDic_; }
  const std::shared_ptr<platform::ui::TableView>& cityTable() const { return cityTable_; }

 private:
  void citiesReplied(const Reply<FilmCityListEntity>& reply, const std::string& locatedName);
  void choose(const FilmCityEntity& city);
  void dismiss();

  std::weak_ptr<CinemaCitiesDelegate> cinemaDelegate_;
  std::shared_ptr<platform::LocationManager> locationManager_;
  std::shared_ptr<platform::ui::TableView> cityTable_;
  std::map<std::string, std::vector<FilmCityEntity>> cityDic_;
  std::vector<std::string> charactorArray_;
  std::shared_ptr<platform::ui::AlertView> netFailAlert_;
  bool located_ = false;
};

}  // namespace nvx
