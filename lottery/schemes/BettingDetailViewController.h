// One of the user's past bets (a scheme), opened from the bet records: who started it, its amount,
// play, bet count, multiple, purchase type, number and time, its order and prize state, and its
// content. A number-game scheme shows its first bet (all of them behind "查看全部") against the
// issue's draw; a sports scheme its pass type and one row per match. Seven number games offer
// "再买一遍": a confirmation, the host's multi-pay screen, and once that hands back, the lottery
// server's repeat-buy page in the system browser. The handed-back wallet fields are not used.
//
// The scheme is asked for once (1318), a moment after the screen is shown, behind the loading
// overlay. Leaving cancels a request still running: nothing of it is shown afterwards.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/shell/LotteryPayScreen.h"
#include "lottery/core/LotteryGameScreens.h"
#include "lottery/core/LotteryReply.h"
#include "lottery/schemes/AthleticsSchemeCell.h"
#include "net/Reply.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {
class LoadingView;
class MStubBase;
}  // namespace nvx::lottery

namespace nvx::lottery::schemes {

class SchemeCell;
class FormerAwardCell;

class BettingDetailViewController : public platform::ui::ViewController,
                                    public BettingDetailScreen,
                                    public platform::ui::AlertViewDelegate,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public LotteryPayDelegate {
 public:
  static constexpr const char* kClassName = BettingDetailScreen::kClassName;
  static constexpr int kRefusedAlertTag = 101;
  static constexpr int kBuyAgainAlertTag = 333;
  static constexpr const char* kBuyAgainStep = "JVQ001_17";
  static constexpr const char* kBadAmountPrompt = "方案金额有误，无法再买一遍";

  BettingDetailViewController() = default;
  ~BettingDetailViewController() override;
  static std::shared_ptr<BettingDetailViewController> create() { return std::make_shared<BettingDetailViewController>(); }
  std::string className() const override { return kClassName; }

  void setProgramsOrderId(const std::string& programId) override { programsOrderId_ = programId; }
  const std::string& programsOrderId() const { return programsOrderId_; }

  void viewDidLoad() override;
  void loadData();
  void buyAgains();
  void pushAllScheme();
  void back();
  // The multi-pay screen's hand-back: opens the repeat-buy page once per confirmation.
  void confirmWithDictionary(const std::vector<platform::net::PostField>& dictionary) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  // The sports scheme's matches.
  int numberOfRows(platform::ui::TableView&, int) override { return static_cast<int>(athleticsArray_.size()); }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;

  const std::string& lotteryId() const { return lotteryId_; }
  const std::string& playId() const { return playId_; }
  const std::string& winNumber() const { return winNumber_; }
  const std::vector<std::string>& numberArray() const { return numberArray_; }
  const std::vector<AthleticsMatch>& athleticsArray() const { return athleticsArray_; }
  const std::string& dangqianqicishu() const { return dangqianqicishu_; }
  const std::shared_ptr<LoadingView>& loadingView() const { return loadingView_; }
  std::shared_ptr<platform::ui::Label> userLabel() const { return userLabel_; }
  std::shared_ptr<platform::ui::Label> bonusTotalLabel() const { return bonusTotalLabel_; }
  std::shared_ptr<platform::ui::Label> bonusCountLabel() const { return bonusCountLabel_; }
  std::shared_ptr<platform::ui::Label> programAmountLabel() const { return programAmountLabel_; }
  std::shared_ptr<platform::ui::Label> playTypeLabel() const { return playTypeLabel_; }
  std::shared_ptr<platform::ui::Label> itemLabel() const { return itemLabel_; }
  std::shared_ptr<platform::ui::Label> multipleLabel() const { return multipleLabel_; }
  std::shared_ptr<platform::ui::Label> buyTypeLabel() const { return buyTypeLabel_; }
  std::shared_ptr<platform::ui::Label> programIdLabel() const { return programIdLabel_; }
  std::shared_ptr<platform::ui::Label> createTimeLabel() const { return createTimeLabel_; }
  std::shared_ptr<platform::ui::Label> orderStatusLabel() const { return orderStatusLabel_; }
  std::shared_ptr<platform::ui::Label> bonusStatusLabel() const { return bonusStatusLabel_; }
  std::shared_ptr<platform::ui::Label> bonusAmountLabel() const { return bonusAmountLabel_; }
  std::shared_ptr<platform::ui::Label> programContentLabel() const { return programContentLabel_; }
  std::shared_ptr<platform::ui::Label> issueLabel() const { return issueLabel_; }
  std::shared_ptr<platform::ui::Label> passTypeLabel() const { return passTypeLabel_; }
  std::shared_ptr<platform::ui::ScrollView> mainScrollView() const { return mainScrollView_; }
  std::shared_ptr<platform::ui::View> contentView() const { return contentView_; }
  std::shared_ptr<platform::ui::View> programStateView() const { return programStateView_; }
  std::shared_ptr<platform::ui::View> programContentView() const { return programContentView_; }
  std::shared_ptr<platform::ui::View> issueInfoView() const { return issueInfoView_; }
  std::shared_ptr<platform::ui::Button> buyAgainBtn() const { return buyAgainBtn_; }
  std::shared_ptr<platform::ui::Button> programAllBtn() const { return programAllBtn_; }
  std::shared_ptr<SchemeCell> schemeCell() const { return schemeCell_; }
  std::shared_ptr<FormerAwardCell> formerAwardCell() const { return formerAwardCell_; }
  std::shared_ptr<platform::ui::TableView> tableView() const { return tableView_; }

 private:
  void requestFinishedNew(Reply<LotterySchemeDetail> reply);
  void showScheme(const LotterySchemeDetail& scheme);
  void showNumberGame(const LotterySchemeDetail& scheme);
  void showSports(const LotterySchemeDetail& scheme);
  void buyTurn();
  void removeOverlay();

  std::string programsOrderId_;
  std::string lotteryId_;
  std::string playId_;
  std::string winNumber_;
  std::vector<std::string> numberArray_;
  std::vector<AthleticsMatch> athleticsArray_;
  std::string dangqianqicishu_;
  // Set when the confirmation opened the multi-pay screen; its first hand-back takes it.
  bool awaitingHandBack_ = false;
  std::shared_ptr<MStubBase> stub_;
  std::shared_ptr<LoadingView> loadingView_;

  std::shared_ptr<platform::ui::Label> userLabel_, bonusTotalLabel_, bonusCountLabel_, programAmountLabel_,
      playTypeLabel_, itemLabel_, multipleLabel_, buyTypeLabel_, programIdLabel_, createTimeLabel_, orderStatusLabel_,
      bonusStatusLabel_, bonusAmountLabel_, programContentLabel_, issueLabel_, passTypeLabel_;
  std::shared_ptr<platform::ui::ScrollView> mainScrollView_;
  std::shared_ptr<platform::ui::View> contentView_, programStateView_, programContentView_, issueInfoView_;
  std::shared_ptr<platform::ui::Button> buyAgainBtn_, programAllBtn_;
  std::shared_ptr<SchemeCell> schemeCell_;
  std::shared_ptr<FormerAwardCell> formerAwardCell_;
  std::shared_ptr<platform::ui::TableView> tableView_;
};

}  // namespace nvx::lottery::schemes
