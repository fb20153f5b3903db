/*
 * Drives three screens that work on one receivable entry: reminding a payer by text message,
 * marking the entry collected with a remark, and showing its details. The opener must set entry,
 * item and account before the view loads, because viewDidLoad already reads the entry to request
 * the message text or lay out the rows. The two form screens check their input, send it through
 * CollectOperations and, on a confirmed reply, tell the delegate and pop. A shared pattern keeps
 * the ending single: left_ is set on success or on back, and the back path does nothing once it is
 * set. Replies arrive through weak references, so a screen that is already gone ignores them.
 */
#include "collect/ReceivableEntryScreens.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/ButtonExt.h"
#include "app/ui/TextFieldExt.h"
#include "collect/CollectOperations.h"
#include "collect/CollectUi.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Toolbar.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

std::string entryText(const char* key) { return Strings::localized(key); }

const Color kEntryGrey{0.6, 0.6, 0.6, 1};

// The search resumes after the inserted text, so a replacement that itself contains the mark is
// not replaced again: with "#02" replaced by "A#02", "Dear #02" becomes "Dear A#02" and the loop
// ends. An empty replacement simply removes the marks. The mark must not be empty, as an empty one
// is found at every position.
std::string replacedAll(std::string text, std::string_view mark, const std::string& by) {
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size())) {
    text.replace(at, mark.size(), by);
  }
  return text;
}

// Without a navigation controller this does nothing, so callers need not check for one.
void popScreen(platform::ui::ViewController& screen) {
  if (auto navigation = screen.navigationController()) navigation->pop(true);
}

}  // namespace

// --- the text message -----------------------------------------------------------------------------

std::shared_ptr<SendMessageViewController> SendMessageViewController::create() {
  return std::make_shared<SendMessageViewController>();
}

// The field and the message view are made before the table because cellForRow puts these same
// objects into its cells. The message is requested last: showMessage returns without drawing
// anything while messageView_ is missing.
void SendMessageViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(entryText("SendSMSOfReceivable"));
  auto self = me();
  phoneField_ = platform::ui::TextField::create(Rect{20, 7, 250, 30});
  phoneField_->setFont(Font::system(16));
  phoneField_->setBackgroundColor(std::nullopt);
  phoneField_->setPlaceholder(entryText("PhoneNumberOfReceivable"));
  phoneField_->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  phoneField_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
  addDoneButtonForNumberPad(*phoneField_);

  messageView_ = platform::ui::TextView::create(Rect{10, 30, 280, 180});
  messageView_->setEditable(false);
  // The view only displays text. With interaction off, a tap on it goes to the table row, where
  // didSelectRow can start a reload.
  messageView_->setUserInteractionEnabled(false);
  messageView_->setScrollEnabled(false);
  messageView_->setTextColor(kEntryGrey);
  messageView_->setFont(Font::system(16));
  messageView_->setBackgroundColor(std::nullopt);

  table_ = collect_ui::formTable(self);
  getMessageContent();
}

// Runs on load and again from didSelectRow after a failure. It reads the amount from entry_, which
// must therefore not be null; the default is an empty entry rather than none.
void SendMessageViewController::getMessageContent() {
  auto weak = platform::weakSelf(this);
  // The reply may come after the user has left, so the callback holds the screen weakly and does
  // not prolong its life.
  CollectOperations::querySmsTemplate(entry_->amountFen, [weak](Reply<std::string> reply) {
    auto self = weak.lock();
    if (!self) return;
    // An expired login has been told by the login handling (the re-login, or its words where no
    // screen could take it): nothing more here.
    if (reply.isExpired() || reply.wasCancelled()) return;
    if (reply.isOk()) {
      // An account without a holder name leaves the mark empty; sending is then refused.
      self->message_ = replacedAll(reply.data(), kNameMark, self->bankAccount_.accountName.value_or(""));
    } else {
      // Clearing the message makes needsReload() true, which both lets a tap on the message row
      // try again and makes sendButtonPressed refuse to send.
      self->message_.reset();
      self->showPrompt(entryText("SMSLoadFailed"));
    }
    self->showMessage();
  });
}

