/*
 * Collects a credit card number, an amount and an optional phone number for an SMS, and turns them
 * into a PaymentOrder for the swipe screen. The rows, the checks and the place of the Next button
 * depend on two states, isFromCreditCardList_ and the SMS switch, so a change of either is
 * followed by reloadForm and then placeNextButton. sendInquiry runs the card lookup, the reader
 * check and the date lookup one after another and passes its callback along until one of them
 * answers. Card numbers are shown with spaces but compared and sent as bare digits.
 */
#include "repay/CreditCardRepaymentViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/NVXSafeKeyboardView.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "core/session/User.h"
#include "repay/CardReminderManager.h"
#include "core/text/StringsTool.h"
#include "pay/PayMoney.h"
#include "pay/ReceiptRows.h"
#include "pay/PaymentOrder.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "repay/RepayOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Rect;

constexpr Rect kRepayFieldFrame{111, 8, 190, 30};
constexpr size_t kRepayCardDigits = 32;
// The repayment form "继续还款" returns to.
constexpr const char* kRepaymentFormClass = "CCRepayInputViewController";

// Both ends count: 10 and 32 digits pass, 9 and 33 fail, and so does an empty string. Spaces must
// be gone already, since they would be counted too.
bool isRepayCardLength(const std::string& digits) { return digits.size() >= 10 && digits.size() <= kRepayCardDigits; }

}  // namespace

std::shared_ptr<CreditCardRepaymentViewController> CreditCardRepaymentViewController::create() {
  return std::make_shared<CreditCardRepaymentViewController>();
}

// The record is only stored here; viewDidLoad reads its card number. The flag is taken as given:
// if the record has no "cardno", chosenCard_ stays empty and the first number typed takes the form
// out of card-list mode in fieldEnded.
std::shared_ptr<CreditCardRepaymentViewController> CreditCardRepaymentViewController::initWithInstalmentRecord(
    bool fromCreditCardList, Json record) {
  auto screen = create();
  screen->isFromCreditCardList_ = fromCreditCardList;
  screen->instalMentRecordDic_ = std::move(record);
  return screen;
}

std::string CreditCardRepaymentViewController::formTitle() const { return localized("CreditCardRepayment"); }

// formSections gives no rows until card_ is set, so the fields, the switch and the record's card
// must be in place before reloadForm.
void CreditCardRepaymentViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  card_ = makeTextField(kRepayFieldFrame, Strings::localized(kCardPlaceholder), FormField::Kind::Digits);
  cardAgain_ = makeTextField(kRepayFieldFrame, Strings::localized(kCardAgainPlaceholder), FormField::Kind::Digits);
  for (const auto& field : {card_, cardAgain_}) {
    keypads_.push_back(NVXSafeKeyboardView::numberPadWithInputField(field->textField(), NVXSafeKeyboardView::kCardNumberStyle));
  }
  amount_ = makeAmountField(kRepayFieldFrame, localized("RepaymentAmountInput"));
  phone_ = makePhoneField(Rect{111, 8, 160, 30}, localized("MobileNumber"));
  smsSwitch_ = platform::ui::Switch::create(Rect{0, 0, 79, 27});
  // The screen holds these controls, so their handlers take a weak pointer; a strong one would
  // form a cycle and keep the screen alive.
  auto weak = platform::weakSelf(this);
  smsSwitch_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->toSetSendSMSNotification();
  });
  if (auto cardno = platform::json::text(instalMentRecordDic_, "cardno")) {
    chosenCard_ = StringsTool::clearCardNumber(*cardno);
    showCard(*card_, chosenCard_);
  }
  auto history = ButtonCreater::barButtonWithText(localized("History"));
  history->setExclusiveTouch(true);
  history->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->gotoCreditCardNumberListView();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(history));
  reloadForm();
  placeNextButton();
}

// Gives the same digits whether the field is being edited or shows its spaced form. Before
// viewDidLoad the result is empty, which the length check refuses.
std::string CreditCardRepaymentViewController::creditCardNumber() const {
  return card_ ? StringsTool::clearCardNumber(card_->value()) : std::string();
}

void CreditCardRepaymentViewController::showCard(FormField& field, const std::string& digits) {
  field.setValue(digits);
  field.textField()->setText(StringsTool::handleCardNumber(digits));
  field.textField()->setAdjustsFontSizeToFitWidth(true);
}

