/*
 * Shows the saved payees in a table, lets a transfer form take one of them, and shows or deletes a
 * single payee. A row tap goes through the virtual choose(): the plain list answers its delegate
 * at once, the history list first asks the server for the payee's bank. The screens share the
 * payee objects themselves, so a payee deleted on the detail page is found again in the list by
 * its pointer. Delegates are held weakly, and each one is told before the screen that calls it is
 * popped.
 */
#include "transfer/ChooseBankAccountViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/ViewTool.h"
#include "core/text/StringsTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "transfer/AddBankAccountViewController.h"
#include "transfer/ChooseBankViewController.h"
#include "transfer/TransferOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Rect;

std::shared_ptr<platform::ui::Label> payeeLabel(Rect frame, std::string text, double size = 14) {
  auto label = platform::ui::Label::create(frame, std::move(text));
  label->setFont(platform::ui::Font::system(size));
  label->setBackgroundColor(std::nullopt);
  return label;
}

}  // namespace

// --- the saved payees ------------------------------------------------------------------------------

std::shared_ptr<ChooseBankAccountViewController> ChooseBankAccountViewController::create() {
  return std::make_shared<ChooseBankAccountViewController>();
}

// A missing name or bank becomes empty text while the dash stays: "A" and "B" give "A—B", "A"
// alone gives "A—".
std::string ChooseBankAccountViewController::rowTitle(const BankAccount& account) {
  return account.accountName.value_or("") + "—" + account.bankName.value_or("");
}

void ChooseBankAccountViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  // The reply handler appends, so a second loading of the view would double the rows without this.
  accounts_.clear();
  requestPayees();
  auto self = platform::sharedSelf(this);
  const auto& screen = platform::Device::screen().bounds;
  table_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, screen.width, screen.height - 20 - 44});
  table_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  table_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  view()->addSubview(table_);
  // Everything above is shared with the history list, which stops here; a step added below this
  // line would not run for it.
  if (!offersAdding()) return;
  std::weak_ptr<ChooseBankAccountViewController> weak = self;
  auto add = ButtonCreater::barButtonWithText(Strings::localized("Add"));
  add->setExclusiveTouch(true);
  // The button hangs on this screen's own navigation item, so a handler with a strong reference
  // would keep the screen alive through its own button.
  add->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    auto me = weak.lock();
    if (!me) return;
    if (auto navigation = me->navigationController()) navigation->push(AddBankAccountViewController::create(), true);
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(add));
}

// Fills accounts_ from the server. The weak reference lets the user leave before the answer, which
// is then dropped. An answer may add the hint for an empty list, add rows or raise a prompt, and
// the table is reloaded after each of these.
void ChooseBankAccountViewController::requestPayees() {
  auto weak = platform::weakSelf(this);
  TransferOperations::querySavedPayees([weak](Reply<std::vector<BankAccount>> reply) {
    auto self = weak.lock();
    if (!self) return;
    // An expired login has been told by the login handling: nothing more here.
    if (reply.isExpired()) return;
    if (reply.isOk()) {
      // The label is made once and kept, so a repeated empty answer does not stack a second one on
      // the view.
      if (reply.data().empty() && !self->emptyLabel_) {
        self->emptyLabel_ = payeeLabel(Rect{0, 20, 320, 30}, Strings::localized(kEmptyText), 16);
        self->emptyLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
        self->emptyLabel_->setTextColor(platform::ui::Color{0.6, 0.6, 0.6, 1});
        self->view()->addSubview(self->emptyLabel_);
      }
      // The reply is not read again, so its payees are moved out. Each gets a shared object of its
      // own, which the row, the detail page and the delegates then refer to in common.
      for (auto& account : std::move(reply).data()) {
        self->accounts_.push_back(std::make_shared<BankAccount>(std::move(account)));
      }
    } else if (reply.shouldPrompt()) {
      self->showPrompt(reply.text());
    }
    // The request goes out before viewDidLoad makes the table, hence the test.
    if (self->table_) self->table_->reloadData();
  });
}

int ChooseBankAccountViewController::numberOfRows(platform::ui::TableView&, int) {
  return static_cast<int>(accounts_.size());
}

std::optional<double> ChooseBankAccountViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return 54.0;
}

