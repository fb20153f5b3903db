/*
 * Shows the user's saved cards and lets one be picked, deleted or added. viewWillAppear() fetches
 * the list anew, so a card added on the next screen turns up on return. A table section number is
 * an index into bankArray_, which cells, selection and deletion all read. The array changes when a
 * server reply arrives, and a table reload follows so that both stay in step. Picks and deletions
 * are reported to the weakly held delegate.
 */
#include "wallet/BankCardListViewController.h"

#include "app/ui/BankCardCell.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/ViewTool.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "wallet/AddBankViewController.h"
#include "wallet/core/WalletAccountOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Rect;

std::shared_ptr<BankCardListViewController> BankCardListViewController::create() {
  return std::make_shared<BankCardListViewController>();
}

void BankCardListViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  auto me = platform::sharedSelf(this);
  std::weak_ptr<BankCardListViewController> weak = me;
  // Kept as a member because edit() changes its title later.
  editButton_ = ButtonCreater::barButtonWithText(Strings::localized(kEdit));
  editButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->edit();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(editButton_));

  auto add = platform::ui::Button::create(Rect{11, 7, 298, 36});
  add->setTag(kAddButtonTag);
  add->setImage(platform::ui::Image::named(kAddPicture));
  add->setImage(platform::ui::Image::named("w_add_card_pressed.png"), platform::ui::ControlState::Highlighted);
  add->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->addBank();
  });
  view()->addSubview(add);

  // The 50 points at the top are for the add button, and another 55 stay free at the bottom: in a
  // view 460 high the table is 355 high and ends at 405.
  tableview_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 50, 320, view()->bounds().height - 50 - 55});
  tableview_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::SingleLine);
  tableview_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(me));
  tableview_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(me));
  view()->addSubview(tableview_);
}

void BankCardListViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  getCards();
}

// On failure the cards already shown stay as they are. The callback uses tableview_, so
// viewDidLoad() must have run first.
void BankCardListViewController::getCards() {
  auto weak = platform::weakSelf(this);
  WalletAccountOperations::getUserCard(std::nullopt, "7", [weak](Reply<std::vector<GetUserCardRecordEntity>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    self->bankArray_ = std::move(reply).data();
    self->tableview_->reloadData();
  });
}

std::shared_ptr<platform::ui::TableViewCell> BankCardListViewController::cellForRow(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath indexPath) {
  auto cell = BankCardCell::create();
  // A section beyond the array, for instance while no cards are loaded, gets a cell without card
  // data instead of a read past the end.
  if (static_cast<size_t>(indexPath.section) < bankArray_.size()) {
    const auto& card = bankArray_[static_cast<size_t>(indexPath.section)];
    cell->updateBank(card.accountName, card.bankName, card.cardNo);
  }
  return cell;
}

void BankCardListViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (static_cast<size_t>(indexPath.section) >= bankArray_.size()) return;
  // The delegate or the pop may drop the last outside reference to this screen; this one keeps the
  // object alive to the end of the method.
  auto keep = shared_from_this();
  // A copy and not a reference, because the delegate's code could lead to bankArray_ being
  // replaced while the card is in use.
  const auto card = bankArray_[static_cast<size_t>(indexPath.section)];
  if (auto delegate = delegate_.lock()) delegate->selectBank(card);
  if (auto navigation = navigationController()) navigation->pop(true);
}

// editMode_ drives both the button's title and the table's state, so the two change together.
void BankCardListViewController::edit() {
  editMode_ = !editMode_;
  editButton_->setTitle(Strings::localized(editMode_ ? kDone : kEdit));
  tableview_->setEditing(editMode_, true);
}

// True means that the deletion was passed on, not that it is finished: the card leaves the table
// once the server has confirmed.
bool BankCardListViewController::commitEditing(platform::ui::TableView&, platform::ui::TableViewCellEditingStyle style,
                                               platform::ui::IndexPath indexPath) {
  if (style != platform::ui::TableViewCellEditingStyle::Delete) return false;
  deleteCard(static_cast<size_t>(indexPath.section));
  return true;
}

void BankCardListViewController::deleteCard(size_t index) {
  // One deletion runs at a time, and further ones are dropped, not queued. The range test also
  // catches a negative section, since -1 cast to size_t becomes the largest value.
  if (index >= bankArray_.size() || deleting_) return;
  deleting_ = true;
  // Copied because the index may no longer fit when the reply comes: getCards() can replace the
  // array in between.
  const auto card = bankArray_[index];
  auto weak = platform::weakSelf(this);
  // Whoever holds the card learns of its deletion even when the list has gone meanwhile.
  WalletAccountOperations::delUserCard(card.cardId, "5", [weak, card, delegate = delegate_](Reply<platform::Json> reply) {
    if (reply.isOk()) {
      DataStatistics::sharedDataStatistics().stepRecord(std::string(kDeleteStep));
      if (auto holder = delegate.lock()) holder->deleteBank(card);
    }
    auto self = weak.lock();
    if (!self) return;
    // Cleared for success and failure alike, so a refused deletion can be tried again.
    self->deleting_ = false;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    // Matched by cardId and not by position. If the card was at index 2 and a refresh has moved it
    // to 1, the right one still goes; if the refresh already dropped it, nothing is erased.
    std::erase_if(self->bankArray_, [&](const GetUserCardRecordEntity& held) { return held.cardId == card.cardId; });
    self->tableview_->reloadData();
  });
}

// The new screen gets its own copy of the cards for its duplicate check. No delegate is set here,
// because the refetch in viewWillAppear() brings in the added card.
void BankCardListViewController::addBank() {
  auto add = AddBankViewController::create();
  add->setAllBankCradList(bankArray_);
  if (auto navigation = navigationController()) navigation->push(add, true);
}

}  // namespace nvx
