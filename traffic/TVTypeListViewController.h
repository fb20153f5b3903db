// The two type lists of the fines: the vehicle types (TVCarTypeSelectViewController) and the
// plate types (TVCardNumberSelectedViewController). Each shows the server's list with the
// caller's choice ticked, hands the tapped entry back whole and closes.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "net/NetService.h"
#include "platform/ui/TableView.h"
#include "traffic/TrafficModels.h"

namespace nvx {

class TVTypeListViewController : public NVXViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
 public:
  // One entry of a list: its id and its name as the server wrote them.
  struct Entry {
    std::string id;
    std::string name;
  };

  ~TVTypeListViewController() override;
  void viewDidLoad() override;

  const std::vector<Entry>& entries() const { return entries_; }
  const std::optional<std::string>& selectedId() const { return selectedId_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 protected:
  using Loaded = ReplyCallback<std::vector<Entry>>;
  explicit TVTypeListViewController(std::optional<std::string> selectedId) : selectedId_(std::move(selectedId)) {}
  virtual std::string titleKey() const = 0;
  virtual std::shared_ptr<NetService> load(Loaded loaded) = 0;
  virtual void picked(const Entry& entry) = 0;

 private:
  std::optional<std::string> selectedId_;
  std::vector<Entry> entries_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<NetService> request_;
};

class TVCarTypeSelectViewController : public TVTypeListViewController {
 public:
  static constexpr const char* kClassName = "TVCarTypeSelectViewController";
  // What the caller is told: the vehicle type chosen.
  using TVCarTypeSelectedDelegate = std::function<void(const VoitureType& type)>;
  using Delegate = TVCarTypeSelectedDelegate;
  // The caller's vehicle type, ticked in the list (none: nothing ticked).
  static std::shared_ptr<TVCarTypeSelectViewController> initWithCarType(std::optional<VoitureType> preset);
  explicit TVCarTypeSelectViewController(std::optional<std::string> selectedId)
      : TVTypeListViewController(std::move(selectedId)) {}
  void setDelegate(Delegate delegate) { delegate_ = std::move(delegate); }
  std::string className() const override { return kClassName; }

 protected:
  std::string titleKey() const override { return "TV_Car_Type"; }
  std::shared_ptr<NetService> load(Loaded loaded) override;
  void picked(const Entry& entry) override;

 private:
  Delegate delegate_;
};

class TVCardNumberSelectedViewController : public TVTypeListViewController {
 public:
  static constexpr const char* kClassName = "TVCardNumberSelectedViewController";
  using Delegate = std::function<void(const PlateType& type)>;
  static std::shared_ptr<TVCardNumberSelectedViewController> initWithCarNumber(std::optional<PlateType> preset);
  explicit TVCardNumberSelectedViewController(std::optional<std::string> selectedId)
      : TVTypeListViewController(std::move(selectedId)) {}
  void setDelegate(Delegate delegate) { delegate_ = std::move(delegate); }
  std::string className() const override { return kClassName; }

 protected:
  std::string titleKey() const override { return "TV_Card_Type"; }
  std::shared_ptr<NetService> load(Loaded loaded) override;
  void picked(const Entry& entry) override;

 private:
  Delegate delegate_;
};

}  // namespace nvx
