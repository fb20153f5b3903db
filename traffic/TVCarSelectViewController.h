// The user's cars as plate-shaped tiles (yellow for plate type "1", else blue) and an add tile:
// a tap hands the car to the screen that opened the list; in edit mode a tap (or a row's detail
// button) opens the car's editor. At most five cars: the add tile refuses a sixth. The list is
// fetched again when it comes on screen after a change.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "net/NetService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "traffic/TrafficModels.h"

namespace nvx {

// One tile: a plate picture and the plate over it (style 0 blue, 1 yellow, 2 the add tile).
class TVCarNumberItem : public platform::ui::View {
 public:
  static constexpr int kTag = 999;
  enum Style { Blue = 0, Yellow = 1, Add = 2 };
  static std::shared_ptr<TVCarNumberItem> create(int index);

  void setInfo(const TrafficCar& car);
  void setStyle(Style style);
  // What the car list is told when a tile is tapped: the tile and its style.
  using TVCarNumberItemSelectedDelegate = std::function<void(TVCarNumberItem& item, Style style)>;
  void setDelegate(TVCarNumberItemSelectedDelegate tapped) { tapped_ = std::move(tapped); }
  Style style() const { return style_; }
  int currentIndex() const { return currentIndex_; }
  const std::shared_ptr<platform::ui::Button>& button() const { return button_; }
  const std::shared_ptr<platform::ui::Label>& label() const { return label_; }

 private:
  void build();
  Style style_ = Blue;
  int currentIndex_ = 0;
  TVCarNumberItemSelectedDelegate tapped_;
  std::shared_ptr<platform::ui::Button> button_;
  std::shared_ptr<platform::ui::Label> label_;
};

class TVCarSelectViewController : public NVXViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "TVCarSelectViewController";
  static constexpr size_t kMostCars = 5;
  // What the caller is told: the car chosen.
  using TVCarSelectDelegate = std::function<void(const TrafficCar& car)>;
  using Delegate = TVCarSelectDelegate;

  ~TVCarSelectViewController() override;
  void setDelegate(Delegate delegate) { delegate_ = std::move(delegate); }
  // Fetch the cars again the next time the list comes on screen (after a change).
  void setNeedRefresh(bool needRefresh) { needRefresh_ = needRefresh; }

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const std::vector<TrafficCar>& carNumberArray() const { return carNumberArray_; }
  bool isEditing() const { return editing_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  void edit();

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void accessoryButtonTapped(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  void refreshTableView();
  void itemDidSelected(TVCarNumberItem& item, TVCarNumberItem::Style style);
  void openEditor(const std::optional<TrafficCar>& car);

  Delegate delegate_;
  std::vector<TrafficCar> carNumberArray_;
  bool arrived_ = false;
  bool editing_ = false;
  bool needRefresh_ = true;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Button> editButton_;
  std::shared_ptr<NetService> request_;
};

}  // namespace nvx
