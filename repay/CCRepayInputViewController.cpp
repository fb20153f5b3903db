/*
 * Runs the credit-card repayment form: it gathers card number, amount, notice phone and reminder
 * day, finds the repay date and hands a payment order to a pay screen. What belongs to the card
 * being repaid sits in state_, which holdCard replaces as a whole when the card changes; replies
 * are matched against state_.account before they are used. Confirmation goes from theNextStep
 * through formChecks and sendInquiry, where the date comes first, then the notice phone, then the
 * reminder, to handOff. The card's agreement then picks the no-card screen or the swipe screen
 * behind the reader gate.
 */
#include "repay/CCRepayInputViewController.h"

#include <cstdio>

#include "app/ui/NVXSafeKeyboardView.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "core/text/StringsTool.h"
#include "pay/PayMoney.h"
#include "pay/ReceiptRows.h"
#include "pay/PaymentOrder.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "repay/CardReminderManager.h"
#include "repay/NVXNoCardPayViewController.h"
#include "repay/RepayOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Rect;

constexpr Rect kInputFieldFrame{111, 8, 190, 30};
constexpr size_t kInputCardDigits = 32;

// Counts digits, so callers pass a number already stripped by cardOf or clearCardNumber: nine
// digits fail, 10 and 32 pass, 33 fail. The same test decides whether the server is asked for a
// date and whether confirmation goes on.
bool isInputCardLength(const std::string& digits) { return digits.size() >= 10 && digits.size() <= kInputCardDigits; }

// Puts the value in place of the first "%@"; a format without one comes back unchanged. With
// 2026-12-14, "现在还款，预计%@到账" becomes "现在还款，预计2026-12-14到账".
std::string fillDate(std::string format, const std::string& value) {
  if (auto at = format.find("%@"); at != std::string::npos) format.replace(at, 2, value);
  return format;
}

}  // namespace

std::shared_ptr<CCRepayInputViewController> CCRepayInputViewController::create() {
  return std::make_shared<CCRepayInputViewController>();
}

std::shared_ptr<CCRepayInputViewController> CCRepayInputViewController::self() {
  return platform::sharedSelf(this);
}

// Builds the controls once; later reloads arrange the same objects again, so what was typed
// survives them. The handlers hold the form weakly, because the form owns the controls and a
// strong capture would keep both alive forever.
void CCRepayInputViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  auto me = self();
  std::weak_ptr<CCRepayInputViewController> weak = me;
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withTitle(kHistory, [weak](auto&&...) {
    if (auto s = weak.lock()) s->onChooseHistory();
  }));
  dateLabel_ = platform::ui::Label::create(Rect{150, 12, 90, 20});
  dateLabel_->setTextColor(platform::ui::Color::rgb255(0, 0, 255));
  dateLabel_->setFont(platform::ui::Font::system(16));
  dateLabel_->setBackgroundColor(platform::ui::Color::clear());
  repayNotifySwitch_ = platform::ui::Switch::create(Rect{0, 0, 79, 27});
  repayNotifySwitch_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->onRepayNotifyStatusChange();
  });
  smsNotifySwitch_ = platform::ui::Switch::create(Rect{0, 0, 79, 27});
  smsNotifySwitch_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->onSMSNotifyStatusChange();
  });
  card_ = makeTextField(kInputFieldFrame, Strings::localized(kCardPlaceholder), FormField::Kind::Digits);
  cardAgain_ = makeTextField(kInputFieldFrame, Strings::localized(kCardAgainPlaceholder), FormField::Kind::Digits);
  for (const auto& field : {card_, cardAgain_}) {
    keypads_.push_back(NVXSafeKeyboardView::numberPadWithInputField(field->textField(), NVXSafeKeyboardView::kCardNumberStyle));
  }
  amount_ = makeAmountField(kInputFieldFrame, Strings::localized(kAmountPlaceholder));
  phone_ = makePhoneField(Rect{111, 8, 160, 30}, Strings::localized(kPhonePlaceholder));
  nextButton()->setTitle(Strings::localized(kConfirm));
  remindPicker_ = CCRepayRemindPickerView::create();
  remindPicker_->setDelegate(std::weak_ptr<CCRepayRemindPickerViewDelegate>(me));
  view()->addSubview(remindPicker_);
  // Has to come last: formSections uses the labels, switches, fields and button made above.
  reloadForm();
}

