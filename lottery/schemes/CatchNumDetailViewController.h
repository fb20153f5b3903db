// One chase plan (1317): who started it, its prize totals, amount, play, bet count, multiple,
// plan number, bet time, state and after-tax prize, the first bet of its content and its first
// issue, each with a "查看全部" to the whole list. The issues' lists are shared with the
// all-issues screen, which cancels single issues and then asks this screen to read the plan
// again (CatchNumberDetailDelegate): the lists are refilled in place, never replaced.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lottery/core/LotteryChasePlans.h"
#include "net/Reply.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {
class LoadingView;
class MStubBase;
}  // namespace nvx::lottery

namespace nvx::lottery::schemes {

class CatchNumDetailSeeAllViewController;

// What the all-issues screen asks of the plan's screen after each cancel answer.
class CatchNumberDetailDelegate {
 public:
  virtual ~CatchNumberDetailDelegate() = default;
  virtual void refreshCatchNumberData() = 0;
};

// The per-issue lists, one entry per issue in the reply's order, always of one length.
struct ChaseIssueLists {
  std::vector<std::string> fangAnBianHao;   // the issue's own plan number: what a cancel names
  std::vector<std::string> QiHao;           // the issue number
  std::vector<std::string> kaiJiangHaoMa;   // the drawn numbers, "-" before the draw
  std::vector<std::string> zhongJiangJinE;  // the prize
  std::vector<std::string> qiCiZhuangTai;   // the sale state's text
  std::vector<std::string> fanganZTArr;     // the order state code
  std::vector<std::string> fadanZTArr;      // the dispatch state code

  size_t size() const { return QiHao.size(); }
  // Empties every list, then appends one entry per issue.
  void refill(const std::vector<LotteryChaseIssue>& issues);
  // The text of a sale-state code ("" for a code without one).
  static std::string saleStateText(const std::string& code);
};

// An issue's row: its number and prize, its state, the drawn numbers as balls, and the cancel
// button (hidden until the all-issues screen shows it).
class ZhuiHaoLieBiaoGongTongCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "CellId10";
  static constexpr int kCancelTag = 1234;

  ZhuiHaoLieBiaoGongTongCell();

  // Shows issue i of the lists for the game: its texts, and either its state or its balls. With
  // cancellable set the cancel button shows for an issue that can still be cancelled.
  void showIssue(const ChaseIssueLists& lists, size_t i, const std::string& lotteryId, bool cancellable);
  // Lays out one colour of balls for the number text ("red" or "blue").
  void panDuanShiFouYouDouHao(const std::string& number, const std::string& color, const std::string& lotteryId);
  // The ball row's x of ball i of a colour for a game.
  static double ballX(const std::string& lotteryId, const std::string& color, size_t i);

  const std::shared_ptr<platform::ui::Label>& kaiJiangQiHaoLabel() const { return kaiJiangQiHaoLabel_; }
  const std::shared_ptr<platform::ui::Label>& jiangJinLable() const { return jiangJinLable_; }
  const std::shared_ptr<platform::ui::Label>& qiCiZhuangTaiLabel() const { return qiCiZhuangTaiLabel_; }
  const std::shared_ptr<platform::ui::Button>& CXBtn() const { return CXBtn_; }
  // The balls laid out, in order; each shows its number.
  const std::vector<std::shared_ptr<platform::ui::ImageView>>& balls() const { return balls_; }
  std::string kind() const override { return "ZhuiHaoLieBiaoGongTongCell"; }

 private:
  void creatBall(const std::vector<std::string>& numbers);

  std::shared_ptr<platform::ui::View> panel_;
  std::shared_ptr<platform::ui::Label> kaiJiangQiHaoLabel_, jiangJinLable_, qiCiZhuangTaiLabel_;
  std::shared_ptr<platform::ui::Button> CXBtn_;
  std::vector<std::shared_ptr<platform::ui::ImageView>> balls_;
  std::string allBall_, ballColor_, caiZhong_;
};

class CatchNumDetailViewController : public platform::ui::ViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public CatchNumberDetailDelegate {
 public:
  static constexpr const char* kClassName = "CatchNumDetailViewController";
  static constexpr int kBetsTag = 0;
  static constexpr int kIssuesTag = 1;

  explicit CatchNumDetailViewController(std::string programId);
  ~CatchNumDetailViewController() override;
  static std::shared_ptr<CatchNumDetailViewController> initWithFangAnBianHao(std::string programId) {
    return std::make_shared<CatchNumDetailViewController>(std::move(programId));
  }
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;

  void loadData();
  void refreshCatchNumberData() override;
  // The action of both "查看全部": tag 0 the bets, 1 the issues; nothing before the first answer.
  void pushChaKanQuanBuViewContrller(int tag);
  void pushSeeAllViewController(const std::string& mode);
  void tiaoZhengFrame(int height);
  void back();

  int numberOfRows(platform::ui::TableView&, int) override { return 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override { table.deselectRow(path, true); }

  const std::string& programId() const { return request_fangAnBianHao_; }
  const std::optional<std::string>& whichColorSeed() const { return whichColorSeed_; }
  const std::vector<std::string>& fangAnNeiRong() const { return fangAnNeiRong_; }
  const std::shared_ptr<ChaseIssueLists>& lists() const { return lists_; }
  bool refreshing() const { return refresh_; }
  std::shared_ptr<CatchNumDetailSeeAllViewController> seeAllVc() const { return seeAllVc_.lock(); }
  // The value beside a caption ("方案编号 :", ...), the bet count and issue count labels.
  std::shared_ptr<platform::ui::Label> value(const std::string& caption) const;
  const std::shared_ptr<platform::ui::Label>& betCountLabel() const { return betCountLabel_; }
  const std::shared_ptr<platform::ui::Label>& issueCountLabel() const { return issueCountLabel_; }
  const std::shared_ptr<platform::ui::TableView>& contentTable() const { return contentTable_; }
  const std::shared_ptr<platform::ui::TableView>& chaseTable() const { return chaseTable_; }
  const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }

 private:
  void requestFinishedNew(Reply<LotteryChasePlan> reply);
  void show(const LotteryChasePlan& plan);
  std::shared_ptr<platform::ui::Label> addPair(platform::ui::Rect card, int line, const char* caption,
                                               std::optional<platform::ui::Color> captionColour = std::nullopt);

  std::string request_fangAnBianHao_;
  std::optional<std::string> whichColorSeed_;
  std::string wanFaBianMaStr_;
  std::string fangAnNeiRongStr_;
  std::vector<std::string> fangAnNeiRong_;
  bool refresh_ = false;
  std::shared_ptr<ChaseIssueLists> lists_ = std::make_shared<ChaseIssueLists>();
  std::weak_ptr<CatchNumDetailSeeAllViewController> seeAllVc_;
  std::shared_ptr<MStubBase> stub_;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::vector<std::pair<std::string, std::shared_ptr<platform::ui::Label>>> values_;
  std::shared_ptr<platform::ui::Label> betCountLabel_, issueCountLabel_;
  std::shared_ptr<platform::ui::TableView> contentTable_, chaseTable_;
  // The views below the content row, moved by its height.
  std::vector<std::shared_ptr<platform::ui::View>> belowContent_;
  double contentHeight_ = 45;
};

}  // namespace nvx::lottery::schemes
