// The 11-choose-5 picking screen ("ElevenChoiceFiveController"): the user chooses one of eight
// plays from a pop-over list, taps balls 01 to 11 and turns the selection into a pick (确认) or
// has one drawn (机选); either opens the bet list ("ElevenChiFiveBuyController"), which shows the
// picks kept here. An opener presents the screen as the root of a navigation controller whose
// own bar stays hidden: the screen draws its bar, and its back button ends the presentation.
// The screen asks no server and places no order.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lottery/core/ClickView.h"
#include "lottery/elevenfive/ElevenChoiceView.h"
#include "lottery/elevenfive/ElevenFiveBets.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery::elevenfive {

class ElevenChiFiveBuyController;

class ElevenChoiceFiveController : public platform::ui::ViewController, public ClickViewParent, public delegateChange {
 public:
  static constexpr const char* kClassName = "ElevenChoiceFiveController";

  ElevenChoiceFiveController();
  ~ElevenChoiceFiveController() override;
  static std::shared_ptr<ElevenChoiceFiveController> create();
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;

  // "选择玩法": shows the play list, or hides it when shown.
  void choicePlay();
  // A play of the list, "0" to "7"; anything else changes nothing.
  void pushChange(const std::string& row) override;
  void clickView(ClickView& ball, int zuInt) override;
  // "确认", "机选", "返回".
  void addRedBlue();
  void randomChoiceOne();
  void random(int play);
  void back();

  // --- what the bet list reads and changes ---
  ElevenFivePicks& picks() { return picks_; }
  int32_t zuThree() const { return zuThree_; }
  const std::vector<std::string>& selection() const { return selection_; }
  int64_t countBet() const { return countBet_; }
  const std::shared_ptr<ElevenChiFiveBuyController>& buyList() const { return buyList_; }

  // --- for tests ---
  std::shared_ptr<ClickView> ball(int index) const;
  const std::shared_ptr<ElevenChoiceView>& playList() const { return playList_; }
  const std::shared_ptr<platform::ui::NavigationBar>& bar() const { return bar_; }
  const std::shared_ptr<platform::ui::Label>& explanation() const { return explanation_; }
  const std::shared_ptr<platform::ui::Label>& prize() const { return prize_; }
  // "您选择了<bets>注,共<yuan>元": the balls picked under the play shown.
  const std::shared_ptr<platform::ui::Label>& selectionCount() const { return selectionCount_; }
  const std::shared_ptr<platform::ui::View>& ballRow() const { return ballRow_; }

 private:
  void layoutBalls();
  void emptySelection();
  void showSelectionCount();
  void put(const ElevenFivePick& pick, bool fromBalls);
  void pushBuyList();

  ElevenFivePicks picks_;
  std::vector<std::string> selection_;
  int32_t zuThree_ = 0;
  int64_t countBet_ = 0;
  std::shared_ptr<ElevenChiFiveBuyController> buyList_;
  std::vector<std::shared_ptr<ClickView>> balls_;
  std::shared_ptr<platform::ui::NavigationBar> bar_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::Label> explanation_;
  std::shared_ptr<platform::ui::Label> prize_;
  std::shared_ptr<platform::ui::Label> selectionCount_;
  std::shared_ptr<platform::ui::View> ballRow_;
  std::shared_ptr<ElevenChoiceView> playList_;
};

}  // namespace nvx::lottery::elevenfive
