// What the older pick-3 screens share: their background and switch tint, the switch itself, and
// their rows (the picking screen's one-label row of bets, and the bet list's row with the bet's
// text, blue on the left, and its count "%@注" on the right).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lottery/core/ColorBallBuyTableCell.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableViewCell.h"

namespace nvx::lottery::pick3 {

inline constexpr platform::ui::Color kArrangeThreeBackground{1.0, 0.918, 0.698, 1};

// A bar-style switch in the screens' tint with the titles looked up and that item selected; a
// change of item calls changed with the new item (owner owns the action).
std::shared_ptr<platform::ui::SegmentedControl> arrangeThreeSwitch(platform::ui::Rect frame,
                                                                   const std::vector<const char*>& titles, int selected,
                                                                   const void* owner, std::function<void(int)> changed);

class ArrangeThrTableCell : public ColorBallTableCell {
 public:
  static constexpr const char* kReuseIdentifier = "ThreeDTableCell";

  explicit ArrangeThrTableCell(std::string reuseIdentifier = kReuseIdentifier)
      : ColorBallTableCell(std::move(reuseIdentifier)) {}
  static std::shared_ptr<ArrangeThrTableCell> create() { return std::make_shared<ArrangeThrTableCell>(); }
  std::string kind() const override { return "ArrangeThrTableCell"; }
};

class ArrangeThBuyTableCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ColorBallTableCell";

  ArrangeThBuyTableCell();
  static std::shared_ptr<ArrangeThBuyTableCell> create() { return std::make_shared<ArrangeThBuyTableCell>(); }

  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& zhuShuLabel() const { return zhuShuLabel_; }
  std::string kind() const override { return "ArrangeThBuyTableCell"; }

 private:
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::shared_ptr<platform::ui::Label> zhuShuLabel_;
};

}  // namespace nvx::lottery::pick3
