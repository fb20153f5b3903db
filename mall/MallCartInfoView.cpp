/*
 * Lists cart or order records in a table and keeps the rows, the select-all mark and the money
 * labels in step with the shared cart. MallCartManagement holds the selection and the quantities;
 * the view keeps the records given to setInfo and the edit flag. A row reports a change through
 * the MallInfoCellDelegate methods, which update the cart where needed and then refresh the labels
 * from it. Header and footer are optional and built by the owner, so the methods that update them
 * test their pointers first.
 */
#include "mall/MallCartInfoView.h"

#include "app/ui/HudExt.h"
#include "mall/MallCartManagement.h"
#include "mall/MallLabels.h"
#include "mall/MallLook.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;

// The payable header has one line of text and the order header two, the second at y 37 with a
// height of 20, hence 65 instead of 35.
constexpr double kHeaderHeight = 35;
constexpr double kOrderHeaderHeight = 65;
constexpr double kFooterHeight = 40;

bool everyItemSelected() {
  const int n = MallCartManagement::shareCart().count();
  // An empty cart has no unselected item, yet must not count as fully selected, or the select-all
  // button would show as checked.
  if (n == 0) return false;
  for (int i = 0; i < n; ++i)
    if (!MallCartManagement::shareCart().isTheItemSelectde(i)) return false;
  return true;
}

}  // namespace

// The constructor only stores the flag. build() needs a shared pointer to the view, which does not
// exist until make_shared has returned, so create views through initWithCanBePayed.
MallCartInfoView::MallCartInfoView(Rect frame, bool canBePayed) : View(frame), canBePayed_(canBePayed) {}

std::shared_ptr<MallCartInfoView> MallCartInfoView::initWithCanBePayed(Rect frame, bool canBePayed) {
  auto view = std::make_shared<MallCartInfoView>(frame, canBePayed);
  view->build();
  return view;
}

std::shared_ptr<GoodListView> GoodListView::initWithCanBePayed(Rect frame, bool canBePayed) {
  // Makes the derived type itself, because the row class and the tap rule come from its overrides;
  // the base factory would give a plain cart list.
  auto view = std::make_shared<GoodListView>(frame, canBePayed);
  view->build();
  return view;
}

std::shared_ptr<MallCartInfoView> MallCartInfoView::shared() {
  return platform::sharedSelf(this);
}

void MallCartInfoView::build() {
  setBackgroundColor(mall::kDarkGrey);
  const Rect bounds = this->bounds();
  // The table gets what header and footer leave. In a frame 416 high a payable list has 416 - 35 -
  // 40 = 341, and an order list 416 - 65 = 351. The space is kept even if the owner never builds
  // those bars.
  const double top = canBePayed_ ? kHeaderHeight : kOrderHeaderHeight;
  const double bottom = canBePayed_ ? kFooterHeight : 0;
  tableView_ = platform::ui::TableView::create({0, top, bounds.width, bounds.height - top - bottom});
  tableView_->setRowHeight(100);
  tableView_->setBackgroundColor(mall::kDarkGrey);
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(shared()));
  tableView_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(shared()));
  addSubview(tableView_);
}

std::shared_ptr<platform::ui::Button> MallCartInfoView::pasteButtonFrame(Rect frame, const std::string& title,
                                                                         double titleSize, std::function<void()> action) {
  auto button = platform::ui::Button::create(frame);
  button->setTitle(title);
  button->setTitleFont(Font::system(titleSize));
  button->layer().cornerRadius = 5;
  // The handler shares one copy of the action, and an empty action makes the tap do nothing. Since
  // this view keeps its buttons, an action should hold the view weakly, as the footer's do; a
  // strong pointer would form a cycle and keep both alive.
  auto shared = std::make_shared<std::function<void()>>(std::move(action));
  button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [shared](platform::ui::Control&) {
    if (*shared) (*shared)();
  });
  return button;
}