// --- the table ---------------------------------------------------------------------------------------

std::shared_ptr<platform::ui::View> CCRepayInputViewController::dateHeader() const {
  // The height of 50 is a margin of 10, the box of 30 and another margin of 10, and matches the
  // headerHeight that formSections gives the reminder section when there is a date.
  auto header = platform::ui::View::create(Rect{0, 0, 320, 50});
  auto box = platform::ui::Label::create(Rect{10, 10, 300, 30}, state_.repayDate.value_or(""));
  box->setBackgroundColor(platform::ui::Color::rgb255(255, 250, 214));
  box->setTextColor(platform::ui::Color::rgb255(113, 54, 11));
  box->setFont(platform::ui::Font::boldSystem(12));
  box->setTextAlignment(platform::ui::TextAlignment::Center);
  header->addSubview(box);
  return header;
}

// Rebuilt from the current state at a reload, so a change to isFromHistory, repayDate or the SMS
// switch shows up after reloadForm and not before. Until viewDidLoad has made the fields there are
// no sections.
std::vector<FormSection> CCRepayInputViewController::formSections() {
  if (!card_) return {};
  FormSection cards{.headerHeight = 10, .footerHeight = 10};
  cards.rows.push_back({.label = Strings::localized(kCardLabel), .field = card_});
  if (!state_.isFromHistory) cards.rows.push_back({.label = Strings::localized(kCardLabel), .field = cardAgain_});
  cards.rows.push_back({.label = Strings::localized(kAmountLabel), .field = amount_});

  FormSection reminder{.headerHeight = state_.repayDate ? 50.0 : 10.0, .footerHeight = 10};
  if (state_.repayDate) reminder.headerView = dateHeader();
  // The accessory view is new at each call, while the day label and the switch are the form's own
  // and move into it with their text and position kept.
  auto accessory = platform::ui::View::create(Rect{0, 0, 180, 27});
  dateLabel_->setFrame(Rect{0, 4, 90, 20});
  repayNotifySwitch_->setFrame(Rect{100, 0, 79, 27});
  accessory->addSubview(dateLabel_);
  accessory->addSubview(repayNotifySwitch_);
  reminder.rows.push_back({.label = Strings::localized(kReminderLabel), .accessory = accessory});

  FormSection notice{.headerHeight = 10};
  notice.rows.push_back({.label = Strings::localized(kSmsLabel), .labelFrame = {20, 8, 200, 30}, .accessory = smsNotifySwitch_});
  // The phone row exists only while the notice is on; phone_ itself keeps its value when the row
  // goes, so switching the notice on again brings the number back.
  if (isNoticeSMS()) {
    notice.rows.push_back({.label = Strings::localized("MobileNumber"), .field = phone_, .contactPicker = true});
  }
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 64});
  nextButton()->setCenter({160, 32});
  footer->addSubview(nextButton());
  notice.footer = footer;
  notice.footerHeight = 64;
  return {cards, reminder, notice};
}

// --- fields ------------------------------------------------------------------------------------------

bool CCRepayInputViewController::isCardField(const platform::ui::TextField& field) const {
  return (card_ && card_->textField().get() == &field) || (cardAgain_ && cardAgain_->textField().get() == &field);
}

// Comparisons, length checks and requests go through this, since the field may hold the grouped
// form: "4367 4200 0000 0009" gives 4367420000000009.
std::string CCRepayInputViewController::cardOf(const FormField& field) const {
  return StringsTool::clearCardNumber(field.value());
}

// The grouped text is set after the plain value so that it is what the field ends up showing.
void CCRepayInputViewController::showCard(FormField& field, const std::string& digits) {
  field.setValue(digits);
  field.textField()->setText(StringsTool::handleCardNumber(digits));
  field.textField()->setAdjustsFontSizeToFitWidth(true);
}

// The picker is put away before any field takes the keyboard. A card field also drops its display
// spaces here, because shouldChangeCharacters works on plain digits; fieldEnded groups them again.
std::optional<bool> CCRepayInputViewController::shouldBeginEditing(platform::ui::TextField& field) {
  if (remindPicker_) hiddenReminderPicker();
  auto begin = BusinessFormViewController::shouldBeginEditing(field);
  if (isCardField(field)) field.setText(StringsTool::clearCardNumber(field.text()));
  return begin;
}

