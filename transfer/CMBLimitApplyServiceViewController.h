// The bank app's large-transfer cards ("开通管理"): the cards opened for the bank customer in the
// bank's channel, page by page with their states ("已关闭", "已开通" with "关闭", "审核中",
// "开通失败" with "删除"), reloaded whenever the screen comes back and on a pull down, the next
// page on a pull up; "大额转账业务开通" opens the application. A card's "关闭" or "删除" is sent at
// once.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "transfer/LoadMoreFooter.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "transfer/CMBBodyBody.h"
#include "transfer/LargeTransfer.h"

namespace nvx {

// One card of the bank's channel: the first four fields of a row.
struct CMBBindAccountInfo {
  std::string account;
  std::string name;
  std::string bankName;
  std::string status;

  static std::vector<CMBBindAccountInfo> fetchAccountsWithInfo(const std::optional<std::string>& info);
  // The state's label and its button ("" when none).
  static std::string stateText(std::string_view status);
  static std::string buttonText(std::string_view status);
};

class CMBLimitApplyServiceViewController : public NVXViewController,
                                           public platform::ui::TableViewDataSource,
                                           public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "CMBLimitApplyServiceViewController";
  static constexpr const char* kTitle = "开通管理";
  static constexpr const char* kOpen = "大额转账业务开通";
  static constexpr const char* kMore = "上拉加载更多";
  static constexpr const char* kDeleted = "删除成功";
  static constexpr const char* kNoMoreData = "加载完成，没有更多数据了";
  static constexpr double kPull = 60;

  static std::shared_ptr<CMBLimitApplyServiceViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void setBusinessBody(const CMBBodyBody& body) { businessBody_ = body; }
  // Reloads from the first page.
  void newRefreshList();
  // The next page.
  void loadPage();
  void limitApplyOpen();
  // The button of a row: closes or deletes the card.
  void changeCard(size_t row);

  const std::vector<CMBBindAccountInfo>& accountArr() const { return accountArr_; }
  const std::shared_ptr<CustomTableView>& tableview() const { return tableview_; }

  std::optional<int> numberOfSections(platform::ui::TableView& table) override;
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, int section) override;

 private:
  QueryTransParams params() const;
  void endLoading();
  void scrolled();
  void removeCard(const std::string& account);

  CMBBodyBody businessBody_;
  std::shared_ptr<CustomTableView> tableview_;
  LoadMoreFooter loadMoreFooter_;
  std::shared_ptr<platform::ui::Button> serviceBtn_;
  std::vector<CMBBindAccountInfo> accountArr_;
  LargeTransferPaging paging_;
  bool isHeaderRefreshing_ = false;
  bool isFooterRefreshing_ = false;
};

}  // namespace nvx
