// The full city list: every city with outlets, grouped under the upper-case first letter of its
// spelling (a city without a spelling under "#", after the letters), with an exact search by name
// or spelling ("暂时未开通您要查找的城市" without a match). The outlet map presents it, with a line
// above the cities when the position could not be found.
#pragma once
#include "records/CityChooserBase.h"

namespace nvx {

class MoreCitiesViewController : public CityChooserBase {
 public:
  static constexpr const char* kClassName = "MoreCitiesViewController";
  static constexpr const char* kNotOpen = "暂时未开通您要查找的城市";
  static constexpr const char* kNoSpellGroup = "#";

  static std::shared_ptr<MoreCitiesViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void getCityList();

  std::shared_ptr<MoreCitiesDelegate> moreCitiedDelegate() const { return delegate_.lock(); }
  void setMoreCitiedDelegate(std::weak_ptr<MoreCitiesDelegate> d) { delegate_ = std::move(d); }
  const std::map<std::string, std::vector<platform::Json>>& cityDic() const { return cityDic_; }
  const std::vector<std::string>& charactorArray() const { return charactorArray_; }
  const std::string& gpsNoFound() const { return gpsNoFound_; }
  void setGpsNoFound(std::string text) { gpsNoFound_ = std::move(text); }
  // The groups of a city list, letters in order ("#" last).
  static std::pair<std::map<std::string, std::vector<platform::Json>>, std::vector<std::string>> group(
      const platform::Json& cities);

  std::optional<int> numberOfSections(platform::ui::TableView& table) override;
  std::optional<std::string> titleForHeader(platform::ui::TableView& table, int section) override;
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 44.0; }
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 protected:
  double searchTableTop() const override { return 44; }
  void search(const std::string& text) override;
  void report(const std::string& city) override;

 private:
  void setCities(platform::Json cities);

  platform::Json objectCity_ = platform::Json::array();
  std::map<std::string, std::vector<platform::Json>> cityDic_;
  std::vector<std::string> charactorArray_;
  std::vector<platform::Json> searchCity_;
  std::string gpsNoFound_;
  std::weak_ptr<MoreCitiesDelegate> delegate_;
};

}  // namespace nvx
