// The bet list of 3D and pick-3 ("ThreeDBuyController"): the lottery's bet list (BetListController)
// over the picking screen's rows, titled "3D投注列表" or "排列三投注列表", its rows the numbers over
// the play's name, ordered as "002" or "108".
//
// The rows are one play's (the picking screen drops the others when a row of another play comes):
// the order's play code and a random row added here follow the rows' play (zuHeNum), not the play
// the picking screen shows at the moment.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lottery/core/BetListController.h"
#include "lottery/threed/ThreeDBetList.h"
#include "lottery/threed/ThreeDBets.h"

namespace nvx::lottery::threed {

class ThreeDBuyController : public BetListController, public ThreeDBetList {
 public:
  static constexpr const char* kClassName = ThreeDBetList::kClassName;
  static constexpr const char* kLeaveQuestion = "您确定退出投注么？一旦退出，您的投注将被清空。";

  ThreeDBuyController() = default;
  static std::shared_ptr<ThreeDBuyController> create() { return std::make_shared<ThreeDBuyController>(); }
  std::string className() const override { return kClassName; }

  // --- ThreeDBetList: set and read by the picking screen ---
  void set_threeDViewController(std::weak_ptr<ThreeDViewController> picker) override { threeD_ = std::move(picker); }
  bool popBool() const override { return BetListController::popBool(); }
  bool popBool_P() const override { return BetListController::popBool_P(); }
  int32_t zuHeNum() const override { return zuHeNum_; }
  int32_t zhuShu_int() const override { return BetListController::zhuShu_int(); }
  std::string choiceBall_Str() const override { return BetListController::choiceBall_Str(); }

 protected:
  std::string listTitle() const override;
  std::string lotteryName() const override;
  std::string leaveQuestion() const override { return kLeaveQuestion; }
  const char* leaveStep() const override { return "JVQ001_6"; }
  void willShowList() override;

  size_t rowCount() const override { return bets().size(); }
  int64_t rowsBetCount() const override { return bets().totalCount(); }
  std::shared_ptr<ColorBallBuyTableCell> dequeueBetRow(platform::ui::TableView& table) override;
  void fillBetRow(ColorBallBuyTableCell& cell, size_t i) override;
  void removeRow(size_t i) override { bets().remove(i); }
  void clearRows() override { bets().clear(); }
  void appendRandomRow() override;
  std::string rememberRowToChange(size_t i) override { return bets().pin_Array.at(i); }

  void returnToPicking() override;
  std::optional<std::string> currentPeriod() const override;
  int32_t chasePeriods() const override;
  LotteryBetOrder rowsOrder() const override;
  void ownAgreementPage(XieYiWebViewController& page) override;

 private:
  std::shared_ptr<ThreeDViewController> picking() const { return threeD_.lock(); }
  ThreeDBets& bets() const;
  int32_t paiTh() const;

  std::weak_ptr<ThreeDViewController> threeD_;
  int32_t zuHeNum_ = kDirect;
  mutable ThreeDBets noRows_;
};

}  // namespace nvx::lottery::threed
