// The scheme row: one bet of a number-game scheme as lines of ten balls, the balls that match the
// issue's draw highlighted. A bet is written position by position (3D, pick 3 and 5, the 7-digit
// game, the high-frequency digit plays, the 11-choose-5 position plays: digits per position, a thin
// separator between positions) or as a front and a back area ("01,02#07"). The bet detail, its
// list of every bet and the chase plan detail show it.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

namespace nvx::lottery::schemes {

class SchemeCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "SchemeCell";
  // The separator between two positions.
  static constexpr double kSeparatorWidth = 2;
  static constexpr double kSeparatorHeight = 23;

  explicit SchemeCell(std::string reuseIdentifier = kReuseIdentifier);
  static std::shared_ptr<SchemeCell> create(std::string reuseIdentifier = kReuseIdentifier);

  // The balls start 10 points from the left when set, else 28.
  void setLeftOffset(bool leftOffset) { leftOffset_ = leftOffset; }
  bool leftOffset() const { return leftOffset_; }

  // Draws one bet (number) of the game and play against the drawn numbers (winNumber; "-" or ""
  // when there is no draw yet), replacing what the last layout drew. Without the background the
  // row moves 28 points to the left.
  void layoutWithLotteryId(std::string_view lotteryId, std::string_view playId, std::string_view number,
                           std::string_view winNumber, bool showBg);
  // The row's height for a bet: 29 points a line and 20.
  static double heightWithLotteryId(std::string_view lotteryId, std::string_view number);
  static bool isPositionGroupedWithLotteryId(std::string_view lotteryId, std::string_view playId);
  // Takes the balls and separators of the last layout off the row.
  void clearAllButtons();

  const std::shared_ptr<platform::ui::ImageView>& bgView() const { return bgView_; }
  // The balls and separators of the last layout, in the order they were drawn.
  const std::vector<std::shared_ptr<platform::ui::View>>& ballsArray() const { return ballsArray_; }
  std::string kind() const override { return "SchemeCell"; }

 private:
  // Each returns the number of lines drawn.
  int layoutByPosition(std::string_view lotteryId, std::string_view playId, std::string_view number,
                       std::string_view winNumber, double x0, double y0);
  int layoutByArea(std::string_view lotteryId, std::string_view playId, std::string_view number,
                   std::string_view winNumber, double x0, double y0);
  void addBall(std::shared_ptr<platform::ui::View> ball);

  std::shared_ptr<platform::ui::ImageView> bgView_;
  std::vector<std::shared_ptr<platform::ui::View>> ballsArray_;
  bool leftOffset_ = false;
};

}  // namespace nvx::lottery::schemes
