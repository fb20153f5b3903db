/*
 * Adapts the general remittance form to receiving money into one of the bank customer's own
 * accounts. viewDidLoad asks for the receiving bank, fills the fields from the business body and
 * registers a hook that completes the order. formSections and cellForRow take the base form's
 * result and change it, while chooseAccount opens the list whose answer reaches
 * selectedBankAccountIndex. bankAccount_ is the shared state: the field shows it and updatePushDic
 * sends it. The business body must be set before the view loads.
 */
#include "transfer/CMBSwipeTransferViewController.h"

#include "app/ui/ButtonExt.h"
#include "core/text/TextExt.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "transfer/CMBChooseBankAccountViewController.h"
#include "transfer/CMBTransferViewController.h"
#include "transfer/TransferPages.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

std::shared_ptr<CMBSwipeTransferViewController> CMBSwipeTransferViewController::create() {
  return std::make_shared<CMBSwipeTransferViewController>();
}

void CMBSwipeTransferViewController::viewDidLoad() {
  // Must run first: the code below works on the fields the base form provides.
  TransferRemittanceViewController::viewDidLoad();
  requestReceivingBank();
  setTitle(platform::Strings::localized(kTitle));
  setIsSelectHistory(true);
  setAccountFixed(true);
  auto weak = platform::weakSelf(this);
  ruteFeeBtn_ = ButtonExt::buttonWithFrame(platform::ui::Rect{200, 12, 100, 20}, "收费规则",
                                           platform::ui::Color{0, 0, 1, 1}, 16, this, [weak](platform::ui::Control&) {
                                             if (auto me = weak.lock()) me->pushToRuteFeeView();
                                           });
  bankNameField()->setValue(bankName_);
  // The customer's first account is the starting choice until the list returns another.
  bankAccount_ = businessBody_.firstAccount();
  accountField()->textField()->setText(bankAccount_.value_or(""));
  nameField()->setValue(businessBody_.userName.value_or(""));
  accountNameLb_ = platform::ui::Label::create(platform::ui::Rect{100, 7, 65, 30}, businessBody_.userName.value_or(""));
  accountNameLb_->setFont(platform::ui::Font::system(16));
  accountNameLb_->setBackgroundColor(std::nullopt);
  // The card number, the amount and the fee stand 10 points further left than on the form.
  for (const auto& field : {accountField(), amountField(), feeField()}) {
    auto frame = field->textField()->frame();
    // The shift is relative to the current frame, so running it twice would move the fields 20
    // points.
    frame.x -= 10;
    field->textField()->setFrame(frame);
  }
  navigationItem().setRightBarButtonItem(nullptr);
  // Held weakly, because the hook is set on this same object and a strong capture could keep it
  // alive for good.
  setBeforePushVerityCtrlExecutor([weak](TransferOrder& order) {
    if (auto me = weak.lock()) me->updatePushDic(order);
  });
  reloadForm();
}

void CMBSwipeTransferViewController::httpRequest() { cmbtransfer::loadFeeRules(*this, kQueryBusid); }

void CMBSwipeTransferViewController::requestReceivingBank() {
  auto weak = platform::weakSelf(this);
  TransferOperations::queryBanks(std::string(kQueryBusid), [weak](Reply<std::vector<BankInfos>> reply) {
    if (auto me = weak.lock()) me->fixPartnerBank(reply, kBankCode, platform::Strings::localized(kNoBank));
  }, false);
}

void CMBSwipeTransferViewController::pushToRuteFeeView() {
  auto page = FeeRuleViewController::create();
  page->setBusid(kQueryBusid);
  if (auto navigation = navigationController()) navigation->push(page, true);
}

void CMBSwipeTransferViewController::pushToOpenBigMoney() { cmbtransfer::pushToOpenBigMoney(*this, businessBody_); }

void CMBSwipeTransferViewController::chooseAccount() {
  auto list = CMBChooseBankAccountViewController::create();
  // The list gets the same body that selectedBankAccountIndex later reads, so a row index means
  // the same account in both.
  list->setBusinessBody(businessBody_);
  auto weak = platform::weakSelf(this);
  list->setSelectBankAccountExcecutor([weak](const std::string& index) {
    if (auto me = weak.lock()) me->selectedBankAccountIndex(index);
  });
  if (auto navigation = navigationController()) navigation->push(list, true);
}

