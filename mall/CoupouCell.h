// A row of the weekly specials (320 x 150, built anew for every row, no selection highlight): the
// offer's dates over a dark bar, its picture in a frame, and the mark of an offer under way or
// still to come (greyed, "敬请期待...").
#pragma once
#include <memory>

#include "mall/MallModels.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace nvx {

class CoupouCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kHeight = 150;
  static constexpr platform::ui::Color kBackground = platform::ui::Color::rgb255(0x37, 0x37, 0x37);
  static constexpr const char* kUnderWayMark = "blth_prompt_underway.png";
  static constexpr const char* kComingMark = "blth_prompt_expect.png";
  static constexpr const char* kComingText = "敬请期待...";
  // The tags of the mark, by what it says.
  static constexpr int kUnderWayMarkTag = 1501;
  static constexpr int kComingMarkTag = 1502;

  CoupouCell() = default;
  static std::shared_ptr<CoupouCell> initWithFrameAndCellList(platform::ui::Rect frame, const HomeListEntity& entry);

  // Whether the offer is under way: its status read as a number is 0.
  static bool isUnderWay(const HomeListEntity& entry);
  // Characters 6 to 10 of a "yyyy-MM-dd..." time ("MM-dd"); empty for a shorter text.
  static std::string monthAndDay(const platform::Json& time);

  const HomeListEntity& coupouDic() const { return coupouDic_; }
  const std::shared_ptr<platform::ui::Label>& beginTimeLabel() const { return beginTimeLabel_; }
  const std::shared_ptr<platform::ui::Label>& endTimeLabel() const { return endTimeLabel_; }

 private:
  void build();

  HomeListEntity coupouDic_;
  std::shared_ptr<platform::ui::Label> beginTimeLabel_;
  std::shared_ptr<platform::ui::Label> endTimeLabel_;
};

}  // namespace nvx
