/*
 * Starts the password retrieval: the user gives a phone number and the code read from a picture,
 * and is then taken to the screen for the text-message code. Next runs a chain in which each step
 * starts only if the one before succeeds: local checks, the number's registration state, the
 * picture code, then the text message. token_ ties the picture to its check, so it changes with
 * each fetch. The delegate methods keep phoneNumber_ and checkCode_ current by storing them when
 * editing ends.
 */
#include "account/RetrievePasswordViewController.h"

#include <random>

#include "account/AccountForm.h"
#include "account/AccountOperations.h"
#include "account/InputVerificationViewController.h"
#include "app/ui/AlertViewExt.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Rect;
using platform::ui::TextField;

std::shared_ptr<RetrievePasswordViewController> RetrievePasswordViewController::create() {
  return std::make_shared<RetrievePasswordViewController>();
}

std::string RetrievePasswordViewController::createToken() {
  // One generator per thread, seeded on first use and kept between calls, so each token continues
  // the sequence instead of starting again from a new seed.
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> coin(0, 1);
  std::uniform_int_distribution<int> letter(0, 25);
  std::uniform_int_distribution<int> digit(0, 9);
  std::string token;
  for (size_t i = 0; i < kTokenLength; ++i) {
    // The coin first picks the kind, so letters and digits are equally likely: a given letter has
    // a chance of 1 in 52, a given digit 1 in 20.
    token += coin(random) ? static_cast<char>('a' + letter(random)) : static_cast<char>('0' + digit(random));
  }
  return token;
}

void RetrievePasswordViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("RetrievePassword"));
  auto me = platform::sharedSelf(this);
  auto delegate = std::weak_ptr<platform::ui::TextFieldDelegate>(me);
  auto background = account::addBackground(me, &RetrievePasswordViewController::cancelKeyBoard);

  auto numberBox = account::borderedBox(Rect{10, 15, 300, 44});
  numberBox->addSubview(account::rowLabel(Strings::localized("MobileNumber")));
  // Both fields report to this screen as their delegate; the tag is how the delegate methods tell
  // them apart.
  numberField_ = account::formField(Rect{100, 7, 190, 30}, Strings::localized("EnterMobileNumber"), kNumberTag, delegate);
  addDoneButtonForNumberPad(*numberField_);
  numberBox->addSubview(numberField_);
  background->addSubview(numberBox);

  auto rules = platform::ui::Label::create(Rect{12, 64, 296, 20}, Strings::localized("RetrievePasswordRules"));
  rules->setFont(platform::ui::Font::system(14));
  background->addSubview(rules);

  auto codeBox = account::borderedBox(Rect{10, 90, 180, 44});
  checkCodeField_ = account::formField(Rect{10, 7, 160, 30}, Strings::localized("EnterCalibrationCode"), kCheckCodeTag,
                                       delegate);
  addDoneButtonForNumberPad(*checkCodeField_);
  codeBox->addSubview(checkCodeField_);
  background->addSubview(codeBox);

  pictureButton_ = platform::ui::Button::create(Rect{200, 90, 110, 44});
  pictureButton_->setTag(kPictureTag);
  pictureButton_->setBackgroundImage(platform::ui::Image::named(kPictureBackground));
  pictureButton_->setTitleColor(platform::ui::Color::black());
  pictureButton_->setTitleFont(platform::ui::Font::system(16));
  pictureButton_->setTitle(Strings::localized("Reacquire"));
  account::onTap(*pictureButton_, me, &RetrievePasswordViewController::getImageVerification);
  background->addSubview(pictureButton_);
  account::addButton(*background, ButtonCreater::bigButtonWithText(Strings::localized("Next")), Rect{9, 150, 302, 44},
                     me, &RetrievePasswordViewController::checkMobilePhoneNumber);

  // Comes last because the reply's handler writes to pictureButton_, which must exist by then.
  getImageVerification();
}

void RetrievePasswordViewController::cancelKeyBoard() {
  numberField_->resignFirstResponder();
  checkCodeField_->resignFirstResponder();
}

// Drops the stored copy as soon as its field is edited again, so a stale value cannot be sent;
// didEndEditing fills it in again.
void RetrievePasswordViewController::didBeginEditing(TextField& field) {
  if (field.tag() == kCheckCodeTag) {
    checkCode_.clear();
  } else {
    phoneNumber_.clear();
    account::phoneFieldBeginEditing(field);
  }
}

void RetrievePasswordViewController::didEndEditing(TextField& field) {
  if (field.tag() == kCheckCodeTag) {
    checkCode_ = field.text();
  } else {
    // The field shows a number with dashes, such as 138-0000-0000, so what is stored is the
    // helper's result and not the field's own text.
    phoneNumber_ = account::phoneFieldEndEditing(field);
  }
}

std::optional<bool> RetrievePasswordViewController::shouldChangeCharacters(TextField& field, platform::Range16 range,
                                                                            const std::string& replacement) {
  if (field.tag() == kCheckCodeTag) return true;
  // In an empty field only a 1 gets through: a 2 is refused and the focus stays here, unlike the
  // refusal further down, which moves on to the check code.
  if (field.text().empty() && replacement != "1") return false;
  if (StringsTool::isPhoneNumberField(field.text(), range, replacement, false).shouldChange) return true;
  // A twelfth digit or a non-digit: the number is complete, the check code comes next.
  field.resignFirstResponder();
  checkCodeField_->becomeFirstResponder();
  return false;
}

