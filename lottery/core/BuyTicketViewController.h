// The lottery hall, first tab of the lottery's root: a scrolling notice line and the five games,
// each with its current period and a count-down on the server's clock. It asks the server for the
// periods (1301), stores them in the lottery session where every picking screen reads them,
// corrects the device's clock by the server's, asks again when the high-frequency period turns
// over, opens a game's picking screen and the announcements, and leads back out of the lottery.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lottery/core/LotteryReply.h"
#include "lottery/core/NoticeLine.h"
#include "lottery/core/RefreshTableHeaderView.h"
#include "net/Reply.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class LotteryModel;
class MStubBase;

class BuyTicketViewController : public platform::ui::ViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public RefreshTableHeaderDelegate {
 public:
  static constexpr const char* kClassName = "BuyTicketViewController";
  static constexpr const char* kHighFrequencyId = "006";
  // The tags of the notice bar's two tappable areas.
  static constexpr int kNoticeBarTag = 4001;
  static constexpr int kNoticeStripTag = 4002;

  BuyTicketViewController() = default;
  ~BuyTicketViewController() override;
  static std::shared_ptr<BuyTicketViewController> create() { return std::make_shared<BuyTicketViewController>(); }
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // Sends 1301.
  void loadData();
  void gotoLotteryWithTag(int tag);
  void pushLotteryViewControllerWithLotteryStyle(int style);
  void goto_broad();
  void noticeMove();
  void backToNVX();
  // A millisecond count as "%@天%@时%@分%@秒".
  static std::string makeString(const std::string& milliseconds);

  // The pull-to-refresh header: a drag let go beyond 65 points asks again (loadData); the header's
  // trigger marks the list as reloading, and the mark and the header's loading display go 3 s later.
  void reloadTableViewDataSource() { _reloading = true; }
  void doneLoadingTableViewData();
  void refreshTableHeaderDidTriggerRefresh() override;
  bool refreshTableHeaderDataSourceIsLoading() override { return _reloading; }

  // The root turns the back controls off while its login runs.
  void setBackEnabled(bool enabled);

  // --- table ---
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 100; }

  const std::shared_ptr<platform::ui::TableView>& tableView() const { return _tableView; }
  const std::shared_ptr<platform::ui::Label>& noticeLable() const { return noticeLable_; }
  const std::shared_ptr<platform::ui::Button>& leftbtn() const { return leftbtn_; }
  const std::shared_ptr<platform::ui::BarButtonItem>& leftBtnOne() const { return leftBtnOne_; }
  const std::vector<std::shared_ptr<LotteryModel>>& lotteryArray() const { return lotteryArray_; }
  bool pushBool() const { return pushBool_; }
  // 30: pick-3, -1: 3D (set before the 3D screen opens).
  int paiTh() const { return paiTh_; }
  const std::string& stepIndentifer() const { return stepIndentifer_; }
  std::optional<double> minuteTimerSeconds() const;
  std::optional<double> nextPeriodTimerSeconds() const;
  bool reloading() const { return _reloading; }
  const std::shared_ptr<RefreshTableHeaderView>& refreshHeaderView() const { return _refreshHeaderView; }
  // The high-frequency game as the last reply gave it to the session (a closed period already
  // replaced by the next); the session keeps no entry of its own for it.
  const std::optional<LotteryHallGame>& highFrequencyGame() const { return highFrequencyGame_; }

 private:
  void requestFinishedNew(Reply<LotteryHallData> reply);
  void showNotices(const std::vector<std::string>& notices);
  void stopTimer(std::optional<platform::TimerId>& timer);
  std::optional<double> secondsLeft(const std::optional<platform::TimerId>& timer,
                                    platform::TimePoint due) const;

  std::shared_ptr<platform::ui::TableView> _tableView;
  std::shared_ptr<RefreshTableHeaderView> _refreshHeaderView;
  std::shared_ptr<platform::ui::Label> noticeLable_;
  std::shared_ptr<platform::ui::Button> leftbtn_;
  std::shared_ptr<platform::ui::BarButtonItem> leftBtnOne_;
  std::vector<std::shared_ptr<LotteryModel>> lotteryArray_;
  std::vector<std::shared_ptr<MStubBase>> stubs_;
  bool pushBool_ = false;
  bool backEnabled_ = true;
  std::optional<platform::TimerId> minuteTimer_, nextPeriodTimer_;
  platform::TimePoint minuteDue_{}, nextPeriodDue_{};
  int paiTh_ = 0;
  std::shared_ptr<platform::ui::ViewController> _colorBallerController;
  std::string stepIndentifer_;
  int msg_y_ = 15;
  bool _reloading = false;
  NoticeLine noticeLine_;
  std::optional<LotteryHallGame> highFrequencyGame_;
};

}  // namespace nvx::lottery
