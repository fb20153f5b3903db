/*
 * Loads the banks for the opener's business code, shows them in a table and hands the tapped one
 * to a weakly held delegate before closing. The code is read as the view loads, so it has to be
 * set before the chooser is pushed. The reply, the rows and the tap all work on banks_, whose
 * shared objects go to the delegate uncopied.
 */
#include "transfer/ChooseBankViewController.h"

#include "app/ui/BankLogoUtil.h"
#include "app/ui/ViewTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/NavigationController.h"
#include "transfer/BankDescriptionCell.h"
#include "transfer/TransferOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

std::shared_ptr<ChooseBankViewController> ChooseBankViewController::create() {
  return std::make_shared<ChooseBankViewController>();
}

void ChooseBankViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  // An empty title and one of blanks only both count as not set: in "  " no other character is
  // found, so the default is used.
  if (title().find_first_not_of(' ') == std::string::npos) setTitle(platform::Strings::localized(kDefaultTitle));
  // Replies are appended to banks_, so a second loading has to start from an empty list.
  banks_.clear();
  requestBanks();
  const auto& screen = platform::Device::screen().bounds;
  bankTable_ = ViewTool::myGroupedTableViewWithFrame(platform::ui::Rect{0, 0, screen.width, screen.height - 20 - 44});
  auto self = platform::sharedSelf(this);
  bankTable_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  bankTable_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  view()->addSubview(bankTable_);
}

void ChooseBankViewController::requestBanks() {
  auto weak = platform::weakSelf(this);
  TransferOperations::queryBanks(busId_, [weak](Reply<std::vector<BankInfos>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      // Each bank is moved into a shared object, so a delegate can keep the chosen one after the
      // chooser is gone.
      for (auto& bank : std::move(reply).data()) self->banks_.push_back(std::make_shared<BankInfos>(std::move(bank)));
      // The table is made after the request is sent. If it is not there yet, nothing needs
      // reloading, as it reads banks_ once it is set up.
      if (self->bankTable_) self->bankTable_->reloadData();
    } else if (reply.shouldPrompt()) {
      self->showPrompt(reply.text());
    }
  }, true);
}

int ChooseBankViewController::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(banks_.size()); }

std::optional<double> ChooseBankViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return kRowHeight;
}

std::shared_ptr<platform::ui::TableViewCell> ChooseBankViewController::cellForRow(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath path) {
  auto cell = BankDescriptionCell::create(kCellId);
  // The cast covers negative rows too: -1 becomes a huge number and is refused like any row past
  // the end.
  if (static_cast<size_t>(path.row) >= banks_.size()) return cell;
  const BankInfos& bank = *banks_[static_cast<size_t>(path.row)];
  cell->setBankName(bank.bankName().value_or(""));
  // The bundled logo first: it needs no download.
  auto logo = BankLogoUtil::getImageName(bank.bankName());
  if (logo && !logo->empty()) {
    cell->setLocoalImage(*logo);
  } else {
    cell->setImageUrl(bank.bankImage().value_or(""));
  }
  return cell;
}

void ChooseBankViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, false);
  if (static_cast<size_t>(path.row) >= banks_.size()) return;
  // Kept for the call: the delegate may let the chooser go.
  auto keep = shared_from_this();
  // The delegate is told before the pop, so it has the bank by the time its own screen returns.
  if (auto delegate = delegate_.lock()) delegate->cbvcd(this, banks_[static_cast<size_t>(path.row)]);
  if (auto nav = navigationController()) nav->pop(true);
}

}  // namespace nvx