std::optional<bool> RetrievePasswordViewController::shouldReturn(TextField&) {
  cancelKeyBoard();
  return true;
}

void RetrievePasswordViewController::getImageVerification() { fetchPicture(std::nullopt); }

// Fetches a picture under a new token. promptAfter is the reason for the fetch, shown once the
// fetch has ended; nullopt means the fetch has no message of its own.
void RetrievePasswordViewController::fetchPicture(std::optional<std::string> promptAfter) {
  // Replaced before the request goes out, so a later check refers to the newest picture. The old
  // token is given up even if the fetch fails.
  token_ = createToken();
  std::weak_ptr<RetrievePasswordViewController> weak = platform::sharedSelf(this);
  AccountOperations::getVerCodeImg(*this, token_, [weak, promptAfter](Reply<std::string> reply) {
    auto screen = weak.lock();
    if (!screen) return;
    auto& button = screen->pictureButton_;
    // A body that is no picture (a refusal's envelope in place of the picture) fails as an
    // unanswered request does: the user is told to fetch another, the button offers it.
    auto picture = reply.isOk() ? platform::ui::Image::fromBytes(reply.data()) : std::nullopt;
    if (!picture) {
      button->setBackgroundImage(platform::ui::Image::named(kPictureBackground));
      if (!promptAfter) return screen->showPrompt(kPictureFailed);
      // Why the new picture was fetched comes first; that it failed follows once that prompt went.
      screen->showPrompt(*promptAfter);
      // Captures the weak pointer, so a screen closed during the delay is not kept alive and shows
      // nothing.
      platform::dispatchAfter(platform::secs(kPromptSeconds), [weak] {
        if (auto shown = weak.lock()) shown->showPrompt(kPictureFailed);
      });
      return;
    }
    // Removes the Reacquire caption, which would otherwise be drawn over the picture.
    button->setTitle(std::string());
    button->setBackgroundImage(std::move(picture));
    if (promptAfter) screen->showPrompt(*promptAfter);
  });
}

void RetrievePasswordViewController::checkMobilePhoneNumber() {
  // Must come first: ending the editing is what fills phoneNumber_ and checkCode_, and while a
  // field is being edited its copy is empty.
  cancelKeyBoard();
  if (!StringsTool::isPhoneNumber(phoneNumber_)) {
    showPrompt(Strings::localized("Error_EnterMobileNumber"));
    return;
  }
  // Whatever was typed goes to the server, which judges it (the path segment is escaped).
  if (checkCode_.empty()) {
    showPrompt(Strings::localized("Error_EnterCalibrationCode"));
    return;
  }
  auto weak = platform::weakSelf(this);
  AccountOperations::getLoginNameState(phoneNumber_, [weak](Reply<NumberState> reply) {
    auto me = weak.lock();
    if (!me) return;
    if (!reply.isOk()) {
      // A reply that cannot be read (a gateway's page, a body that is no envelope) is said too, as
      // registration's number check says it: after the spinner, a Next that ends without a word
      // reads as a button that does nothing.
      if (reply.shouldPrompt()) me->showPrompt(reply.text());
      return;
    }
    // Only an unregistered number stops here; any other state that could be read goes on to the
    // check of the picture code.
    if (reply.data() == NumberState::Unregistered) {
      AlertViewExt::alertWithDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(me),
                                      Strings::localized("Error_MobileNumber"),
                                      Strings::localized("Error_MobileNumberUnregistered"));
      return;
    }
    me->theNextAndGetVerification();
  });
}

void RetrievePasswordViewController::theNextAndGetVerification() {
  auto weak = platform::weakSelf(this);
  AccountOperations::getImgVerCodeVerifyResult(token_, checkCode_, [weak](Reply<Done> reply) {
    auto me = weak.lock();
    if (!me) return;
    // An expired login ends the chain here, before a new picture is fetched for a check that was
    // not really refused.
    if (account::loginAgainIfExpired(*me, reply)) return;
    if (reply.isOk()) {
      me->getSMSVerificationCode();
      return;
    }
    // The new picture's spinner would take a prompt shown now away: it follows the picture.
    me->fetchPicture(reply.shouldPrompt() ? std::optional<std::string>(reply.text()) : std::nullopt);
  });
}

void RetrievePasswordViewController::getSMSVerificationCode() {
  auto me = platform::sharedSelf(this);
  // Copied, so the code screen gets the number the message was requested for, even if the field is
  // edited before the reply.
  const std::string number = phoneNumber_;
  // Holds the screen strongly, unlike the earlier steps, so it lives until this callback is
  // released. The next screen needs both the number and the token from the reply, and they are set
  // before it is pushed.
  account::requestSmsCode(*this, number, kSmsType, [me, number](std::string token) {
    auto next = InputVerificationViewController::create();
    next->setPhoneNumber(number);
    next->setToken(std::move(token));
    if (auto navigation = me->navigationController()) navigation->push(next, true);
  });
}

}  // namespace nvx