// Builds the rows anew from the mode and the switch. A field without a row still exists: the
// second card entry is emptied, but the phone number stays, which is why formChecks and
// paymentOrder ask the switch before they use it.
std::vector<FormSection> CreditCardRepaymentViewController::formSections() {
  if (!card_) return {};
  const bool list = isFromCreditCardList_;
  // The second entry counts only while it is asked for.
  if (list && cardAgain_) cardAgain_->clear();
  // The offsets follow the rows. In card-list mode the amount moves up to the second row and takes
  // 40, the value the second card entry has otherwise.
  card_->editOffset = 0;
  cardAgain_->editOffset = 40;
  amount_->editOffset = list ? 40 : 90;
  phone_->editOffset = list ? 100 : 140;
  FormSection cards{.header = Strings::localized("还款信用卡及金额"), .headerHeight = 40};
  cards.rows.push_back({.label = localized("CreditCardNumber"), .field = card_});
  if (!list) cards.rows.push_back({.label = localized("CreditCardNumber"), .field = cardAgain_});
  cards.rows.push_back({.label = localized("还款金额"), .field = amount_});
  FormSection notice{.header = localized("CreditCardRepaymentMessage2"), .headerHeight = 30};
  notice.rows.push_back({.label = localized("SMS"), .labelFrame = {20, 8, 200, 30}, .accessory = smsSwitch_});
  if (isSMSNotificationOn()) notice.rows.push_back({.label = localized("MobileNumber"), .field = phone_, .contactPicker = true});
  return {cards, notice};
}

void CreditCardRepaymentViewController::placeNextButton() {
  if (!nextButton()) return;
  const bool sms = isSMSNotificationOn();
  // Each extra row moves the button down by 44. Card-list mode without the phone row gives 248;
  // the second card entry or the phone row alone makes it 292, and both together 336. A change of
  // rows in formSections needs a matching change here.
  const double y = isFromCreditCardList_ ? (sms ? 292 : 248) : (sms ? 336 : 292);
  nextButton()->setCenter({160, y});
}

void CreditCardRepaymentViewController::toSetSendSMSNotification() {
  reloadForm();
  placeNextButton();
}

bool CreditCardRepaymentViewController::isCardNumberLegal() const {
  const std::string card = creditCardNumber();
  return isRepayCardLength(card) && StringsTool::isLegalCardNumber(card);
}

// The same check stands first in formChecks; making it here as well lets the prompt hand the
// keyboard back to the card field. While an inquiry is running, the call goes straight to the
// base.
void CreditCardRepaymentViewController::theNextStep() {
  if (isInquiryRunning() || isCardNumberLegal()) return BusinessFormViewController::theNextStep();
  closeKeyboards();
  auto weak = platform::weakSelf(this);
  // The user corrects the number where it was typed.
  showPrompt(localized("Error_RepaymentCreditCardNumberNotNull"), [weak] {
    auto me = weak.lock();
    if (me && me->card_) me->card_->textField()->becomeFirstResponder();
  });
}

// The order decides which prompt the user sees when several fields are wrong. The tests capture
// this without owning it, so the list must not outlive the screen.
std::vector<FormCheck> CreditCardRepaymentViewController::formChecks() const {
  std::vector<FormCheck> checks;
  checks.push_back({localized("Error_RepaymentCreditCardNumberNotNull"), [this] { return isCardNumberLegal(); }});
  if (!isFromCreditCardList_) {
    // Length comes before equality, so an empty second entry gets its own prompt and not the
    // mismatch one. Spaces do not matter to the comparison: "1234 5678 90" matches "1234567890".
    checks.push_back({localized("Error_ConfirmRepaymentCreditCardNotNull"),
                      [this] { return isRepayCardLength(StringsTool::clearCardNumber(cardAgain_->value())); }});
    checks.push_back({localized("Error_ConfirmRepaymentCreditCard"),
                      [this] { return StringsTool::clearCardNumber(cardAgain_->value()) == creditCardNumber(); }});
  }
  // Text that gives no amount fails, and so does zero: "0.01" is 1 fen and passes, "0.00" is 0 and
  // does not.
  checks.push_back({localized("Error_EnterAmountNotNull"), [this] {
                      auto fen = PayMoney::fenFromYuanText(amount_->value());
                      return fen && *fen > 0;
                    }});
  checks.push_back({localized("Error_EnterMobileNumber"),
                    [this] { return !isSMSNotificationOn() || StringsTool::isPhoneNumber(phone_->value()); }});
  return checks;
}

