// The draw results ("开奖公告", the root's second tab): the latest draw of the double-colour ball,
// the super lotto, 3D and Pick-3, one panel each in a scrolling list, from message 1302 sent when
// the view is built, when the list is pulled down past 65 points and on "刷新". Rows apply in
// reply order (a later one wins); a period line changes even when its numbers have not the game's
// shape, and then the balls keep what they showed. Any reply but a draw list says "连接超时".
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lottery/core/LotteryReply.h"
#include "lottery/core/RefreshTableHeaderView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class MStubBase;

class LotteryViewController : public platform::ui::ViewController, public RefreshTableHeaderDelegate {
 public:
  static constexpr const char* kClassName = "LotteryViewController";
  static constexpr const char* kLoadingText = "载入中...";

  LotteryViewController() = default;
  ~LotteryViewController() override;
  static std::shared_ptr<LotteryViewController> create() { return std::make_shared<LotteryViewController>(); }
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  // Sends 1302 on a new stub (requests may overlap; each reply is applied when it arrives).
  void loadData();
  // "刷新": the list drawn down to -75 and, 0.4 s later, refreshed as after a pull.
  void shuaxin();
  void doneManualRefresh();
  void backToNVX();
  void applyRow(const LotteryDrawRow& row);

  // --- the pull-to-refresh header: its loading display lasts 3 s ---
  void refreshTableHeaderDidTriggerRefresh() override;
  bool refreshTableHeaderDataSourceIsLoading() override { return _reloading; }
  void reloadTableViewDataSource() { _reloading = true; }
  void doneLoadingTableViewData();

  bool isReloading() const { return _reloading; }
  const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return _scrollView; }
  const std::shared_ptr<RefreshTableHeaderView>& refreshHeaderView() const { return _refreshHeaderView; }
  // A game's period line and ball labels ("001", "113", "002", "108").
  std::shared_ptr<platform::ui::Label> periodLabel(const std::string& lotteryId) const;
  std::vector<std::string> ballTexts(const std::string& lotteryId) const;

 private:
  struct DrawPanel {
    std::shared_ptr<platform::ui::Label> period;
    std::vector<std::shared_ptr<platform::ui::Label>> balls;
  };
  void addPanel(const std::string& lotteryId, double y);

  std::shared_ptr<platform::ui::ScrollView> _scrollView;
  std::shared_ptr<RefreshTableHeaderView> _refreshHeaderView;
  std::map<std::string, DrawPanel> panels_;
  std::vector<std::shared_ptr<MStubBase>> stubs_;
  bool _reloading = false;
};

}  // namespace nvx::lottery