std::optional<bool> CCRepayInputViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                       platform::Range16 range,
                                                                       const std::string& replacement) {
  // Edited without its display spaces: digits only, at most 32 of them.
  if (isCardField(field)) return StringsTool::isCardNumberField(field.text(), range, replacement);
  return BusinessFormViewController::shouldChangeCharacters(field, range, replacement);
}

// The same number keeps everything found or chosen for it, so ending an edit without a change
// loses neither the date nor the reminder day. Another number starts a fresh CardState holding
// just the account, which also ends the saved-card mode and brings the second entry back.
void CCRepayInputViewController::setAccount(const std::string& digits) {
  if (digits == state_.account) return;
  holdCard(CardState{.account = digits});
}

void CCRepayInputViewController::holdCard(CardState state) {
  // Nothing of another card is this card's: what the server said of it, its reminder, the day
  // chosen for it and the reminder prepared for its payment.
  state_ = std::move(state);
  // Read after the move, from the state now held. The reminder is dereferenced unchecked here and
  // in the switch handlers, so a CardState must carry an entity even when the card has no
  // reminder; an empty reminderTime stands for that. A reminder on the 12th turns the switch on
  // and shows "每月12号".
  const auto& time = state_.reminder->reminderTime;
  repayNotifySwitch_->setOn(time.has_value());
  setDayLabel(time ? std::optional<int>(platform::calendar::components(*time).day) : std::nullopt);
}

// Leaving the first card field settles which card the form is for and asks for its date; leaving
// the second just regroups its digits, as the comparison waits for formChecks.
void CCRepayInputViewController::fieldEnded(FormField& field) {
  if (&field == card_.get()) {
    const std::string digits = cardOf(field);
    showCard(field, digits);
    // Another number than the saved card's: the card is typed again, twice.
    if (!state_.isFromHistory || digits != state_.account) {
      setAccount(digits);
      if (isInputCardLength(digits)) updateRepayDateInfos();
    }
  } else if (&field == cardAgain_.get()) {
    showCard(field, cardOf(field));
  }
  // A number of the wrong length can have no date, so the reminder header shrinks back to 10 at
  // the reload below.
  if (!isInputCardLength(cardOf(*card_))) state_.repayDate.reset();
  reloadForm();
}

// --- the repay date ----------------------------------------------------------------------------------

void CCRepayInputViewController::updateRepayDateInfos() {
  const std::string card = state_.account;
  std::weak_ptr<CCRepayInputViewController> weak = self();
  RepayOperations::getBankInfoWithCreditCardNumber(card, /*spinner=*/false, [weak, card](Reply<CCRepayDateEntity> r) {
    auto s = weak.lock();
    // A reply for a card the form no longer holds says nothing of this one.
    if (!s || s->state_.account != card) return;
    if (r.isOk()) {
      // Kept even when the reply has no date, since the agreement in it belongs to the card as
      // well.
      s->state_.repayProperties = r.data();
      const auto& date = r.data().repaydate;
      if (date && !date->empty()) {
        s->state_.repayDate = fillDate(Strings::localized(kDatePrompt), *date);
      } else {
        s->state_.repayDate.reset();
      }
    } else {
      s->state_.repayProperties.reset();
      s->state_.repayDate.reset();
    }
    // A field being typed in keeps its keyboard: the table shows the date when its editing ends.
    if (!s->isEditing()) s->reloadForm();
  });
}

bool CCRepayInputViewController::isEditing() const {
  for (const auto& field : {card_, cardAgain_, amount_, phone_}) {
    if (field && field->textField()->isFirstResponder()) return true;
  }
  return false;
}

// --- saved cards ---------------------------------------------------------------------------------------

void CCRepayInputViewController::onChooseHistory() {
  closeKeyboards();
  hiddenReminderPicker();
  auto chooser = ChooseCreditCardViewController::create();
  chooser->setDelegate(std::weak_ptr<ChooseCreditCardViewControllerDelegate>(self()));
  if (auto navigation = navigationController()) navigation->push(chooser, true);
}

