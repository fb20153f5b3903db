// The number-game bet list's sheet for the multiple and the chase: two wheels, "1倍" to "999倍"
// under "倍投" and "0期" to "99期" under "追号", titled "倍数追号设置", with "取消" / "确定". It
// slides up from the bottom edge over the whole application; "确定" reports the multiple (one
// more than its row) and the chase periods (its row).
//
//   KGBetPickerView::initWithDelegate(list)->showInView(nullptr, multiple, chase);
#pragma once
#include <memory>

#include "lottery/core/KGPickerView.h"

namespace nvx::lottery::highfreq {

class KGBetPickerView : public KGPickerView {
 public:
  static constexpr const char* kTitle = "倍数追号设置";
  static constexpr int kMultiples = 999;
  static constexpr int kChases = 100;

  static std::shared_ptr<KGBetPickerView> initWithDelegate(std::shared_ptr<KGPickerViewDelegate> delegate);
  explicit KGBetPickerView(std::shared_ptr<KGPickerViewDelegate> delegate);

  // Puts the wheels on the multiple and the chase (each kept in its range) and shows the sheet.
  // The view is not used.
  void showInView(platform::ui::View* view, int multiple, int chase);
  // Hides the sheet, then reports confirmFirst(multiple, chase).
  void done() override;

  std::string kind() const override { return "KGBetPickerView"; }

 private:
  void addCaptions();
};

}  // namespace nvx::lottery::highfreq