// Draws whichever state message_ is in: the loaded text aligned left like a letter, or a centred
// hint to reload.
void SendMessageViewController::showMessage() {
  if (!messageView_) return;
  if (message_) {
    messageView_->setText(*message_);
    messageView_->setTextAlignment(platform::ui::TextAlignment::Left);
  } else {
    messageView_->setText(entryText("ReloadSMS"));
    messageView_->setTextAlignment(platform::ui::TextAlignment::Center);
  }
}

// Section 0 holds the phone field and section 1 the message. Cells are made afresh on each call
// while the field and message view belong to the screen, so a typed number survives when the table
// asks for its cells again.
std::shared_ptr<platform::ui::TableViewCell> SendMessageViewController::cellForRow(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Subtitle, "");
  cell->setBackgroundColor(Color::white());
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  if (path.section == 0) {
    cell->contentView()->addSubview(phoneField_);
    // The button ends up inside this screen's own table, so a strong reference in its handler
    // could form a cycle that keeps the screen alive.
    std::weak_ptr<SendMessageViewController> weak = me();
    cell->setAccessoryView(ButtonExt::buttonWithFrame(Rect{0, 0, 32, 32}, "add.png", "add.png", this,
                                                      [weak](platform::ui::Control&) {
                                                        if (auto me = weak.lock()) me->getPhoneNumberFromAddressBook();
                                                      }));
    return cell;
  }
  auto title = platform::ui::Label::create(Rect{10, 10, 280, 20}, kContentTitle);
  title->setBackgroundColor(std::nullopt);
  title->setTextColor(kEntryGrey);
  title->setTextAlignment(platform::ui::TextAlignment::Center);
  title->setFont(Font::system(16));
  cell->contentView()->addSubview(title);
  cell->contentView()->addSubview(messageView_);
  return cell;
}

// Only section 0 has a footer view, which places the send button between the phone number and the
// message text.
std::shared_ptr<platform::ui::View> SendMessageViewController::viewForFooter(platform::ui::TableView&, int section) {
  if (section != 0) return nullptr;
  auto send = ButtonCreater::bigButtonWithText(entryText("SendRightNow"));
  std::weak_ptr<SendMessageViewController> weak = me();
  send->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->sendButtonPressed();
  });
  return collect_ui::footerWithButton(send);
}

void SendMessageViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  // Once a message has loaded, tapping its row changes nothing; the phone row never triggers a
  // request.
  if (path.section == 1 && needsReload()) getMessageContent();
}

void SendMessageViewController::touchUpInsideEndedCustomTableView(CustomTableView&) {
  if (phoneField_) phoneField_->resignFirstResponder();
}

// The number has one form while being edited and another at rest. This converts it to the editing
// form, and didEndEditing converts it back.
std::optional<bool> SendMessageViewController::shouldBeginEditing(platform::ui::TextField& field) {
  field.setText(StringsTool::phoneNumberFieldBeginEditing(field.text()));
  return true;
}

void SendMessageViewController::didEndEditing(platform::ui::TextField& field) {
  field.setText(StringsTool::phoneNumberFieldEndEditing(field.text()));
}

std::optional<bool> SendMessageViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                      platform::Range16 range,
                                                                      const std::string& replacement) {
  // The helper decides three things for each keystroke: text to put into the field directly,
  // whether to close the keyboard, and whether the field should still apply the change itself. All
  // three have to be honoured together, or the field and the helper's result drift apart.
  auto edit = StringsTool::isPhoneNumberField(field.text(), range, replacement, true);
  if (edit.setText) field.setText(*edit.setText);
  if (edit.closeKeyboard) field.resignFirstResponder();
  return edit.shouldChange;
}

