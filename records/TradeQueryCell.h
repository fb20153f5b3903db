// The row of one trade in the trade history: the trade type's name on top, the amount at the
// lower left, the time at the lower right, for the types whose state the detail shows a hint at
// the upper right, and a light line at the foot.
#pragma once
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "records/TradeRecordParseData.h"

namespace nvx {

class TradeQueryCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kHeight = 54;
  static constexpr const char* kStatusHint = "点击详情查看交易状态";

  TradeQueryCell();
  // timeX: where the time label starts (90 on the screen, 100 in the home's view).
  static std::shared_ptr<TradeQueryCell> initWithStyle(double timeX = 90);

  void updateTradeRecord(const TradeRecordParseData& record);

  const std::shared_ptr<platform::ui::Label>& titleLb() const { return titleLb_; }
  const std::shared_ptr<platform::ui::Label>& leftDetailTextLabel() const { return leftDetailTextLabel_; }
  const std::shared_ptr<platform::ui::Label>& typeLabel() const { return typeLabel_; }
  const std::shared_ptr<platform::ui::Label>& rightDetailTextLabel() const { return rightDetailTextLabel_; }

 private:
  void build(double timeX);

  std::shared_ptr<platform::ui::Label> titleLb_;
  std::shared_ptr<platform::ui::Label> leftDetailTextLabel_;
  std::shared_ptr<platform::ui::Label> typeLabel_;
  std::shared_ptr<platform::ui::Label> rightDetailTextLabel_;
};

}  // namespace nvx