// With accounts a, b and c, "1" selects b. An empty, non-numeric or too large index selects
// nothing and leaves the account field empty.
void CMBSwipeTransferViewController::selectedBankAccountIndex(const std::string& index) {
  auto accounts = businessBody_.userAccounts().value_or(std::vector<std::string>{});
  // Reset first, so a refused index does not leave the earlier account in place for the order.
  bankAccount_.reset();
  // At most five digits pass, so stoul sees no more than 99999 and cannot throw.
  if (!index.empty() && index.size() < 6 && index.find_first_not_of("0123456789") == std::string::npos) {
    const size_t at = std::stoul(index);
    if (at < accounts.size()) bankAccount_ = accounts[at];
  }
  accountField()->textField()->setText(bankAccount_.value_or(""));
  accountNameLb_->setText(nameField()->textField()->text());
  reloadForm();
}

// Edits the sections the base form returns by value, so the added button and replaced rows do not
// pile up over reloads.
std::vector<FormSection> CMBSwipeTransferViewController::formSections() {
  auto sections = TransferRemittanceViewController::formSections();
  auto weak = platform::weakSelf(this);
  auto choose = [weak] {
    if (auto me = weak.lock()) me->chooseAccount();
  };
  for (auto& section : sections) {
    if (holds(section, accountField())) {
      // Replaces all rows of the account section with two, the bank with the holder's name and the
      // card number; a tap on either opens the account list. The continue then skips the amount
      // and fee changes below.
      section.rows = {{.label = bankName_, .labelFrame = {20, 7, 120, 30}, .onSelect = choose, .views = {accountNameLb_}},
                      {.label = "卡号", .labelFrame = {20, 7, 120, 30}, .field = accountField(), .onSelect = choose}};
      continue;
    }
    // The amount and fee rows are this screen's own: captions at the account rows' place, and the
    // fee-scale button in the row at its own place, not at the accessory's.
    for (auto& row : section.rows) {
      if (row.field == amountField()) {
        row.label = "转账金额";
        row.labelFrame = {20, 7, 120, 30};
      }
      if (row.field == feeField()) {
        row.labelFrame = {20, 7, 120, 30};
        row.accessory = nullptr;
        row.views.push_back(ruteFeeBtn_);
      }
    }
    // The large transfer notice goes under the section with the amount; its action captures the
    // page weakly.
    if (holds(section, amountField())) {
      section.footer = cmbtransfer::largeTransferNotice(this, [weak] {
        if (auto me = weak.lock()) me->pushToOpenBigMoney();
      });
    }
  }
  return sections;
}

std::shared_ptr<platform::ui::TableViewCell> CMBSwipeTransferViewController::cellForRow(platform::ui::TableView& table,
                                                                                     platform::ui::IndexPath path) {
  auto cell = TransferRemittanceViewController::cellForRow(table, path);
  // Rows are recognised by the view they contain, not by index, so this works only after the base
  // call has filled the cell. A label not yet created counts as absent.
  auto holdsHere = [&cell](const std::shared_ptr<platform::ui::View>& view) {
    return view && view->superview() == cell->contentView();
  };
  const bool accountRow = holdsHere(accountNameLb_) || holdsHere(accountField()->textField());
  // A missing account list counts as empty, so the mark goes for none or one account; "a|b" gives
  // two and keeps it.
  if (accountRow && businessBody_.userAccounts().value_or(std::vector<std::string>{}).size() <= 1) {
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::None);
  }
  return cell;
}

void CMBSwipeTransferViewController::updatePushDic(TransferOrder& order) const {
  // Spaces are removed from the order's copy alone: "12 34" is sent as "1234" while bankAccount_
  // keeps its form. With no account chosen the number is empty.
  order.billno = bankAccount_.value_or("");
  std::erase(order.billno, ' ');
  cmbtransfer::addPartnerKeys(order, businessBody_, kQueryBusid, kSubmitBusid);
}

}  // namespace nvx
