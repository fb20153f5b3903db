// What the outlet map's two city pickers share: the title "城市列表", "返回", the search field
// (placeholder "输入城市名称") over the city table and the search table, which shows while the
// field holds text; the keyboard closes when a touch ends on a table. Both hand the chosen city's
// name to their delegate (known weakly) and close; neither stores anything.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace nvx {


class MoreCitiesViewController;
class CityListViewController;

class MoreCitiesDelegate {
 public:
  virtual ~MoreCitiesDelegate() = default;
  virtual void moreCitiesViewController(MoreCitiesViewController& chooser, const std::string& city) = 0;
};

class CityListDelegate {
 public:
  virtual ~CityListDelegate() = default;
  virtual void cityListViewController(CityListViewController& chooser, const std::string& city) = 0;
};

// What both choosers share: the title, "返回", the search field and the two tables.
class CityChooserBase : public NVXViewController,
                        public platform::ui::TableViewDataSource,
                        public platform::ui::TableViewDelegate,
                        public platform::ui::TextFieldDelegate,
                        public CustomTableViewDelegate {
 public:
  static constexpr const char* kTitle = "城市列表";
  static constexpr const char* kPlaceholder = "输入城市名称";
  void viewDidLoad() override;
  void backPressed();

  const std::shared_ptr<CustomTableView>& cityTable() const { return cityTable_; }
  const std::shared_ptr<CustomTableView>& searchTable() const { return searchTable_; }
  const std::shared_ptr<platform::ui::TextField>& citySearch() const { return citySearch_; }

  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;
  void touchUpInsideEndedCustomTableView(CustomTableView& table) override;

 protected:
  virtual double searchTableTop() const = 0;
  virtual void search(const std::string& text) = 0;
  // A plain white row of text.
  static std::shared_ptr<platform::ui::TableViewCell> cityCell(const std::string& text);
  void showSearch(bool searching);
  // Reports to the delegate, then closes the chooser.
  void chosen(const std::string& city);
  virtual void report(const std::string& city) = 0;

  std::shared_ptr<CustomTableView> cityTable_;
  std::shared_ptr<CustomTableView> searchTable_;
  std::shared_ptr<platform::ui::TextField> citySearch_;
  std::string searchText_;
};

}  // namespace nvx
