/*
 * Runs a sheet with one or two wheels and reports the chosen rows to a delegate. The wheels ask
 * this object for their rows and tell it when they turn; it keeps the rows in two indices, and
 * done() reports those without asking the wheels again. build() must have run before showInView(),
 * which uses the wheel unchecked; initWithStyle() sees to that. The toolbar's buttons and the
 * wheel refer back weakly, so the panel's own children do not keep it alive.
 */
#include "lottery/core/KGPickerView.h"

#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ModalOverlay.h"

namespace nvx::lottery {

namespace {

// Picks the list behind a wheel, or null for a wheel the style does not have: with style 0,
// component 1 gives null and so no rows. The pointer leads into the panel's own list and is meant
// for immediate use.
const std::vector<std::string>* rowsOfWheel(const KGPickerView& panel, int component) {
  if (component == 0) return &panel.firstList();
  if (component == 1 && panel.style() != 0) return &panel.secondList();
  return nullptr;
}

}  // namespace

KGPickerView::KGPickerView(int style, std::string title, std::shared_ptr<KGPickerViewDelegate> delegate)
    : View(platform::ui::Rect{0, 0, 320, 260}), style_(style), title_(std::move(title)), delegate_(std::move(delegate)) {}

std::shared_ptr<KGPickerView> KGPickerView::initWithStyle(int style, const std::string& title,
                                                          std::shared_ptr<KGPickerViewDelegate> delegate) {
  // Building waits until the shared pointer exists, because build() takes weak references to the
  // panel, which a constructor cannot do.
  auto panel = std::make_shared<KGPickerView>(style, title, std::move(delegate));
  panel->build();
  return panel;
}

void KGPickerView::build() {
  setBackgroundColor(platform::ui::Color::white());
  const std::weak_ptr<KGPickerView> weak = platform::weakSelf(this);
  auto toolbar = platform::ui::Toolbar::create(platform::ui::Rect{0, 0, 320, 44});
  toolbar->setBarStyle(platform::ui::BarStyle::Black);
  toolbar->setItems({platform::ui::BarButtonItem::withTitle(platform::Strings::localized("取消"),
                                                            platform::ui::BarButtonItemStyle::Bordered,
                                                            [weak](platform::ui::BarButtonItem&) {
                                                              if (auto self = weak.lock()) self->cancel();
                                                            }),
                     platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::FlexibleSpace),
                     platform::ui::BarButtonItem::withTitle(platform::Strings::localized("确定"),
                                                            platform::ui::BarButtonItemStyle::Bordered,
                                                            [weak](platform::ui::BarButtonItem&) {
                                                              if (auto self = weak.lock()) self->done();
                                                            })});
  addSubview(toolbar);
  // Shares the toolbar's frame and is added after it, so the title lies on top; the clear
  // background lets the bar show through.
  titleLabel_ = platform::ui::Label::create(platform::ui::Rect{0, 0, 320, 44}, title_);
  titleLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  titleLabel_->setTextColor(platform::ui::Color::white());
  titleLabel_->setBackgroundColor(platform::ui::Color::clear());
  addSubview(titleLabel_);
  // Starts below the 44-high toolbar and fills the rest: 44 + 216 = 260, the panel's height.
  pickerView_ = platform::ui::PickerView::create(platform::ui::Rect{0, 44, 320, 216});
  pickerView_->setShowsSelectionIndicator(true);
  pickerView_->setDataSource(platform::weakSelf(this));
  pickerView_->setDelegate(platform::weakSelf(this));
  addSubview(pickerView_);
}

void KGPickerView::setFirstList(std::vector<std::string> rows) {
  firstList_ = std::move(rows);
  // Before build() there is no wheel to reload; the stored list is read once there is one.
  if (pickerView_) pickerView_->reloadAllComponents();
}

void KGPickerView::setSecondList(std::vector<std::string> rows) {
  secondList_ = std::move(rows);
  if (pickerView_) pickerView_->reloadAllComponents();
}

void KGPickerView::showInView(platform::ui::View*, int row) {
  pickerView_->selectRow(row, 0, false);
  // Recorded by hand so that done() has the right row even if the wheel is not turned. The second
  // index is left as it is.
  firstIndex_ = row;
  auto& overlay = platform::ui::ModalOverlay::shared();
  overlay.setShowCloseButton(false);
  kgView_ = &overlay;
  overlay.showPickerWithContentView(platform::sharedSelf(this), true);
}

void KGPickerView::done() {
  // The panel may go with the sheet: what it reports is kept first.
  auto keep = platform::sharedSelf(this);
  // Hiding comes before the callback because the overlay is shared: a delegate that shows another
  // sheet from its callback would otherwise have it hidden again.
  hideView();
  if (!delegate_) return;
  if (style_ == 0) {
    delegate_->confirmIndex(firstIndex_);
  } else {
    delegate_->confirmFirst(firstIndex_, secondIndex_);
  }
}

void KGPickerView::cancel() { hideView(); }

void KGPickerView::hideView() {
  // Null until the panel has been shown, so hiding it earlier does nothing.
  if (kgView_) kgView_->hide(true);
}

int KGPickerView::numberOfComponents(platform::ui::PickerView&) { return style_ == 0 ? 1 : 2; }

int KGPickerView::numberOfRows(platform::ui::PickerView&, int component) {
  const auto* rows = rowsOfWheel(*this, component);
  return rows ? static_cast<int>(rows->size()) : 0;
}

std::optional<std::string> KGPickerView::titleForRow(platform::ui::PickerView&, int row, int component) {
  const auto* rows = rowsOfWheel(*this, component);
  // The negative check must precede the cast, which would turn -1 into a huge index.
  if (!rows || row < 0 || static_cast<size_t>(row) >= rows->size()) return std::nullopt;
  return (*rows)[static_cast<size_t>(row)];
}

void KGPickerView::didSelectRow(platform::ui::PickerView&, int row, int component) {
  if (component == 0) firstIndex_ = row;
  if (component == 1) secondIndex_ = row;
}

}  // namespace nvx::lottery
