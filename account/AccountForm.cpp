/*
 * Builds the controls the account screens are made of and holds the steps they share around a
 * phone number, a password and a text-message code. requestSmsCode sends its request through
 * AccountOperations and hands the token to the screen's callback, while an expired login goes
 * through loginAgainIfExpired and may end in loginAgain pushing the login screen. The resend
 * countdown is driven from outside: start sets up a repeating main-loop timer whose tick has to
 * call timeChange, and timeChange stops that timer at zero.
 */
#include "account/AccountForm.h"

#include <cstdio>

#include "account/LoginViewController.h"
#include "app/ui/NVXResponseErrorHandler.h"
#include "core/shell/AppServices.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace nvx::account {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::TextField;

std::shared_ptr<TextField> formField(platform::ui::Rect frame, std::string placeholder, int tag,
                                     std::weak_ptr<platform::ui::TextFieldDelegate> delegate) {
  auto field = TextField::create(frame);
  field->setFont(Font::system(16));
  field->setTextAlignment(platform::ui::TextAlignment::Left);
  field->setContentVerticalAlignment(platform::ui::ContentVerticalAlignment::Center);
  field->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
  field->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  field->setAutocapitalizationType(platform::ui::TextAutocapitalization::None);
  field->setPlaceholder(std::move(placeholder));
  field->setTag(tag);
  field->setDelegate(std::move(delegate));
  return field;
}

std::shared_ptr<platform::ui::Button> linkButton(std::string title) {
  auto button = platform::ui::Button::create();
  button->setTitle(std::move(title));
  button->setTitleFont(Font::system(14));
  button->setTitleColor(Color::rgb255(0, 102, 204));
  return button;
}

std::shared_ptr<platform::ui::View> sectionHeader(std::string text, Color color) {
  auto header = platform::ui::View::create(platform::ui::Rect{0, 0, 320, 40});
  auto label = platform::ui::Label::create(platform::ui::Rect{20, 10, 280, 24}, std::move(text));
  label->setFont(Font::system(16));
  label->setTextColor(color);
  header->addSubview(label);
  return header;
}

void requestSmsCode(NVXViewController& screen, const std::string& phone, std::string_view smsType,
                    std::function<void(std::string token)> onToken) {
  // The reply can arrive after the screen is gone, so the callback keeps only a weak reference;
  // then neither onToken nor a prompt runs. The screen must already be owned by a shared_ptr for
  // shared_from_this to work.
  std::weak_ptr<NVXViewController> weak = std::static_pointer_cast<NVXViewController>(screen.shared_from_this());
  AccountOperations::getMobileVerifyCode(phone, smsType, [weak, onToken = std::move(onToken)](Reply<std::string> reply) {
    auto owner = weak.lock();
    if (!owner || loginAgainIfExpired(*owner, reply)) return;
    if (reply.isOk()) {
      onToken(reply.data());
    } else if (reply.shouldPrompt()) {
      owner->showPrompt(reply.text());
    }
  });
}

void loginAgain(NVXViewController& screen) {
  if (NVXResponseErrorHandler::isReloginAlertShown()) return;
  // A screen on no stack (the upgrade entry that a pay screen's card-limit alert starts) logs in
  // on the application's stack, rather than leaving the user with nothing.
  auto navigation = screen.navigationController();
  if (!navigation) navigation = AppServices::current().navigationController();
  if (!navigation) return;
  // The expiry has been told in its own words by the request layer, which no screen could take it
  // over for: the login screen comes with them, and nothing is said a second time.
  navigation->push(LoginViewController::create(), true);
}

std::shared_ptr<platform::ui::Label> rowLabel(std::string text) {
  auto label = platform::ui::Label::create({20, 8, 80, 30}, std::move(text));
  label->setFont(Font::system(16));
  label->setBackgroundColor(Color::clear());
  return label;
}

std::shared_ptr<platform::ui::View> borderedBox(platform::ui::Rect frame) {
  auto box = platform::ui::View::create(frame);
  box->setBackgroundColor(Color::white());
  box->layer().borderWidth = 1;
  box->layer().borderColor = Color::rgb255(202, 204, 204);
  return box;
}

void phoneFieldBeginEditing(TextField& field) { field.setText(StringsTool::phoneNumberFieldBeginEditing(field.text())); }

std::string phoneFieldEndEditing(TextField& field) {
  // The plain digits are taken from the text as typed, before the grouped form replaces it:
  // 13712345678 is returned while the field shows 137-1234-5678.
  std::string plain = StringsTool::clearPhoneNumber(field.text());
  field.setText(StringsTool::phoneNumberFieldEndEditing(field.text()));
  return plain;
}

size_t textLength(std::string_view text) { return platform::u16len(text); }

bool isPasswordLengthValid(std::string_view password) {
  // Counted in UTF-16 units, not bytes: a Chinese character counts as one, an emoji outside the
  // basic plane as two, so three such emoji already reach the minimum of 6.
  const size_t length = textLength(password);
  return length >= 6 && length <= 20;
}

// --- the resend countdown ---

std::string ResendCountdown::initialTitle() { return "(60秒)" + platform::Strings::localized("Reacquire"); }

void ResendCountdown::start(std::weak_ptr<platform::ui::Button> button, std::function<void()> tick) {
  // A restart cancels the running timer first; otherwise two timers would tick and the count would
  // fall twice as fast.
  stop();
  button_ = std::move(button);
  secondsLeft_ = kSeconds;
  timer_ = platform::RunLoop::main().every(platform::secs(1), std::move(tick));
}

void ResendCountdown::timeChange() {
  // The first tick turns 60 into 59 and shows "(59秒)", the count is padded to two digits as in
  // "(09秒)", and the sixtieth tick reaches 0. The count goes on even when the button no longer
  // exists.
  --secondsLeft_;
  auto button = button_.lock();
  if (secondsLeft_ > 0) {
    if (button) {
      char title[32];
      std::snprintf(title, sizeof title, "(%02d秒)", secondsLeft_);
      button->setEnabled(false);
      if (recolours_) button->setTitleColor(Color::gray(0.33));
      button->setTitle(title + platform::Strings::localized("Reacquire"));
    }
    return;
  }
  if (button) {
    if (recolours_) button->setTitleColor(Color::black());
    button->setTitle(platform::Strings::localized("Reacquire"));
    button->setEnabled(true);
  }
  stop();
  // Back to the full count, so secondsLeft() reads 60 again once the countdown has run out.
  secondsLeft_ = kSeconds;
}

// Can be called repeatedly, since a timer id of 0 means none is running. It leaves the button's
// title, its enabled state and the count as they are.
void ResendCountdown::stop() {
  if (timer_ != 0) platform::RunLoop::main().cancel(timer_);
  timer_ = 0;
}

}  // namespace nvx::account
