/*
 * Runs the type-independent half of the list picker: the views, the slide and the wheel's answers.
 * The items and the selection belong to the derived template and are reached through virtual calls
 * such as itemCount and selectRow. build must run before showInView, which uses the wheel.
 * Spinning stores the selection at once, so done has no need to ask the wheel where it stands.
 */
#include "app/ui/GHPickerView.h"

#include "app/ui/GHTextField.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Toolbar.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::BarButtonItem;
using platform::ui::BarButtonSystemItem;
using platform::ui::Color;
using platform::ui::PickerView;
using platform::ui::Rect;
using platform::ui::View;

namespace {

// The platform's autoresizing flag for a flexible width.
constexpr int kPickerFlexibleWidth = 1 << 1;

}  // namespace

GHPickerViewCore::GHPickerViewCore(Rect frame) : View(frame) {}

void GHPickerViewCore::build() {
  // The bar's buttons belong to the picker, so their handlers hold it weakly; a strong hold would
  // be a ring that keeps it alive.
  auto weak = platform::weakSelf(this);
  const Rect f = frame();

  auto bar = platform::ui::Toolbar::create(Rect{0, 0, f.width, kBarHeight});
  bar->setBarStyle(platform::ui::BarStyle::BlackTranslucent);
  bar->setTranslucent(true);
  bar->setAutoresizingMask(kPickerFlexibleWidth);
  bar->setItems({BarButtonItem::withSystemItem(BarButtonSystemItem::Cancel,
                                               [weak](BarButtonItem&) {
                                                 if (auto p = weak.lock()) p->cancel();
                                               }),
                 BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace),
                 BarButtonItem::withSystemItem(BarButtonSystemItem::Done, [weak](BarButtonItem&) {
                   if (auto p = weak.lock()) p->done();
                 })});
  addSubview(bar);

  internalePicker_ = PickerView::create(Rect{0, kBarHeight, f.width, f.height - kBarHeight});
  internalePicker_->setAutoresizingMask(kPickerFlexibleWidth);
  internalePicker_->setShowsSelectionIndicator(true);
  auto self = weak.lock();
  // Shares ownership with self but points at the data source base, so the wheel's handle follows
  // the picker's own lifetime.
  internalePicker_->setDataSource(std::shared_ptr<platform::ui::PickerViewDataSource>(self, self.get()));
  internalePicker_->setDelegate(std::shared_ptr<platform::ui::PickerViewDelegate>(self, self.get()));
  addSubview(internalePicker_);
}

void GHPickerViewCore::showInView(View& host) {
  platform::NotificationCenter::shared().post(GHTextField::kResignFirstResponderNotification, this);

  // Taken from the wheel, for example 216 + 44 = 260.
  const double total = internalePicker_->frame().height + kBarHeight;
  if (!maskView_) {
    maskView_ = View::create();
    maskView_->setBackgroundColor(Color::clear());
  }
  // Set on each showing, because the host or its size may have changed.
  maskView_->setFrame(host.bounds());
  host.addSubview(maskView_);

  const Rect hostFrame = host.frame();
  // Starts just below the host's bottom edge. With a host 548 high and a total of 260, y goes from
  // 548 to 288. The host's own origin plays no part, since the frame is in the host's coordinates.
  setFrame(Rect{0, hostFrame.height, hostFrame.width, total});
  host.addSubview(shared_from_this());
  platform::ui::animate(kSlideSeconds, [this, hostFrame, total] {
    setFrame(Rect{0, hostFrame.height - total, hostFrame.width, total});
  });

  // A selection that is not among the items shows the first row, which is then the item under
  // the selection bar that Done hands over.
  internalePicker_->reloadAllComponents();
  // Asked again on each showing, as the items may have been replaced since the last one.
  auto row = selectedRow();
  if (!row && itemCount() > 0) {
    row = 0;
    selectRow(0);
  }
  if (row) internalePicker_->selectRow(*row, 0, false);
}

void GHPickerViewCore::dismiss() {
  auto self = shared_from_this();   // alive until the slide has ended
  auto host = superview();
  // Without a host the picker moves down by its own height.
  const double bottom = host ? host->frame().height : frame().maxY();
  platform::ui::animate(
      kSlideSeconds,
      [this, bottom] {
        Rect f = frame();
        f.y = bottom;
        setFrame(f);
      },
      [self](bool) {
        auto picker = std::static_pointer_cast<GHPickerViewCore>(self);
        picker->removeFromSuperview();
        // The mask is taken off the host but kept in maskView_ for the next showing.
        if (picker->maskView_) picker->maskView_->removeFromSuperview();
      });
}

void GHPickerViewCore::done() {
  // The action may drop the caller's last reference to the picker, and dismiss still has to run
  // afterwards.
  auto keep = shared_from_this();
  runDoneAction();
  dismiss();
}

void GHPickerViewCore::toggleSelection(View& rowView) {
  auto keep = shared_from_this();
  const int row = rowView.tag();
  // A view whose tag is no valid row changes nothing, and the delegate is not told.
  if (row < 0 || row >= itemCount()) return;
  selectRow(row);
  internalePicker_->reloadAllComponents();
  internalePicker_->selectRow(row, 0, true);
  if (auto* cell = dynamic_cast<platform::ui::TableViewCell*>(&rowView)) {
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::Checkmark);
  }
  tellDelegate(row);
}

std::optional<std::string> GHPickerViewCore::titleForRow(PickerView&, int row, int) { return titleAt(row); }

std::shared_ptr<View> GHPickerViewCore::viewForRow(PickerView& picker, int row, int, std::shared_ptr<View>) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setBackgroundColor(Color::clear());
  // A wheel 320 wide gives rows of 240, which equals kColumnWidth.
  cell->setFrame(Rect{0, 0, picker.frame().width - 80, kRowHeight});
  cell->textLabel()->setText(titleAt(row));
  // toggleSelection reads the row back from this tag.
  cell->setTag(row);
  return cell;
}

void GHPickerViewCore::didSelectRow(PickerView&, int row, int) { selectRow(row); }

}  // namespace nvx