std::shared_ptr<platform::ui::TableViewCell> ChooseBankAccountViewController::cellForRow(platform::ui::TableView&,
                                                                                       platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Subtitle, "CellID");
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DetailDisclosureButton);
  // A row outside the list gets a blank cell instead of reading past the end: with three payees
  // only rows 0 to 2 are filled.
  if (path.row < 0 || static_cast<size_t>(path.row) >= accounts_.size()) return cell;
  const BankAccount& account = *accounts_[static_cast<size_t>(path.row)];
  cell->textLabel()->setText(rowTitle(account));
  cell->textLabel()->setFont(platform::ui::Font::system(16));
  cell->detailTextLabel()->setText(StringsTool::handleCardNumber(account.cardNo.value_or("")));
  return cell;
}

void ChooseBankAccountViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  // Comes before the range test so that the highlight goes away even when the row is refused.
  table.deselectRow(path, true);
  if (path.row < 0 || static_cast<size_t>(path.row) >= accounts_.size()) return;
  choose(accounts_[static_cast<size_t>(path.row)]);
}

// The plain choice: the delegate gets the payee first, then the list closes, also when no delegate
// is left. Subclasses override this to do more before closing.
void ChooseBankAccountViewController::choose(const std::shared_ptr<BankAccount>& account) {
  // The delegate may drop its last reference to this list, and navigationController() is still
  // needed after that call.
  auto keep = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->cbavd(this, account);
  if (auto navigation = navigationController()) navigation->pop(true);
}

void ChooseBankAccountViewController::accessoryButtonTapped(platform::ui::TableView&, platform::ui::IndexPath path) {
  if (path.row < 0 || static_cast<size_t>(path.row) >= accounts_.size()) return;
  auto detail = DetailBankAccountViewController::create();
  // The detail page gets the list's own object, not a copy; dbavc() depends on this to find the
  // row again.
  detail->setBankAccount(accounts_[static_cast<size_t>(path.row)]);
  detail->setDelegate(std::weak_ptr<DetailBankAccountViewControllerDelegate>(
      platform::sharedSelf(this)));
  if (auto navigation = navigationController()) navigation->push(detail, true);
}

// Called by the detail page once the server has deleted the payee. std::erase compares the shared
// pointers, not the contents, so of two payees with the same card number only the one that was
// opened goes. A pointer the list does not hold changes nothing.
void ChooseBankAccountViewController::dbavc(DetailBankAccountViewController&, const std::shared_ptr<BankAccount>& account) {
  std::erase(accounts_, account);
  if (table_) table_->reloadData();
}

// --- "常用收款人" --------------------------------------------------------------------------------------

std::shared_ptr<HistoryTransferViewControllerViewController> HistoryTransferViewControllerViewController::create() {
  return std::make_shared<HistoryTransferViewControllerViewController>();
}

void HistoryTransferViewControllerViewController::viewDidLoad() {
  ChooseBankAccountViewController::viewDidLoad();
  // The base class has just set its own kTitle, which is a constant and not virtual, so the title
  // is set again after the base call.
  setTitle(Strings::localized(kTitle));
  // A code the opener set before loading is kept; only a missing one gets the default.
  if (!busid_) busid_ = TransferOperations::kTransferInquiryBusid;
}

// Replaces the immediate choice by a question to the server. The payee is remembered, its bank is
// looked up by the bank code, and only a good answer with at least one bank reaches the delegate
// and closes the list. On a failure or an empty answer the list stays open.
void HistoryTransferViewControllerViewController::choose(const std::shared_ptr<BankAccount>& account) {
  // One question at a time: the list is told once and closes once.
  if (asking_) return;
  asking_ = true;
  bankAccount_ = account;
  // A list the user has left chooses nothing: the form is not filled behind the user's back.
  auto weak = platform::weakSelf(this);
  // A payee without a bank code is asked for with empty text. The busid falls back once more
  // because setBusid() can clear it after loading.
  TransferOperations::queryBank(account->bankFullNameCode.value_or(""), busid_.value_or(TransferOperations::kTransferInquiryBusid),
                                [weak](Reply<std::vector<BankInfos>> reply) {
                                  auto self = weak.lock();
                                  if (!self) return;
                                  // Cleared before the outcome is looked at, so that after a
                                  // failure or an empty answer the user can tap a payee again.
                                  self->asking_ = false;
                                  if (!reply.isOk()) {
                                    if (reply.shouldPrompt()) self->showPrompt(reply.text());
                                    return;
                                  }
                                  // No bank for the code: the list stays.
                                  if (reply.data().empty()) return;
                                  // The bank of the code is one: the first is taken.
                                  auto bank = std::make_shared<BankInfos>(reply.data().front());
                                  auto delegate = self->delegate_.lock();
                                  // The bank goes only to a delegate that also implements the bank
                                  // chooser's interface; another one gets the payee alone. With no
                                  // delegate the cast gives null as well, and the list just
                                  // closes.
                                  if (auto banks = std::dynamic_pointer_cast<ChooseBankViewControllerDelegate>(delegate)) {
                                    banks->cbvcd(nullptr, bank);
                                  }
                                  // While the question was open asking_ turned other taps away, so
                                  // bankAccount_ is still the payee whose bank was just handed
                                  // over.
                                  if (delegate) delegate->cbavd(self.get(), self->bankAccount_);
                                  if (auto navigation = self->navigationController()) navigation->pop(true);
                                });
}