// The callback sits behind a shared pointer so that the request lambda can be copied and still
// move the callback out when it answers. If the screen has gone by the time the reply comes, done
// is dropped without a call.
void CreditCardRepaymentViewController::sendInquiry(ReplyCallback<CCRepayDateEntity> done) {
  auto weak = platform::weakSelf(this);
  auto shared = std::make_shared<ReplyCallback<CCRepayDateEntity>>(std::move(done));
  RepayOperations::getbankByCardNoWithCardNo(creditCardNumber(), [weak, shared](Reply<BankCardEntity> bank) {
    auto self = weak.lock();
    if (!self) return;
    // An expired login goes to the re-login, rather than being told as a wrong card number.
    if (bank.isExpired()) return std::move(*shared)(bank.failureAs<CCRepayDateEntity>());
    // Only a credit card is repaid; a lookup that gives nothing refuses as well.
    if (!bank.isOk() || !bank.data().isCreditCard()) {
      return std::move(*shared)(
          Reply<CCRepayDateEntity>::refused({}, localized("Error_RepaymentCreditCardNumberNotNull")));
    }
    self->afterIssuerCheck(std::move(*shared));
  });
}

// needsReaderGate answers false and the reader is checked here instead, once the card is known to
// be a credit card. A reader that is not ready ends the inquiry as cancelled, and no date is asked
// for.
void CreditCardRepaymentViewController::afterIssuerCheck(ReplyCallback<CCRepayDateEntity> done) {
  auto shared = std::make_shared<ReplyCallback<CCRepayDateEntity>>(std::move(done));
  auto weak = platform::weakSelf(this);
  swiperValid([weak, shared](bool ready) {
    auto self = weak.lock();
    if (!self) return;
    if (!ready) return std::move(*shared)(Reply<CCRepayDateEntity>::notSent({}, /*cancelled=*/true));
    RepayOperations::getBankInfoWithCreditCardNumber(self->creditCardNumber(), [shared](Reply<CCRepayDateEntity> date) {
      if (date.isExpired()) return std::move(*shared)(date.failureAs<CCRepayDateEntity>());
      // Without a date the payment goes on without its line.
      std::move(*shared)(Reply<CCRepayDateEntity>::ok(date.isOk() ? std::move(date).data() : CCRepayDateEntity{}));
    });
  });
}

// Counts on formChecks having accepted the fields; an amount that cannot be read would become 0
// fen. The commit and the fee inquiry get the same card, amount and phone, so the fee belongs to
// the payment that is sent.
PaymentOrder CreditCardRepaymentViewController::paymentOrder(const CCRepayDateEntity& date) {
  std::optional<std::string> repaydate;
  // An empty date counts as none, so the prompt is not shown with a gap in it.
  if (date.repaydate && !date.repaydate->empty()) repaydate = date.repaydate;
  const std::string card = creditCardNumber();
  const std::string amount = amount_->value();
  std::optional<std::string> smsPhone;
  if (isSMSNotificationOn()) smsPhone = phone_->value();
  PaymentOrder order(RepayOperations::swipeRepayCommit(card, amount, smsPhone));
  const int64_t fen = PayMoney::fenFromYuanText(amount).value_or(0);
  order.amountFen = fen;
  using Row = TransactionInfoLabelSource;
  order.summary = {Row::sourceWithLeftValue(localized("RepaymentCreditCard"), StringsTool::handleCardNumber(card)),
                   Row::sourceWithLeftValue(localized("RepaymentAmount"), fen),
                   Row::sourceWithLeftValue(localized("PayCardAmount"), fen, true)};
  if (smsPhone) {
    order.summary.push_back(Row::sourceWithLeftValue(localized("MobileNumber"), StringsTool::handlePhoneNumber(*smsPhone)));
  }
  if (repaydate) {
    std::string prompt = Strings::localized(kDatePrompt);
    // The 2 is the length of "%@". A repaydate of "5月8日" gives "现在还款,预计5月8日24点前额度恢复"; a localized
    // text without "%@" is used as it stands.
    if (auto at = prompt.find("%@"); at != std::string::npos) prompt.replace(at, 2, *repaydate);
    order.prompt = prompt;
  }
  order.texts = PaymentTexts::card(Strings::localized("付款借记卡及密码"), /*debitCard=*/true, Strings::localized("确定还款"));
  order.traits.businessType = kBusinessType;
  ReceiptRows::creditCardRepayment(order.traits);
  order.setRequestSearchFeeInfo(RepayOperations::swipeRepayFeeInquiry(card, amount, smsPhone));
  order.traits.resultButtons = {PaymentTraits::ResultButton::popTo("继续还款", kRepaymentFormClass),
                                PaymentTraits::ResultButton{"返回首页", {}}};
  // This payment prepared no reminder: a pending one is another, abandoned payment's and is not
  // stored over the card's (the receipt clears it).
  order.traits.afterReceipt = [](const Json& display) {
    CardReminderManager::commitReminderForCardnum(nullptr, platform::json::textOnly(display, "K_TRANSACTION_TARGET").value_or(""));
  };
  order.payScreen = PaymentOrder::kSwipeScreen;
  // afterReceipt looks the card up under "K_TRANSACTION_TARGET", so the key must stay the same in
  // both places.
  order.display = Json::object({{"K_TRANSACTION_TARGET", card}, {"K_TRANSACTION_AMOUNT", amount}});
  return order;
}

