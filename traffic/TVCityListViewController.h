// The cities where a fine is paid by its decision number, as the server lists them; the city in
// the user default "TV_selectCity" carries a check mark. A tap keeps the city's text there, tells
// the delegate the city's value and goes back.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "platform/ui/TableView.h"
#include "traffic/TrafficOperations.h"

namespace nvx {

class TVCityListViewController;

class TVCityListDelegate {
 public:
  virtual ~TVCityListDelegate() = default;
  virtual void from(TVCityListViewController& list, const std::string& cityValue) = 0;
};

class TVCityListViewController : public NVXViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "TVCityListViewController";
  static constexpr const char* kTitle = "城市列表";
  // The user default holding the chosen city's text.
  static constexpr const char* kSelectedCityKey = "TV_selectCity";

  ~TVCityListViewController() override;
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void setTvCityListDelegate(std::weak_ptr<TVCityListDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::vector<FineServiceCity>& cities() const { return cities_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  std::weak_ptr<TVCityListDelegate> delegate_;
  std::vector<FineServiceCity> cities_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  TrafficOperations::Started request_;
};

}  // namespace nvx
