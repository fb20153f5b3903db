// The wallet's side menu: four entries (home, messages, trade query, more) with a badge of the
// unread notices on the messages row; it reports the chosen row to its delegate, the home screen.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/TableView.h"
#include "wallet/MenuCell.h"

namespace nvx {

class NVXMenuViewControllerDelegate {
 public:
  virtual ~NVXMenuViewControllerDelegate() = default;
  virtual void selectIndex(int row) = 0;
};

class NVXMenuViewController : public NVXViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "NVXMenuViewController";
  static constexpr const char* kMessageNumKey = "messageNum";
  static constexpr int kMessagesRow = 1;

  static std::shared_ptr<NVXMenuViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setDelegate(std::weak_ptr<NVXMenuViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<std::string>& titleArr() const { return titleArr_; }
  const std::vector<std::string>& imageNameArr() const { return imageNameArr_; }
  const std::shared_ptr<CustomTableView>& menuTable() const { return menuTable_; }
  int64_t unreadCount() const { return unreadCount_; }

  // The count of unread notices from the server, onto the messages row.
  void getUnReadMsg();
  void updateMessage(int64_t count);
  // The messages entry.
  void gotoview();

  int numberOfRows(platform::ui::TableView&, int) override { return 4; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 40.0; }
  void didSelectRow(platform::ui::TableView& tableView, platform::ui::IndexPath indexPath) override;

 private:
  std::shared_ptr<MenuCell> messagesCell() const;

  std::weak_ptr<NVXMenuViewControllerDelegate> delegate_;
  std::shared_ptr<CustomTableView> menuTable_;
  std::vector<std::string> titleArr_;
  std::vector<std::string> imageNameArr_;
  int64_t unreadCount_ = 0;
  bool badgeShown_ = false;
};

}  // namespace nvx
