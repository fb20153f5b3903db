/*
 * Lists the banks that offer instalments and hands the tapped one to the delegate. viewDidLoad
 * sets up the table and asks for the banks; the reply fills bankArray_, from which the table's
 * callbacks take the row count and the cells. Until a good reply arrives the table has no rows,
 * just its header.
 */
#include "repay/BankSelectForBillViewController.h"

#include "app/ui/ViewTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "repay/InstalmentOperations.h"
#include "transfer/BankDescriptionCell.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Rect;

std::shared_ptr<BankSelectForBillViewController> BankSelectForBillViewController::initWithSelectedBank(
    std::optional<BankForBillStage> bank) {
  auto screen = std::make_shared<BankSelectForBillViewController>();
  screen->selectedBank_ = std::move(bank);
  return screen;
}

void BankSelectForBillViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(platform::Strings::localized("CreditCard_Bank"));
  const auto& screen = platform::Device::screen().bounds;
  contentTableView_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, screen.width, screen.height - 64});
  contentTableView_->setBackgroundColor(platform::ui::Color::clear());
  auto self = platform::sharedSelf(this);
  contentTableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  contentTableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  view()->addSubview(contentTableView_);
  bankArray_.clear();
  // Weak, so that a pending query does not keep a closed chooser alive; a reply that finds it gone
  // is dropped.
  std::weak_ptr<BankSelectForBillViewController> weak = self;
  InstalmentOperations::queryBanks([weak](Reply<std::vector<BankForBillStage>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      // An empty chooser alone leaves the user no way on and no reason: the failure is told.
      if (reply.shouldPrompt()) self->showPrompt(InstalmentOperations::failurePrompt(reply.text()));
      return;
    }
    // The array is replaced before the reload, since the reload has the table ask for its rows
    // again and they are read from here.
    self->bankArray_ = std::move(reply).data();
    if (self->contentTableView_) self->contentTableView_->reloadData();
  }, true);
}

int BankSelectForBillViewController::numberOfRows(platform::ui::TableView&, int) {
  return static_cast<int>(bankArray_.size());
}

std::optional<double> BankSelectForBillViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return kRowHeight;
}

std::optional<double> BankSelectForBillViewController::heightForHeader(platform::ui::TableView&, int) { return 40; }

std::shared_ptr<platform::ui::View> BankSelectForBillViewController::viewForHeader(platform::ui::TableView&, int) {
  auto header = platform::ui::View::create(Rect{0, 0, 320, 40});
  header->addSubview(platform::ui::Label::create(Rect{20, 0, 300, 40}, platform::Strings::localized("Bank_Select")));
  return header;
}

std::shared_ptr<platform::ui::TableViewCell> BankSelectForBillViewController::cellForRow(platform::ui::TableView&,
                                                                                         platform::ui::IndexPath path) {
  auto cell = BankDescriptionCell::create(kCellId);
  // A row beyond the array gives a blank cell. With 3 banks, row 2 is the last one filled and row
  // 3 stops here; a negative row becomes a huge size_t and stops here too.
  if (static_cast<size_t>(path.row) >= bankArray_.size()) return cell;
  const BankForBillStage& bank = bankArray_[static_cast<size_t>(path.row)];
  cell->setBankName(bank.bankname());
  cell->setImageUrl(bank.bankimg());
  return cell;
}

void BankSelectForBillViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, false);
  if (static_cast<size_t>(path.row) >= bankArray_.size()) return;
  // The pop may release the last other owner of this screen; this pointer keeps it, and the bank
  // passed by reference from its array, alive until the method ends.
  auto keep = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->backSelectSucceed(bankArray_[static_cast<size_t>(path.row)]);
  // The delegate has the bank before the pop, so the form is already up to date when it comes back
  // into view.
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx
