/*
 * Shows the user's instalment records, one table section each, and lets a record be paid or
 * deleted. Loading the screen asks for the banks, and only their arrival copies the given records
 * into the list that the table reads. A tap on a row's button remembers that record in bankDic_,
 * which the action sheet and then the delete alert act on. A deletion goes to the server first;
 * once accepted, the record leaves the list and the delegate is told how many remain.
 */
#include "repay/InstalmentRecordViewController.h"

#include <algorithm>

#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "repay/CreditCardRepaymentViewController.h"
#include "repay/InstalmentOperations.h"
#include "repay/InstalmentRecordCell.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;

// A field that cannot be read as text becomes an empty one, so rows and id comparisons need no
// check of their own.
std::string recordText(const Json& record, const char* key) { return platform::json::text(record, key).value_or(""); }

}  // namespace

std::shared_ptr<InstalmentRecordViewController> InstalmentRecordViewController::create() {
  return std::make_shared<InstalmentRecordViewController>();
}

void InstalmentRecordViewController::viewDidLoad() {
  NVXTableViewController::viewDidLoad();
  setTitle(Strings::localized("InstalmentRecord"));
  getBankList();
  // The bank request is already out when the table is added, which is why the reply's handler
  // tests tableView() before reloading.
  addGroupTableView();
}

void InstalmentRecordViewController::getBankList() {
  auto weak = platform::weakSelf(this);
  InstalmentOperations::queryBanks([weak](Reply<std::vector<BankForBillStage>> reply) {
    auto self = weak.lock();
    if (!self) return;
    // The records show only with the banks (their logos); a failed list leaves the table empty
    // and says why, as the bank chooser does.
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(InstalmentOperations::failurePrompt(reply.text()));
      return;
    }
    self->allBank_ = std::move(reply).data();
    // instalmentInfo_ is the working copy: deletions shrink it and leave instalmentInfoArr_ as it
    // was. It is filled after allBank_, because the rows drawn by the reload look their logos up
    // there.
    self->instalmentInfo_.clear();
    if (self->instalmentInfoArr_.is_array()) {
      for (const auto& record : self->instalmentInfoArr_) self->instalmentInfo_.push_back(record);
    }
    if (self->tableView()) self->tableView()->reloadData();
  }, false);
}

std::string InstalmentRecordViewController::handelAccount(const std::string& cardNo) {
  if (cardNo.empty()) return {};
  std::string grouped = StringsTool::handleCardNumber(cardNo);
  // Masks the four characters before the last five: in a 19-character "6225 8888 8888 1234" the
  // replacement starts at position 10 and gives "6225 8888 **** 1234". The length check matters
  // because size() is unsigned, and for a shorter text the subtraction would wrap and replace
  // would throw.
  if (grouped.size() > 9) grouped.replace(grouped.size() - 9, 4, "****");
  return grouped;
}

// When several banks share a code the last one's logo wins. An unknown code gives an empty
// address, for which the cell loads nothing.
std::string InstalmentRecordViewController::logoOf(const std::string& bankcode) const {
  std::string logo;
  for (const auto& bank : allBank_) {
    if (bank.bankcode() == bankcode) logo = bank.bankimg();
  }
  return logo;
}

// Each record is a section with a single row, so a section number is also an index into
// instalmentInfo_, and the footers make the gaps between records.
std::optional<int> InstalmentRecordViewController::numberOfSections(platform::ui::TableView&) {
  return static_cast<int>(instalmentInfo_.size());
}

int InstalmentRecordViewController::numberOfRows(platform::ui::TableView&, int) { return 1; }

std::optional<double> InstalmentRecordViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return kRowHeight;
}

std::optional<double> InstalmentRecordViewController::heightForFooter(platform::ui::TableView&, int) { return 5; }

std::shared_ptr<platform::ui::TableViewCell> InstalmentRecordViewController::cellForRow(platform::ui::TableView&,
                                                                                        platform::ui::IndexPath path) {
  // A new cell is made on each call instead of a reused one, so its button never gathers targets
  // from earlier rows.
  auto cell = InstalmentRecordCell::initWithReuseIdentifier(kCellId);
  if (path.section < 0 || static_cast<size_t>(path.section) >= instalmentInfo_.size()) return cell;
  const Json& record = instalmentInfo_[static_cast<size_t>(path.section)];
  // The tag carries the record's index to detailButtonPressed, which has no index path to go by.
  cell->detailButton()->setTag(path.section);
  auto weak = platform::weakSelf(this);
  // The weak pointer keeps the button from holding the controller alive.
  cell->detailButton()->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control& button) {
    if (auto me = weak.lock()) me->detailButtonPressed(button.tag());
  });
  cell->countLabel()->setText(handelAccount(recordText(record, "cardno")));
  cell->bankNameLabel()->setText(recordText(record, "bankname"));
  cell->bankDesc()->setText(recordText(record, "fqdesc"));
  cell->setLogoUrl(logoOf(recordText(record, "bankcode")));
  return cell;
}

