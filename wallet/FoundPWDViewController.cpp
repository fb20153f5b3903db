/*
 * Takes a mobile number and the code read from a picture, has the server check them, and opens the
 * text-message step. token_ ties the picture to the submission: each fetch replaces it, and the
 * check sends whichever token is current. The form runs formChecks, then handOff sends the
 * request; a good answer supplies the two values passed to the next screen.
 */
#include "wallet/FoundPWDViewController.h"

#include "account/AccountForm.h"
#include "account/AccountOperations.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "core/text/StringsTool.h"
#include "net/RandomUtil.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "wallet/FoundPwdSMSViewController.h"
#include "wallet/WalletOperations.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

namespace {

constexpr size_t kTokenLength = 16;
// These tags mark the two text fields; the picture button has its own, kPictureTag.
constexpr int kMobileTag = 1;
constexpr int kCodeTag = 2;

}  // namespace

std::shared_ptr<FoundPWDViewController> FoundPWDViewController::create() {
  return std::make_shared<FoundPWDViewController>();
}

std::string FoundPWDViewController::createToken() {
  // The token names the picture's code on the server: it is drawn from the secure generator, so
  // that another client cannot guess it.
  std::string token;
  // Each place takes two draws, one for letter or digit and one for the character. As the two
  // kinds are equally likely, a given digit turns up more often than a given letter: 1 in 20
  // against 1 in 52.
  for (size_t i = 0; i < kTokenLength; ++i) {
    if (RandomUtil::randomInt(2) == 1) {
      token += static_cast<char>('a' + RandomUtil::randomInt(26));
    } else {
      token += static_cast<char>('0' + RandomUtil::randomInt(10));
    }
  }
  return token;
}

// The fields, header, footer and button are built once here and kept as members; formSections only
// hands them out, so asking for the sections again does not lose what was typed.
void FoundPWDViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  mobile_ = makeTextField(Rect{90, 7, 200, 30}, kNumberPlaceholder);
  mobile_->textField()->setTag(kMobileTag);
  code_ = makeTextField(Rect{10, 7, 150, 30}, kCodePlaceholder);
  code_->textField()->setTag(kCodeTag);
  code_->textField()->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  // A number pad has no return key, so this button gives the user a way to end editing, the moment
  // at which the submitted code is taken.
  addDoneButtonForNumberPad(*code_->textField());
  // The code's box beside its picture, on the page's colour.
  codeBox_ = account::borderedBox(Rect{0, 0, 180, 44});
  codeBox_->addSubview(code_->textField());

  imageVerificationButton_ = platform::ui::Button::create(Rect{200, 0, 100, 44});
  imageVerificationButton_->setTag(kPictureTag);
  imageVerificationButton_->setBackgroundImage(platform::ui::Image::named(kPictureBackground));
  imageVerificationButton_->setTitleColor(Color::black());
  imageVerificationButton_->setTitle(platform::Strings::localized("Reacquire"));
  account::onTap(*imageVerificationButton_, platform::sharedSelf(this), &FoundPWDViewController::getImageVerification);

  header_ = platform::ui::View::create(Rect{0, 0, 320, 40});
  header_->addSubview(LabelExt::lableFrame(Rect{20, 10, 280, 24}, kNumberHeader, 14));
  footer_ = platform::ui::View::create(Rect{0, 0, 320, 100});
  nextButton()->setTitle(kNext);
  nextButton()->setFrame(Rect{9, 30, 302, 44});
  footer_->addSubview(nextButton());
  // Comes last because the reply writes to imageVerificationButton_, which must exist by then. It
  // also gives token_ its first value.
  getImageVerification();
}

std::vector<FormSection> FoundPWDViewController::formSections() {
  return {{.headerHeight = 40,
           .headerView = header_,
           .rows = {{.label = kNumberLabel, .labelFrame = {20, 8, 80, 30}, .field = mobile_}},
           .footerHeight = 1},
          {.headerHeight = 10,
           .rows = {{.views = {codeBox_, imageVerificationButton_}, .plain = true}},
           .footer = footer_,
           .footerHeight = 100}};
}

// The number is listed ahead of the code. The lambdas capture this, so the checks must not be kept
// longer than the screen.
std::vector<FormCheck> FoundPWDViewController::formChecks() const {
  return {{.prompt = kWrongNumber, .passes = [this] { return StringsTool::isPhoneNumber(mobile_->textField()->text()); }},
          {.prompt = kEnterCode, .passes = [this] { return !code_->textField()->text().empty(); }}};
}

// These prompts stand where the other wallet prompts do, not where a form's do.
void FoundPWDViewController::refuse(const FormCheck& check) { HudExt::prompt(check.prompt); }

// Only the code field scrolls the form, by 50 points; it sits in the second section, lower down
// than the number.
void FoundPWDViewController::didBeginEditing(platform::ui::TextField& field) {
  if (&field == code_->textField().get()) tableView()->setContentOffset({0, 50}, true);
}

// The form calls this once its checks have passed, so the request below does not repeat them.
void FoundPWDViewController::handOff() { theNextAndGetVerification(); }

void FoundPWDViewController::getImageVerification() {
  // Replaced before the request goes out, so a submission made while the picture is still loading
  // already carries the new token.
  token_ = createToken();
  auto weak = platform::weakSelf(this);
  AccountOperations::getVerCodeImg(*this, token_, [weak](Reply<std::string> reply) {
    auto screen = weak.lock();
    if (!screen) return;
    auto& button = screen->imageVerificationButton_;
    // A failed reply and a body that is not an image both end as an empty picture, so one branch
    // handles them. data() is read only after isOk().
    auto picture = reply.isOk() ? platform::ui::Image::fromBytes(reply.data()) : std::nullopt;
    if (!picture) {
      // No picture (no reply, or a body that is none): the retry picture, and a new one on a tap.
      button->setBackgroundImage(platform::ui::Image::named(kPictureBackground));
      HudExt::prompt(kPictureFailed);
      return;
    }
    // The picture is the button's background, so a title left in place would be drawn over the
    // code.
    button->setTitle(std::string());
    button->setBackgroundImage(std::move(picture));
  });
}

void FoundPWDViewController::theNextAndGetVerification() {
  // The picture's code as the field held it when its editing ended.
  const std::string verificationCode = code_->value();
  auto weak = platform::weakSelf(this);
  WalletOperations::verifyIdCard(verificationCode, mobile_->textField()->text(), token_,
                                 [weak](Reply<std::optional<VerifyIdCard>> reply) {
                                   // A screen the user has left shows nothing of its answer.
                                   auto self = weak.lock();
                                   if (!self) return;
                                   // A refusal leaves the screen, its token and its picture as
                                   // they are; a new picture comes only from a tap on the picture
                                   // button.
                                   if (!reply.isOk()) {
                                     if (reply.shouldPrompt()) HudExt::prompt(reply.text());
                                     return;
                                   }
                                   // A successful reply may still hold no value, so the optional
                                   // is tested before its members are read.
                                   const auto& found = reply.data();
                                   // Without both values the next steps could not be sent.
                                   if (!found || found->random.empty() || found->token.empty()) {
                                     HudExt::promptDataError();
                                     return;
                                   }
                                   auto next = FoundPwdSMSViewController::create();
                                   next->setRandom(found->random);
                                   // This is the token from the server's answer, not token_, which
                                   // only named the picture. The typed number is not passed on at
                                   // all.
                                   next->setToken(found->token);
                                   if (auto navigation = self->navigationController()) navigation->push(next, true);
                                 });
}

}  // namespace nvx
