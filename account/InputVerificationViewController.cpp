/*
 * Shows the code-entry screen of password retrieval and takes a confirmed code on to the
 * new-password screen. Loading builds the views from phoneNumber_ and starts the countdown, so the
 * number has to be set beforehand. The field's delegate calls move the typed text into code_, and
 * Next sends it with token_ to be checked. A successful resend replaces token_ and restarts the
 * countdown, so later checks use the newest token.
 */
#include "account/InputVerificationViewController.h"

#include <cstdio>

#include "account/AccountForm.h"
#include "account/AccountOperations.h"
#include "account/ResetPasswordViewController.h"
#include "account/RetrievePasswordViewController.h"
#include "app/ui/ButtonCreater.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Rect;
using platform::ui::TextField;

std::shared_ptr<InputVerificationViewController> InputVerificationViewController::create() {
  return std::make_shared<InputVerificationViewController>();
}

void InputVerificationViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("EnterCheckCode"));
  auto me = platform::sharedSelf(this);
  auto background = account::addBackground(me, &InputVerificationViewController::cancelKeyBoard);

  // snprintf stops at 159 bytes and the terminator, so an over-long number shortens the sentence
  // instead of overrunning the buffer.
  char sent[160];
  std::snprintf(sent, sizeof sent, kSentFormat, phoneNumber_.c_str());
  auto line = platform::ui::Label::create(Rect{12, 10, 296, 40}, sent);
  line->setFont(platform::ui::Font::system(14));
  line->setNumberOfLines(0);
  background->addSubview(line);

  auto box = account::borderedBox(Rect{10, 56, 180, 44});
  codeField_ = account::formField(Rect{10, 7, 160, 30}, Strings::localized("EnterCheckCode"), 0,
                                  std::weak_ptr<platform::ui::TextFieldDelegate>(std::dynamic_pointer_cast<platform::ui::TextFieldDelegate>(self())));
  addDoneButtonForNumberPad(*codeField_);
  box->addSubview(codeField_);
  background->addSubview(box);

  resendButton_ = platform::ui::Button::create(Rect{196, 56, 114, 44});
  resendButton_->setBackgroundImage(platform::ui::Image::named("reacquire_btn.png"));
  resendButton_->setTitleFont(platform::ui::Font::system(16));
  resendButton_->setTitleColor(platform::ui::Color::gray(0.33));
  resendButton_->setTitle(account::ResendCountdown::initialTitle());
  account::onTap(*resendButton_, me, &InputVerificationViewController::getVerificationCodeAgain);
  background->addSubview(resendButton_);
  account::addButton(*background, ButtonCreater::bigButtonWithText(Strings::localized("Next")), Rect{9, 116, 302, 44},
                     me, &InputVerificationViewController::theNextAndResetNewPassword);

  // Comes last because the countdown is handed resendButton_, which has to exist by then.
  startCountdown();
}

void InputVerificationViewController::startCountdown() {
  std::weak_ptr<InputVerificationViewController> weak =
      platform::sharedSelf(this);
  // countdown_ is a member of this screen, so a strong pointer held in its callback would keep the
  // screen alive through itself.
  countdown_.start(resendButton_, [weak] {
    if (auto screen = weak.lock()) screen->timeChange();
  });
}

void InputVerificationViewController::timeChange() { countdown_.timeChange(); }

void InputVerificationViewController::cancelKeyBoard() {
  if (codeField_) codeField_->resignFirstResponder();
}

// While the field is being edited code_ holds nothing; the text is taken over when editing ends.
void InputVerificationViewController::didBeginEditing(TextField&) { code_.reset(); }
void InputVerificationViewController::didEndEditing(TextField& field) { code_ = field.text(); }

std::optional<bool> InputVerificationViewController::shouldReturn(TextField& field) {
  field.resignFirstResponder();
  return true;
}

void InputVerificationViewController::getVerificationCodeAgain() {
  auto me = platform::sharedSelf(this);
  // The callback holds the screen strongly, so token_ and the countdown can still be written if
  // the user has left meanwhile. code_ is left alone.
  account::requestSmsCode(*this, phoneNumber_, RetrievePasswordViewController::kSmsType, [me](std::string token) {
    me->token_ = std::move(token);
    me->startCountdown();
  });
}

void InputVerificationViewController::theNextAndResetNewPassword() {
  // Giving up focus ends editing, which fills code_. Without this step a tap on Next with the
  // cursor still in the field would find no code and show the prompt.
  cancelKeyBoard();
  // Whatever was typed goes to the server, which judges it (the path segment is escaped); only no
  // code at all is refused here, as an empty path segment is no code to send.
  if (!code_ || code_->empty()) {
    showPrompt(kNoCodePrompt);
    return;
  }
  auto weak = platform::weakSelf(this);
  AccountOperations::getMobileVerifyState(token_, *code_, [weak](Reply<Done> reply) {
    auto me = weak.lock();
    if (!me) return;
    // An expired login is dealt with before the general failure branch, so it isn't also reported
    // by the prompt below.
    if (account::loginAgainIfExpired(*me, reply)) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) me->showPrompt(reply.text());
      return;
    }
    auto next = ResetPasswordViewController::create();
    next->setToken(me->token_);
    next->setPhoneNum(me->phoneNumber_);
    if (auto navigation = me->navigationController()) navigation->push(next, true);
  });
}

}  // namespace nvx