void MallCartInfoView::buildHeaderView() {
  // Removing the old header first lets this be called again without stacking two headers or
  // leaving labels that point into the old one.
  clearHeaderView();
  headerView_ = View::create({0, 0, 320, canBePayed_ ? kHeaderHeight : kOrderHeaderHeight});
  headerView_->setTag(kHeaderTag);
  headerView_->setBackgroundColor(Color::white());
  headerView_->addSubview(mall::label({10, 7, 150, 20}, platform::Strings::localized("Mall_Product_Count"), 14, Color::black()));
  headerCountLabel_ = mall::label({160, 7, 150, 20}, "", 14, mall::kRed);
  headerCountLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
  headerView_->addSubview(headerCountLabel_);
  // The amount line exists just for orders; a payable list shows its total in the footer, so
  // headerAmountLabel_ stays null there.
  if (!canBePayed_) {
    headerView_->addSubview(mall::label({10, 37, 150, 20}, platform::Strings::localized("Mall_Order_Amount_Dot"), 14, Color::black()));
    headerAmountLabel_ = mall::label({160, 37, 150, 20}, "", 14, mall::kRed);
    headerAmountLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
    headerView_->addSubview(headerAmountLabel_);
  }
  addSubview(headerView_);
}

void MallCartInfoView::clearHeaderView() {
  if (headerView_) headerView_->removeFromSuperview();
  headerView_.reset();
  headerCountLabel_.reset();
  headerAmountLabel_.reset();
}

void MallCartInfoView::buildFooterView() {
  clearFooterView();
  const Rect bounds = this->bounds();
  footerView_ = View::create({0, bounds.height - kFooterHeight, 320, kFooterHeight});
  footerView_->setTag(kFooterTag);
  footerView_->setBackgroundColor(Color::white());
  std::weak_ptr<MallCartInfoView> weak = shared();

  selectAllButton_ = pasteButtonFrame({10, 10, 20, 21}, "", 12, [weak] {
    if (auto self = weak.lock()) self->rememberAccount();
  });
  selectAllButton_->setTag(kSelectAllTag);
  selectAllButton_->setImage(platform::ui::Image::named("check-on.png"));
  // The button itself carries the checked picture, and this unchecked picture lies on top of it.
  // Hiding the mark therefore shows "checked". It starts visible, which matches a cart with
  // nothing selected.
  selectAllMark_ = platform::ui::ImageView::create(platform::ui::Image::named("check-off.png"));
  selectAllMark_->setFrame({0, 0, 20, 21});
  // Without this the mark, which covers the whole button, could take the taps meant for the
  // button.
  selectAllMark_->setUserInteractionEnabled(false);
  selectAllButton_->addSubview(selectAllMark_);
  footerView_->addSubview(selectAllButton_);

  footerView_->addSubview(mall::label({36, 10, 60, 22}, platform::Strings::localized("Mall_Cart_Total_Amount"), 18, Color::black()));
  totalLabel_ = mall::label({96, 10, 140, 22}, mall::priceText(0), 18, mall::kRed);
  footerView_->addSubview(totalLabel_);

  payButton_ = pasteButtonFrame({243, 0, 77, kFooterHeight}, platform::Strings::localized("Mall_Cart_Caculate"), 18, [weak] {
    if (auto self = weak.lock()) self->toPay();
  });
  payButton_->setTag(kPayButtonTag);
  payButton_->setBackgroundImage(platform::ui::Image::named("mall_cart_pay.png"));
  payButton_->setBackgroundImage(platform::ui::Image::named("mall_cart_pay_down.png"), platform::ui::ControlState::Highlighted);
  payButton_->setTitleColor(mall::kGrey);
  // Starts disabled; setPayButton enables it once the cart has a selected quantity.
  payButton_->setEnabled(false);
  footerView_->addSubview(payButton_);
  addSubview(footerView_);
}

void MallCartInfoView::clearFooterView() {
  if (footerView_) footerView_->removeFromSuperview();
  footerView_.reset();
}

std::shared_ptr<MallInfoCell> MallCartInfoView::cellAt(int row) {
  return std::dynamic_pointer_cast<MallInfoCell>(tableView_->cellForRow({0, row}));
}

void MallCartInfoView::reload() { tableView_->reloadData(); }

