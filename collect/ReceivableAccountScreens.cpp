/*
 * Drives two form screens: one takes a collection account's bank, number and holder, the other
 * switches on receiving by phone number. On the first, the field callbacks and the bank chooser
 * fill storedNumber_, storedName_ and storedBank_; thedone checks these, completes copy_ and calls
 * checkCardNo, which goes on to saveReceivableAccount when the number's bank matches. On the
 * second, the switch raises an alert, its Ok sends the request, and success replaces the screen
 * with the message screen. Replies reach a screen through a weak pointer, so one that has closed
 * is left alone.
 */
#include "collect/ReceivableAccountScreens.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/NVXSafeKeyboardView.h"
#include "app/ui/TextFieldExt.h"
#include "collect/CollectOperations.h"
#include "collect/CollectUi.h"
#include "core/session/User.h"
#include "core/text/StringsTool.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

std::string accountText(const char* key) { return Strings::localized(key); }

// The field spans 111 to 301 across and starts one point right of the label that rowLabel puts at
// 10 to 110, so a wider label would run into it.
std::shared_ptr<platform::ui::TextField> accountField(const std::string& placeholder) {
  auto field = platform::ui::TextField::create(Rect{111, 7, 190, 30});
  field->setFont(Font::system(16));
  field->setPlaceholder(placeholder);
  field->setBackgroundColor(std::nullopt);
  field->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
  return field;
}

std::shared_ptr<platform::ui::Label> rowLabel(const std::string& text) {
  auto label = platform::ui::Label::create(Rect{10, 7, 100, 30}, text);
  label->setBackgroundColor(std::nullopt);
  label->setFont(Font::system(16));
  return label;
}

}  // namespace

// --- the collection account -----------------------------------------------------------------------

std::shared_ptr<ReceivableAccountViewController> ReceivableAccountViewController::create() {
  return std::make_shared<ReceivableAccountViewController>();
}

// bankAccount_ stays as it was given and the edits go into copy_, so setBankAccount has to come
// before the view loads. An account with a bank name opens for editing with three rows; one
// without is added with four.
void ReceivableAccountViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  copy_ = bankAccount_;
  setTitle(accountText("AccountOfReceivable"));
  editing_ = copy_.bankName && !copy_.bankName->empty();
  showRepeat_ = !editing_;
  if (editing_) {
    storedBank_ = *copy_.bankName;
    storedNumber_ = StringsTool::clearCardNumber(copy_.cardNo.value_or(""));
    storedName_ = copy_.accountName.value_or("");
  }
  auto self = me();
  bankField_ = accountField("");
  bankField_->setEnabled(false);
  bankField_->setTextAlignment(platform::ui::TextAlignment::Right);
  bankField_->setText(copy_.bankName.value_or(""));
  numberField_ = accountField(accountText("BankCardOrBankBook"));
  numberField_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  numberField_->setInputView(NVXSafeKeyboardView::numberPadWithInputField(numberField_, NVXSafeKeyboardView::kCardNumberStyle));
  numberField_->setText(StringsTool::handleCardNumber(storedNumber_));
  repeatField_ = accountField(accountText("ReBankCardOrBankBook"));
  addDoneButtonForNumberPad(*repeatField_);
  nameField_ = accountField(accountText("UserName"));
  nameField_->setText(copy_.accountName.value_or(""));
  for (const auto& field : {numberField_, repeatField_, nameField_}) {
    field->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
  }

  table_ = collect_ui::formTable(self);
  saveButton_ = ButtonCreater::bigButtonWithText(accountText("Save"));
  // The screen owns the button and the button owns this handler, so a shared pointer captured here
  // would keep the screen alive for good.
  std::weak_ptr<ReceivableAccountViewController> weak = self;
  saveButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->thedone();
  });
  table_->addSubview(saveButton_);
  placeSaveButton();
}

// The centre is fixed, 44 points lower (234 instead of 190) when the repeated number takes a row,
// so the button must be placed again whenever showRepeat_ changes.
void ReceivableAccountViewController::placeSaveButton() {
  if (saveButton_) saveButton_->setCenter({160, showRepeat_ ? 234.0 : 190.0});
}

void ReceivableAccountViewController::showRepeatRow() {
  // Emptied on the way from hidden to shown; a repeat already on screen keeps its text when the
  // same bank is picked again.
  if (!showRepeat_) repeatField_->setText("");
  showRepeat_ = true;
  if (table_) table_->reloadData();
  placeSaveButton();
}

