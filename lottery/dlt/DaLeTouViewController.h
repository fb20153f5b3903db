// The super lotto's picking screen ("DaLeTouViewController", game "113", hall style 3): the
// two-zone picker with a front zone of 35 balls (at least 5) and a back zone of 12 (at least 2),
// so a selection makes C(f, 5) x C(b, 2) bets, and the additional-bet box (追加投注), which makes
// a bet cost 3 yuan instead of 2. Everything else (random picks, the shake, changing a row, the
// chaseable periods, leaving) is the family's; its bet list is "DaLeTouBuyController".
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "lottery/ssq/ColorBallViewController.h"
#include "platform/ui/Button.h"

namespace nvx::lottery::dlt {

class DaLeTouBuyController;

inline constexpr ssq::TwoZoneGame kDaLeTouGame{
    .frontBalls = 35, .backBalls = 12, .minFront = 5, .minBack = 2,
    .frontTooFew = "前区至少选择5个", .backTooFew = "后区至少选择2个"};

class DaLeTouViewController : public ssq::ColorBallViewController {
 public:
  static constexpr const char* kClassName = "DaLeTouViewController";
  static constexpr const char* kLotteryId = "113";
  static constexpr int kHelpZero = 102;
  static constexpr const char* kAddBetText = "追加投注";

  DaLeTouViewController();
  static std::shared_ptr<DaLeTouViewController> create();
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;

  // The additional-bet box: toggles it and the price of a bet (3 or 2 yuan), then recounts.
  void addBet();
  bool additionalBet() const override { return addBtn_ && addBtn_->isSelected(); }
  int64_t oneBetMoney() const { return oneBetMoney_; }
  const std::shared_ptr<platform::ui::Button>& _addBtn() const { return addBtn_; }
  std::shared_ptr<DaLeTouBuyController> _daLeTouBuyController() const;
  void set_daLeTouBuyController(std::shared_ptr<DaLeTouBuyController> list);

 protected:
  std::shared_ptr<ssq::ColorBallBuyController> makeBuyList() override;
  void giveHelpOpener(HelpsView& help) override;
  int64_t linePrice() const override { return oneBetMoney_; }
  // The super lotto's own, shared by every super lotto screen.
  ShakeCounter& shakeCounter() const override;

 private:
  int64_t oneBetMoney_ = 2;
  std::shared_ptr<platform::ui::Button> addBtn_;
};

}  // namespace nvx::lottery::dlt