// --- one payee ----------------------------------------------------------------------------------------

std::shared_ptr<DetailBankAccountViewController> DetailBankAccountViewController::create() {
  return std::make_shared<DetailBankAccountViewController>();
}

void DetailBankAccountViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("ReceivablesAccount"));
  // Without a payee an empty one stands in, and the page shows its captions beside blank values.
  const BankAccount account = bankAccount_ ? *bankAccount_ : BankAccount();
  const std::string captions[] = {Strings::localized("收款银行"), Strings::localized("ReceivablesAccount"),
                                  Strings::localized("AccountNetwork"), Strings::localized("UserName")};
  // Paired with the captions by position: a change of order in one array has to be made in the
  // other.
  const std::string values[] = {account.bankName.value_or(""), StringsTool::handleCardNumber(account.cardNo.value_or("")),
                                account.bankFullName.value_or(""), account.accountName.value_or("")};
  for (int i = 0; i < 4; ++i) {
    // The rows start at 20, 50, 80 and 110, so the last one ends at 130, just above the border at
    // 140. A fifth row would run into it.
    const double y = 20 + 30 * i;
    view()->addSubview(payeeLabel(Rect{20, y, 64, 20}, captions[i]));
    view()->addSubview(payeeLabel(Rect{110, y, 200, 20}, values[i]));
  }
  auto border = platform::ui::ImageView::create(platform::ui::Image::named("bill-border1.png"));
  border->setFrame(Rect{0, 140, 320, 40});
  view()->addSubview(border);
  auto remove = ButtonCreater::bigButtonWithText(Strings::localized(kDeleteTitle));
  remove->setCenter({160, 210});
  auto weak = platform::weakSelf(this);
  remove->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->askDelete();
  });
  view()->addSubview(remove);
}

void DetailBankAccountViewController::askDelete() {
  auto alert = platform::ui::AlertView::create(Strings::localized("Title"), Strings::localized(kDeleteQuestion),
                                               std::string(Strings::localized("Cancel")), {Strings::localized("Delete")});
  auto weak = platform::weakSelf(this);
  // Button 1 is the delete button, which follows the cancel button. It alone has a callback, so
  // cancelling sends nothing.
  alert->setButtonCallback(1, [weak] {
    if (auto me = weak.lock()) me->sendDelete();
  });
  alert->show();
}

// Sends the delete and, on success, tells the list before closing the page. The list is told
// whether or not the page is still open; prompts and closing depend on the navigation controller.
// Without a payee there is nothing to send.
void DetailBankAccountViewController::sendDelete() {
  if (!bankAccount_) return;
  // The list drops the payee the server deleted even when the user has left this screen meanwhile, and
  // its delegate call names this screen: the screen is kept until the answer, but once popped it shows nothing.
  auto self = platform::sharedSelf(this);
  TransferOperations::deletePayee(bankAccount_->cardID.value_or(""), [self](Reply<Done> reply) {
    if (reply.isOk()) {
      if (auto delegate = self->delegate_.lock()) delegate->dbavc(*self, self->bankAccount_);
    }
    // Null once the page has been popped. Stopping here keeps a late answer from prompting on a
    // page the user has left.
    auto navigation = self->navigationController();
    if (!navigation) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    navigation->pop(true);
  });
}

}  // namespace nvx
