// One row of the hall: the game's logo and lettering, the period on sale and a count-down to the
// end of its sales on the server's clock, rewritten every second. The whole row is a button whose
// tag is the game's place in the hall's list.
#pragma once
#include <memory>
#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace nvx::lottery {

class LotteryModel;

class BuyTicketCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "BuyTicketCell";

  BuyTicketCell();
  ~BuyTicketCell() override;
  static std::shared_ptr<BuyTicketCell> create();

  // Fills the row for a game and (re)starts its one timer; the hall calls it again on a row it
  // shows again, and the row then shows the new game with still one timer. A row that goes stops
  // its timer. No model: the row stays as it is.
  void initWithLottery(std::shared_ptr<LotteryModel> lottery);
  void timerStart();
  void onTimer();

  const std::shared_ptr<platform::ui::Button>& bgBtn() const { return bgBtn_; }
  const std::shared_ptr<platform::ui::Label>& periodLabel() const { return periodLabel_; }
  const std::shared_ptr<platform::ui::Label>& countDownLabel() const { return countDownLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& logoImageView() const { return logoImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& textImageView() const { return textImageView_; }
  const std::shared_ptr<LotteryModel>& lottery() const { return lottery_; }
  std::string kind() const override { return "BuyTicketCell"; }

 private:
  void build();

  std::shared_ptr<platform::ui::View> bgView_;
  std::shared_ptr<platform::ui::Button> bgBtn_;
  std::shared_ptr<platform::ui::ImageView> logoImageView_, textImageView_, timeBgImageView_;
  std::shared_ptr<platform::ui::Label> countDownLabel_, periodLabel_;
  std::shared_ptr<LotteryModel> lottery_;
  std::optional<platform::TimerId> countDownTimer_;
};

}  // namespace nvx::lottery