void InstalmentRecordViewController::detailButtonPressed(int tag) {
  // The tag dates from when the row was made and the list may have shrunk since, so it is checked
  // again.
  if (tag < 0 || static_cast<size_t>(tag) >= instalmentInfo_.size()) return;
  // A copy, not a reference: the list may change while the sheet or the alert is still open.
  bankDic_ = instalmentInfo_[static_cast<size_t>(tag)];
  auto sheet = platform::ui::ActionSheet::create("", Strings::localized("Cancel"), Strings::localized("PayInstalment"),
                                                 {Strings::localized("DeleteRecord")});
  sheet->setDelegate(std::weak_ptr<platform::ui::ActionSheetDelegate>(
      platform::sharedSelf(this)));
  auto navigation = navigationController();
  sheet->showIn(navigation ? *navigation->view() : *view());
}

void InstalmentRecordViewController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) {
  const std::string title = sheet.buttonTitleAtIndex(index);
  if (!bankDic_) return;
  // The choice is told by the button's title, so the order of the sheet's buttons does not matter
  // here.
  if (title == Strings::localized("DeleteRecord")) {
    auto alert = platform::ui::AlertView::create(Strings::localized("SureDelete"), "", Strings::localized("Cancel"),
                                                 {Strings::localized("Ok")});
    // The tag tells this alert from others that reach the same handler, which also passes each one
    // to the base class.
    alert->setTag(kDeleteAlertTag);
    alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(
        platform::sharedSelf(this)));
    alert->show();
  } else if (title == Strings::localized("PayInstalment")) {
    auto repayment = CreditCardRepaymentViewController::initWithInstalmentRecord(true, *bankDic_);
    if (auto navigation = navigationController()) navigation->push(repayment, true);
  }
}

void InstalmentRecordViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  NVXTableViewController::alertViewClickedButtonAtIndex(alert, index);
  // Index 1 is the Ok button; Cancel leaves the record alone.
  if (alert.tag() == kDeleteAlertTag && index == 1 && bankDic_) deleteItem(*bankDic_);
}

void InstalmentRecordViewController::deleteItem(const Json& record) {
  const std::string id = recordText(record, "id");
  auto weak = platform::weakSelf(this);
  // Counted before sending, since the list is gone if the screen closes before the reply. Records
  // sharing the id are all left out, as the removal below does: with ids A, B, B, deleting B
  // leaves 1.
  const auto left = std::count_if(instalmentInfo_.begin(), instalmentInfo_.end(),
                                  [&](const Json& r) { return recordText(r, "id") != id; });
  // Only a deletion the server took counts: a refused one leaves the record, so the entry's button
  // stays usable for it; and any "0000" took it, with data or without (keeping a record the server
  // no longer has, under an "OK" prompt, would tell a done deletion as failed). The screen below
  // learns how many records are left even when the user has left this list meanwhile.
  InstalmentOperations::deleteRecord(id, [weak, id, below = delegate_, left](Reply<Done> reply) {
    auto self = weak.lock();
    if (!self) {
      if (auto delegate = below.lock(); delegate && reply.isOk()) delegate->resetButtonWithHistoryCount(static_cast<int>(left));
      return;
    }
    if (!reply.isOk()) {
      // The record stays, and so does the count.
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    auto& shown = self->instalmentInfo_;
    // Removed by id rather than by index, because another deletion may have moved the records
    // while this one was under way.
    std::erase_if(shown, [&](const Json& r) { return recordText(r, "id") == id; });
    // Here the live list gives the count, not left, so deletions that finished in the meantime are
    // included.
    if (auto delegate = self->delegate_.lock()) delegate->resetButtonWithHistoryCount(static_cast<int>(shown.size()));
    if (self->tableView()) self->tableView()->reloadData();
  });
}

}  // namespace nvx