// Cells are made anew on each call while the text fields live in members, so a reload keeps what
// was typed.
std::shared_ptr<platform::ui::TableViewCell> ReceivableAccountViewController::cellForRow(platform::ui::TableView&,
                                                                                        platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, "");
  cell->setBackgroundColor(Color::white());
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  int row = path.row;
  // With the repeat row hidden, the table's row 2 is the holder: 2 becomes 3 and falls to the
  // default case, while 0 and 1 stay the bank and the number.
  if (!showRepeat_ && row >= 2) ++row;
  switch (row) {
    case 0:
      cell->textLabel()->setText(accountText("BankName"));
      cell->textLabel()->setFont(Font::system(16));
      cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
      cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::Blue);
      cell->contentView()->addSubview(bankField_);
      break;
    case 1:
      cell->contentView()->addSubview(rowLabel(accountText("ReceivablesAccount")));
      cell->contentView()->addSubview(numberField_);
      break;
    case 2:
      cell->contentView()->addSubview(rowLabel(accountText("ReceivablesAccount")));
      cell->contentView()->addSubview(repeatField_);
      break;
    default:
      cell->contentView()->addSubview(rowLabel(accountText("UserName")));
      cell->contentView()->addSubview(nameField_);
      break;
  }
  return cell;
}

void ReceivableAccountViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row != 0) return;
  closeKeyboards();
  DataStatistics::sharedDataStatistics().stepRecord(std::string(kBankStep));
  auto chooser = ChooseBankViewController::create();
  chooser->setBusId(std::string(kBankBusId));
  chooser->setDelegate(std::weak_ptr<ChooseBankViewControllerDelegate>(me()));
  chooser->setDefaultSelectedItem(bankField_->text());
  if (auto navigation = navigationController()) navigation->push(chooser, true);
}

// A null bank changes nothing. The same name keeps the number and the branch, yet an account
// opened for editing still gets the empty repeat row, so its number has to be typed once more
// before saving.
void ReceivableAccountViewController::cbvcd(ChooseBankViewController*, const std::shared_ptr<BankInfos>& bankInfo) {
  if (!bankInfo) return;
  const std::string name = bankInfo->bankName().value_or("");
  if (name != storedBank_) {
    // Another bank: the branch and the number belong to the old one.
    copy_.bankFullName.reset();
    copy_.subBankFullNameCode.reset();
    copy_.bankFullNameCode.reset();
    // Has to go together with the field texts: two empty fields compare equal in thedone, so a
    // number left here would pass the length check and go on under the new bank.
    storedNumber_.clear();
    numberField_->setText("");
    repeatField_->setText("");
  }
  showRepeatRow();
  storedBank_ = name;
  copy_.bankName = name;
  copy_.bankCode = bankInfo->bankCode();
  bankField_->setText(name);
}

void ReceivableAccountViewController::closeKeyboards() {
  for (const auto& field : {numberField_, repeatField_, nameField_}) {
    if (field) field->resignFirstResponder();
  }
}

std::optional<bool> ReceivableAccountViewController::shouldBeginEditing(platform::ui::TextField& field) {
  field.setFont(Font::system(16));
  if (isNumberField(field)) {
    if (table_) table_->setContentOffset({0, 0}, true);
    // Either number field holds the number being typed: until its editing ends there is none.
    storedNumber_.clear();
    field.setText(StringsTool::cardNumberFieldBeginEditing(field.text()));
  } else if (&field == nameField_.get()) {
    if (table_) table_->setContentOffset({0, 50}, true);
    storedName_.clear();
  }
  return true;
}

// Stores the number from whichever of the two fields was left last. If that is an empty repeat
// field, storedNumber_ becomes empty and thedone reports the length rule before it compares the
// fields.
void ReceivableAccountViewController::didEndEditing(platform::ui::TextField& field) {
  if (isNumberField(field)) {
    const std::string number = StringsTool::clearCardNumber(field.text());
    storedNumber_ = number;
    // With 6222021234567890123 on file, typing the same digits again leaves three rows; a changed
    // digit brings up the empty repeat row.
    if (&field == numberField_.get() && number != copy_.cardNo.value_or("") && !showRepeat_) showRepeatRow();
    field.setText(StringsTool::cardNumberFieldEndEditing(field.text()));
  } else if (&field == nameField_.get()) {
    storedName_ = field.text();
  }
}

