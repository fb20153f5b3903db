// The bet records of the lottery account ("投注记录"), presented modally by the account tab in a
// navigation stack of their own: 15 bets a page (1314), pull down to refresh, "查看更多..." for
// the next page, a tap opens the bet detail for the games that have one. Back cancels the request
// under way, marks the account for a refresh and closes the presentation.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lottery/core/LotteryPages.h"
#include "lottery/core/LotteryReply.h"
#include "net/Reply.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class LoadingView;
class MStubBase;

// One row: the game's name, the period and bet time, the amount, the prize and the state.
class BuyRememberTableCell : public platform::ui::TableViewCell {
 public:
  BuyRememberTableCell();
  static std::shared_ptr<BuyRememberTableCell> create(const LotteryBetRecord& record);

  // The name shown for a game id ("..." for one the table lacks), whether its rows open the
  // detail, and the text of a state ("" for an unknown one).
  static std::string lotteryName(const std::string& lotteryId);
  static bool hasDetail(const std::string& lotteryId);
  static std::string stateText(const std::string& state);

  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& stateLabel() const { return stateLabel_; }
  const std::shared_ptr<platform::ui::Label>& bonusLabel() const { return bonusLabel_; }
  std::string kind() const override { return "BuyRememberTableCell"; }

 private:
  void fill(const LotteryBetRecord& record);

  std::shared_ptr<platform::ui::Label> nameLabel_, periodLabel_, moneyLabel_, bonusLabel_, stateLabel_;
};

class BuyRememberViewController : public platform::ui::ViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public RefreshTableHeaderDelegate {
 public:
  static constexpr const char* kClassName = "BuyRememberViewController";

  BuyRememberViewController() = default;
  ~BuyRememberViewController() override;
  static std::shared_ptr<BuyRememberViewController> create() { return std::make_shared<BuyRememberViewController>(); }
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;

  // A refresh asks for page 1 and replaces the records, taking over from a page on its way;
  // otherwise the next page is added, unless a page is on its way.
  void loadData(bool refresh);
  void loadMore();
  void backOne();
  // The request 1314 for the page the next load asks for.
  platform::Result<Bytes> touZhuData(bool refresh) const;

  int numberOfRows(platform::ui::TableView&, int) override { return static_cast<int>(pages_.rows.size()); }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 64; }
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) override;

  // The header's trigger marks the list as reloading; the mark and the header's loading display
  // go when a reply arrives, or 3 s later.
  void refreshTableHeaderDidTriggerRefresh() override;
  bool refreshTableHeaderDataSourceIsLoading() override { return reloading_; }

  const std::vector<LotteryBetRecord>& allArray() const { return pages_.rows; }
  int currentPage() const { return pages_.currentPage; }
  int allPage() const { return pages_.allPage; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return list_.table; }
  const std::shared_ptr<RefreshTableHeaderView>& refreshHeaderView() const { return list_.header; }
  bool reloading() const { return reloading_; }

 private:
  void requestFinishedNew(bool refresh, Reply<LotteryBetRecordsPage> reply);

  LotteryPages<LotteryBetRecord> pages_;
  bool isRefresh_ = false;
  bool reloading_ = false;
  std::shared_ptr<MStubBase> stub_;
  std::shared_ptr<LoadingView> loadingView_;
  PagedRecordTable list_;
};

}  // namespace nvx::lottery
