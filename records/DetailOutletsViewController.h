// One outlet: "网点信息", its shop sign, name, address (to the route page), hours, telephone (a
// call sheet; no row without a telephone) and landmark, in one grouped section; "地图" opens the
// route page. A hidden map view finds the user's position meanwhile, for the route page.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableView.h"
#include "records/NVXMapView.h"
#include "records/Outlets.h"

namespace nvx {

class DetailOutletsViewController : public NVXViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "DetailOutletsViewController";
  static constexpr const char* kTitle = "网点信息";
  static constexpr const char* kMapButton = "地图";
  static constexpr double kRowHeight = 44;

  static std::shared_ptr<DetailOutletsViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::shared_ptr<Outlets>& outlets() const { return outlets_; }
  void setOutlets(std::shared_ptr<Outlets> outlets) { outlets_ = std::move(outlets); }
  void openMap();
  // The name row: its text wrapped at 160 points in font 16, plus 22.
  static double nameRowHeight(const std::string& name);

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;

  const std::shared_ptr<CustomTableView>& outletTable() const { return outletTable_; }

 private:
  bool hasPhone() const { return outlets_ && !outlets_->phone.empty(); }

  std::shared_ptr<Outlets> outlets_;
  std::shared_ptr<CustomTableView> outletTable_;
  std::shared_ptr<NVXMapView> singleMapView_;
  std::shared_ptr<platform::ui::ActionSheet> callSheet_;
};

}  // namespace nvx
