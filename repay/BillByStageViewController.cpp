/*
 * Collects what a bill instalment needs: a bank, the card number typed twice and, with the SMS
 * switch on, a phone number. viewDidLoad makes the fields once, and formSections lays them out
 * from the current state, so a change of bank or switch must be followed by reloadForm and
 * animationButton. When formChecks pass, sendInquiry asks for the plans and handOff pushes the
 * screen where one is chosen. Card fields hold bare digits as their value and show a display form
 * between edits.
 */
#include "repay/BillByStageViewController.h"

#include "app/ui/NVXSafeKeyboardView.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "repay/BankBusiIntroViewController.h"
#include "repay/BillChooseViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Rect;

constexpr Rect kCardFieldFrame{111, 8, 194, 30};

}  // namespace

std::shared_ptr<BillByStageViewController> BillByStageViewController::create() {
  return std::make_shared<BillByStageViewController>();
}

std::string BillByStageViewController::formTitle() const { return localized("BillByStage"); }

void BillByStageViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  bank_ = makeChoiceField();
  card_ = makeTextField(kCardFieldFrame, localized("CreditCard_Number_Input"), FormField::Kind::Digits);
  cardAgain_ = makeTextField(kCardFieldFrame, localized("CreditCard_Number_Confirm"), FormField::Kind::Digits);
  for (const auto& field : {card_, cardAgain_}) {
    keypads_.push_back(NVXSafeKeyboardView::numberPadWithInputField(field->textField(), NVXSafeKeyboardView::kCardNumberStyle));
  }
  phone_ = makePhoneField(Rect{111, 8, 160, 30}, localized("MobileNumber"));
  smsSwitch_ = platform::ui::Switch::create(Rect{0, 0, 79, 27});
  auto weak = platform::weakSelf(this);
  smsSwitch_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->toSetSendSMSNotification();
  });
  footer_ = platform::ui::View::create(Rect{0, 0, 320, 30});
  auto link = platform::ui::Label::create(Rect{20, 0, 200, 30}, localized("BillStage_Introduction"));
  link->setFont(platform::ui::Font::system(14));
  link->setTextColor(platform::ui::Color::rgb255(0, 0, 255));
  link->setBackgroundColor(platform::ui::Color::clear());
  footer_->addSubview(link);
  // The words are drawn by the label; this button lies over it with the same title in a clear
  // colour, so it takes the taps without drawing the text twice.
  introLink_ = platform::ui::Button::create(Rect{0, 0, 150, 30});
  introLink_->setTitle(localized("BillStage_Introduction"));
  introLink_->setTitleColor(platform::ui::Color::clear());
  introLink_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->goToBusiIntroduction();
  });
  footer_->addSubview(introLink_);
  // The user corrects the number where it was typed, once the prompt has been read.
  refuseCardNumber_ = [weak] {
    // The form itself keeps this callback in refuseCardNumber_, so a strong pointer in it would
    // stop the form from ever being released. The inner callback is weak as well, because the form
    // may be gone by the time the prompt ends.
    auto me = weak.lock();
    if (!me) return;
    me->showPrompt(localized("Error_RepaymentCreditCardNumberNotNull"), [weak] {
      auto form = weak.lock();
      if (form && form->card_) form->card_->textField()->becomeFirstResponder();
    });
  };
  // The reload has to come after the fields are made: formSections gives no sections while card_
  // is null.
  reloadForm();
  animationButton();
  // Remembered as the resting place from which moveTable measures. Taken while the table is
  // raised, it would shift each later move.
  tableViewCenter_ = tableView()->center();
}

std::vector<FormSection> BillByStageViewController::formSections() {
  if (!card_) return {};
  auto weak = platform::weakSelf(this);
  FormSection cards{.header = localized("BillBank_CreditNumber"), .headerHeight = 40};
  cards.rows.push_back({.label = localized("CreditCard_Bank"), .field = bank_, .onSelect = [weak] {
                          if (auto me = weak.lock()) me->chooseBank();
                        }});
  cards.rows.push_back({.label = localized("CreditCardNumber"), .labelFrame = {20, 8, 80, 30}, .field = card_});
  cards.rows.push_back({.label = localized("CreditCardNumber"), .labelFrame = {20, 8, 80, 30}, .field = cardAgain_});
  // The introduction link needs a bank to introduce, so the footer appears once one is chosen.
  if (selectedBank_) {
    cards.footer = footer_;
    cards.footerHeight = 30;
  }
  FormSection notice{.header = localized("Send_Message_Free"), .headerHeight = 40};
  notice.rows.push_back({.label = localized("SMS"), .labelFrame = {20, 8, 200, 30}, .accessory = smsSwitch_});
  if (isSMSNotificationOn()) {
    notice.rows.push_back(
        {.label = localized("MobileNumber"), .labelFrame = {20, 8, 80, 30}, .field = phone_, .contactPicker = true});
  }
  return {cards, notice};
}

