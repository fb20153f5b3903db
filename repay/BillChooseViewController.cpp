/*
 * Lays out the option-and-code page by hand and carries one choice from the typed code to the next
 * screen. The factory must fill the members before viewDidLoad runs, because the caption, the
 * limit note and the option rows are built from them. On Next the code is checked, sent with the
 * option, and both are kept until the answer comes back to handOff. When that answer asks for a
 * card payment it is stored in swipeValueDictionary_, and payRequest builds the order from it
 * twice: once as a test, once after the reader gate.
 */
#include "repay/BillChooseViewController.h"

#include "app/ui/TransactionInfoLabelSource.h"
#include "core/session/User.h"
#include "core/text/StringsTool.h"
#include "pay/PaymentOrder.h"
#include "pay/ReceiptRows.h"
#include "pay/PinBlock.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/NavigationController.h"
#include "repay/BillBrigeViewControler.h"
#include "repay/BillSelectItem.h"
#include "repay/VerifyStageViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Rect;

// Only the first "%@" is replaced. A text without that mark comes back unchanged, so the argument
// is then simply not shown.
std::string withArgument(const char* key, const std::string& argument) {
  std::string text = Strings::localized(key);
  if (auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

// An empty text passes, since it holds no wrong character; formChecks rules it out by the minimum
// length.
bool allDigits(const std::string& text) { return text.find_first_not_of("0123456789") == std::string::npos; }

// The order matters: yuanAmounts returns its values in this order and payRequest reads them by
// index, with 3 ("dqamt") as the sum to be charged.
const char* const kPlanAmounts[] = {"zdamt", "kfamt", "mqamt", "dqamt"};

// The plan's amounts as the current-period payment reads them (yuan texts), in fen.
std::optional<std::vector<int64_t>> yuanAmounts(const Json& plan) {
  std::vector<int64_t> fen;
  for (const char* key : kPlanAmounts) {
    const Json* value = platform::json::member(plan, key);
    auto amount = value ? InstalmentOperations::yuanTextFen(*value) : std::nullopt;
    // One missing or unreadable amount voids the whole plan, so a returned vector has an entry for
    // each key and can be indexed without a size check.
    if (!amount) return std::nullopt;
    fen.push_back(*amount);
  }
  return fen;
}

// The plan's amounts as the confirmation shows them: whole fen each.
bool fenAmounts(const Json& plan) {
  for (const char* key : kPlanAmounts) {
    const Json* value = platform::json::member(plan, key);
    // The values are only tested here, not kept; the confirmation screen is given the plan itself.
    if (!value || !InstalmentOperations::fenOf(*value)) return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<BillChooseViewController> BillChooseViewController::initWithPhoneNumber(
    std::optional<std::string> phone, BankForBillStage bank, std::string creditCardNumber, std::string mustPay,
    std::vector<InstalmentOption> contentArray, std::string sid) {
  auto screen = std::make_shared<BillChooseViewController>();
  screen->SMSReceiverPhoneNumber_ = std::move(phone);
  screen->bank_ = std::move(bank);
  screen->creditCardNumber_ = std::move(creditCardNumber);
  screen->mustPay_ = std::move(mustPay);
  screen->transArray_ = std::move(contentArray);
  screen->sid_ = std::move(sid);
  return screen;
}

std::string BillChooseViewController::formTitle() const { return Strings::localized("BillByStage"); }

void BillChooseViewController::viewDidLoad() {
  InquiryForm<InstalmentPlan>::viewDidLoad();
  tableView()->setHidden(true);
  auto root = view();
  auto self = platform::sharedSelf(this);

  // The list gets the page as a weak pointer, because the page owns the list and a strong one
  // would keep both alive.
  contentTableView_ = LimitTableView::initWithDelegate(std::weak_ptr<LimitTableViewDataSource>(self));
  root->addSubview(contentTableView_);
  // Whatever stands below the list is placed from this height: at 200 the caption starts at 225,
  // the code's row at 245, the note at 298 and Next at 333.
  const double h = contentTableView_->height();

  const bool pin = mustPay_ == "1";
  caption_ = platform::ui::Label::create(Rect{20, h + 25, 320, 30},
                                         Strings::localized(pin ? "CreditCard_Password" : "PassWord_Vercode"));
  caption_->setBackgroundColor(platform::ui::Color::clear());
  root->addSubview(caption_);

  // The one row that holds the code field.
  auto row = platform::ui::View::create(Rect{10, h + 45, 300, 55});
  row->setBackgroundColor(platform::ui::Color::clear());
  auto cell = platform::ui::View::create(Rect{0, 0, 300, 44});
  cell->setBackgroundColor(platform::ui::Color::white());
  row->addSubview(cell);
  root->addSubview(row);
  code_ = makeTextField(Rect{15, 0, 263, 44}, Strings::localized("Password_Input"));
  const auto& code = code_->textField();
  code->setSecureTextEntry(true);
  code->setContentVerticalAlignment(platform::ui::ContentVerticalAlignment::Center);
  code->setTextAlignment(platform::ui::TextAlignment::Left);
  code->setBorderStyle(platform::ui::TextBorderStyle::None);
  code->setReturnKeyType(platform::ui::ReturnKeyType::Default);
  // This pad stands in for the system keyboard, so its keys arrive in the keyboadView methods,
  // which change the field's text themselves.
  code->setInputView(NVXKeyboardView::numberPadWithDelegate(std::weak_ptr<NVXKeyboardViewDelegate>(self)));
  cell->addSubview(code);

  if (pin) {
    note_ = platform::ui::Label::create(Rect{20, h + 98, 280, 30}, withArgument("Password_Limit", bank_.bankname()));
    note_->setFont(platform::ui::Font::system(16));
    note_->setBackgroundColor(platform::ui::Color::clear());
    root->addSubview(note_);
  }

  // Next is moved onto the page's own view, since a button left on the hidden table would be
  // hidden with it.
  nextButton()->setFrame(Rect{9, h + 133, 302, 44});
  root->addSubview(nextButton());
}

// --- the list ------------------------------------------------------------------------------------------

int BillChooseViewController::numberOfRowsInLimitTableView(LimitTableView&) {
  // One row more than there are options, for the title at index 0. Three options give four rows,
  // and row 1 shows transArray_[0].
  return static_cast<int>(transArray_.size()) + 1;
}

std::shared_ptr<platform::ui::View> BillChooseViewController::itemInLimitTableView(LimitTableView&, int index) {
  if (index == 0) {
    auto title = platform::ui::Label::create(Rect{20, 0, 320, 35}, Strings::localized("Bill_Selected"));
    title->setBackgroundColor(platform::ui::Color::clear());
    title->setFont(platform::ui::Font::system(20));
    return title;
  }
  auto item = BillSelectItem::create(Rect{0, 0, 320, 35});
  if (static_cast<size_t>(index - 1) < transArray_.size()) item->setText(transArray_[static_cast<size_t>(index - 1)].desc);
  return item;
}

// --- the code --------------------------------------------------------------------------------------------

void BillChooseViewController::closeKeypad() {
  // Giving up the focus ends the editing, and didEndEditing then lowers the page again. Before
  // viewDidLoad there is no field yet, hence the test.
  if (code_) code_->textField()->resignFirstResponder();
}

void BillChooseViewController::keyboadView(NVXKeyboardView&, int numberPressed) {
  std::string text = code_->textField()->text();
  // A digit pressed on a full field is dropped and only closes the keypad.
  if (text.size() >= kMaxCode) return closeKeypad();
  // Any other number added to '0' would give a character that is not a digit.
  if (numberPressed < 0 || numberPressed > 9) return;
  text += static_cast<char>('0' + numberPressed);
  code_->textField()->setText(text);
  // The last digit closes the keypad by itself: "12345" and a 6 make six characters, which is
  // kMaxCode.
  if (text.size() >= kMaxCode) closeKeypad();
}

void BillChooseViewController::keyboadViewdoneButtonPressed(NVXKeyboardView&) { closeKeypad(); }

void BillChooseViewController::keyboadViewdeleteButtonPressed(NVXKeyboardView&) {
  std::string text = code_->textField()->text();
  // pop_back on an empty string is undefined, so delete on an empty field must not reach it.
  if (!text.empty()) text.pop_back();
  code_->textField()->setText(text);
}

std::optional<bool> BillChooseViewController::shouldBeginEditing(platform::ui::TextField& field) {
  // Each return to the field starts the code afresh; a half-typed one cannot be continued.
  field.setText("");
  lift_.raise(*view(), kCodeLift);
  return true;
}

void BillChooseViewController::didEndEditing(platform::ui::TextField&) {
  lift_.lower(*view());
}

std::optional<bool> BillChooseViewController::shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                                                     const std::string& replacement) {
  // Typed through the system's text path (a paste): positions 0 to 5 only; the sixth completes it.
  if (range.location > kMaxCode - 1) return false;
  // With "12345" in the field and "67" coming in at position 5, the joined text is cut to
  // "123456". The answer is false because the text has been set here already, and letting the
  // field apply the change would add it a second time.
  if (range.location == kMaxCode - 1) {
    std::string text = field.text() + replacement;
    if (text.size() > kMaxCode) text.resize(kMaxCode);
    field.setText(text);
    closeKeypad();
    return false;
  }
  return true;
}

std::optional<bool> BillChooseViewController::shouldReturn(platform::ui::TextField&) {
  closeKeypad();
  return true;
}

// --- the choice --------------------------------------------------------------------------------------------

std::optional<std::string> BillChooseViewController::pinBlockOf(const std::string& code) const {
  auto pik = PinBlock::readerPik(User::currentUser());
  // Without a reader key no block can be made; sendInquiry and afterChoice both turn the empty
  // result into the "Check_Password" prompt.
  if (!pik) return std::nullopt;
  return PinBlock::codePinkey(code, pik->view());
}

std::vector<FormCheck> BillChooseViewController::formChecks() const {
  return {{.prompt = Strings::localized("Check_Password"), .passes = [this] {
             // The field is read when the check runs, not when the list of checks is made.
             const std::string code = code_->textField()->text();
             // A card PIN goes into a PIN block, which takes digits only.
             const bool pin = mustPay_ == "1" || bank_.bankcode() == BankForBillStage::kConfirmingBankCode;
             // "12a4" passes as a verification code but not as a PIN. The confirming bank counts
             // as a PIN bank whatever mustPay_ says, because afterChoice makes a PIN block from
             // the same code.
             return code.size() >= kMinCode && code.size() <= kMaxCode && (!pin || allDigits(code));
           }}};
}

void BillChooseViewController::sendInquiry(ReplyCallback<InstalmentPlan> done) {
  const std::string code = code_->textField()->text();
  // The list counts its title row, so the first option is selected as 1 and becomes 0 here. A
  // missing list gives -1, which ends the inquiry as cancelled with nothing sent.
  const int index = contentTableView_ ? contentTableView_->selectedItemIndex() - 1 : -1;
  if (index < 0 || static_cast<size_t>(index) >= transArray_.size()) {
    return std::move(done)(Reply<InstalmentPlan>::notSent({}, /*cancelled=*/true));
  }
  const InstalmentOption option = transArray_[static_cast<size_t>(index)];
  std::optional<std::string> pinkey;
  std::optional<std::string> verCode;
  // At most one of the two is filled; for any other mustPay_ the request is made with neither.
  if (mustPay_ == "1") {
    pinkey = pinBlockOf(code);
    if (!pinkey) return std::move(done)(Reply<InstalmentPlan>::refused({}, Strings::localized("Check_Password")));
  } else if (mustPay_ == "0") {
    verCode = code;
  }
  // The answer comes later, when the field may have been emptied by a new edit, so handOff works
  // from these copies. They are set after the refusals above, so a try that is not sent leaves
  // them as they were.
  sentCode_ = code;
  sentOption_ = option;
  InstalmentOperations::choose(InstalmentOperations::choiceRequest(creditCardNumber_, sid_, bank_, pinkey, verCode,
                                                                   option, SMSReceiverPhoneNumber_),
                               std::move(done));
}

void BillChooseViewController::promptUser(const std::string& text) {
  BusinessFormViewController::promptUser(InstalmentOperations::failurePrompt(text));
}

void BillChooseViewController::handOff(const InstalmentPlan& plan) { afterChoice(plan.answer, sentCode_, sentOption_); }

void BillChooseViewController::afterChoice(const Json& plan, const std::string& code, const InstalmentOption& option) {
  auto navigation = navigationController();
  if (!navigation) return;
  // The bank is tested first, so for this one the answer's "mustpay" is not looked at.
  if (bank_.bankcode() == BankForBillStage::kConfirmingBankCode) {
    // The block is made anew from the kept code: the one in sendInquiry was local to it, and
    // exists only when mustPay_ is "1".
    auto pinkey = pinBlockOf(code);
    if (!pinkey) return showPrompt(Strings::localized("Check_Password"));
    if (!fenAmounts(plan)) return showPrompt(unreadableDataText());
    navigation->push(VerifyStageViewController::initWithDicInfo(plan, creditCardNumber_, SMSReceiverPhoneNumber_,
                                                                 platform::json::text(plan, "sid").value_or(""),
                                                                 *pinkey, bank_, option.installment),
                     true);
    return;
  }
  // This is the answer's own value, which is separate from the mustPay_ the page was opened with.
  const std::string mustpay = platform::json::text(plan, "mustpay").value_or("");
  if (mustpay == "1") {
    // Must be stored before payRequest is called, which reads it. The trial order keeps the user
    // from passing the reader gate for a payment that cannot be built.
    swipeValueDictionary_ = plan;
    if (!payRequest()) return showPrompt(unreadableDataText());
    goToSwipeAndPay();
  } else if (mustpay == "0") {
    navigation->push(BillBrigeViewControler::initWithSuccessInfo(plan, creditCardNumber_, SMSReceiverPhoneNumber_), true);
  }
}

void BillChooseViewController::goToSwipeAndPay() {
  // The page may be closed while the gate is still running; the weak pointer lets the late call
  // end quietly.
  auto weak = platform::weakSelf(this);
  swiperValid([weak](bool ready) {
    auto me = weak.lock();
    if (!me || !ready) return;
    if (auto order = me->payRequest()) order->open(*me);
  });
}

std::optional<PaymentOrder> BillChooseViewController::payRequest() const {
  auto amounts = yuanAmounts(swipeValueDictionary_);
  // Index 3 is "dqamt": a due amount of zero or less gives no order, even if the other amounts are
  // readable.
  if (!amounts || (*amounts)[3] <= 0) return std::nullopt;
  // Must follow the check above: indexing a const object needs the key to exist, and yuanAmounts
  // has found it by then.
  const Json& due = swipeValueDictionary_["dqamt"];
  const std::string amount = InstalmentOperations::plainYuanText(due);
  PaymentOrder order(InstalmentOperations::currentPeriodCommit(creditCardNumber_, swipeValueDictionary_, mustPay_,
                                                               SMSReceiverPhoneNumber_, amount));
  order.amountFen = (*amounts)[3];
  using Row = TransactionInfoLabelSource;
  order.summary = {Row::sourceWithLeftValue(Strings::localized("CreditCard_Number"), StringsTool::handleCardNumber(creditCardNumber_)),
                   Row::sourceWithLeftValue(Strings::localized("Bill_Total_Amount"), (*amounts)[0]),
                   Row::sourceWithLeftValue(Strings::localized("Pay_Available"), (*amounts)[1]),
                   Row::sourceWithLeftValue(Strings::localized("Pay_For_Month"), (*amounts)[2]),
                   Row::sourceWithLeftValue(Strings::localized("Pay_For_Now"), (*amounts)[3])};
  order.prompt = withArgument("Pay_For_Complete", due.get<std::string>());
  InstalmentOperations::describeCardPayment(order, "TransationDetail", kBusinessType, creditCardNumber_, amount);
  ReceiptRows::billInstalment(order.traits, creditCardNumber_);
  return order;
}

}  // namespace nvx
