// The lottery account's "我的追号": the user's chase plans (1315), 15 a page, pulled down to
// refresh, "查看更多..." for the next page; a tap opens the plan's detail. Presented modally in a
// navigation stack of its own; back cancels the request under way and closes the presentation.
//
// One load at a time: a pull or a load-more while a page is on its way asks for nothing, and
// each reply is taken as the load that asked for it (a refresh replaces, a next page appends),
// so two replies can never add one page twice.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lottery/core/LotteryChasePlans.h"
#include "lottery/core/LotteryPages.h"
#include "net/Reply.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {
class LoadingView;
class MStubBase;
}  // namespace nvx::lottery

namespace nvx::lottery::schemes {

// A plan as its row shows it: the texts the reply gave, made for the row.
struct CatchNumRow {
  std::string lotteryName;   // by the game id; "彩种" for an id the list does not know
  std::string createTime;    // milliseconds since 1970, decimal text
  std::string catchedNumber;
  std::string totalPeriod;
  std::string catchedMoney;  // "￥" and the amount
  std::string totalMoney;    // "￥" and the amount
  std::string state;         // "在追(3/10)", "已经追完" or "未知状态"
  std::string programId;

  static CatchNumRow of(const LotteryChasePlanRow& plan);
  static std::string nameOf(const std::string& lotteryId);
  static std::string stateOf(const LotteryChasePlanRow& plan);
};

class CatchNumViewController : public platform::ui::ViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public RefreshTableHeaderDelegate {
 public:
  static constexpr const char* kClassName = "CatchNumViewController";

  CatchNumViewController() = default;
  ~CatchNumViewController() override;
  static std::shared_ptr<CatchNumViewController> create() { return std::make_shared<CatchNumViewController>(); }
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;

  // A refresh asks for page 1 and replaces the rows; otherwise the page after the last one read
  // is added. Nothing is asked while a load runs.
  void loadData(bool refresh);
  void loadMore();
  void backOne();

  int numberOfRows(platform::ui::TableView&, int) override { return static_cast<int>(pages_.rows.size()); }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 64; }
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) override;

  // The header's trigger marks the list as reloading until a reply arrives.
  void refreshTableHeaderDidTriggerRefresh() override { reloading_ = true; }
  bool refreshTableHeaderDataSourceIsLoading() override { return reloading_; }

  const std::vector<CatchNumRow>& allArray() const { return pages_.rows; }
  int currentPage() const { return pages_.currentPage; }
  int allPage() const { return pages_.allPage; }
  bool reloading() const { return reloading_; }
  bool isLoading() const { return loading_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return list_.table; }
  const std::shared_ptr<RefreshTableHeaderView>& refreshHeaderView() const { return list_.header; }

 private:
  void requestFinishedNew(bool refresh, Reply<LotteryChasePlansPage> reply);

  LotteryPages<CatchNumRow> pages_;
  bool loading_ = false;
  bool reloading_ = false;
  std::shared_ptr<MStubBase> stub_;
  std::shared_ptr<LoadingView> loadingView_;
  PagedRecordTable list_;
};

}  // namespace nvx::lottery::schemes
