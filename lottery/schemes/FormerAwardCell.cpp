/*
 * Draws an issue's numbers as rows of balls, splitting the text at "#" into front and back numbers
 * and colouring them by their place in the joined list. The balls on show are kept in ballsArray_,
 * which lets a reused row drop them before new ones are drawn. The layout outside a table draws
 * the same balls, then hides the background and shifts the row.
 */
#include "lottery/schemes/FormerAwardCell.h"

#include "lottery/schemes/SchemeRowParts.h"
#include "platform/ui/Image.h"

namespace nvx::lottery::schemes {

namespace {

// The place of the first back-area ball among the drawn numbers, or none.
size_t firstBlueBall(std::string_view lotteryId) {
  if (lotteryId == "001") return 6;
  if (lotteryId == "113") return 5;
  if (lotteryId == "004") return 7;
  return std::string_view::npos;
}

}  // namespace

FormerAwardCell::FormerAwardCell(std::string reuseIdentifier)
    : TableViewCell(platform::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setBackgroundColor(platform::ui::Color::clear());
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  bgView_ = platform::ui::ImageView::create(platform::ui::Rect{15, 0, 290, 55});
  bgView_->setImage(platform::ui::Image::named("cell_gd_bg"));
  contentView()->addSubview(bgView_);
}

std::shared_ptr<FormerAwardCell> FormerAwardCell::create(std::string reuseIdentifier) {
  return std::make_shared<FormerAwardCell>(std::move(reuseIdentifier));
}

void FormerAwardCell::layoutWithNoTableWithLotteryId(std::string_view lotteryId, std::string_view numberStr,
                                                     std::string_view /*whichClass*/) {
  bgView_->setHidden(true);
  layoutBallsWithLotteryId(lotteryId, numberStr);
  platform::ui::Rect row = frame();
  // The shift starts from the row's present place, so each call moves it another 28 points; set
  // the frame before laying out again.
  row.x -= 28;
  setFrame(row);
}

void FormerAwardCell::layoutBallsWithLotteryId(std::string_view lotteryId, std::string_view numberStr) {
  const auto parts = componentsOf(numberStr, "#");
  auto numbers = componentsOf(parts[0], lotteryId == "300" || lotteryId == "303" ? "*" : ",");
  size_t firstBlue = std::string_view::npos;
  // Without a "#" firstBlue stays npos and every ball is red. For game "001",
  // "01,02,03,04,05,06#07" makes index 6, the 07, blue.
  if (parts.size() > 1) {
    firstBlue = firstBlueBall(lotteryId);
    for (auto& back : componentsOf(parts[1], ",")) numbers.push_back(std::move(back));
  }
  // Emptying the array alone would leave the old balls on the content view, under the new ones.
  for (const auto& view : ballsArray_) view->removeFromSuperview();
  ballsArray_.clear();
  for (size_t k = 0; k < numbers.size(); ++k) {
    auto ball = makeSchemeBall(28 + static_cast<double>(k % kBallsPerLine) * kBallStep,
                               25 + static_cast<double>(k / kBallsPerLine) * kLineStep, numbers[k],
                               k < firstBlue ? kRedBall : kBlueBall, platform::ui::Color::white());
    contentView()->addSubview(ball);
    ballsArray_.push_back(std::move(ball));
  }
}

}  // namespace nvx::lottery::schemes
