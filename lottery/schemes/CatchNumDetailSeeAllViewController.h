// Every issue of one chase plan, one row each, and the one place where an issue not yet on sale
// is cancelled (1335). The lists are the plan screen's own: after each cancel answer (and after a
// cancel whose answer was lost) the plan screen reads the plan again and refills them, and this
// table shows what they hold then, so an issue shows "用户撤销" only once the server reports it
// cancelled. The rows are as many as the lists hold, never a count kept from before a refill.
//
// One cancel at a time, behind the window's loading overlay; a screen that goes cancels its
// request and takes the overlay with it.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "lottery/core/LotteryChasePlans.h"
#include "lottery/schemes/CatchNumDetailViewController.h"
#include "net/Reply.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {
class LoadingView;
class MStubBase;
}  // namespace nvx::lottery

namespace nvx::lottery::schemes {

class CatchNumDetailSeeAllViewController : public platform::ui::ViewController,
                                           public platform::ui::TableViewDataSource,
                                           public platform::ui::TableViewDelegate,
                                           public platform::ui::AlertViewDelegate {
 public:
  static constexpr const char* kClassName = "CatchNumDetailSeeAllViewController";
  static constexpr int kCancelledAlertTag = 1000;

  CatchNumDetailSeeAllViewController(std::string mode, std::string lotteryId, int betCount, int issueCount,
                                     std::shared_ptr<ChaseIssueLists> lists);
  ~CatchNumDetailSeeAllViewController() override;
  std::string className() const override { return kClassName; }

  void setCatchNumberDetailDelegate(std::weak_ptr<CatchNumberDetailDelegate> delegate) {
    catchNumberDetailDelegate_ = std::move(delegate);
  }
  const std::shared_ptr<platform::ui::TableView>& seeAllTableView() const { return seeAllTableView_; }

  void viewDidLoad() override;
  // The action of a row's cancel button.
  void CheXiaoZhuiHao(int row);
  // Sends the cancel of the issue with this plan number.
  void loadData(const std::string& issueProgramId);
  void back();

  int numberOfRows(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 65; }

  // The title of a game's list ("双色球全部详情"); nothing for a game the table lacks.
  static std::optional<std::string> titleOf(const std::string& lotteryId);
  const std::string& whichCaiZhong() const { return whichCaiZhong_; }
  int zhuiHaoTiaoShu() const { return zhuiHaoTiaoShu_; }
  // The plan's bets per issue, as the plan's detail screen opened the list with.
  int betCount() const { return betCount_; }

 private:
  void requestFinishedNew(Reply<LotteryChaseCancel> reply);

  std::string whichTableView_;
  std::string whichCaiZhong_;
  int betCount_ = 0;
  int zhuiHaoTiaoShu_ = 0;
  std::shared_ptr<ChaseIssueLists> lists_;
  std::weak_ptr<CatchNumberDetailDelegate> catchNumberDetailDelegate_;
  std::shared_ptr<platform::ui::TableView> seeAllTableView_;
  std::shared_ptr<MStubBase> stub_;
  std::shared_ptr<LoadingView> loadingView_;
};

}  // namespace nvx::lottery::schemes