// Holds the picked card first and shows it afterwards, because showCard takes the number from
// state_. The second card field may still contain old text; it no longer matters, as a saved card
// has neither that row nor its checks.
void CCRepayInputViewController::cccvd(ChooseCreditCardViewController&, const std::shared_ptr<CreditCard>& card) {
  if (!card) return;
  // A card picked is a card changed, even the one the form held: the day shown is its stored
  // reminder's, and a day chosen before is not carried over.
  CardState picked{.account = StringsTool::clearCardNumber(card->cardNo), .isFromHistory = true};
  // Without a stored reminder the entity that CardState starts with stays in place, so holdCard
  // finds no time and leaves the switch off.
  if (auto stored = CardReminderManager::reminderForCardNo(picked.account)) picked.reminder = stored;
  holdCard(std::move(picked));
  showCard(*card_, state_.account);
  reloadForm();
  if (isInputCardLength(state_.account)) updateRepayDateInfos();
}

// --- the reminder day ----------------------------------------------------------------------------------

void CCRepayInputViewController::setDayLabel(std::optional<int> day) {
  if (!day) {
    dateLabel_->setText("");
    return;
  }
  char text[32];
  std::snprintf(text, sizeof text, "每月%d号", *day);
  dateLabel_->setText(text);
}

// Switching on merely opens the picker; the day arrives later through chooseDate, or cancelSelect
// turns the switch off again. Switching off forgets the shown and the chosen day, and
// afterRepayDate then clears any pending reminder at confirmation.
void CCRepayInputViewController::onRepayNotifyStatusChange() {
  closeKeyboards();
  if (repayNotifySwitch_->isOn()) {
    remindPicker_->setHidden(false);
    return;
  }
  remindPicker_->setHidden(true);
  state_.reminder->isOpenReminder = false;
  setDayLabel(std::nullopt);
  state_.reminderDate.reset();
  reloadForm();
}

// The day comes as number text: "28" shows "每月28号". It is just remembered here; prepareReminder
// turns it into a date once the payment is confirmed.
void CCRepayInputViewController::chooseDate(const std::string& day) {
  state_.reminderDate = day;
  repayNotifySwitch_->setOn(true);
  setDayLabel(std::atoi(day.c_str()));
}

void CCRepayInputViewController::cancelSelect() {
  setDayLabel(std::nullopt);
  state_.reminderDate.reset();
  repayNotifySwitch_->setOn(false);
}

void CCRepayInputViewController::hiddenReminderPicker() {
  state_.reminder->isOpenReminder = false;
  // The day label decides the switch: with a day shown it stays on, and switched on without one it
  // goes off. Confirming with the picker open and no day saved therefore counts as no reminder.
  repayNotifySwitch_->setOn(!dateLabel_->text().empty(), true);
  remindPicker_->setHidden(true);
}

void CCRepayInputViewController::onSMSNotifyStatusChange() {
  closeKeyboards();
  // Reached from a tap on the SMS switch, which may happen with the picker still open; the reload
  // then adds or removes the phone row.
  hiddenReminderPicker();
  reloadForm();
}

// --- confirmation ---------------------------------------------------------------------------------------

void CCRepayInputViewController::theNextStep() {
  closeKeyboards();
  hiddenReminderPicker();
  BusinessFormViewController::theNextStep();
}

// The order decides which message the user sees: an empty second entry fails on its length before
// it can fail as different. The checks capture this directly, so the list must not outlive the
// form.
std::vector<FormCheck> CCRepayInputViewController::formChecks() const {
  std::vector<FormCheck> checks;
  checks.push_back({Strings::localized(kErrorCard), [this] { return isInputCardLength(cardOf(*card_)); }});
  if (!state_.isFromHistory) {
    checks.push_back({Strings::localized(kErrorCardAgain), [this] { return isInputCardLength(cardOf(*cardAgain_)); }});
    checks.push_back({Strings::localized(kErrorCardsDiffer), [this] { return cardOf(*cardAgain_) == cardOf(*card_); }});
  }
  // Judged in fen: "12.5" is 1250 and passes, while "0" and a text that yields no amount are
  // refused.
  checks.push_back({Strings::localized(kErrorAmount), [this] {
                      auto fen = PayMoney::fenFromYuanText(amount_->value());
                      return fen && *fen > 0;
                    }});
  return checks;
}

