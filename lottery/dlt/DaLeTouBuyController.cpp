/*
 * Gives the shared two-zone bet list what is particular to the super lotto: a set of traits handed
 * over once through the base constructor, and two overrides that choose the row cell and tie an
 * agreement page to this list through a weak reference.
 */
#include "lottery/dlt/DaLeTouBuyController.h"

#include "lottery/core/ColorBallBuyTableCell.h"
#include "lottery/core/XieYiWebViewController.h"
#include "lottery/dlt/DaLeTouViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx::lottery::dlt {

namespace {

ssq::BetListTraits daLeTouListTraits() {
  ssq::BetListTraits traits;
  traits.title = "大乐透投注列表";
  traits.lotteryName = "大乐透";
  traits.lotteryId = DaLeTouViewController::kLotteryId;
  traits.game = kDaLeTouGame;
  traits.refusedOrderLeaves = false;
  return traits;
}

}  // namespace

DaLeTouBuyController::DaLeTouBuyController() : ColorBallBuyController(daLeTouListTraits()) {}

std::shared_ptr<DaLeTouBuyController> DaLeTouBuyController::create() { return std::make_shared<DaLeTouBuyController>(); }

std::shared_ptr<ColorBallBuyTableCell> DaLeTouBuyController::dequeueBetRow(platform::ui::TableView& table) {
  // The cast gives null both for an empty reuse queue and for a cell of another type.
  auto cell = std::dynamic_pointer_cast<DaLeTouBuyTableCell>(table.dequeueReusableCell(DaLeTouBuyTableCell::kReuseIdentifier));
  if (!cell) cell = DaLeTouBuyTableCell::create();
  return cell;
}

void DaLeTouBuyController::ownAgreementPage(XieYiWebViewController& page) {
  page.setDaletouBuy(platform::weakSelf(this));
}

}  // namespace nvx::lottery::dlt
