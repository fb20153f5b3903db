// The city picker of the violation query and of a mailing address: the cities the server lists,
// filed under the upper-cased first letter of their description (a city without one is filed
// under no letter but is still found by the search), with a search by a part of the name or by
// its initials. A chosen city goes to the delegate and the picker goes back.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "traffic/TrafficOperations.h"

namespace nvx {

class TVQueryCitySelectViewController;

class TVQueryCitySuccessDelegate {
 public:
  virtual ~TVQueryCitySuccessDelegate() = default;
  virtual void didSelectCitySucceed(TVQueryCitySelectViewController& picker, const TrafficCity& city) = 0;
};

class TVQueryCitySelectViewController : public NVXViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate,
                                        public platform::ui::TextFieldDelegate,
                                        public CustomTableViewDelegate {
 public:
  static constexpr const char* kClassName = "TVQueryCitySelectViewController";
  static constexpr int kSearchBarTag = 1201;
  // Which list: the cities of the violation query, or those of a mailing address (with codes).
  enum class Cities { Query, Address };

  static std::shared_ptr<TVQueryCitySelectViewController> initRequest(Cities cities);
  ~TVQueryCitySelectViewController() override;
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void setDelegate(std::weak_ptr<TVQueryCitySuccessDelegate> delegate) { delegate_ = std::move(delegate); }

  // The search text changed: the hits, in the list's order; the search table shows only with hits.
  void search(const std::string& text);
  const std::vector<std::string>& sectionIndexArray() const { return sectionIndexArray_; }
  // The side index: the letters and one blank entry.
  std::vector<std::string> sectionIndexTitles() const;
  const std::vector<TrafficCity>& searchArray() const { return searchArray_; }
  const std::shared_ptr<platform::ui::TextField>& searchBar() const { return searchBar_; }
  const std::shared_ptr<CustomTableView>& cityTable() const { return cityTable_; }
  const std::shared_ptr<platform::ui::TableView>& searchTable() const { return searchTable_; }

  // --- tables ---
  std::optional<int> numberOfSections(platform::ui::TableView& table) override;
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, int section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

  // --- the search bar ---
  void didBeginEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;
  // A touch ending on the city list closes the keyboard and the search hits.
  void touchUpInsideEndedCustomTableView(CustomTableView& table) override;

 private:
  void citiesReplied(const Reply<std::vector<TrafficCity>>& reply);
  const TrafficCity* cityAt(platform::ui::TableView& table, platform::ui::IndexPath path) const;

  Cities cities_ = Cities::Query;
  std::weak_ptr<TVQueryCitySuccessDelegate> delegate_;
  TrafficOperations::Started request_;
  std::vector<TrafficCity> originArray_;
  std::map<std::string, std::vector<TrafficCity>> conentDic_;
  std::vector<std::string> sectionIndexArray_;
  std::vector<TrafficCity> searchArray_;
  std::shared_ptr<platform::ui::TextField> searchBar_;
  std::shared_ptr<CustomTableView> cityTable_;
  std::shared_ptr<platform::ui::TableView> searchTable_;
};

}  // namespace nvx
