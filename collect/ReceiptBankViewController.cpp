/*
 * Lists the user's receiving cards, one table section for each, and opens the screen that fits a
 * card's state. viewWillAppear starts the load, whose reply replaces cardArray_ and reloads the
 * table; the table's callbacks read that same array, with the section number as the index. A tap
 * goes through didSelectRow to openCard, which asks for the first receipt's state before it picks
 * the next screen. The callbacks hold the screen weakly, so a reply that comes after it is gone
 * does nothing.
 */
#include "collect/ReceiptBankViewController.h"

#include "app/ui/BankCardCell.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/ViewTool.h"
#include "collect/NewReceiptViewController.h"
#include "collect/OwnCardOperations.h"
#include "collect/ReceiptCardViewController.h"
#include "collect/ReceiptFailViewController.h"
#include "collect/ReceiptRecoderViewController.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "wallet/core/WalletAccountOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Rect;

}  // namespace

void ReceiptBankViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  auto me = platform::sharedSelf(this);
  // The button handlers capture this weak reference and not me: the screen owns the buttons
  // through its view and navigation item, so a strong capture would form a cycle.
  std::weak_ptr<ReceiptBankViewController> weak = me;
  auto records = ButtonCreater::barButtonWithText(Strings::localized(kRecords));
  records->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->showRecords();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(records));

  tableview_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, 320, view()->bounds().height});
  // Data source and delegate are handed over as weak references, so the table does not keep alive
  // the screen that holds it in tableview_.
  tableview_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(me));
  tableview_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(me));
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 40});
  auto add = platform::ui::Button::create(Rect{11, 5, 298, 36});
  add->setTag(kAddButtonTag);
  add->setImage(platform::ui::Image::named(kAddPicture));
  add->setImage(platform::ui::Image::named(kAddPicture), platform::ui::ControlState::Highlighted);
  add->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->addCard();
  });
  footer->addSubview(add);
  tableview_->setTableFooterView(footer);
  view()->addSubview(tableview_);
}

void ReceiptBankViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  // Loading here and not in viewDidLoad also covers the way back from another screen: when
  // ReceiptCardViewController has deleted a card and popped itself, the list is read again without
  // it.
  getBankCard();
}

void ReceiptBankViewController::getBankCard() {
  auto weak = platform::weakSelf(this);
  WalletAccountOperations::getUserCard(std::nullopt, OwnCardOperations::kReceivingCards,
                                       [weak](Reply<std::vector<GetUserCardRecordEntity>> reply) {
                                         auto self = weak.lock();
                                         if (!self) return;
                                         if (!reply.isOk()) {
                                           // The list keeps what it had.
                                           if (reply.shouldPrompt()) self->showPrompt(reply.text());
                                           return;
                                         }
                                         // The array is replaced and the table reloaded in one
                                         // step, because the section count, the cells and the taps
                                         // all go by the array's present size.
                                         self->cardArray_ = std::move(reply).data();
                                         self->tableview_->reloadData();
                                       });
}

std::shared_ptr<platform::ui::TableViewCell> ReceiptBankViewController::cellForRow(platform::ui::TableView&,
                                                                                 platform::ui::IndexPath path) {
  auto cell = BankCardCell::create();
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  // A section outside the array gets an empty cell, not a read past the end.
  if (static_cast<size_t>(path.section) < cardArray_.size()) {
    const auto& card = cardArray_[static_cast<size_t>(path.section)];
    cell->updateBank(card.accountName, card.bankName, card.cardNo);
  }
  return cell;
}

void ReceiptBankViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  // The section is the card's index because each section has one row. A negative section would
  // turn into a huge size_t and be turned away by openCard's bounds check.
  openCard(static_cast<size_t>(path.section));
}

void ReceiptBankViewController::openCard(size_t index) {
  if (index >= cardArray_.size()) return;
  // The card is copied, not referenced, because the list may be replaced while the request is
  // under way; the reply then still opens the card that was tapped.
  const auto card = cardArray_[index];
  auto weak = platform::weakSelf(this);
  // The receipt is looked up by the card's memo with its blanks removed, not by the card number.
  WalletAccountOperations::getAccountInfo(OwnCardOperations::withoutBlanks(card.cardMemo), [weak, card](Reply<AccountInfo> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    auto navigation = self->navigationController();
    if (!navigation) return;
    // Only kReceiptCompleted leads to the QR screen. Every other state goes to the failure page,
    // which also gets the reply's account data.
    if (reply.data().transState == OwnCardOperations::kReceiptCompleted) {
      self->getcodePicture(card);
    } else {
      navigation->push(ReceiptFailViewController::create(card, reply.data()), true);
    }
  });
}

// Sends no request itself: it works out the picture's address from the card and passes it on, and
// the pushed screen loads the picture.
void ReceiptBankViewController::getcodePicture(const GetUserCardRecordEntity& card) {
  if (auto navigation = navigationController()) {
    navigation->push(ReceiptCardViewController::create(card, OwnCardOperations::cardPictureAddress(card)), true);
  }
}

void ReceiptBankViewController::addCard() {
  if (auto navigation = navigationController()) navigation->push(NewReceiptViewController::create(), true);
}

void ReceiptBankViewController::showRecords() {
  if (auto navigation = navigationController()) navigation->push(ReceiptRecoderViewController::create(), true);
}

}  // namespace nvx
