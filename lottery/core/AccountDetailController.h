// The lottery account's statement ("帐户明细"): the account's money movements (1200) in the order
// the server sends them, 15 a page, a pull to refresh that replaces the rows and "查看更多..." for
// the next page. The pull shows the lottery's refresh header, in its loading display from its
// trigger until the page's reply. Back cancels the request under way and returns to the stack's
// first screen.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lottery/core/LotteryPages.h"
#include "lottery/core/LotteryReply.h"
#include "lottery/core/RefreshTableHeaderView.h"
#include "lottery/core/TakeMoneyRecord.h"
#include "net/Reply.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class LoadingView;
class MStubBase;

// A movement: "日期:" and its time, then the amount, the kind of movement and the memo.
class AccountDetailCell : public RecordDetailCell {
 public:
  AccountDetailCell() : RecordDetailCell("彩票购买", 10, 10) {}
  std::string kind() const override { return "AccountDetailCell"; }
  void fill(const LotteryStatementRow& row);
  // The text of a movement type; a code the table lacks is shown as it came.
  static std::string eventText(const std::string& eventCode);
};

class AccountDetailController : public platform::ui::ViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public RefreshTableHeaderDelegate {
 public:
  static constexpr const char* kClassName = "AccountDetailController";

  AccountDetailController() = default;
  ~AccountDetailController() override;
  static std::shared_ptr<AccountDetailController> create() { return std::make_shared<AccountDetailController>(); }
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  // A refresh asks for page 1 and replaces the rows, taking over from a page on its way;
  // otherwise the next page is added, unless a page is on its way.
  void loadData(bool refresh);
  void loadMore();
  void cancel();
  platform::Result<Bytes> touZhuData(bool refresh) const;

  int numberOfRows(platform::ui::TableView&, int) override { return static_cast<int>(pages_.rows.size()); }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 64; }

  // The header's trigger only marks the list as reloading (the pull itself asked for page 1); the
  // mark clears when a reply arrives.
  void refreshTableHeaderDidTriggerRefresh() override { reloading_ = true; }
  bool refreshTableHeaderDataSourceIsLoading() override { return reloading_; }

  const std::vector<LotteryStatementRow>& allArray() const { return pages_.rows; }
  int currentPage() const { return pages_.currentPage; }
  int allPage() const { return pages_.allPage; }
  bool reloading() const { return reloading_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return list_.table; }
  const std::shared_ptr<RefreshTableHeaderView>& refreshHeaderView() const { return list_.header; }

 private:
  void requestFinishedNew(bool refresh, Reply<LotteryStatementPage> reply);

  LotteryPages<LotteryStatementRow> pages_;
  bool isRefresh_ = false;
  bool reloading_ = false;
  std::shared_ptr<MStubBase> stub_;
  std::shared_ptr<LoadingView> loadingView_;
  PagedRecordTable list_;
};

}  // namespace nvx::lottery