void MallCartInfoView::setInfo(const Json& records) {
  // Anything but an array is treated as no records, so it takes the view down just like an empty
  // list.
  contentArray_ = records.is_array() ? records : Json::array();
  if (!contentArray_.empty()) {
    reload();
    resetMoney();
    return;
  }
  clearHeaderView();
  clearFooterView();
  // The delegate may drop the last other pointer to this view in its callback, as the cart screen
  // does. This pointer keeps the view alive until the method ends.
  auto keep = shared();
  removeFromSuperview();
  if (auto d = delegate()) d->mallCartInfoViewDidRemoveFromSuperView(*this);
}

// Takes its figures from the cart, not from the shown records. The footer total stays as it was
// during editing, and setEdit(false) brings it up to date because it clears the flag before
// calling this.
void MallCartInfoView::resetMoney() {
  const std::string total = mall::shownPriceText(MallCartManagement::shareCart().currentShownTotal());
  if (headerCountLabel_) headerCountLabel_->setText(std::to_string(MallCartManagement::shareCart().currentCount()));
  if (totalLabel_ && !willEdit_) totalLabel_->setText(total);
  if (headerAmountLabel_) headerAmountLabel_->setText(total);
}

// Shows figures given by the caller, such as those of an order, in place of the cart's. Call it
// after buildHeaderView, which makes the labels, and after setInfo, whose resetMoney would
// overwrite them.
void MallCartInfoView::setMoney(const Json& money, const std::string& count) {
  // shownFenOf reads a named member of an object, so the bare value is wrapped in one first.
  const Json holder = Json::object({{"money", money}});
  if (headerCountLabel_) headerCountLabel_->setText(count);
  if (headerAmountLabel_) headerAmountLabel_->setText(mall::shownPriceText(mall::shownFenOf(holder, "money")));
}

void MallCartInfoView::setPayButton() {
  if (!payButton_) return;
  const bool any = MallCartManagement::shareCart().currentCount() != 0;
  payButton_->setEnabled(any);
  payButton_->setTitleColor(any ? Color::white() : mall::kGrey);
}

void MallCartInfoView::setEdit(bool editing) {
  // Set before the reload and resetMoney below, since both read it: new rows take their layout
  // from it, and the total is held or refreshed by it.
  willEdit_ = editing;
  if (selectAllButton_) {
    selectAllButton_->setFrame({editing ? -13.0 : 10.0, 10, 20, 21});
    selectAllButton_->setHidden(editing);
  }
  if (totalLabel_) totalLabel_->setTextColor(editing ? mall::kGrey : mall::kRed);
  reload();
  if (payButton_) {
    // Looks at the edit state alone and not at the selection, so leaving edit mode must be
    // followed by setPayButton, which disables the button again when nothing is selected.
    payButton_->setEnabled(!editing);
    payButton_->setTitleColor(editing ? mall::kGrey : Color::white());
  }
  resetMoney();
}

void MallCartInfoView::toPay() {
  if (MallCartManagement::shareCart().getSelectedItem().empty()) return HudExt::prompt(kNothingSelected);
  if (auto d = delegate()) d->mallCartInfoViewToPay(*this);
}

void MallCartInfoView::rememberAccount() {
  if (!selectAllMark_) return;
  // A hidden mark means everything was selected, so this tap clears the selection; a visible one
  // selects all. The mark is flipped only after the cart has changed, and the reload comes last so
  // that the rows are drawn from the new selection.
  if (selectAllMark_->isHidden()) {
    MallCartManagement::shareCart().setAllItemDeSelected();
  } else {
    MallCartManagement::shareCart().setAllItemSelected();
  }
  setPayButton();
  resetMoney();
  selectAllMark_->setHidden(!selectAllMark_->isHidden());
  reload();
}

void MallCartInfoView::hideSelectBtn() {
  for (int row = 0; row < tableView_->numberOfRows(0); ++row)
    if (auto cell = cellAt(row)) cell->hideSelectBtn();
}

// --- table ---

int MallCartInfoView::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(contentArray_.size()); }

