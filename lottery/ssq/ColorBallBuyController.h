// The double-colour ball's bet list ("ColorBallBuyController"), the first of the two-zone games'
// bet-list family (another game states its BetListTraits and derives): the lottery's bet list
// (BetListController) over the picking screen's bets, a row showing the red numbers over the
// blue ones, random bets of the game's minimum in each zone, the order "001" with the play "01"
// ("02" for the super lotto's additional bet) at 2 yuan a bet (3 with the additional bet).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lottery/core/BetListController.h"
#include "lottery/ssq/BetListPicking.h"
#include "lottery/ssq/ColorBallBets.h"

namespace nvx::lottery::ssq {

class ColorBallBuyController : public BetListController {
 public:
  static constexpr const char* kClassName = "ColorBallBuyController";
  static constexpr const char* kLeaveQuestion = "您确定退出投注么？一旦退出，您的投注将被清空";

  ColorBallBuyController() = default;
  explicit ColorBallBuyController(BetListTraits traits) : traits_(traits) {}
  static std::shared_ptr<ColorBallBuyController> create();
  std::string className() const override { return kClassName; }

  // --- set and read by the picking screen ---
  void set_colorBallController(std::weak_ptr<BetListPicking> picking) { colorBallController_ = std::move(picking); }
  const std::string& choiceBall_StrBlue() const { return choiceBall_StrBlue_; }
  // The index of the bet being changed, in each of the four lists (the same in all).
  int32_t red_int() const { return zhuShu_int(); }
  int32_t blue_int() const { return zhuShu_int(); }
  int32_t betType_int() const { return zhuShu_int(); }

 protected:
  ListAlerts listAlerts() const override {
    ListAlerts alerts;
    alerts.emptyListAsksAgreement = true;
    return alerts;
  }
  std::string listTitle() const override { return traits_.title; }
  std::string lotteryName() const override { return traits_.lotteryName; }
  std::string leaveQuestion() const override { return kLeaveQuestion; }
  const char* addMoreStep() const override { return "JVQ001_6"; }
  bool refusedOrderLeaves() const override { return traits_.refusedOrderLeaves; }
  // 3 yuan with the picking screen's additional bet, else 2.
  int64_t betYuan() const override;

  size_t rowCount() const override { return bets()->size(); }
  int64_t rowsBetCount() const override { return bets()->totalCount(); }
  std::shared_ptr<ColorBallBuyTableCell> dequeueBetRow(platform::ui::TableView& table) override;
  void fillBetRow(ColorBallBuyTableCell& cell, size_t i) override;
  void removeRow(size_t i) override { bets()->remove(i); }
  void clearRows() override { bets()->clear(); }
  void appendRandomRow() override;
  std::string rememberRowToChange(size_t i) override;

  void returnToPicking() override;
  std::optional<std::string> currentPeriod() const override;
  int32_t chasePeriods() const override;
  LotteryBetOrder rowsOrder() const override;
  void ownAgreementPage(XieYiWebViewController& page) override;

 private:
  std::shared_ptr<BetListPicking> picking() const { return colorBallController_.lock(); }
  std::shared_ptr<ColorBallBets> bets() const;

  BetListTraits traits_;
  // The picking screen whose lists are the rows.
  std::weak_ptr<BetListPicking> colorBallController_;
  std::string choiceBall_StrBlue_;
};

}  // namespace nvx::lottery::ssq
