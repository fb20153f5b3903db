// A pick of the 11-choose-5 bet list: its numbers in red over its play's name in blue, the bet
// count on the right, and the lottery rows' two-step delete control.
#pragma once
#include <memory>
#include <string>

#include "lottery/core/ColorBallBuyTableCell.h"

namespace nvx::lottery::elevenfive {

class ElevenFiveCell : public ColorBallBuyTableCell {
 public:
  static constexpr const char* kReuseIdentifier = "ThreeDBuyTableCell";

  ElevenFiveCell();
  static std::shared_ptr<ElevenFiveCell> create() { return std::make_shared<ElevenFiveCell>(); }
  std::string kind() const override { return "ElevenFiveCell"; }

  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return redLabel(); }
  const std::shared_ptr<platform::ui::Label>& betStyle() const { return blueLabel(); }
};

}  // namespace nvx::lottery::elevenfive
