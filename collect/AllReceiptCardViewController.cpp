/*
 * Shows the user's receiving cards in a table below a button that stands for the whole set, and
 * reports the choice to a delegate. Loading the view builds the button and the table and then asks
 * for the cards; the reply fills cardArray_, from which the table takes its row count, its cells
 * and the card of a tapped row. The callbacks and the table reach the screen through weak
 * pointers, so a reply that lands after the screen is gone is dropped.
 */
#include "collect/AllReceiptCardViewController.h"

#include "app/ui/BankLogoUtil.h"
#include "app/ui/ViewTool.h"
#include "collect/OwnCardOperations.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "wallet/core/WalletAccountOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Rect;

}  // namespace

std::string AllReceiptCardViewController::cardLine(const GetUserCardRecordEntity& card) {
  return card.accountName + "(" + Strings::localized("尾号") + StringsTool::getLastSubCardNo(card.cardNo) + ")";
}

void AllReceiptCardViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  auto me = platform::sharedSelf(this);
  // The closures below outlive this call. The button belongs to the view tree, which the screen
  // owns, so a strong pointer in its closure would form a cycle and the screen would not be freed.
  std::weak_ptr<AllReceiptCardViewController> weak = me;
  auto band = platform::ui::View::create(Rect{0, 0, 320, 50});
  band->setBackgroundColor(platform::ui::Color::rgb255(0xde, 0xc6, 0x74));
  auto all = platform::ui::Button::create(Rect{0, 0, 320, 50});
  all->setTitle(Strings::localized(kAllCards));
  all->setTitleColor(platform::ui::Color{0, 0, 0, 1});
  all->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    auto self = weak.lock();
    if (!self) return;
    // Stays open: the list behind it starts over with every card.
    if (auto delegate = self->delegate_.lock()) delegate->selectAll();
  });
  band->addSubview(all);
  view()->addSubview(band);

  // The table starts at y 50, right under the band, and gives up the same 50 points of height: a
  // view 480 high leaves it 430.
  tableview_ = ViewTool::myPlainTableViewWithFrame(Rect{0, 50, 320, view()->bounds().height - 50});
  tableview_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(me));
  tableview_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(me));
  view()->addSubview(tableview_);
  // Until the reply lands the table has no rows. A failure leaves cardArray_ as it was and shows a
  // prompt if the reply calls for one.
  WalletAccountOperations::getUserCard(std::nullopt, OwnCardOperations::kReceivingCards,
                                       [weak](Reply<std::vector<GetUserCardRecordEntity>> reply) {
                                         auto me = weak.lock();
                                         if (!me) return;
                                         if (!reply.isOk()) {
                                           if (reply.shouldPrompt()) me->showPrompt(reply.text());
                                           return;
                                         }
                                         // The array has to be replaced before the reload, because
                                         // the reload reads the row count and the cells from it.
                                         me->cardArray_ = std::move(reply).data();
                                         me->tableview_->reloadData();
                                       });
}

std::shared_ptr<platform::ui::TableViewCell> AllReceiptCardViewController::cellForRow(platform::ui::TableView&,
                                                                                    platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  // A row past the end gets a blank cell. A negative row becomes a huge size_t in the cast and is
  // caught by the same test.
  if (static_cast<size_t>(path.row) >= cardArray_.size()) return cell;
  const auto& card = cardArray_[static_cast<size_t>(path.row)];
  auto logo = platform::ui::ImageView::create(Rect{50, 8, 35, 35});
  // Without a logo name for the bank the picture stays empty and the row still shows its text.
  if (auto name = BankLogoUtil::getImageName(card.bankName)) logo->setImage(platform::ui::Image::named(*name));
  cell->contentView()->addSubview(logo);
  auto label = platform::ui::Label::create(Rect{80, 7, 200, 30}, cardLine(card));
  label->setBackgroundColor(std::nullopt);
  cell->contentView()->addSubview(label);
  return cell;
}

void AllReceiptCardViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  if (static_cast<size_t>(path.row) >= cardArray_.size()) return;
  // The pop below may drop the last outside reference to this screen; keep holds it alive until
  // the method returns.
  auto keep = shared_from_this();
  // A copy, so the delegate's card stays valid even if cardArray_ is replaced while the delegate
  // runs.
  const auto card = cardArray_[static_cast<size_t>(path.row)];
  if (auto delegate = delegate_.lock()) delegate->selectUserCard(card);
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx
