// The super lotto's bet list ("DaLeTouBuyController"): the two-zone bet list of the double-colour
// ball with the super lotto's traits: the title "大乐透投注列表", 3 yuan a bet while the picking
// screen's additional bet is on (else 2), random bets of 5 front and 2 back numbers, the order
// 1524 for "113" with the play "02" for the additional bet (else "01"), and an order refused with
// 3000 only saying "请求被拒绝" (the lottery is not left). Its rows are DaLeTouBuyTableCell.
#pragma once
#include <memory>
#include <string>

#include "lottery/ssq/ColorBallBuyController.h"

namespace nvx::lottery::dlt {

class DaLeTouBuyController : public ssq::ColorBallBuyController {
 public:
  static constexpr const char* kClassName = "DaLeTouBuyController";

  DaLeTouBuyController();
  static std::shared_ptr<DaLeTouBuyController> create();
  std::string className() const override { return kClassName; }

  void set_daLeTouViewController(std::weak_ptr<ssq::BetListPicking> daLeTouViewController) {
    set_colorBallController(std::move(daLeTouViewController));
  }

 protected:
  std::shared_ptr<ColorBallBuyTableCell> dequeueBetRow(platform::ui::TableView& table) override;
  void ownAgreementPage(XieYiWebViewController& page) override;
};

}  // namespace nvx::lottery::dlt