void CreditCardRepaymentViewController::gotoCreditCardNumberListView() {
  closeKeyboards();
  auto chooser = ChooseCreditCardViewController::create();
  chooser->setDelegate(std::weak_ptr<ChooseCreditCardViewControllerDelegate>(
      platform::sharedSelf(this)));
  if (auto navigation = navigationController()) navigation->push(chooser, true);
}

// A null card leaves the form as it is. The flag is set before reloadForm because formSections
// reads it, and the second entry then loses both its row and its text. The chosen card comes back
// here from the list that gotoCreditCardNumberListView opens.
void CreditCardRepaymentViewController::cccvd(ChooseCreditCardViewController&, const std::shared_ptr<CreditCard>& card) {
  if (!card) return;
  isFromCreditCardList_ = true;
  chosenCard_ = StringsTool::clearCardNumber(card->cardNo);
  showCard(*card_, chosenCard_);
  reloadForm();
  placeNextButton();
}

bool CreditCardRepaymentViewController::isCardField(const platform::ui::TextField& field) const {
  return (card_ && card_->textField().get() == &field) || (cardAgain_ && cardAgain_->textField().get() == &field);
}

// The base's answer is returned unchanged. The spaces come back in fieldEnded when the edit is
// over.
std::optional<bool> CreditCardRepaymentViewController::shouldBeginEditing(platform::ui::TextField& field) {
  auto begin = BusinessFormViewController::shouldBeginEditing(field);
  // Card numbers are edited without their display spaces.
  if (isCardField(field)) field.setText(StringsTool::clearCardNumber(field.text()));
  return begin;
}

std::optional<bool> CreditCardRepaymentViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                              platform::Range16 range,
                                                                              const std::string& replacement) {
  // Edited without its display spaces: digits only, at most 32 of them.
  if (isCardField(field)) return StringsTool::isCardNumberField(field.text(), range, replacement);
  return BusinessFormViewController::shouldChangeCharacters(field, range, replacement);
}

// Puts the spaces back and decides whether card-list mode still holds. With "1234567890" chosen,
// ending on the same digits changes nothing, while "1234567891" turns the mode off and brings up
// an empty second entry. Typing the chosen number again later does not restore the mode; that
// takes a new choice through cccvd.
void CreditCardRepaymentViewController::fieldEnded(FormField& field) {
  if (&field == card_.get()) {
    const std::string digits = StringsTool::clearCardNumber(field.value());
    showCard(field, digits);
    // Another number than the chosen card's: the card is typed again, twice.
    if (isFromCreditCardList_ && digits != chosenCard_) {
      isFromCreditCardList_ = false;
      reloadForm();
      placeNextButton();
    }
  } else if (&field == cardAgain_.get()) {
    showCard(field, StringsTool::clearCardNumber(field.value()));
  }
}

}  // namespace nvx
