// The number-game bet list ("DigitalLotteryBetViewController"): the lottery's bet list
// (BetListController) over the entries its picking screen collected, for one of the nine number
// games (style 0 to 8) and one play (subStateIndex). The entries are the picking screen's own
// list, newest at the front, so every change here is seen there; a row tapped goes back to the
// picking screen to be changed, and a random entry is the picking screen's to make.
//
// The totals bar counts the bets of every multiple ("共9注," for 3 bets at 3 times); the lottery's
// bet bar ("清空列表" | "确认购买") is under it, and the multiple and chase are asked on a wheel
// sheet over the whole application (KGBetPickerView). An order
// names the game's current period: the high-frequency game's from the session's catalogue model,
// the others' from the session's period fields; without one the list refuses before the payment.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lottery/core/BetListController.h"
#include "lottery/core/KGPickerView.h"

namespace nvx::lottery::highfreq {

// What the picking screen does for its list.
class DigitalLotteryBetDelegate {
 public:
  virtual ~DigitalLotteryBetDelegate() = default;
  // The entry at that index (front first) is to be changed on the picking screen.
  virtual void editLotteryWithIndex(int32_t index) = 0;
  // One random entry of the list's play, at the front.
  virtual void addRandomLottery() = 0;
};

class DigitalLotteryBetViewController : public BetListController, public KGPickerViewDelegate {
 public:
  static constexpr const char* kClassName = "DigitalLotteryBetViewController";
  static constexpr const char* kLeaveQuestion = "您确定退出投注么？一旦退出，您的投注将被清空";
  static constexpr int kBackAlertTag = 1001;
  static constexpr int kClearAlertTag = 2001;
  static constexpr const char* kEmptyList = "您的投注列表为空";
  // The chase column offers 0 to 99 periods.
  static constexpr int32_t kChaseChoices = 100;

  DigitalLotteryBetViewController() = default;
  static std::shared_ptr<DigitalLotteryBetViewController> create() {
    return std::make_shared<DigitalLotteryBetViewController>();
  }
  std::string className() const override { return kClassName; }

  // --- set by the opener before the list is shown ---
  void setLotteryBetArray(std::shared_ptr<std::vector<std::string>> entries);
  void setDelegate(std::weak_ptr<DigitalLotteryBetDelegate> delegate) { delegate_ = std::move(delegate); }
  void setStyle(int32_t style) { style_ = style; }
  void setSubStateIndex(int32_t index) { subStateIndex_ = index; }
  int32_t style() const { return style_; }
  int32_t subStateIndex() const { return subStateIndex_; }

  // A row swiped away and its "删除" confirmed goes like the row's own delete button.
  bool commitEditing(platform::ui::TableView&, platform::ui::TableViewCellEditingStyle style,
                     platform::ui::IndexPath path) override;
  std::optional<std::string> titleForDeleteConfirmation(platform::ui::TableView&, platform::ui::IndexPath) override {
    return "删除";
  }

  // The multiple-and-chase sheet, on the multiple and chase as they stand.
  void popPicker() override;
  // The sheet's "确定".
  void confirmFirst(int multiple, int chase) override;

 protected:
  std::string listTitle() const override;
  std::string lotteryName() const override;
  std::string leaveQuestion() const override { return kLeaveQuestion; }
  ListAlerts listAlerts() const override { return {kBackAlertTag, kClearAlertTag, false, kEmptyList}; }
  bool refusedOrderLeaves() const override { return false; }
  bool showsBetsTimesMultiple() const override { return true; }
  bool usesBetMenu() const override { return true; }
  bool hasPickerPanel() const override { return false; }

  size_t rowCount() const override { return entries_->size(); }
  int64_t rowsBetCount() const override;
  std::shared_ptr<ColorBallBuyTableCell> dequeueBetRow(platform::ui::TableView& table) override;
  void fillBetRow(ColorBallBuyTableCell& cell, size_t i) override;
  void removeRow(size_t i) override;
  void clearRows() override { entries_->clear(); }
  void appendRandomRow() override;
  std::string rememberRowToChange(size_t i) override;

  void returnToPicking() override {}
  std::optional<std::string> currentPeriod() const override;
  int32_t chasePeriods() const override { return kChaseChoices; }
  LotteryBetOrder rowsOrder() const override;
  void ownAgreementPage(XieYiWebViewController&) override {}

 private:
  // The list's index of the base's row i (row 0 the oldest, the list's back).
  size_t entryIndex(size_t i) const { return entries_->size() - 1 - i; }

  std::shared_ptr<std::vector<std::string>> entries_ = std::make_shared<std::vector<std::string>>();
  std::weak_ptr<DigitalLotteryBetDelegate> delegate_;
  int32_t style_ = 8;
  int32_t subStateIndex_ = 0;
};

}  // namespace nvx::lottery::highfreq
