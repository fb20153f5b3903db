// The panel that chooses a reminder's day of the month: a toolbar with "取消" and "保存" over a
// picker of two columns, a fixed "每月" and the days "01" to "28" (so every month has the day).
// It slides up from below the screen's content when shown and back when hidden; "保存" tells its
// delegate (not owned) the chosen day's text, "取消" that nothing was chosen.
#pragma once
#include <memory>
#include <string>

#include "platform/ui/PickerView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"

namespace nvx {

class CCRepayRemindPickerViewDelegate {
 public:
  virtual ~CCRepayRemindPickerViewDelegate() = default;
  virtual void chooseDate(const std::string& day) = 0;
  virtual void cancelSelect() = 0;
};

class CCRepayRemindPickerView : public platform::ui::View,
                                public platform::ui::PickerViewDataSource,
                                public platform::ui::PickerViewDelegate {
 public:
  static constexpr const char* kMonthly = "每月";
  static constexpr const char* kSave = "保存";
  static constexpr const char* kCancel = "取消";
  static constexpr int kDays = 28;

  static std::shared_ptr<CCRepayRemindPickerView> create();
  explicit CCRepayRemindPickerView(platform::ui::Rect frame) : View(frame) {}

  void setDelegate(std::weak_ptr<CCRepayRemindPickerViewDelegate> d) { delegate_ = std::move(d); }
  // Shown: slides up into sight; hidden: below the content, out of sight.
  void setHidden(bool hidden) override;

  const std::shared_ptr<platform::ui::PickerView>& pickerView() const { return pickerView_; }
  void sure();
  void cancel();

  int numberOfComponents(platform::ui::PickerView&) override { return 2; }
  int numberOfRows(platform::ui::PickerView&, int component) override { return component == 0 ? 1 : kDays; }
  std::optional<std::string> titleForRow(platform::ui::PickerView&, int row, int component) override;

 private:
  static double hiddenY();
  static double shownY();

  std::shared_ptr<platform::ui::Toolbar> toolbar_;
  std::shared_ptr<platform::ui::PickerView> pickerView_;
  std::weak_ptr<CCRepayRemindPickerViewDelegate> delegate_;
};

}  // namespace nvx
