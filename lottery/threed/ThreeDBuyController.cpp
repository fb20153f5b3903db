#include "lottery/threed/ThreeDBuyController.h"

#include "lottery/core/XieYiWebViewController.h"
#include "lottery/threed/ThreeDBuyTableCell.h"
#include "lottery/threed/ThreeDViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx::lottery::threed {

ThreeDBets& ThreeDBuyController::bets() const {
  // Without its picking screen the list holds nothing.
  auto screen = picking();
  if (screen) return screen->bets();
  noRows_.clear();
  return noRows_;
}

int32_t ThreeDBuyController::paiTh() const {
  auto screen = picking();
  return screen ? screen->paiTh() : -1;
}

std::string ThreeDBuyController::listTitle() const {
  return paiTh() == kPickThreePaiTh ? "排列三投注列表" : "3D投注列表";
}

std::string ThreeDBuyController::lotteryName() const { return paiTh() == kPickThreePaiTh ? "排列三" : "福彩3D"; }

void ThreeDBuyController::willShowList() {
  setPopBool(false);
  // A row was just added: the rows are of the play the picking screen shows.
  if (auto screen = picking(); screen && screen->okOrBack() == 2) zuHeNum_ = screen->zuThree();
}

std::shared_ptr<ColorBallBuyTableCell> ThreeDBuyController::dequeueBetRow(platform::ui::TableView& table) {
  auto cell = std::dynamic_pointer_cast<ThreeDBuyTableCell>(table.dequeueReusableCell(ThreeDBuyTableCell::kReuseIdentifier));
  return cell ? cell : ThreeDBuyTableCell::create();
}

void ThreeDBuyController::fillBetRow(ColorBallBuyTableCell& cell, size_t i) {
  const ThreeDBets& list = bets();
  cell.redLabel()->setText(list.pin_Array.at(i));
  cell.blueLabel()->setText(list._mutableArray.at(i));
  cell.zhuShuLabel()->setText(list.zhushu_array.at(i) + "注");
}

void ThreeDBuyController::appendRandomRow() {
  // A row of the rows' play: an order carries one play code for all of them. An empty list takes
  // the play the picking screen shows.
  if (bets().empty()) {
    if (auto screen = picking()) zuHeNum_ = screen->zuThree();
  }
  bets().append(randomThreeDRow(zuHeNum_));
}

void ThreeDBuyController::returnToPicking() {
  if (auto screen = picking()) screen->set_threeDBuyController(platform::sharedSelf(this));
}

std::optional<std::string> ThreeDBuyController::currentPeriod() const {
  auto screen = picking();
  if (!screen || !screen->caiQiShu() || screen->caiQiShu()->empty()) return std::nullopt;
  return screen->caiQiShu();
}

int32_t ThreeDBuyController::chasePeriods() const {
  auto screen = picking();
  return screen ? screen->zhuiQiShu() : 0;
}

LotteryBetOrder ThreeDBuyController::rowsOrder() const {
  LotteryBetOrder order;
  order.lotteryId = threeDGame(paiTh()).lotteryId;
  order.play = threeDPlayCode(paiTh(), zuHeNum_);
  order.bets = bets().betText();
  return order;
}

void ThreeDBuyController::ownAgreementPage(XieYiWebViewController& page) { page.setThreeBuy(platform::weakSelf(this)); }

}  // namespace nvx::lottery::threed
