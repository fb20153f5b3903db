// The violations a query found for one car: one row each, the payable ones ("dealID" "1") ticked
// at first and the others not tickable; the pay button prices the ticked ones on the server and
// hands them with their prices to the fine order.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "platform/ui/TableView.h"
#include "traffic/TVDetailDisplayView.h"
#include "traffic/TrafficOperations.h"

namespace nvx {

class TVListViewController : public NVXViewController,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate,
                             public TVDetailDisplayViewDelegate {
 public:
  static constexpr const char* kClassName = "TVListViewController";

  static std::shared_ptr<TVListViewController> initWithViolationInfo(std::vector<Violation> violations,
                                                                     std::string carNumber);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setCityInfo(TrafficCity city) { cityInfo_ = std::move(city); }
  void setEnginNo(std::optional<std::string> number) { enginNo_ = std::move(number); }
  void setViolationNo(std::optional<std::string> number) { violationNo_ = std::move(number); }
  void setViolationType(std::string type) { violationType_ = std::move(type); }

  // The pay button: the checks, then the prices of the ticked violations.
  void dealBills();

  const TrafficCity& cityInfo() const { return cityInfo_; }
  const std::vector<Violation>& violationList() const { return violationList_; }
  const std::vector<bool>& checkArray() const { return checkArray_; }
  bool canBeDealedWith() const { return canBeDealedWith_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }

  void didTVDetailDisplayViewChecked(TVDetailDisplayView& view, bool checked) override;

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  TrafficOperations::QueriedCar queriedCar() const;
  void feesReplied(std::vector<Violation> chosen, const Reply<ViolationFees>& reply);

  std::vector<Violation> violationList_;
  std::vector<bool> checkArray_;
  bool canBeDealedWith_ = false;
  std::string carNumber_;
  TrafficCity cityInfo_;
  std::optional<std::string> enginNo_;
  std::optional<std::string> violationNo_;
  std::string violationType_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  bool pricing_ = false;
};

}  // namespace nvx
