// The short city list: the GPS city, four key cities, "更多城市..." (the full list, whose choice
// is passed on), and a search by the first two characters of the name. Its city query runs on a
// worker behind the blocking spinner while the screen loads.
#pragma once
#include "records/MoreCitiesViewController.h"

namespace nvx {

class CityListViewController : public CityChooserBase, public MoreCitiesDelegate {
 public:
  static constexpr const char* kClassName = "CityListViewController";
  static constexpr const char* kGpsSection = "GPS定位城市";
  static constexpr const char* kKeySection = "重点城市";
  static constexpr const char* kMoreCities = "更多城市...";

  static std::shared_ptr<CityListViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::string& GPSCity() const { return GPSCity_; }
  void setGPSCity(std::string city) { GPSCity_ = std::move(city); }
  std::shared_ptr<CityListDelegate> cityListDelegate() const { return delegate_.lock(); }
  void setCityListDelegate(std::weak_ptr<CityListDelegate> d) { delegate_ = std::move(d); }
  // The city list, waited for on a worker behind the blocking spinner.
  void getAllCity();
  static std::vector<std::string> keyCities();
  // Cities of the list whose name begins with the first two characters of text.
  static std::vector<std::string> startingWith(const std::vector<std::string>& cities, const std::string& text);

  std::optional<int> numberOfSections(platform::ui::TableView& table) override;
  std::optional<std::string> titleForHeader(platform::ui::TableView& table, int section) override;
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void moreCitiesViewController(MoreCitiesViewController& chooser, const std::string& city) override;

 protected:
  double searchTableTop() const override { return 54; }
  void search(const std::string& text) override;
  void report(const std::string& city) override;

 private:
  std::string gpsCity() const;

  std::string GPSCity_;
  std::vector<std::string> cityNames_;
  std::vector<std::string> foundCities_;
  std::weak_ptr<CityListDelegate> delegate_;
};

}  // namespace nvx
