/*
 * Collects a payee's bank, account number, branch and name, and hands them to a transfer form. The
 * bank and branch come from chooser screens that report back through delegate calls, which fill
 * both the visible field and bankAccount_; the number and name stay in their text fields until
 * handOff copies them over. A bank has to be chosen before a branch can be searched, and changing
 * the bank discards what depended on it. handOff then looks at the navigation stack to decide
 * whether an existing form takes the payee or a new one is pushed.
 */
#include "transfer/AddBankAccountViewController.h"

#include "core/text/StringsTool.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/NavigationController.h"
#include "transfer/TransferRemittanceViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::ui::Rect;

// Only spaces count as blank, so a name of three spaces fails its check.
bool hasText(const std::string& text) { return text.find_first_not_of(' ') != std::string::npos; }

}  // namespace

std::shared_ptr<AddBankAccountViewController> AddBankAccountViewController::create() {
  return std::make_shared<AddBankAccountViewController>();
}

std::string AddBankAccountViewController::formTitle() const { return localized(kTitle); }

// The fields and the switch are created here and formSections places them in rows, so they must
// exist before the rows are built.
void AddBankAccountViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  bankName_ = makeChoiceField(Rect{80, 7, 205, 30});
  account_ = makeTextField(Rect{110, 8, 200, 30}, localized("BankCardOrBankBook"), FormField::Kind::Card);
  branch_ = makeChoiceField(Rect{80, 7, 205, 30});
  name_ = makeTextField(Rect{110, 8, 200, 30}, localized("UserName"));
  // A name is typed in letters: only the right-aligned fields keep the numbers keyboard.
  name_->textField()->setKeyboardType(platform::ui::KeyboardType::Default);
  name_->editOffset = 100;
  recordSwitch_ = platform::ui::Switch::create();
  recordSwitch_->setOn(true);
  auto weak = platform::weakSelf(this);
  recordSwitch_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
    auto me = weak.lock();
    if (!me) return;
    // handOff reads recordFlag_ and not the switch, so this copy is what carries the user's
    // choice.
    me->recordFlag_ = me->recordSwitch_->isOn();
    me->reloadForm();
  });
  nextButton()->setTitle(localized("Ok"));
  nextButton()->setCenter({160, 278});
}

std::vector<FormSection> AddBankAccountViewController::formSections() {
  auto weak = platform::weakSelf(this);
  return {{.headerHeight = 20,
           .rows = {{.label = localized("BankName"),
                     .labelFrame = {20, 7, 80, 30},
                     .field = bankName_,
                     .onSelect = [weak] {
                       if (auto me = weak.lock()) me->chooseBank();
                     }},
                    {.label = localized("ReceivablesAccount"), .labelFrame = {20, 7, 120, 30}, .field = account_},
                    {.label = localized("AccountNetwork"),
                     .labelFrame = {20, 7, 80, 30},
                     .field = branch_,
                     .onSelect = [weak] {
                       if (auto me = weak.lock()) me->chooseBranch();
                     }},
                    {.label = localized("UserName"), .labelFrame = {20, 7, 120, 30}, .field = name_},
                    {.label = localized(kRecordLabel), .labelFrame = {20, 7, 150, 30}, .accessory = recordSwitch_}}}};
}

// Both the length check and handOff use this cleaned number, so what is checked is what is handed
// on.
std::string AddBankAccountViewController::accountText() const {
  return StringsTool::clearCardNumber(account_->textField()->text());
}

// The conditions hold a bare this, so they may be run only while the screen is alive.
std::vector<FormCheck> AddBankAccountViewController::formChecks() const {
  return {
      {localized("SelectBank"), [this] { return hasText(bankName_->value()); }},
      {localized(kBadAccount),
       [this] {
         const size_t n = accountText().size();
         // Both ends are allowed: 9 characters fail, while 10 and 32 pass.
         return n >= 10 && n <= 32;
       }},
      {localized(kNoBranch), [this] { return hasText(branch_->value()); }},
      {localized(kNoName), [this] { return hasText(name_->textField()->text()); }},
  };
}

std::optional<bool> AddBankAccountViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                        platform::Range16 range,
                                                                        const std::string& replacement) {
  // Only the name field is judged here, by the characters being entered; edits in the other fields
  // follow the base form's rules.
  if (&field == name_->textField().get()) {
    const bool fits = platform::u16len(field.text()) + platform::u16len(replacement) <= kNameLength || range.length > 0;
    return fits && StringsTool::isAllowInputlCharacters(replacement);
  }
  return BusinessFormViewController::shouldChangeCharacters(field, range, replacement);
}