std::optional<bool> SendMessageViewController::shouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// Takes a number picked elsewhere. Editing is ended first, so that didEndEditing runs on the old
// text; the new number is then set last, already cleared and put into its resting form, just as if
// it had been typed.
void SendMessageViewController::getPhoneNumberSuccess(const std::string& phoneNumber) {
  if (!phoneField_) return;
  phoneField_->resignFirstResponder();
  phoneField_->setText(StringsTool::phoneNumberFieldEndEditing(StringsTool::clearPhoneNumber(phoneNumber)));
}

// The checks go from what the user can correct here, the number and the message, to the account
// holder's name, and stop at the first failure with its own prompt. Nothing is sent until all have
// passed.
void SendMessageViewController::sendButtonPressed() {
  if (!phoneField_) return;
  // The length is tested on the cleared number, not on the text the field displays, and this
  // cleared form is also what is sent.
  const std::string phone = StringsTool::clearPhoneNumber(phoneField_->text());
  if (platform::u16len(phone) != 11) return showPrompt(entryText("Error_EnterMobileNumber"));
  if (!message_) return showPrompt(entryText("Error_LoadSMSContent"));
  const std::string name = bankAccount_.accountName.value_or("");
  // A message must name whom the payer pays: never an empty or placeholder name.
  if (name.empty()) return showPrompt(entryText("Error_CompleteReceivableAccount"));
  // Length counts UTF-16 units, not bytes: a name of 20 common Chinese characters passes although
  // it takes 60 bytes in UTF-8, and one of 21 is refused.
  if (platform::u16len(name) > kMaxNameLength) return showPrompt(entryText("Error_UserNameLength"));
  auto weak = platform::weakSelf(this);
  CollectOperations::updateForMessage(item_.iid, *entry_, *message_, phone, [weak](Reply<Json> reply) {
                            auto self = weak.lock();
                            if (!self) return;
                            // Success is confirmed only by an OK reply with null data. The
                            // delegate is told while the screen is still on the stack, and left_
                            // is set before the pop so that a back press during it does not report
                            // a second ending.
                            if (reply.isOk() && reply.data().is_null()) {
                              if (self->delegate_) self->delegate_->SendMessageSure(*self, self->entry_);
                              self->left_ = true;
                              popScreen(*self);
                              return;
                            }
                            // A "0000" that carries data is no confirmation of the update.
                            if (reply.isOk()) return self->showPrompt(entryText("OK"));
                            // On failure the screen stays open with its input intact, so the user
                            // can send again. Replies that ask for no prompt end silently here.
                            if (reply.shouldPrompt()) self->showPrompt(reply.text());
                          });
}

void SendMessageViewController::backButtonPressed() { leave(); }

// The guard makes leaving a one-time event: a second press neither calls the delegate again nor
// pops the screen underneath.
void SendMessageViewController::leave() {
  if (left_) return;
  left_ = true;
  if (delegate_) delegate_->SendMessageBack(*this);
  popScreen(*this);
}

// --- marking collected ----------------------------------------------------------------------------

std::shared_ptr<ReceivableDoneViewController> ReceivableDoneViewController::create() {
  return std::make_shared<ReceivableDoneViewController>();
}

void ReceivableDoneViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(entryText("HaveCompleteReceivable"));
  auto self = me();
  remarkView_ = platform::ui::TextView::create(Rect{10, 10, 280, 140});
  remarkView_->setFont(Font::system(16));
  remarkView_->setTextColor(kEntryGrey);
  remarkView_->setDelegate(std::weak_ptr<platform::ui::TextViewDelegate>(self));
  auto bar = platform::ui::Toolbar::create(Rect{0, 0, 320, platform::ui::Toolbar::kHeight});
  bar->setBarStyle(platform::ui::BarStyle::BlackTranslucent);
  bar->setTranslucent(true);
  // The text view will own this bar as its input accessory and the bar owns the handler, so a
  // strong reference back to the text view would close a cycle.
  std::weak_ptr<platform::ui::TextView> weakRemark = remarkView_;
  // The flexible space takes up the free width and pushes the Done button to the right edge.
  bar->setItems({platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::FlexibleSpace),
                 platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::Done,
                                                             [weakRemark](platform::ui::BarButtonItem&) {
                                                               if (auto view = weakRemark.lock()) view->resignFirstResponder();
                                                             })});
  remarkView_->setInputAccessoryView(bar);
  // The hint is a label laid inside the text view; didChange hides it as soon as there is text and
  // shows it again when the text is emptied.
  placeholder_ = platform::ui::Label::create(Rect{8, 7, 300, 20}, kPlaceholder);
  placeholder_->setBackgroundColor(std::nullopt);
  placeholder_->setTextColor(Color::gray(2.0 / 3.0));
  placeholder_->setFont(Font::system(16));
  remarkView_->addSubview(placeholder_);

  table_ = collect_ui::formTable(self);
  auto ok = ButtonCreater::bigButtonWithText(entryText("Ok"));
  std::weak_ptr<ReceivableDoneViewController> weak = self;
  ok->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->doneButtonPressed();
  });
  table_->setTableFooterView(collect_ui::footerWithButton(ok));
}

std::shared_ptr<platform::ui::TableViewCell> ReceivableDoneViewController::cellForRow(platform::ui::TableView&,
                                                                                     platform::ui::IndexPath) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, "");
  cell->setBackgroundColor(Color::white());
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->contentView()->addSubview(remarkView_);
  return cell;
}

void ReceivableDoneViewController::touchUpInsideEndedCustomTableView(CustomTableView&) {
  if (remarkView_) remarkView_->resignFirstResponder();
}

// Gives the decision to the shared free-text rule, with kMaxRemark as the limit, before the edit
// reaches the view.
std::optional<bool> ReceivableDoneViewController::shouldChangeText(platform::ui::TextView& view,
                                                                   platform::Range16 range,
                                                                   const std::string& replacement) {
  return collect_ui::acceptsFreeText(view.text(), range, replacement, kMaxRemark);
}

void ReceivableDoneViewController::didChange(platform::ui::TextView& view) {
  if (placeholder_) placeholder_->setHidden(!view.text().empty());
}

void ReceivableDoneViewController::doneButtonPressed() {
  if (!remarkView_) return;
  const std::string remark = remarkView_->text();
  // The clearing serves only this test: a remark with nothing left after it counts as missing. The
  // remark that is sent keeps the user's text unchanged.
  if (StringsTool::clearCardNumber(remark).empty()) return showPrompt(entryText("InputInfo"));
  auto weak = platform::weakSelf(this);
  CollectOperations::updateAsCollected(item_.iid, *entry_, remark, [weak](Reply<Json> reply) {
                            auto self = weak.lock();
                            if (!self) return;
                            // The same confirmation rule as for the text message: OK with null
                            // data ends the screen, OK with any data only shows a prompt and
                            // stays.
                            if (reply.isOk() && reply.data().is_null()) {
                              // The delegate is held weakly here, so it may be gone by now; the
                              // screen then still closes, only without a report.
                              if (auto delegate = self->delegate_.lock()) delegate->ReceivableDoneSure(*self, self->entry_);
                              self->left_ = true;
                              popScreen(*self);
                              return;
                            }
                            if (reply.isOk()) return self->showPrompt(entryText("OK"));
                            if (reply.shouldPrompt()) self->showPrompt(reply.text());
                          });
}

// Does nothing once a confirmed update has already ended the screen, so the delegate hears of
// either the success or the return, not both.
void ReceivableDoneViewController::backButtonPressed() {
  if (left_) return;
  left_ = true;
  if (auto delegate = delegate_.lock()) delegate->ReceivableDoneBack(*this);
  popScreen(*this);
}

// --- an item's details ----------------------------------------------------------------------------

std::shared_ptr<ReceivableEntryDetailViewController> ReceivableEntryDetailViewController::create() {
  return std::make_shared<ReceivableEntryDetailViewController>();
}

std::string ReceivableEntryDetailViewController::timeText(const std::string& milliseconds) {
  return collect_time::localText(milliseconds, "yyyy-MM-dd HH:mm:ss");
}

