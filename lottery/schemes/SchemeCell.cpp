/*
 * Lays out one bet as balls and marks those that match the draw. layoutWithLotteryId clears the
 * row, then lets the game and play decide between comparing position by position and looking each
 * number up in an area of the draw. Both ways add their views through addBall, which records them
 * for the next clearing, and return a line count that sizes the background. The row height is
 * worked out separately from the game and the bet's text alone, so a change to how balls wrap must
 * be made in both places.
 */
#include "lottery/schemes/SchemeCell.h"

#include <algorithm>
#include <array>

#include "core/text/TextNumber.h"
#include "lottery/schemes/SchemeRowParts.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Image.h"

namespace nvx::lottery::schemes {

namespace {

using platform::ui::Color;
using platform::ui::Rect;

// Equal to the default left edge of the balls, so without a background the first ball stands where
// the row was placed; with the left offset set it stands 18 points further left.
constexpr double kRowShift = 28;

bool noDraw(std::string_view winNumber) { return winNumber.empty() || winNumber == "-"; }

bool contains(const std::vector<std::string>& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

void dropFirst(std::vector<std::string>& list, size_t count) {
  // The count is capped at the list's size, so a draw shorter than expected becomes empty instead
  // of being erased past its end.
  list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(count, list.size())));
}

// The high-frequency game's draw digits a play does not bet on (the leading positions).
size_t positionDrawSkip(std::string_view playId) {
  // With the draw 1,2,3,4,5, play "01" leaves only 5 and "02" leaves 4,5, so the bet's first group
  // meets the first digit it bets on.
  if (playId == "01") return 4;
  if (playId == "02") return 3;
  if (playId == "03") return 2;
  if (playId == "04") return 1;
  return 0;
}

size_t areaDrawSkip(std::string_view playId) {
  // Play "06" keeps the last two of five digits, "07" and "08" the last three; the order of what
  // remains does not matter, as the area layout only looks for membership.
  if (playId == "06") return 3;
  if (playId == "07" || playId == "08") return 2;
  return 0;
}

// The big/small/odd/even play's ball: its name and whether a drawn digit meets it.
std::string_view sizeParityName(std::string_view code) {
  switch (text::intValue(code)) {
    case 1: return "小";
    case 2: return "大";
    case 3: return "双";
    case 4: return "单";
    // An unknown code gives an empty name, which sizeParityHolds never accepts, so its ball has no
    // title and stays grey.
    default: return "";
  }
}

bool sizeParityHolds(std::string_view name, int digit) {
  if (name == "小") return digit >= 0 && digit <= 4;
  if (name == "大") return digit >= 5 && digit <= 9;
  if (name == "双") return digit % 2 == 0;
  if (name == "单") return digit % 2 != 0;
  return false;
}

// 9 balls give 1 line and 10 give 2. The row height, the background and the start of the back area
// all rest on this count.
int linesOf(size_t count) { return static_cast<int>(count / kBallsPerLine) + 1; }

}  // namespace

SchemeCell::SchemeCell(std::string reuseIdentifier)
    : TableViewCell(platform::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setBackgroundColor(Color::clear());
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  bgView_ = platform::ui::ImageView::create(Rect{15, 0, 290, 0});
  // Stretchable, because layoutWithLotteryId sets the height by the number of lines; until then
  // the view is 0 high.
  if (auto picture = platform::ui::Image::named("cell_gd_bg")) bgView_->setImage(picture->stretchable(16, 16));
  contentView()->addSubview(bgView_);
}

std::shared_ptr<SchemeCell> SchemeCell::create(std::string reuseIdentifier) {
  return std::make_shared<SchemeCell>(std::move(reuseIdentifier));
}

// Decides how a bet is compared: true ties each group to the draw digit at the same place, false
// lets a number match anywhere in its area.
bool SchemeCell::isPositionGroupedWithLotteryId(std::string_view lotteryId, std::string_view playId) {
  if (lotteryId == "109" || lotteryId == "110") return true;
  if (lotteryId == "002" || lotteryId == "108") return playId == "01";
  if (lotteryId == "006") {
    static constexpr std::array<std::string_view, 6> kPlays{"01", "02", "03", "04", "05", "09"};
    return std::find(kPlays.begin(), kPlays.end(), playId) != kPlays.end();
  }
  if (lotteryId == "107") return playId == "01" || playId == "10" || playId == "11";
  return false;
}