// Gives done its answer after the date, the notice phone and the reminder are settled. Unlike the
// query while typing, this one shows a spinner, reports failures and holds the form strongly until
// the reply, so that done can still be answered.
void CCRepayInputViewController::sendInquiry(ReplyCallback<CCRepayDateEntity> done) {
  // The number paid is the one the card field shows now.
  setAccount(cardOf(*card_));
  // A date already found for this card saves the second request; setAccount above has dropped it
  // if the number changed.
  if (state_.repayDate) return afterRepayDate(std::move(done));
  const std::string card = state_.account;
  auto shared = std::make_shared<ReplyCallback<CCRepayDateEntity>>(std::move(done));
  RepayOperations::getBankInfoWithCreditCardNumber(card, /*spinner=*/true, [me = self(), card, shared](Reply<CCRepayDateEntity> r) {
    // The card changed while the request was out: the confirmation ends as cancelled, and nothing
    // of the reply reaches the new card's state.
    if (me->state_.account != card) return std::move(*shared)(Reply<CCRepayDateEntity>::notSent({}, /*cancelled=*/true));
    if (!r.isOk()) {
      me->state_.repayProperties.reset();
      me->state_.repayDate.reset();
      me->reloadForm();
      return std::move(*shared)(std::move(r));
    }
    me->state_.repayProperties = r.data();
    const auto& date = r.data().repaydate;
    if (!date || date->empty()) {
      // Without the date the payment cannot start.
      me->reloadForm();
      // The reply itself succeeded, so the refusal is made here to carry a message. With no date
      // stored, the next confirmation asks the server again.
      return std::move(*shared)(Reply<CCRepayDateEntity>::refused({}, Strings::localized("Error_Data")));
    }
    me->state_.repayDate = fillDate(Strings::localized(kDatePrompt), *date);
    me->reloadForm();
    me->afterRepayDate(std::move(*shared));
  });
}

void CCRepayInputViewController::afterRepayDate(ReplyCallback<CCRepayDateEntity> done) {
  // Not part of formChecks, so a bad notice number is reported after the date is known and before
  // a reminder is prepared or a screen opened.
  if (isNoticeSMS() && !StringsTool::isPhoneNumber(phone_->value())) {
    return std::move(done)(Reply<CCRepayDateEntity>::refused({}, Strings::localized(kErrorSmsPhone)));
  }
  // The card's properties found with its date (kept while the card stays).
  auto properties = state_.repayProperties.value_or(CCRepayDateEntity{});
  if (!repayNotifySwitch_->isOn()) {
    // Also removes a reminder left pending by an abandoned payment, which a later receipt for the
    // same card could otherwise commit.
    CardReminderManager::clearPrepareReminder();
    state_.prepared.reset();
    return std::move(done)(Reply<CCRepayDateEntity>::ok(std::move(properties)));
  }
  // The reminder names the card's bank when the lookup gives it.
  const std::string card = state_.account;
  auto shared = std::make_shared<ReplyCallback<CCRepayDateEntity>>(std::move(done));
  RepayOperations::getbankByCardNoWithCardNo(card, [me = self(), card, shared, properties](Reply<BankCardEntity> bank) {
    // An expired login stops the confirmation and is passed on as the failure it is. Any other
    // failed lookup just leaves the reminder without a bank name, and the payment goes on.
    if (bank.isExpired()) return std::move(*shared)(bank.failureAs<CCRepayDateEntity>());
    if (me->state_.account != card) return std::move(*shared)(Reply<CCRepayDateEntity>::notSent({}, /*cancelled=*/true));
    std::optional<std::string> bankName;
    if (bank.isOk() && !bank.data().bankName().empty()) bankName = bank.data().bankName();
    me->prepareReminder(me->state_.reminderDate, bankName);
    std::move(*shared)(Reply<CCRepayDateEntity>::ok(properties));
  });
}

void CCRepayInputViewController::prepareReminder(const std::optional<std::string>& day,
                                                 const std::optional<std::string>& bankName) {
  // No day and a text that is not a number both give 0 and end in the branch below. That is also
  // the case of a saved card whose stored day is shown but not chosen anew.
  const int dayOfMonth = day ? std::atoi(day->c_str()) : 0;
  // No new day chosen: nothing is pending, and the card's stored reminder stays as it is.
  if (state_.account.empty() || dayOfMonth <= 0) {
    CardReminderManager::clearPrepareReminder();
    state_.prepared.reset();
    return;
  }
  auto pending = std::make_shared<CreadCardReminderEntity>();
  pending->cardNum = state_.account;
  pending->bankName = bankName;
  // Today's date supplies year and month; day and time are replaced. "28" confirmed in June gives
  // 28 June, 09:00:00, in the calendar's time zone.
  auto now = platform::calendar::components(platform::clock().wallNow());
  now.day = dayOfMonth;
  now.hour = 9;
  now.minute = 0;
  now.second = 0;
  pending->reminderTime = platform::calendar::date(now);
  pending->category = kReminderCategory;
  pending->isRepeat = true;
  pending->isOpenReminder = true;
  pending->isOpenCustomInput = true;
  pending->customContent = kReminderContent;
  // Kept apart until the receipt commits it: the card's stored reminder is replaced only then.
  CardReminderManager::prepareAddReminderEntity(pending);
  // Kept here as well so that paymentOrder can tie this very reminder to the receipt of this
  // payment.
  state_.prepared = pending;
}

