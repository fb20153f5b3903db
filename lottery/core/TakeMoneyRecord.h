// The lottery account's money-record lists: the withdrawals ("提款记录", 1202) and the rows both
// record lists share. A record row shows the date, the amount, the kind of movement and the memo
// under grey captions on the row panel; the list's last row reads "查看更多..." and asks for the
// next page. While a page is asked for, the back button and further requests wait for its reply.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lottery/core/LotteryReply.h"
#include "lottery/core/LotteryPages.h"
#include "lottery/core/RefreshTableHeaderView.h"
#include "net/Reply.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class LoadingView;
class MStubBase;

// "yyyy-MM-dd HH:mm:ss" (the separator between date and time given) in the device's time zone
// of a time in milliseconds since 1970; the milliseconds are dropped, not rounded.
std::string recordTime(const std::string& ms, const char* separator = " ");

// The top-up records' row: placeholders until the list fills it.
class RecordDetailCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "RecordDetailCell";
  RecordDetailCell() : RecordDetailCell("彩票购买", 8, 1) {}
  std::string kind() const override { return "RecordDetailCell"; }

  // Values into the row; the list's extra last row instead reads "查看更多..." alone, on one
  // centred line across the row: the date caption's.
  void fill(const std::string& timeMs, const std::string& amount, const std::string& kindText, const std::string& memo);
  virtual void showLoadMore() { showLoadMoreIn(riQiLabel1_); }

  const std::shared_ptr<platform::ui::ImageView>& panel() const { return imageView_; }
  const std::shared_ptr<platform::ui::Label>& riQiLabel1() const { return riQiLabel1_; }
  const std::shared_ptr<platform::ui::Label>& riQiLabel() const { return riQiLabel_; }
  const std::shared_ptr<platform::ui::Label>& money() const { return money_; }
  const std::shared_ptr<platform::ui::Label>& moneyE() const { return moneyE_; }
  const std::shared_ptr<platform::ui::Label>& jiangJin() const { return jiangJin_; }
  const std::shared_ptr<platform::ui::Label>& jiangJinLabel() const { return jiangJinLabel_; }
  const std::shared_ptr<platform::ui::Label>& state() const { return state_; }
  const std::shared_ptr<platform::ui::Label>& stateLabel() const { return stateLabel_; }

 protected:
  RecordDetailCell(const char* kindPlaceholder, double leftCap, double topCap);
  // Hides every label but line, which reads "查看更多..." centred at (0, 5, 320, 50).
  void showLoadMoreIn(const std::shared_ptr<platform::ui::Label>& line);

 private:
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::Label> riQiLabel1_, riQiLabel_, money_, moneyE_, jiangJin_, jiangJinLabel_, state_,
      stateLabel_;
};

// The withdrawal records' row: the same layout, the kind reading "帐户提款" until filled.
class takeMoneyRecordcell : public RecordDetailCell {
 public:
  takeMoneyRecordcell() : RecordDetailCell("帐户提款", 10, 10) {}
  std::string kind() const override { return "takeMoneyRecordcell"; }
  // Its last row reads on the amount caption's line.
  void showLoadMore() override { showLoadMoreIn(money()); }
};

class TakeMoneyRecord : public platform::ui::ViewController,
                        public platform::ui::TableViewDataSource,
                        public platform::ui::TableViewDelegate,
                        public RefreshTableHeaderDelegate {
 public:
  static constexpr const char* kClassName = "TakeMoneyRecord";
  static constexpr int kPageSize = 15;

  TakeMoneyRecord() = default;
  ~TakeMoneyRecord() override;
  static std::shared_ptr<TakeMoneyRecord> create() { return std::make_shared<TakeMoneyRecord>(); }
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  // Asks for the page in pageNum (again, after a pull); nothing while a request runs. A page's
  // records take the place of an earlier copy of that page.
  void loadData();
  // Asks for the page after pageNum, which moves on to it only when it arrives: a page that does
  // not come is asked for again by the next tap, never skipped.
  void appendTableWith();
  void cancelOne();
  platform::Result<Bytes> tikuanData() const;

  // N = 15 × (pageNum − 1) + the latest reply's count, never more than the records held.
  int recordCount() const;
  int numberOfRows(platform::ui::TableView&, int) override { return recordCount() + 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 64; }
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) override;

  // The pull itself asked for the page again; the header's trigger shows its loading display for
  // 3 seconds, whatever the reply.
  void refreshTableHeaderDidTriggerRefresh() override;
  bool refreshTableHeaderDataSourceIsLoading() override { return reloading_; }

  const std::vector<LotteryWithdrawalRecord>& records() const { return records_; }
  int pageNum() const { return pageNum_; }
  int allPage() const { return allPage_; }
  bool loading() const { return stub_ != nullptr; }
  bool reloading() const { return reloading_; }
  const std::shared_ptr<platform::ui::Button>& backButton() const { return back_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return list_.table; }
  const std::shared_ptr<RefreshTableHeaderView>& refreshHeaderView() const { return list_.header; }

 private:
  void loadPage(int page);
  void requestFinishedNew(Reply<LotteryWithdrawalRecordsPage> reply, int page);

  int pageNum_ = 1;
  int allPage_ = 0;
  int fanhui_ = 0;
  bool reloading_ = false;
  std::vector<LotteryWithdrawalRecord> records_;
  std::shared_ptr<MStubBase> stub_;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<platform::ui::Button> back_;
  PagedRecordTable list_;
};

}  // namespace nvx::lottery
