/*
 * Takes the code sent by text message, has the server check it and, when it is right, opens the
 * next registration screen with the phone number. The typed text reaches code_ only when editing
 * ends, and commitVerificationCode sends it together with token_, which names the message it
 * belongs to. Asking for another message replaces the token and starts the countdown on the resend
 * button again. The phone number has to be set before the table builds its rows, because the first
 * row shows it.
 */
#include "account/SubmitVerificationViewController.h"

#include "account/AccountForm.h"
#include "account/AccountOperations.h"
#include "account/NewRegisterViewController.h"
#include "account/RegisterViewController.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/TableCellExt.h"
#include "app/ui/ViewTool.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Rect;
using platform::ui::TextField;

std::shared_ptr<SubmitVerificationViewController> SubmitVerificationViewController::create() {
  return std::make_shared<SubmitVerificationViewController>();
}

void SubmitVerificationViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  auto me = platform::sharedSelf(this);
  table_ = account::addFormTable(me, true);
  account::addButton(*table_, ButtonCreater::bigButtonWithText(Strings::localized("Submit")), Rect{9, 160, 302, 44}, me,
                     &SubmitVerificationViewController::commitVerificationCode);
}

void SubmitVerificationViewController::viewDidAppear(bool animated) {
  NVXViewController::viewDidAppear(animated);
  // Only the first appearance brings up the keyboard; coming back from the next screen leaves it
  // down.
  if (keyboardShown_) return;
  // The code field takes the keyboard as soon as the screen is there.
  keyboardShown_ = true;
  // The code field is made in cellForRow, so the table has to lay out its rows first. Without this
  // the field could still be null, and the flag set above would prevent a second try.
  table_->layoutIfNeeded();
  if (codeField_) codeField_->becomeFirstResponder();
}

int SubmitVerificationViewController::numberOfRows(platform::ui::TableView&, int) { return 2; }
std::optional<double> SubmitVerificationViewController::heightForHeader(platform::ui::TableView&, int) { return 40; }

std::shared_ptr<platform::ui::View> SubmitVerificationViewController::viewForHeader(platform::ui::TableView&, int) {
  return account::sectionHeader(kHeader);
}

std::shared_ptr<platform::ui::TableViewCell> SubmitVerificationViewController::cellForRow(
    platform::ui::TableView&, platform::ui::IndexPath indexPath) {
  auto cell = TableCellExt::defaultGroupTableCell();
  if (indexPath.row == 0) {
    cell->contentView()->addSubview(account::rowLabel(Strings::localized("MobileNumber")));
    auto number = platform::ui::Label::create(Rect{111, 8, 194, 30}, StringsTool::handlePhoneNumber(phoneNumber_));
    number->setFont(platform::ui::Font::system(16));
    cell->contentView()->addSubview(number);
    return cell;
  }
  // The field and the button are made once and put into each later cell again, so a reload of the
  // table keeps the typed text and the running countdown. The flag is taken before they are made,
  // since the countdown below depends on it.
  const bool made = static_cast<bool>(codeField_);
  if (!made) {
    auto me = platform::sharedSelf(this);
    // The field ends at 20 + 150 = 170, which leaves a gap of 10 before the resend button at 180.
    codeField_ = account::formField(Rect{20, 8, 150, 30}, kCodePlaceholder, 0,
                                    std::weak_ptr<platform::ui::TextFieldDelegate>(me));
    addDoneButtonForNumberPad(*codeField_);
    resendButton_ = platform::ui::Button::create(Rect{180, 5, 120, 34});
    resendButton_->setBackgroundImage(platform::ui::Image::named("reacquire_btn.png"));
    resendButton_->setTitleFont(platform::ui::Font::system(16));
    resendButton_->setTitleColor(platform::ui::Color::gray(0.5));
    resendButton_->setTitle(account::ResendCountdown::initialTitle());
    account::onTap(*resendButton_, me, &SubmitVerificationViewController::getVerificationCodeAgain);
  }
  cell->contentView()->addSubview(codeField_);
  cell->contentView()->addSubview(resendButton_);
  // Started only with the first cell, when a message has just been sent; a reload must not make
  // the user wait from the beginning.
  if (!made) startCountdown();
  return cell;
}

void SubmitVerificationViewController::startCountdown() {
  // The countdown is a member of the screen, so a strong pointer in its callback could keep the
  // screen alive after the user has left it.
  std::weak_ptr<SubmitVerificationViewController> weak =
      platform::sharedSelf(this);
  countdown_.start(resendButton_, [weak] {
    if (auto screen = weak.lock()) screen->timeChange();
  });
}

void SubmitVerificationViewController::timeChange() { countdown_.timeChange(); }

// code_ is empty as long as the field is being edited. With "1234" typed, it holds nothing until
// the field gives up the keyboard, and then "1234".
void SubmitVerificationViewController::didBeginEditing(TextField&) { code_.reset(); }
void SubmitVerificationViewController::didEndEditing(TextField& field) { code_ = field.text(); }

std::optional<bool> SubmitVerificationViewController::shouldReturn(TextField& field) {
  field.resignFirstResponder();
  return true;
}

void SubmitVerificationViewController::touchUpInsideEndedCustomTableView(CustomTableView&) {
  // Putting the keyboard down also ends editing, which stores the code. The field is null until
  // the table has built its second row.
  if (codeField_) codeField_->resignFirstResponder();
}

void SubmitVerificationViewController::getVerificationCodeAgain() {
  // The typed code belongs to the earlier message, so both the stored value and the visible text
  // are dropped before a new one is requested.
  code_.reset();
  if (codeField_) codeField_->setText("");
  auto me = platform::sharedSelf(this);
  account::requestSmsCode(*this, phoneNumber_, RegisterViewController::kSmsType, [me](std::string token) {
    // The token changes only when the request hands over a new one, and the countdown starts at
    // that same moment, not at the tap.
    me->token_ = std::move(token);
    me->startCountdown();
  });
}

void SubmitVerificationViewController::commitVerificationCode() {
  // This has to come before code_ is read: giving up the keyboard ends editing, and didEndEditing
  // then stores the text. Otherwise a code still being typed would be taken for none.
  if (codeField_) codeField_->resignFirstResponder();
  // No code typed is refused here: the field takes the keyboard as the screen appears, so an
  // empty text stands for "never typed", and an empty path segment is no code to send. Whatever
  // was typed goes to the server, which judges it (the path segment is escaped).
  if (!code_ || code_->empty()) {
    showPrompt(kNoCodePrompt);
    return;
  }
  // Held weakly, so a user who leaves during the check is not taken to the next screen by a late
  // reply.
  auto weak = platform::weakSelf(this);
  AccountOperations::getMobileVerifyState(token_, *code_, [weak](Reply<Done> reply) {
    auto me = weak.lock();
    if (!me) return;
    // An expired login is handled before the general failure, so that it is not also prompted as a
    // wrong code.
    if (account::loginAgainIfExpired(*me, reply)) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) me->showPrompt(reply.text());
      return;
    }
    auto next = NewRegisterViewController::create();
    next->setRegistetNum(me->phoneNumber_);
    // A screen that is no longer on a navigation stack has nowhere to push to, and the reply then
    // has no effect.
    if (auto navigation = me->navigationController()) navigation->push(next, true);
  });
}

}  // namespace nvx
