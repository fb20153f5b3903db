/*
 * A panel with a toolbar over a picker slides up from the bottom to choose a monthly day, and
 * reports the result to its delegate. Both toolbar buttons hide the panel first and then call the
 * delegate, which is held weakly and may be gone. The day passed on is the very text titleForRow
 * shows in the wheel.
 */
#include "repay/CCRepayRemindPickerView.h"

#include <cstdio>

#include "platform/device/Device.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Color.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Rect;

// The two positions differ by 200, the panel's height. On a 568-point screen it moves between 504
// and 304, so when shown its bottom edge sits where its top edge was when hidden.
double CCRepayRemindPickerView::hiddenY() { return platform::Device::screen().bounds.height - 64; }
double CCRepayRemindPickerView::shownY() { return platform::Device::screen().bounds.height - 264; }

std::shared_ptr<CCRepayRemindPickerView> CCRepayRemindPickerView::create() {
  const double width = platform::Device::screen().bounds.width;
  auto panel = std::make_shared<CCRepayRemindPickerView>(Rect{0, hiddenY(), width, 200});
  panel->setBackgroundColor(platform::ui::Color::clear());
  // The panel owns the toolbar and the toolbar its items, so a strong reference in their handlers
  // would keep the panel alive for good.
  std::weak_ptr<CCRepayRemindPickerView> weak = panel;
  panel->toolbar_ = platform::ui::Toolbar::create(Rect{0, 0, width, 44});
  panel->toolbar_->setBarStyle(platform::ui::BarStyle::BlackTranslucent);
  using platform::ui::BarButtonItem;
  panel->toolbar_->setItems({BarButtonItem::withTitle(kCancel,
                                                      [weak](BarButtonItem&) {
                                                        if (auto p = weak.lock()) p->cancel();
                                                      }),
                             BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::FlexibleSpace),
                             BarButtonItem::withTitle(kSave, platform::ui::BarButtonItemStyle::Done,
                                                      [weak](BarButtonItem&) {
                                                        if (auto p = weak.lock()) p->sure();
                                                      })});
  panel->addSubview(panel->toolbar_);
  panel->pickerView_ = platform::ui::PickerView::create(Rect{0, 44, width, 156});
  panel->pickerView_->setShowsSelectionIndicator(true);
  panel->pickerView_->setDataSource(std::weak_ptr<platform::ui::PickerViewDataSource>(panel));
  panel->pickerView_->setDelegate(std::weak_ptr<platform::ui::PickerViewDelegate>(panel));
  panel->addSubview(panel->pickerView_);
  // The base version is called to set the flag directly; the override would start an animation,
  // though the panel already stands at its hidden position.
  panel->View::setHidden(true);
  return panel;
}

// Rows count from 0 and days from 1, with two digits: row 0 gives "01" and row 27 gives "28".
std::optional<std::string> CCRepayRemindPickerView::titleForRow(platform::ui::PickerView&, int row, int component) {
  if (component == 0) return std::string(kMonthly);
  char day[16];
  std::snprintf(day, sizeof day, "%02d", row + 1);
  return std::string(day);
}

void CCRepayRemindPickerView::setHidden(bool hidden) {
  const double y = hidden ? hiddenY() : shownY();
  // Both flag and position must match, so a repeated call starts no second animation.
  if (isHidden() == hidden && frame().y == y) return;
  // The view has to be visible before the slide starts, or the upward movement would not be seen.
  if (!hidden) View::setHidden(false);
  auto weak = platform::weakSelf(this);
  platform::ui::animate(
      0.35,
      [weak, y] {
        if (auto p = weak.lock()) {
          auto f = p->frame();
          p->setFrame(Rect{f.x, y, f.width, f.height});
        }
      },
      {});
  // Out of sight once hidden: nothing on it can be reached.
  if (hidden) View::setHidden(true);
}

void CCRepayRemindPickerView::sure() {
  const int row = pickerView_->selectedRow(1);
  setHidden(true);
  // A negative row, meaning nothing selected, counts as row 0 and reports "01".
  if (auto d = delegate_.lock()) d->chooseDate(*titleForRow(*pickerView_, row < 0 ? 0 : row, 1));
}

void CCRepayRemindPickerView::cancel() {
  setHidden(true);
  if (auto d = delegate_.lock()) d->cancelSelect();
}

}  // namespace nvx