double SchemeCell::heightWithLotteryId(std::string_view lotteryId, std::string_view number) {
  int lines = 0;
  if (lotteryId == "108" || lotteryId == "109" || lotteryId == "110" || lotteryId == "002" || lotteryId == "006") {
    std::string digits(number);
    // Only the commas go, so a "#" counts like a digit: "1,2#3" counts 4, which is 1 line and a
    // height of 29 + 20 = 49.
    std::erase(digits, ',');
    lines = linesOf(platform::u16len(digits));
  } else {
    const auto parts = componentsOf(number, "#");
    const size_t front = componentsOf(parts[0], lotteryId == "300" ? "*" : ",").size();
    // The 2 stands for the one line that linesOf adds to each area: "01,02#07" gives 0 + 0 + 2
    // lines, a height of 78.
    lines = parts.size() < 2 ? linesOf(front)
                             : static_cast<int>(front / kBallsPerLine + componentsOf(parts[1], ",").size() / kBallsPerLine) + 2;
  }
  return lines * kLineStep + 20;
}

void SchemeCell::clearAllButtons() {
  for (const auto& view : ballsArray_) view->removeFromSuperview();
  ballsArray_.clear();
}

// Separators come through here as well as balls; a view added to the content view directly would
// survive clearAllButtons.
void SchemeCell::addBall(std::shared_ptr<platform::ui::View> ball) {
  contentView()->addSubview(ball);
  ballsArray_.push_back(std::move(ball));
}

void SchemeCell::layoutWithLotteryId(std::string_view lotteryId, std::string_view playId, std::string_view number,
                                     std::string_view winNumber, bool showBg) {
  clearAllButtons();
  const double x0 = leftOffset_ ? 10 : 28;
  const double y0 = showBg ? 12 : 7;
  const int lines = isPositionGroupedWithLotteryId(lotteryId, playId)
                        ? layoutByPosition(lotteryId, playId, number, winNumber, x0, y0)
                        : layoutByArea(lotteryId, playId, number, winNumber, x0, y0);
  if (showBg) {
    // Shown again explicitly, since an earlier layout of the same cell may have hidden it.
    bgView_->setHidden(false);
    // 10 points beyond the lines, where the row height adds 20; with equal line counts this leaves
    // a gap of 10 under the background.
    bgView_->setFrame(Rect{15, 0, 290, lines * kLineStep + 10});
  } else {
    bgView_->setHidden(true);
    Rect row = frame();
    // Relative to the present frame, so a second layout without background moves the row again
    // unless the caller has reset it.
    row.x -= kRowShift;
    setFrame(row);
  }
}

int SchemeCell::layoutByPosition(std::string_view lotteryId, std::string_view playId, std::string_view number,
                                 std::string_view winNumber, double x0, double y0) {
  std::vector<std::string> drawDigits;
  if (!noDraw(winNumber)) {
    drawDigits = componentsOf(winNumber, ",");
    if (lotteryId == "006") dropFirst(drawDigits, positionDrawSkip(playId));
  }
  const auto groups = componentsOf(number, "#");
  // k runs on across the groups, so a new position continues the line instead of starting one.
  size_t k = 0;
  for (size_t g = 0; g < groups.size(); ++g) {
    for (const auto& digit : componentsOf(groups[g], ",")) {
      const double x = x0 + static_cast<double>(k % kBallsPerLine) * kBallStep;
      const double y = y0 + static_cast<double>(k / kBallsPerLine) * kLineStep;
      // Without a draw drawDigits is empty and nothing wins. For the bet "1,2#3" and the draw
      // "2,3", the 2 and the 3 turn red and the 1 stays grey. The texts are compared, so "07"
      // would not match "7".
      const bool won = g < drawDigits.size() && digit == drawDigits[g];
      addBall(won ? makeSchemeBall(x, y, digit, kRedBall, Color::white()) : makeSchemeBall(x, y, digit, kGrayBall, kBallRed));
      ++k;
    }
    // No separator follows the last group. The test of k keeps k - 1 from wrapping round, as it is
    // unsigned.
    if (g + 1 < groups.size() && k > 0) {
      // Placed by the last ball drawn, not the next one: after ten balls the separator ends the
      // first line and does not open the second.
      const size_t last = k - 1;
      auto separator = platform::ui::View::create(Rect{x0 + static_cast<double>(last % kBallsPerLine) * kBallStep + kBallWidth,
                                                       y0 + static_cast<double>(last / kBallsPerLine) * kLineStep,
                                                       kSeparatorWidth, kSeparatorHeight});
      separator->setBackgroundColor(Color::gray(0.5));
      addBall(std::move(separator));
    }
  }
  return linesOf(k);
}

