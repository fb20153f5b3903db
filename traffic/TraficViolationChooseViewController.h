// The traffic fines' start menu: paying by a query, paying by a decision number, the business's
// description (row 2, only through its button) and, at the top right, the user's fine orders.
// The pay screens of a new fine bill come back to it when the user gives up paying.
#pragma once
#include <memory>
#include <string>

#include "app/ui/NVXViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

namespace nvx {

class TraficViolationChooseViewController : public NVXViewController,
                                            public platform::ui::TableViewDataSource,
                                            public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "TraficViolationChooseViewController";
  // The screens the menu opens (registered by the fines' module).
  static constexpr const char* kQueryScreen = "TVQueryViewController";
  static constexpr const char* kSelfServiceScreen = "TVSelfManageViewController";
  static constexpr const char* kOrdersScreen = "TVMyOrdersViewController";

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::Button>& ordersButton() const { return ordersButton_; }

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  void open(const char* className);
  void showDescription();

  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Button> ordersButton_;
};

}  // namespace nvx