std::optional<bool> ReceivableAccountViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                           platform::Range16 range,
                                                                           const std::string& replacement) {
  if (isNumberField(field)) return StringsTool::isCardNumberField(field.text(), range, replacement);
  if (&field == nameField_.get()) {
    // For text inserted at the cursor: at 15 characters, two more make 17 and are refused, one
    // more makes 16 and is allowed. A deletion has an empty replacement and passes on the next
    // line.
    if (range.length == 0 && platform::u16len(field.text()) + platform::u16len(replacement) > kMaxName) return false;
    return replacement.empty() || StringsTool::isAllowInputlCharacters(replacement);
  }
  return true;
}

// The first failed check is the one shown, in the order bank, number length, repeat, holder. copy_
// receives the number and the name after all of them have passed.
void ReceivableAccountViewController::thedone() {
  // Has to come first: a field being edited has an empty stored value until didEndEditing fills
  // it, so the checks below would refuse a completed form.
  closeKeyboards();
  const size_t length = platform::u16len(storedNumber_);
  if (storedBank_.empty()) return showPrompt(accountText("SelectBank"));
  // Both bounds are allowed, so 10 and 32 digits pass while 9 and 33 are refused; "6222 0212 34"
  // counts as 10 because its blanks were cleared.
  if (length < kShortestNumber || length > kLongestNumber) {
    return showPrompt(accountText("Error_TrueAccountOfReceivable"));
  }
  // Both sides are cleared, so differing blanks do not matter. With the repeat row hidden there is
  // nothing to compare.
  if (showRepeat_ && StringsTool::clearCardNumber(numberField_->text()) !=
                         StringsTool::clearCardNumber(repeatField_->text())) {
    return showPrompt(accountText("Error_TrueAccountOfReceivable1"));
  }
  if (storedName_.empty()) return showPrompt(accountText("Error_TrueName"));
  copy_.cardNo = storedNumber_;
  copy_.accountName = storedName_;
  checkCardNo();
}

void ReceivableAccountViewController::checkCardNo() {
  auto weak = platform::weakSelf(this);
  CollectOperations::queryBankCodeOfCard(copy_.cardNo.value_or(""), [weak](Reply<std::string> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      // The empty answer is ruled out first: if the chosen bank had no code either, "" would equal
      // "" and the account would be saved without a match.
      if (!reply.data().empty() && reply.data() == self->copy_.bankCode.value_or("")) {
        return self->saveReceivableAccount();
      }
      return self->showPrompt(accountText(kOtherBank), kCardCheckPromptSeconds);
    }
    if (!reply.shouldPrompt()) return;
    // The general no-data text would not tell the user what to correct, so one about the number
    // takes its place; other texts are shown as they came.
    const std::string text = reply.text() == kNoData ? accountText(kWrongNumber) : reply.text();
    self->showPrompt(text, kCardCheckPromptSeconds);
  });
}

void ReceivableAccountViewController::saveReceivableAccount() {
  auto weak = platform::weakSelf(this);
  // editing_ was fixed in viewDidLoad, so an account opened for editing is updated even after its
  // bank and number were changed.
  auto save = editing_ ? &CollectOperations::updateAccount : &CollectOperations::addAccount;
  // Whoever asked for the account learns that it was saved even when this screen has gone meanwhile.
  save(copy_, [weak, delegate = delegate_, saved = copy_](Reply<Json> reply) {
    if (reply.isOk()) {
      // saved was copied when the request was made, so the asker gets the values of that request
      // even if the form has changed since. It is told before the pop below.
      if (auto asker = delegate.lock()) asker->receivableAccountSaved(saved);
    }
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      self->bankAccount_ = saved;
      if (auto navigation = self->navigationController()) navigation->pop(true);
      return;
    }
    if (reply.shouldPrompt()) self->showPrompt(reply.text());
  });
}

// --- receiving by phone number --------------------------------------------------------------------

std::shared_ptr<ReceivableWithMobileViewController> ReceivableWithMobileViewController::create() {
  return std::make_shared<ReceivableWithMobileViewController>();
}

namespace {

// The information block: (label key, value).
std::vector<std::pair<std::string, std::string>> mobileInfo(const BankAccount& account) {
  // heightForRow and cellForRow both work from this list, so a line added here gets its space too.
  // Its order is the order on screen, and an unset value shows as blank.
  return {{accountText("PhoneNumOfReceivable"), User::currentUser().loginName()},
          {accountText("NameOfReceiver"), account.accountName.value_or("")},
          {accountText("BankOfReceivable"), account.bankName.value_or("")},
          {accountText("BankAccountOfReceivable"), account.cardNo.value_or("")},
          {accountText("BankOfOpenAccount"), account.bankFullName.value_or("")}};
}

}  // namespace

void ReceivableWithMobileViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(accountText(kTitle));
  auto self = me();
  switch_ = platform::ui::Switch::create();
  std::weak_ptr<ReceivableWithMobileViewController> weak = self;
  switch_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->switched();
  });
  table_ = collect_ui::formTable(self);
}

std::optional<double> ReceivableWithMobileViewController::heightForRow(platform::ui::TableView&,
                                                                       platform::ui::IndexPath path) {
  if (path.section == 0) return 44.0;
  // Five lines give 10 + 25 * 5 = 135 points; the last label runs from 110 to 125, leaving the
  // same 10 below it as above the first.
  return 10.0 + 25.0 * static_cast<double>(mobileInfo(bankAccount_).size());
}

std::shared_ptr<platform::ui::TableViewCell> ReceivableWithMobileViewController::cellForRow(
    platform::ui::TableView&, platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, "");
  cell->setBackgroundColor(Color::white());
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  if (path.section == 0) {
    cell->textLabel()->setText(accountText("OnPhoneNumReceivable"));
    cell->setAccessoryView(switch_);
    return cell;
  }
  const auto info = mobileInfo(bankAccount_);
  for (size_t i = 0; i < info.size(); ++i) {
    const double y = 10 + 25 * static_cast<double>(i);
    auto label = platform::ui::Label::create(Rect{13, y, 90, 15}, info[i].first);
    label->setTextAlignment(platform::ui::TextAlignment::Right);
    label->setTextColor(Color::gray(1.0 / 3.0));
    auto value = platform::ui::Label::create(Rect{116, y, 200, 15}, info[i].second);
    for (const auto& l : {label, value}) {
      l->setBackgroundColor(std::nullopt);
      l->setFont(Font::system(14));
      cell->contentView()->addSubview(l);
    }
  }
  return cell;
}

std::shared_ptr<platform::ui::View> ReceivableWithMobileViewController::viewForFooter(platform::ui::TableView&,
                                                                                      int section) {
  if (section != 0) return nullptr;
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 70});
  auto tip = platform::ui::Label::create(Rect{20, 0, 280, 70}, accountText("PhoneNumberReceivableTip"));
  tip->setNumberOfLines(4);
  tip->setFont(Font::system(14));
  tip->setTextColor(Color::gray(0.5));
  tip->setBackgroundColor(std::nullopt);
  footer->addSubview(tip);
  return footer;
}

void ReceivableWithMobileViewController::switched() {
  if (!switch_->isOn()) return;
  openAlert_ = platform::ui::AlertView::create("", accountText("OnPhoneNumberReceivable"), accountText("Cancel"),
                                               {accountText("Ok")});
  openAlert_->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(me()));
  openAlert_->show();
}

void ReceivableWithMobileViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  NVXViewController::alertViewClickedButtonAtIndex(alert, index);
  // Another alert's buttons must neither send the request nor move the switch.
  if (&alert != openAlert_.get()) return;
  // Index 1 is Ok. Any other button puts the switch back, and switched does nothing for a switch
  // that is off.
  if (index == 1) return openMobilePayAcct();
  switch_->setOn(false, true);
}

void ReceivableWithMobileViewController::openMobilePayAcct() {
  auto weak = platform::weakSelf(this);
  CollectOperations::openMobilePayAcct(bankAccount_, [weak](Reply<Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) return self->opened();
    // The switch stays on: the user turns it off and on to try again.
    if (reply.shouldPrompt()) self->showPrompt(reply.text());
  });
}

void ReceivableWithMobileViewController::opened() {
  // Taken before the pop, since the screen has left the stack afterwards and the push still needs
  // the controller.
  auto navigation = navigationController();
  if (!navigation) return;
  auto message = SendMessageViewController::create();
  message->setDelegate(me());
  message->setEntry(entry_);
  message->setBankAccount(bankAccount_);
  message->setItem(item_);
  // This screen leaves the stack; the message screen keeps it to pass the confirmation on.
  navigation->pop(false);
  navigation->push(message, true);
}

// Passes the confirmed entry to the opener with this screen as the sender; if the opener has gone,
// the confirmation is dropped.
void ReceivableWithMobileViewController::SendMessageSure(SendMessageViewController&,
                                                         const std::shared_ptr<ReceivableEntry>& entry) {
  if (auto delegate = delegate_.lock()) delegate->fromSendMessageSure(*this, entry);
}

}  // namespace nvx