int SchemeCell::layoutByArea(std::string_view lotteryId, std::string_view playId, std::string_view number,
                             std::string_view winNumber, double x0, double y0) {
  const auto parts = componentsOf(number, "#");
  const auto front = componentsOf(parts[0], ",");
  const auto back = parts.size() > 1 ? componentsOf(parts[1], ",") : std::vector<std::string>{};
  std::vector<std::string> drawn, drawFront, drawBack;
  // With no draw the three lists stay empty, so the lookups below find nothing.
  if (!noDraw(winNumber)) {
    drawn = componentsOf(winNumber, "#");
    drawFront = componentsOf(drawn[0], ",");
    if (drawn.size() > 1) drawBack = componentsOf(drawn[1], ",");
    if (lotteryId == "006") dropFirst(drawFront, areaDrawSkip(playId));
  }
  for (size_t k = 0; k < front.size(); ++k) {
    const std::string& text = front[k];
    const double x = x0 + static_cast<double>(k % kBallsPerLine) * kBallStep;
    const double y = y0 + static_cast<double>(k / kBallsPerLine) * kLineStep;
    std::shared_ptr<platform::ui::Button> ball;
    if (contains(drawFront, text)) {
      ball = makeSchemeBall(x, y, text, kRedBall, Color::white());
    } else if (lotteryId == "004" && drawn.size() >= 2 && text == drawn[1]) {
      // The special number drawn after the seven.
      ball = makeSchemeBall(x, y, text, kBlueBall, Color::white());
    } else {
      ball = makeSchemeBall(x, y, text, kGrayBall, kBallRed);
    }
    // Corrects the colour chosen above, which looked at the whole draw: for play "12" and the draw
    // "03,05,07,09,11" a 07 turns from red back to grey. At least four numbers must be there,
    // which also keeps the search range inside the list.
    if (lotteryId == "107" && (playId == "12" || playId == "13") && drawFront.size() >= 4) {
      // The front-two and front-three groups count only the first two or three numbers drawn.
      const size_t counted = playId == "12" ? 2 : 3;
      const bool won = std::find(drawFront.begin(), drawFront.begin() + static_cast<std::ptrdiff_t>(counted), text) !=
                       drawFront.begin() + static_cast<std::ptrdiff_t>(counted);
      setSchemeBallLook(*ball, won ? kRedBall : kGrayBall, won ? Color::white() : kBallRed);
    }
    if (lotteryId == "006" && playId == "30") {
      // Big, small, odd and even of the tens (first ball) and the units (every later ball).
      const std::string_view name = sizeParityName(text);
      ball->setTitle(std::string(name));
      bool won = false;
      // areaDrawSkip takes nothing off for play "30", so 3 and 4 are places in the full draw. With
      // 1,2,3,7,4 a first ball "2" (大) meets the 7 and wins.
      if (drawFront.size() >= 5) won = sizeParityHolds(name, text::intValue(drawFront[k == 0 ? 3 : 4]));
      // Sets the look in both cases, because the lookup above compared the play's code with the
      // drawn digits and may have coloured the ball by chance.
      setSchemeBallLook(*ball, won ? kRedBall : kGrayBall, won ? Color::white() : kBallRed);
    }
    addBall(std::move(ball));
  }
  const int frontLines = linesOf(front.size());
  for (size_t k = 0; k < back.size(); ++k) {
    const double x = x0 + static_cast<double>(k % kBallsPerLine) * kBallStep;
    // The back area starts on a line of its own: with five front balls its first ball is one line
    // step below y0.
    const double y = y0 + frontLines * kLineStep + static_cast<double>(k / kBallsPerLine) * kLineStep;
    addBall(contains(drawBack, back[k]) ? makeSchemeBall(x, y, back[k], kBlueBall, Color::white())
                                        : makeSchemeBall(x, y, back[k], kGrayBall, kBallBlue));
  }
  // A bet without a back area must add nothing here, as linesOf(0) is already 1.
  return frontLines + (back.empty() ? 0 : linesOf(back.size()));
}

}  // namespace nvx::lottery::schemes
