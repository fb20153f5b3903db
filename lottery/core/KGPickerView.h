// The wheel sheet the lottery screens slide up from the bottom edge to ask a number: one wheel
// (style 0: the multiple of a bet) or two (any other style: e.g. multiple and chase count), a
// title, and "取消" / "确定" on a black toolbar. A screen makes a new panel each time it asks, sets
// the lists, and shows it; the overlay holds the panel while it is shown.
//
//   auto picker = KGPickerView::initWithStyle(0, "倍数", delegate);
//   picker->setFirstList(multiples);
//   picker->showInView(nullptr, current);   // the wheel on the current row
//
// "确定" hides the sheet and then tells the delegate the rows the wheels show (a wheel never turned
// tells its preselected row); "取消" or a tap on the dimmed area hides it and tells nothing. A
// subclass may add labels, preselect the second wheel (recording secondIndex) and replace done(),
// which must still begin with hideView().
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"

namespace platform::ui {
class ModalOverlay;
}

namespace nvx::lottery {

class KGPickerViewDelegate {
 public:
  virtual ~KGPickerViewDelegate() = default;
  // The one-wheel sheet's choice.
  virtual void confirmIndex(int index) {}
  // The two-wheel sheet's choice.
  virtual void confirmFirst(int first, int second) {}
};

class KGPickerView : public platform::ui::View,
                     public platform::ui::PickerViewDataSource,
                     public platform::ui::PickerViewDelegate {
 public:
  // The 320 x 260 white panel: the toolbar, the title over it, the wheel below. The delegate is
  // kept until the panel goes.
  static std::shared_ptr<KGPickerView> initWithStyle(int style, const std::string& title,
                                                     std::shared_ptr<KGPickerViewDelegate> delegate);
  KGPickerView(int style, std::string title, std::shared_ptr<KGPickerViewDelegate> delegate);

  int style() const { return style_; }
  void setStyle(int style) { style_ = style; }
  const std::vector<std::string>& firstList() const { return firstList_; }
  void setFirstList(std::vector<std::string> rows);
  const std::vector<std::string>& secondList() const { return secondList_; }
  void setSecondList(std::vector<std::string> rows);
  int firstIndex() const { return firstIndex_; }
  void setFirstIndex(int index) { firstIndex_ = index; }
  int secondIndex() const { return secondIndex_; }
  void setSecondIndex(int index) { secondIndex_ = index; }
  const std::shared_ptr<KGPickerViewDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<KGPickerViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<platform::ui::PickerView>& pickerView() const { return pickerView_; }
  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  // The overlay while the panel is shown (nothing before).
  platform::ui::ModalOverlay* kgView() const { return kgView_; }

  // Puts the first wheel on the row (without animation), records it as firstIndex and shows the
  // panel as an animated picker sheet, without the overlay's close button. The view is not used.
  void showInView(platform::ui::View* view, int row);
  // Hides the sheet, then tells the delegate: confirmIndex (style 0) or confirmFirst.
  virtual void done();
  // Hides the sheet; the delegate hears nothing.
  void cancel();
  // The overlay's animated hide (a slide down).
  void hideView();

  // --- the wheel's data source and delegate ---
  int numberOfComponents(platform::ui::PickerView&) override;
  int numberOfRows(platform::ui::PickerView&, int component) override;
  std::optional<std::string> titleForRow(platform::ui::PickerView&, int row, int component) override;
  void didSelectRow(platform::ui::PickerView&, int row, int component) override;

  std::string kind() const override { return "KGPickerView"; }

 protected:
  // Builds the panel's views; initWithStyle (and a subclass's maker) calls it once.
  void build();

 private:
  int style_;
  std::string title_;
  std::vector<std::string> firstList_, secondList_;
  int firstIndex_ = 0;
  int secondIndex_ = 0;
  std::shared_ptr<KGPickerViewDelegate> delegate_;
  std::shared_ptr<platform::ui::PickerView> pickerView_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  platform::ui::ModalOverlay* kgView_ = nullptr;
};

}  // namespace nvx::lottery