void AddBankAccountViewController::chooseBank() {
  auto chooser = ChooseBankViewController::create();
  chooser->setDelegate(std::weak_ptr<ChooseBankViewControllerDelegate>(
      platform::sharedSelf(this)));
  chooser->setDefaultSelectedItem(bankName_->textField()->text());
  if (auto navigation = navigationController()) navigation->push(chooser, true);
}

void AddBankAccountViewController::chooseBranch() {
  // The search is given the bank's code from bankAccount_, which is set when a bank is chosen, so
  // without a bank the user gets a prompt instead.
  if (!hasText(bankName_->value())) return showPrompt(localized("SelectBank"));
  auto search = SearchBankOpenWebsiteViewController::create();
  search->setBankCode(bankAccount_->bankCode.value_or(""));
  search->setDefaultSeletedItem(branch_->value());
  search->setDelegate(std::weak_ptr<SearchBankOpenWebsiteViewControllerDelegate>(
      platform::sharedSelf(this)));
  if (auto navigation = navigationController()) navigation->push(search, true);
}

// The new name is compared with the field before choose overwrites it. Picking the same bank again
// therefore keeps the branch and account, while going from bank A to bank B clears them.
void AddBankAccountViewController::cbvcd(ChooseBankViewController*, const std::shared_ptr<BankInfos>& bankInfo) {
  if (!bankInfo) return;
  const std::string name = bankInfo->bankName().value_or("");
  // Another bank: the branch and the account belonged to the one before.
  if (name != bankName_->value()) {
    bankAccount_->bankFullName.reset();
    bankAccount_->subBankFullNameCode.reset();
    bankAccount_->bankFullNameCode.reset();
    branch_->clear();
    account_->clear();
  }
  bankName_->choose(name, bankInfo->bankCode().value_or(""));
  // Kept whole besides the name and code copied below, because handOff passes a BankInfos along
  // with the payee.
  bankInfos_ = bankInfo;
  bankAccount_->bankName = bankInfo->bankName();
  bankAccount_->bankCode = bankInfo->bankCode();
}

// Fills the same three members that cbvcd resets on a change of bank. A further member added here
// needs a reset there, or it would outlive its bank.
void AddBankAccountViewController::searchBankOpenWebsiteViewController(SearchBankOpenWebsiteViewController&,
                                                                       const std::shared_ptr<BankOpenInfo>& branch) {
  if (!branch) return;
  branch_->choose(branch->subName.value_or(""), branch->subCode.value_or(""));
  bankAccount_->bankFullName = branch->bankName;
  bankAccount_->subBankFullNameCode = branch->subCode;
  bankAccount_->bankFullNameCode = branch->bankCode;
}

// Without a navigation controller nothing is copied or handed over.
void AddBankAccountViewController::handOff() {
  auto navigation = navigationController();
  if (!navigation) return;
  bankAccount_->cardNo = accountText();
  bankAccount_->accountName = name_->textField()->text();
  // Copies, so that the form's payee and bank are separate objects from the ones this screen keeps
  // editing; with no bank object chosen, an empty one stands in.
  auto payee = std::make_shared<BankAccount>(*bankAccount_);
  auto bank = bankInfos_ ? std::make_shared<BankInfos>(*bankInfos_) : std::make_shared<BankInfos>();
  const std::string saveMark = recordFlag_ ? "1" : "0";
  // The form below gets the whole payee (bank, number, name), not the number alone: a new number
  // beside the bank and name of whatever payee the form held before would send the money to an
  // account under another bank's or person's name.
  const auto stack = navigation->stack();
  // Looks two places beneath the top: with home, form, list and this screen stacked, the size is 4
  // and index 1 is the form. A stack of fewer than three has no such screen.
  std::shared_ptr<platform::ui::ViewController> below = stack.size() >= 3 ? stack[stack.size() - 3] : nullptr;
  if (auto form = std::dynamic_pointer_cast<TransferRemittanceViewController>(below)) {
    form->takePayee(bank, payee, saveMark);
    navigation->popTo(*form, true);
    return;
  }
  // The list was opened from home: a transfer form filled with the payee takes the list's place.
  auto form = TransferRemittanceViewController::create();
  // The pop is not animated, so the list and this screen go without a transition and the user sees
  // just the push of the new form.
  if (below) navigation->popTo(*below, false);
  navigation->push(form, true);
  form->view();
  form->takePayee(bank, payee, saveMark);
}

}  // namespace nvx