// The first two rows are common; the rest depend on how the entry was paid. Both branches show
// operateTime, as the payment time for a card and as the set time otherwise. The remark comes last
// because its text can wrap over several lines and the rows below it would not move down.
std::vector<std::shared_ptr<TransactionInfoLabelSource>> ReceivableEntryDetailViewController::rows() const {
  using Row = TransactionInfoLabelSource;
  const auto yuanText = [](int64_t fen) { return collect_money::yuan(fen) + "元"; };
  std::vector<std::shared_ptr<Row>> rows = {
      Row::sourceWithLeftValue(entryText("ReceivableItems"), item_.name),
      Row::sourceWithLeftValue(entryText("ReceivableMoneys"), yuanText(entry_->amountFen)),
  };
  if (entry_->payType == ReceivableEntry::kPaidByCard) {
    rows.push_back(Row::sourceWithLeftValue(entryText("Fee"), yuanText(entry_->feeFen)));
    rows.push_back(Row::sourceWithLeftValue(entryText("PaymentBankCardNo"), entry_->payAccount));
    rows.push_back(Row::sourceWithLeftValue(entryText("PaymentTime"), timeText(entry_->operateTime)));
  } else {
    rows.push_back(Row::sourceWithLeftValue(entryText("SetTime"), timeText(entry_->operateTime)));
    rows.push_back(Row::sourceWithLeftValue(entryText("RemarksInfo"), entry_->itemDesc));
  }
  return rows;
}

// The rows are read once and laid out as fixed labels, so an entry set after this point does not
// change what is shown.
void ReceivableEntryDetailViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  const auto rows = this->rows();
  const Font font = Font::system(14);
  // Measured at the same font and 170 width as the value labels below; the huge height means the
  // text is not cut while measuring.
  const double measured =
      entry_->itemDesc.empty() ? 0 : platform::ui::TextMetrics::measure(entry_->itemDesc, font, {170, 1e6}).height;
  const double count = static_cast<double>(rows.size());
  // Rows are 25 apart. Four rows without a remark give 110, and the last label, from 85 to 100,
  // leaves 10 below it. With a remark measuring 51 the panel is 100 + 51 - 10 = 141, and the label
  // from 85, 48 high, ends at 133. The panel clips its content, so a change to the row spacing or
  // label heights must be matched here.
  auto panel = platform::ui::View::create(
      Rect{10, 20, 300, measured > 0 ? 25 * count + measured - 10 : 25 * count + 10});
  panel->setBackgroundColor(Color::white());
  panel->setClipsToBounds(true);
  panel->layer().borderWidth = 1;
  panel->layer().borderColor = Color{202 / 255.0, 204 / 255.0, 204 / 255.0, 1};
  panel->layer().cornerRadius = 6;
  const Color text{104 / 255.0, 104 / 255.0, 104 / 255.0, 1};
  for (size_t i = 0; i < rows.size(); ++i) {
    // Tops fall at 10, 35, 60, 85 and, for a fifth row, 110, whatever the height of the value
    // above.
    const double y = 10 + 25 * static_cast<double>(i);
    auto left = platform::ui::Label::create(Rect{13, y, 90, 15}, rows[i]->leftValue());
    left->setTextAlignment(platform::ui::TextAlignment::Right);
    const std::string value = rows[i]->rightValue().value_or("");
    const double h = value.empty() ? 0 : platform::ui::TextMetrics::measure(value, font, {170, 1e6}).height;
    auto right = platform::ui::Label::create(Rect{116, y, 170, h - 3}, value);
    for (const auto& label : {left, right}) {
      label->setBackgroundColor(std::nullopt);
      label->setTextColor(text);
      // Zero lifts the line limit, so a long value wraps within its measured height instead of
      // being cut to one line.
      label->setNumberOfLines(0);
      label->setFont(font);
      panel->addSubview(label);
    }
  }
  view()->addSubview(panel);
}

}  // namespace nvx
