// A row of the number-game bet list: the entry's numbers over its play's (or game's) name, the
// bet count on the right, and the lottery rows' two-step delete control.
#pragma once
#include <memory>
#include <string>

#include "lottery/core/ColorBallBuyTableCell.h"

namespace nvx::lottery::highfreq {

class DigitalLotteryBetCell : public ColorBallBuyTableCell {
 public:
  static constexpr const char* kReuseIdentifier = "SevenLBuyTableCell";

  DigitalLotteryBetCell() : ColorBallBuyTableCell(kReuseIdentifier) {
    redNewLabel()->removeFromSuperview();
    blueNewLabel()->removeFromSuperview();
    redLabel()->setFrame({25, 6, 190, 20});
    blueLabel()->setFrame({25, 30, 190, 20});
  }
  static std::shared_ptr<DigitalLotteryBetCell> create() { return std::make_shared<DigitalLotteryBetCell>(); }
  std::string kind() const override { return "DigitalLotteryBetCell"; }
};

}  // namespace nvx::lottery::highfreq