void BillByStageViewController::animationButton() {
  if (!nextButton()) return;
  const bool sms = isSMSNotificationOn();
  const bool bank = selectedBank_.has_value();
  // The place follows from what the form shows: from 297, the bank's footer adds 20 and the phone
  // row adds 45. With both, 297 + 20 + 45 = 362.
  nextButton()->setCenter({160, sms ? (bank ? 362.0 : 342.0) : (bank ? 317.0 : 297.0)});
}

void BillByStageViewController::toSetSendSMSNotification() {
  // Closing the keyboards ends any edit and so brings a raised table back down before its rows
  // change; the phone field may be the one being edited when its row goes away.
  closeKeyboards();
  reloadForm();
  animationButton();
}

// Nothing means that no message is wanted, which is different from an empty number. A number typed
// before the switch was turned off is therefore left out of the inquiry and of the next screen.
std::optional<std::string> BillByStageViewController::noticePhone() const {
  if (!isSMSNotificationOn()) return std::nullopt;
  return StringsTool::clearCardNumber(phone_->value());
}

std::string BillByStageViewController::creditCardNumber() const {
  return card_ ? StringsTool::clearCardNumber(card_->value()) : std::string();
}

std::string BillByStageViewController::reputCreditCardNumber() const {
  return cardAgain_ ? StringsTool::clearCardNumber(cardAgain_->value()) : std::string();
}

std::vector<FormCheck> BillByStageViewController::formChecks() const {
  auto cardLength = [](const std::string& digits) {
    return digits.size() >= kMinCardDigits && digits.size() <= kMaxCardDigits;
  };
  // The checks go down the form from the top. The repeated number's length stands before the
  // comparison, so an empty repeat is asked for rather than called different. Both numbers are
  // compared without display spaces, and the phone check passes whenever the switch is off,
  // whatever the hidden field holds.
  return {
      {localized("Bank_Select"), [this] { return selectedBank_.has_value(); }},
      {localized("Error_RepaymentCreditCardNumberNotNull"), [this, cardLength] { return cardLength(creditCardNumber()); },
       refuseCardNumber_},
      {localized("Error_ConfirmRepaymentCreditCardNotNull"),
       [this, cardLength] { return cardLength(reputCreditCardNumber()); }},
      {localized("Error_ConfirmRepaymentCreditCard"), [this] { return reputCreditCardNumber() == creditCardNumber(); }},
      {localized("Error_EnterMobileNumber"),
       [this] { return !isSMSNotificationOn() || StringsTool::isPhoneNumber(phone_->value()); }},
  };
}

void BillByStageViewController::sendInquiry(ReplyCallback<InstalmentApplication> done) {
  // Without a bank no request can be built, but done is still called, with a reply marked as
  // cancelled, so that the caller is not left waiting.
  if (!selectedBank_) return std::move(done)(Reply<InstalmentApplication>::notSent({}, /*cancelled=*/true));
  InstalmentOperations::apply(InstalmentOperations::applicationRequest(creditCardNumber(), *selectedBank_, noticePhone()),
                              std::move(done));
}

// Words the text through failurePrompt before the base class shows it, as the bank chooser does
// with its own failures.
void BillByStageViewController::promptUser(const std::string& text) {
  BusinessFormViewController::promptUser(InstalmentOperations::failurePrompt(text));
}

void BillByStageViewController::handOff(const InstalmentApplication& application) {
  if (!selectedBank_) return;
  // The plans and the sid come from the reply; the bank, the card and the phone are taken from the
  // form through the same getters that sendInquiry used.
  auto choice = BillChooseViewController::initWithPhoneNumber(noticePhone(), *selectedBank_, creditCardNumber(),
                                                              selectedBank_->mustpay(), application.options,
                                                              application.sid);
  if (auto navigation = navigationController()) navigation->push(choice, true);
}

