/*
 * Connects the general bet list to the picking screen that owns the bets. The list holds that
 * screen weakly and looks it up again on each call, so rows, price, period and play follow the
 * screen's present state, and each lookup has a fallback for when the screen is gone. The game's
 * names, lottery id and ball ranges come from the traits.
 */
#include "lottery/ssq/ColorBallBuyController.h"

#include "lottery/core/ColorBallBuyTableCell.h"
#include "lottery/core/FBEncryptorAES.h"
#include "lottery/core/XieYiWebViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx::lottery::ssq {

std::shared_ptr<ColorBallBuyController> ColorBallBuyController::create() {
  return std::make_shared<ColorBallBuyController>();
}

// Without a screen each call makes a new empty list, so callers need no null check, but anything
// added to it is lost.
std::shared_ptr<ColorBallBets> ColorBallBuyController::bets() const {
  auto screen = picking();
  return screen ? screen->bets() : std::make_shared<ColorBallBets>();
}

int64_t ColorBallBuyController::betYuan() const {
  auto screen = picking();
  return screen && screen->additionalBet() ? 3 : kBetYuan;
}

// The cast gives null both when no cell can be reused and when the cell is of another type; either
// way a new one is made.
std::shared_ptr<ColorBallBuyTableCell> ColorBallBuyController::dequeueBetRow(platform::ui::TableView& table) {
  auto cell = std::dynamic_pointer_cast<ColorBallBuyTableCell>(table.dequeueReusableCell(ColorBallBuyTableCell::kReuseIdentifier));
  return cell ? cell : ColorBallBuyTableCell::create();
}

// Indexes are checked: at() throws when row i does not exist.
void ColorBallBuyController::fillBetRow(ColorBallBuyTableCell& cell, size_t i) {
  auto list = bets();
  cell.redLabel()->setText(list->red_array.at(i));
  cell.blueLabel()->setText(list->blue_array.at(i));
  cell.zhuShuLabel()->setText(list->zhuShu_array.at(i) + "注");
}

// The minimum in each zone makes exactly one bet, hence the fixed count "1" and the single type.
void ColorBallBuyController::appendRandomRow() {
  const TwoZoneGame& game = traits_.game;
  const std::string red = twoDigitJoined(FBEncryptorAES::randomNumbersWithQuantity(game.minFront, game.frontBalls, 1));
  const std::string blue = twoDigitJoined(FBEncryptorAES::randomNumbersWithQuantity(game.minBack, game.backBalls, 1));
  bets()->append(red, blue, "1", kSingleBet);
}

// The two halves travel separately: the red numbers are returned, the blue ones wait in the field
// for choiceBall_StrBlue().
std::string ColorBallBuyController::rememberRowToChange(size_t i) {
  auto list = bets();
  choiceBall_StrBlue_ = list->blue_array.at(i);
  return list->red_array.at(i);
}

void ColorBallBuyController::returnToPicking() {
  if (auto screen = picking()) screen->takeBackBuyList(platform::sharedSelf(this));
}

// A missing screen, a missing period and an empty period text all come out as no period.
std::optional<std::string> ColorBallBuyController::currentPeriod() const {
  auto screen = picking();
  if (!screen || !screen->caiQiShu() || screen->caiQiShu()->empty()) return std::nullopt;
  return screen->caiQiShu();
}

int32_t ColorBallBuyController::chasePeriods() const {
  auto screen = picking();
  return screen ? screen->zhuiQiShu() : 0;
}

// The play depends on the same additionalBet() that betYuan() reads, so the play and the price
// agree as long as the box is unchanged between the calls.
LotteryBetOrder ColorBallBuyController::rowsOrder() const {
  LotteryBetOrder order;
  order.lotteryId = traits_.lotteryId;
  // The play: "02" for the additional bet, read as the order is made.
  auto screen = picking();
  order.play = screen && screen->additionalBet() ? "02" : "01";
  order.bets = bets()->betText();
  return order;
}

// The page gets a weak reference, so it does not keep this list alive.
void ColorBallBuyController::ownAgreementPage(XieYiWebViewController& page) { page.setColorBuy(platform::weakSelf(this)); }

}  // namespace nvx::lottery::ssq
