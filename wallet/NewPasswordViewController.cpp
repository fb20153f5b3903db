/*
 * Takes one password from a form with a field, a visibility button and a confirm button, and sends
 * it together with random_ to the wallet service. setRandom has to be called before the confirm
 * button is tapped, since random_ goes out as it stands. Editing lifts the view and closeKeypad
 * lowers it again, so the two belong together. A good reply marks the session as having a pay
 * password and raises an alert, whose button pops to the root.
 */
#include "wallet/NewPasswordViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/ViewExt.h"
#include "core/session/User.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "wallet/WalletOperations.h"
#include "wallet/WalletPasswordField.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Image;
using platform::ui::Rect;

namespace {

// How far the view is lifted when editing of the field begins.
constexpr double kRaise = 20;

}  // namespace

std::shared_ptr<NewPasswordViewController> NewPasswordViewController::create() {
  return std::make_shared<NewPasswordViewController>();
}

void NewPasswordViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  setTitle(kTitle);
  auto me = this->me();
  std::weak_ptr<NewPasswordViewController> weak = me;
  auto root = view();

  auto box = ViewExt::infoViewWithFrame(Rect{10, 15, 300, 44}, Color::white());
  box->addSubview(LabelExt::lableFrame(Rect{10, 7, 110, 30}, kLabel, 14, Color::gray(0.5)));
  passwordTf_ = walletui::makePayPasswordField(Rect{120, 7, 170, 30}, std::weak_ptr<NVXKeyboardViewDelegate>(me));
  passwordTf_->setPlaceholder(kPlaceholder);
  // Makes didBeginEditing reach this screen; without it the view would not be lifted.
  passwordTf_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(me));
  box->addSubview(passwordTf_);
  root->addSubview(box);

  root->addSubview(LabelExt::lableFrame(Rect{15, 64, 290, 20}, kHint, 14, Color::gray(0.5)));

  showButton_ = platform::ui::Button::create(Rect{15, 90, 24, 24});
  showButton_->setImage(Image::named("check-off.png"));
  showButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->showPassword();
  });
  root->addSubview(showButton_);
  root->addSubview(LabelExt::lableFrame(Rect{45, 90, 120, 24}, kShow, 14));

  auto ok = ButtonCreater::bigButtonWithText(kOk);
  ok->setFrame(Rect{9, 130, 302, 44});
  ok->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->nextStep();
  });
  root->addSubview(ok);
}

void NewPasswordViewController::showPassword() {
  // The button's selected state is the only record of visibility, flipped first and then read: the
  // first tap makes it selected, shows check-on.png and turns secure entry off.
  showButton_->setSelected(!showButton_->isSelected());
  const bool shown = showButton_->isSelected();
  showButton_->setImage(Image::named(shown ? "check-on.png" : "check-off.png"));
  passwordTf_->setSecureTextEntry(!shown);
}

void NewPasswordViewController::didBeginEditing(platform::ui::TextField&) { lift_.raise(*view(), kRaise); }

void NewPasswordViewController::closeKeypad() {
  passwordTf_->resignFirstResponder();
  lift_.lower(*view());
}

void NewPasswordViewController::nextStep() {
  const std::string password = passwordTf_->text();
  if (password.empty()) {
    HudExt::prompt(kPlaceholder);
    return;
  }
  if (password.size() != walletui::kPayPasswordLength) {
    HudExt::prompt(kSixDigits);
    return;
  }
  // One request at a time: a second tap is ignored until the reply clears the flag.
  if (sending_) return;
  sending_ = true;
  auto weak = platform::weakSelf(this);
  WalletOperations::resetPayPwd(password, random_, [weak](Reply<platform::Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    self->sending_ = false;
    if (!reply.isOk()) {
      // The reply itself says whether its text is for the user; otherwise the failure passes
      // silently and the button works again.
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    User::currentUser().setHasPwd(true);
    auto alert = platform::ui::AlertView::create("", kDone, std::nullopt, {kOk});
    alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(self));
    alert->show();
  });
}

void NewPasswordViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int index) {
  // The success alert is recognised by its text, so kDone must be both shown and compared.
  if (alertView.message() != kDone) {
    NVXBaseViewController::alertViewClickedButtonAtIndex(alertView, index);
    return;
  }
  if (auto navigation = navigationController()) navigation->popToRoot(true);
}

void NewPasswordViewController::keyboadView(NVXKeyboardView&, int numberPressed) {
  // A true result from typeDigit closes the keypad and lowers the view, so the user need not press
  // done.
  if (walletui::typeDigit(*passwordTf_, numberPressed)) closeKeypad();
}

void NewPasswordViewController::keyboadViewdoneButtonPressed(NVXKeyboardView&) { closeKeypad(); }

void NewPasswordViewController::keyboadViewdeleteButtonPressed(NVXKeyboardView&) { walletui::deleteDigit(*passwordTf_); }

}  // namespace nvx