std::shared_ptr<platform::ui::TableViewCell> MallCartInfoView::cellForRow(platform::ui::TableView&,
                                                                         platform::ui::IndexPath path) {
  // A new cell is made for each request, so no mark or edit layout of another row can carry over.
  auto cell = makeCell();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  if (path.row >= 0 && static_cast<size_t>(path.row) < contentArray_.size())
    cell->setInfo(contentArray_[static_cast<size_t>(path.row)]);
  cell->addSelectButton(path);
  cell->resetView(willEdit_);
  cell->setDelegate(std::static_pointer_cast<MallInfoCellDelegate>(shared()));
  // The row's mark works like the select-all's: hidden means selected. The records may outnumber
  // the cart's items, as in an order list, so rows past the cart's end are not looked up.
  if (path.row < MallCartManagement::shareCart().count()) cell->removeImageView()->setHidden(MallCartManagement::shareCart().isTheItemSelectde(path.row));
  return cell;
}

void MallCartInfoView::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  // A payable list ignores taps on its rows, as they are for selecting and editing. An order list,
  // or a subclass that reports every tap, passes the record on.
  if (!reportsEveryTap() && canBePayed_) return;
  if (path.row < 0 || static_cast<size_t>(path.row) >= contentArray_.size()) return;
  if (auto d = delegate()) d->mallCartInfoViewSelectedInfo(*this, contentArray_[static_cast<size_t>(path.row)]);
}

// --- rows ---

void MallCartInfoView::merchandiseCountChange(MallInfoCell&) { resetMoney(); }

void MallCartInfoView::mallInfoCellWillMove(MallInfoCell&, platform::ui::IndexPath index) {
  // Scrolls the row to the top of the table: with rows 100 high, row 3 starts at y 300 and that
  // becomes the offset.
  tableView_->setContentOffset({0, tableView_->rectForRow(index).y}, true);
}

void MallCartInfoView::mallInfoCellDeSelect(MallInfoCell& cell, platform::ui::IndexPath indexPath) {
  // The cell has already switched its mark when it calls this, so the mark tells the new state:
  // hidden means the item is to be selected.
  if (cell.removeImageView()->isHidden()) {
    MallCartManagement::shareCart().selectTheItem(indexPath.row);
  } else {
    MallCartManagement::shareCart().deSelectTheItem(indexPath.row);
    // One unselected item is enough to uncheck select-all. With three items all selected,
    // deselecting one shows the mark, and selecting it again hides it through the test below.
    if (selectAllMark_) selectAllMark_->setHidden(false);
  }
  // Checked when every row is. Comparing the selected quantity with the cart's total would also
  // check it while a row whose quantity was typed down to 0 stays unchecked.
  if (selectAllMark_ && everyItemSelected()) selectAllMark_->setHidden(true);
  setPayButton();
  resetMoney();
}

void MallCartInfoView::mallInfoCellDidDelete(MallInfoCell& cell, platform::ui::IndexPath indexPath) {
  // Held weakly until the alert is answered; if the cell is gone by then, nothing is deleted.
  mcell_ = std::static_pointer_cast<MallInfoCell>(cell.shared_from_this());
  confirmDelete(indexPath.row);
}

void MallCartInfoView::confirmDelete(int) {
  auto alert = platform::ui::AlertView::create("", kConfirmDelete, "取消", {"确认"});
  alert->setTag(kDeleteAlertTag);
  std::weak_ptr<MallCartInfoView> weak = shared();
  alert->setOnClicked([weak](platform::ui::AlertView&, int index) {
    auto self = weak.lock();
    // Button 0 is the cancel button and 1 the first of the others, here the confirmation.
    if (!self || index != 1) return;
    auto cell = self->mcell_.lock();
    if (!cell) return;
    // The item is found by the cell's record, not by its row number. The list is then read afresh
    // from the cart, and if that was the last item, setInfo takes the whole view down.
    MallCartManagement::shareCart().clearMallCart(cell->contentDic());
    HudExt::prompt(platform::Strings::localized("Mall_Cart_Delete_Success"));
    self->setInfo(MallCartManagement::shareCart().allMallCarts());
  });
  alert->show();
}

}  // namespace nvx