void BillByStageViewController::chooseBank() {
  closeKeyboards();
  auto chooser = BankSelectForBillViewController::initWithSelectedBank(selectedBank_);
  // The form is its own delegate for the chooser and is held weakly there; the choice comes back
  // through backSelectSucceed.
  chooser->setDelegate(std::weak_ptr<BankSelectSucceedDelegate>(
      platform::sharedSelf(this)));
  if (auto navigation = navigationController()) navigation->push(chooser, true);
}

void BillByStageViewController::backSelectSucceed(const BankForBillStage& bank) {
  selectedBank_ = bank;
  bank_->choose(bank.bankname(), bank.bankcode());
  // Choosing a bank empties both card numbers, even if it is the same bank again, so they have to
  // be typed after the choice.
  textClear();
  // Comes after selectedBank_ is set, because formSections and animationButton both look at it for
  // the footer.
  reloadForm();
  animationButton();
}

void BillByStageViewController::textClear() {
  for (const auto& field : {card_, cardAgain_}) {
    // The field's value and the text on screen are separate, as fieldEnded gives them different
    // contents, so both are emptied.
    field->clear();
    field->textField()->setText("");
  }
}

void BillByStageViewController::goToBusiIntroduction() {
  closeKeyboards();
  if (!selectedBank_) return;
  if (auto navigation = navigationController()) {
    navigation->push(BankBusiIntroViewController::initWithBankInfo(*selectedBank_), true);
  }
}

bool BillByStageViewController::isCardField(const platform::ui::TextField& field) const {
  return (card_ && card_->textField().get() == &field) || (cardAgain_ && cardAgain_->textField().get() == &field);
}

std::optional<bool> BillByStageViewController::shouldBeginEditing(platform::ui::TextField& field) {
  auto begin = BusinessFormViewController::shouldBeginEditing(field);
  // Takes the display form off before editing starts. shouldChangeCharacters judges a range within
  // this text, and display spaces would shift its positions.
  if (isCardField(field)) field.setText(StringsTool::clearCardNumber(field.text()));
  return begin;
}

std::optional<bool> BillByStageViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                      platform::Range16 range,
                                                                      const std::string& replacement) {
  // Edited without its display spaces: digits only, at most 32 of them.
  if (isCardField(field)) return StringsTool::isCardNumberField(field.text(), range, replacement);
  auto accepted = BusinessFormViewController::shouldChangeCharacters(field, range, replacement);
  // A key the phone number refuses closes the fields, and so brings the table back.
  if (phone_ && phone_->textField().get() == &field && accepted == false) closeKeyboards();
  return accepted;
}

// The lower a field lies in the form, the higher the table goes: 160 for the phone, 40 for the
// repeated card number, and nothing for the first one.
double BillByStageViewController::tableRise(const platform::ui::TextField& field) const {
  if (cardAgain_ && cardAgain_->textField().get() == &field) return 40;
  if (phone_ && phone_->textField().get() == &field) return 160;
  return 0;
}

void BillByStageViewController::moveTable(double rise) {
  auto table = tableView();
  if (!table) return;
  // The rise is taken from the resting centre and not from the present place, so moves do not add
  // up: with a resting y of 300, the phone gives 140 and the repeated card 260, in whichever order
  // they are visited. A rise of 0 restores it.
  platform::ui::animate(kTableMoveSeconds, [&] { table->setCenter({tableViewCenter_.x, tableViewCenter_.y - rise}); });
}

void BillByStageViewController::didBeginEditing(platform::ui::TextField& field) {
  BusinessFormViewController::didBeginEditing(field);
  moveTable(tableRise(field));
}

void BillByStageViewController::didEndEditing(platform::ui::TextField& field) {
  BusinessFormViewController::didEndEditing(field);
  moveTable(0);
}

void BillByStageViewController::fieldEnded(FormField& field) {
  if (&field != card_.get() && &field != cardAgain_.get()) return;
  // The value keeps the bare digits, which the checks and the inquiry read, while the text field
  // gets the display form. shouldBeginEditing turns it back when the user returns to the field.
  const std::string digits = StringsTool::clearCardNumber(field.value());
  field.setValue(digits);
  field.textField()->setText(StringsTool::handleCardNumber(digits));
  // The display form can be longer than the digits typed, so the font may shrink to keep it within
  // the field's width.
  field.textField()->setAdjustsFontSizeToFitWidth(true);
}

}  // namespace nvx
