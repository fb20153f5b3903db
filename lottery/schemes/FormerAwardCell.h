// The draw-result row: the numbers drawn in an issue as balls, red, and blue from the game's first
// back-area number on (the double-colour ball's seventh, the super lotto's sixth, the 7-of-30
// game's special eighth).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

namespace nvx::lottery::schemes {

class FormerAwardCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "FormerAwardCell";

  explicit FormerAwardCell(std::string reuseIdentifier = kReuseIdentifier);
  static std::shared_ptr<FormerAwardCell> create(std::string reuseIdentifier = kReuseIdentifier);

  // Outside a table: no background, the balls drawn, the row moved 28 points to the left so that
  // its first ball stands where the caller placed the row. whichClass is the caller's mark.
  void layoutWithNoTableWithLotteryId(std::string_view lotteryId, std::string_view numberStr, std::string_view whichClass);
  // Replaces the balls of the last layout by those of the drawn numbers.
  void layoutBallsWithLotteryId(std::string_view lotteryId, std::string_view numberStr);

  const std::shared_ptr<platform::ui::ImageView>& bgView() const { return bgView_; }
  const std::vector<std::shared_ptr<platform::ui::View>>& ballsArray() const { return ballsArray_; }
  std::string kind() const override { return "FormerAwardCell"; }

 private:
  std::shared_ptr<platform::ui::ImageView> bgView_;
  std::vector<std::shared_ptr<platform::ui::View>> ballsArray_;
};

}  // namespace nvx::lottery::schemes