void CCRepayInputViewController::handOff(const CCRepayDateEntity& properties) {
  initSwipeViewController(properties.agreement);
}

// With an agreement the payment needs no card reader, so the gate is skipped. Both ways open a
// screen only while this form is on top, which keeps a repeated "确定" from stacking a second one.
void CCRepayInputViewController::initSwipeViewController(bool agreement) {
  if (agreement) {
    auto pay = NVXNoCardPayViewController::create();
    pay->setPaymentOrder(paymentOrder());
    pay->setCreditCardInfo(CCRepayCreditCardEntity{.cardcode = state_.account});
    if (auto navigation = navigationController(); navigation && navigation->topViewController().get() == this) {
      navigation->push(pay, true);
    }
    return;
  }
  // A second "确定" while the gate is up starts a new pass that replaces this one's answer; the
  // pay screen opens only over this form.
  std::weak_ptr<CCRepayInputViewController> weak = self();
  // A refused gate leaves the form as it is. The order is built after the gate has passed, from
  // what the form holds at that moment.
  swiperValid([weak](bool ready) {
    auto s = weak.lock();
    if (!s || !ready) return;
    auto navigation = s->navigationController();
    if (navigation && navigation->topViewController().get() == s.get()) s->paymentOrder().open(*s);
  });
}

// Used for both pay screens. The optional phone runs through it: when set, the commit and the fee
// inquiry carry it and the summary gets a fourth row; otherwise there are three.
PaymentOrder CCRepayInputViewController::paymentOrder() const {
  const std::string amount = amount_->value();
  std::optional<std::string> smsPhone;
  if (isNoticeSMS()) smsPhone = phone_->value();
  const std::string& account = state_.account;
  PaymentOrder order(RepayOperations::swipeRepayCommit(account, amount, smsPhone));
  // The zero is a fallback to satisfy the type; formChecks has already refused amounts that do not
  // parse or are not above zero.
  const int64_t fen = PayMoney::fenFromYuanText(amount).value_or(0);
  order.amountFen = fen;
  using Row = TransactionInfoLabelSource;
  order.summary = {Row::sourceWithLeftValue(localized("RepaymentCreditCard"), account),
                   Row::sourceWithLeftValue(localized("RepaymentAmount"), fen),
                   Row::sourceWithLeftValue(localized("PayCardAmount"), fen, true)};
  if (smsPhone) order.summary.push_back(Row::sourceWithLeftValue(Strings::localized(kNoticePhoneLabel), *smsPhone));
  order.prompt = state_.repayDate;
  order.texts = PaymentTexts::card(Strings::localized("付款借记卡及密码"), /*debitCard=*/true, Strings::localized("确定还款"));
  order.traits.businessType = kBusinessType;
  ReceiptRows::creditCardRepayment(order.traits);
  order.setRequestSearchFeeInfo(RepayOperations::swipeRepayFeeInquiry(account, amount, smsPhone));
  order.traits.resultButtons = {PaymentTraits::ResultButton::popTo("继续还款", kClassName),
                                PaymentTraits::ResultButton{"返回首页", {}}};
  // The receipt of the repaid card keeps the reminder this form prepared for this payment (an
  // abandoned payment's reminder goes with it).
  order.traits.afterReceipt = [reminder = state_.prepared](const Json& display) {
    if (auto card = platform::json::textOnly(display, "K_TRANSACTION_TARGET")) {
      CardReminderManager::commitReminderForCardnum(reminder, *card);
    }
  };
  order.payScreen = PaymentOrder::kSwipeScreen;
  // afterReceipt looks up the repaid card under K_TRANSACTION_TARGET, so this key and the plain
  // digits of the account have to stay in step with it.
  order.display = Json::object({{"K_TRANSACTION_TARGET", account}, {"K_TRANSACTION_AMOUNT", amount}});
  return order;
}

}  // namespace nvx
