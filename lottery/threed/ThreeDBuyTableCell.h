// A bet row of the 3D and pick-3 list: its numbers in red over its play's name in blue, the bet
// count on the right, and the lottery rows' two-step delete control. The row of the other bet
// lists without their "红球:" and "蓝球:" captions.
#pragma once
#include <memory>
#include <string>

#include "lottery/core/ColorBallBuyTableCell.h"

namespace nvx::lottery::threed {

class ThreeDBuyTableCell : public ColorBallBuyTableCell {
 public:
  static constexpr const char* kReuseIdentifier = "ThreeDBuyTableCell";

  ThreeDBuyTableCell() : ColorBallBuyTableCell(kReuseIdentifier) {
    redNewLabel()->removeFromSuperview();
    blueNewLabel()->removeFromSuperview();
    redLabel()->setFrame({25, 6, 190, 20});
    blueLabel()->setFrame({25, 30, 110, 20});
  }
  static std::shared_ptr<ThreeDBuyTableCell> create() { return std::make_shared<ThreeDBuyTableCell>(); }
  std::string kind() const override { return "ThreeDBuyTableCell"; }

  const std::shared_ptr<platform::ui::Label>& numbersLabel() const { return redLabel(); }
  const std::shared_ptr<platform::ui::Label>& playLabel() const { return blueLabel(); }
};

}  // namespace nvx::lottery::threed
