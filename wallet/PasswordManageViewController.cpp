/*
 * Shows the password menu and, once a pay password exists, a switch for paying without it.
 * formSections derives the rows, the switch and its footer from the session at each build. A menu
 * tap goes through openRow, which may send the user to log in first; the login answers through
 * gotoViewOfBoxTitle. A switch change runs from noPasswordSwithChange through an alert to
 * setUserIsAsk. The switch has moved by then, so a cancelled or refused change has to flip it
 * back.
 */
#include "wallet/PasswordManageViewController.h"

#include <algorithm>

#include "account/ModifyPasswordViewController.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "wallet/ActivationWalletViewController.h"
#include "wallet/FoundPWDViewController.h"
#include "wallet/ModifyPayPasswordViewController.h"
#include "wallet/PayPasswordFailure.h"
#include "wallet/WalletOperations.h"
#include "wallet/WalletPasswordField.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::IndexPath;
using platform::ui::Rect;

namespace {

constexpr double kSectionEndHeight = 30;

// The label from smallLabel sits at y 5 and is 20 high, so a box of 30 leaves 5 above and below.
std::shared_ptr<platform::ui::View> sectionLabel(const std::shared_ptr<platform::ui::Label>& label) {
  auto box = platform::ui::View::create(Rect{0, 0, 320, kSectionEndHeight});
  box->addSubview(label);
  return box;
}

std::shared_ptr<platform::ui::Label> smallLabel(std::string_view text) {
  auto label = LabelExt::lableFrame(Rect{20, 5, 280, 20}, text);
  label->setFont(Font::system(13));
  label->setTextColor(Color::gray(0.4));
  return label;
}

}  // namespace

std::shared_ptr<PasswordManageViewController> PasswordManageViewController::create() {
  return std::make_shared<PasswordManageViewController>();
}

void PasswordManageViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  auto me = platform::sharedSelf(this);
  std::weak_ptr<PasswordManageViewController> weak = me;
  // The base form's button has no part here: the rows and the switch act by themselves.
  nextButton()->removeFromSuperview();

  // The switch, the field and the footer label are made once and reused as formSections rebuilds
  // the sections, so they must exist before the first reload in viewWillAppear.
  noPassowrdSwitch_ = platform::ui::Switch::create(Rect{0, 0, platform::ui::Switch::kWidth, platform::ui::Switch::kHeight});
  noPassowrdSwitch_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->noPasswordSwithChange();
  });

  passwordTf_ = platform::ui::TextField::create(Rect{12, 0, 260, 30});
  passwordTf_->setSecureTextEntry(true);
  passwordTf_->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
  passwordTf_->setPlaceholder(kPasswordPlaceholder);
  passwordTf_->setInputView(NVXKeyboardView::numberPadWithDelegate(std::weak_ptr<NVXKeyboardViewDelegate>(me)));

  footerLb_ = smallLabel("");
}

void PasswordManageViewController::viewWillAppear(bool animated) {
  BusinessFormViewController::viewWillAppear(animated);
  // Another screen may have set the pay password or changed the switch meanwhile.
  reloadForm();
}

std::vector<FormSection> PasswordManageViewController::formSections() {
  const User& user = User::currentUser();
  auto weak = platform::weakSelf(this);
  FormSection menu{.headerHeight = user.hasPwd() ? 1.0 : kSectionEndHeight, .footerHeight = kSectionEndHeight};
  if (!user.hasPwd()) menu.footer = sectionLabel(smallLabel(kSetFooter));
  // Row numbers must match openRow. Row 1 opens the same screen under either title, and row 2 is
  // offered only when there is a pay password to recover.
  const std::vector<const char*> titles =
      user.hasPwd() ? std::vector<const char*>{kChangeLogin, kChangePay, kRecoverPay} : std::vector<const char*>{kChangeLogin, kSetPay};
  for (int row = 0; row < static_cast<int>(titles.size()); ++row) {
    menu.rows.push_back({.onSelect = [weak, row] {
                           if (auto screen = weak.lock()) screen->openRow(row);
                         },
                         .views = {LabelExt::lableFrame(Rect{20, 7, 200, 30}, titles[row])}});
  }
  if (!user.hasPwd()) return {menu};

  // The switch means paying without the password, so it is the opposite of isAsk(): when isAsk()
  // is true it stands off, with kAsksFooter below.
  noPassowrdSwitch_->setOn(!user.isAsk());
  footerLb_->setText(user.isAsk() ? kAsksFooter : kFreeFooter);
  FormSection noPassword{.headerHeight = kSectionEndHeight,
                         .headerView = sectionLabel(smallLabel(kSwitchHeader)),
                         .rows = {{.accessory = noPassowrdSwitch_,
                                   .views = {LabelExt::lableFrame(Rect{20, 7, 180, 30}, kNoPassword)}}},
                         .footer = sectionLabel(footerLb_),
                         .footerHeight = kSectionEndHeight};
  return {menu, noPassword};
}

std::optional<platform::ui::TableViewDelegate::Selection> PasswordManageViewController::willSelectRow(platform::ui::TableView&,
                                                                                                     IndexPath indexPath) {
  // The switch's row: only the switch answers.
  if (indexPath.section == 1) return Selection();
  return std::nullopt;
}

void PasswordManageViewController::pushScreen(std::shared_ptr<platform::ui::ViewController> screen) {
  if (!screen) return;
  auto navigation = navigationController();
  // Without a navigation controller of its own the screen uses the app's; with neither, nothing is
  // pushed.
  if (!navigation) navigation = AppServices::current().navigationController();
  if (navigation) navigation->push(std::move(screen), true);
}

void PasswordManageViewController::pushLogin(const std::string& boxTitle) {
  auto login = LoginScreen::create();
  // The box title is the key gotoViewOfBoxTitle compares, so it decides which screen opens after
  // the login. If create() yields another type, that screen is pushed without title or delegate.
  if (auto screen = std::dynamic_pointer_cast<LoginScreen>(login)) {
    screen->setBoxTitle(boxTitle);
    screen->setDelegate(std::weak_ptr<LoginViewControllerDelegate>(platform::sharedSelf(this)));
  }
  pushScreen(login);
}

void PasswordManageViewController::openRow(int row) {
  const User& user = User::currentUser();
  switch (row) {
    case 0:
      if (user.isLogined()) {
        pushScreen(ModifyPasswordViewController::create());
      } else {
        pushLogin(kModifyLoginBox);
      }
      break;
    case 1:
      // Login is tested first, then the wallet's status, and only with both does the pay password
      // screen open, which picks setting or changing by itself.
      if (!user.isLogined()) {
        pushLogin(kModifyPayBox);
      } else if (user.status()) {
        pushScreen(ModifyPayPasswordViewController::create());
      } else {
        // The activation comes back here when the wallet is active.
        auto activation = ActivationWalletViewController::create();
        activation->setCtrTitle(kClassName);
        if (auto navigation = AppServices::current().navigationController()) navigation->push(activation, true);
      }
      break;
    case 2:
      pushScreen(FoundPWDViewController::create());
      break;
    default:
      break;
  }
}

void PasswordManageViewController::gotoViewOfBoxTitle(const std::string& boxTitle) {
  if (boxTitle == kModifyPayBox) {
    pushScreen(ModifyPayPasswordViewController::create());
  } else if (boxTitle == kModifyLoginBox) {
    pushScreen(ModifyPasswordViewController::create());
  }
}

void PasswordManageViewController::putSwitchBack(bool animated) {
  // Flips whatever the switch shows, so it must run once for each undone change: turned on and
  // cancelled, it goes from on to off; a second call would turn it on again.
  noPassowrdSwitch_->setOn(!noPassowrdSwitch_->isOn(), animated);
}

void PasswordManageViewController::noPasswordSwithChange() {
  auto me = platform::sharedSelf(this);
  // The switch has already moved, so isOn() is the state asked for, not the one in force.
  if (noPassowrdSwitch_->isOn()) {
    passwordTf_->setText("");
    auto alert = platform::ui::AlertView::create(kOnTitle, kOnMessage, "取消", {"确定"});
    alert->setTag(kOnAlertTag);
    alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(me));
    alert->show();
    // Has to follow show(), because the frame and buttons it moves are laid out as the alert
    // shows.
    willPresentAlertView(*alert);
    return;
  }
  auto alert = platform::ui::AlertView::create(kOffTitle, kOffMessage, "取消", {"确定"});
  alert->setTag(kOffAlertTag);
  alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(me));
  alert->show();
}

void PasswordManageViewController::willPresentAlertView(platform::ui::AlertView& alert) {
  if (alert.tag() != kOnAlertTag) return;
  // The alert lays its own views out as it shows: it grows by the field's place, which sits below
  // the message, the buttons move down beneath it, and the whole stands above the keypad.
  auto frame = alert.frame();
  const double height = frame.height + 50;
  const double keypadTop = platform::ui::Screen::bounds().maxY() - passwordTf_->inputView()->frame().height;
  // The alert moves up only if it would come too near the keypad: with a height of 200, a keypad
  // top at 264 and y at 150, y becomes min(150, 56) = 56; a y of 40 would stay.
  alert.setFrame(Rect{frame.x, std::min(frame.y, keypadTop - height - 8), frame.width, height});
  for (const auto& subview : alert.subviews()) {
    if (auto button = std::dynamic_pointer_cast<platform::ui::Button>(subview)) {
      auto b = button->frame();
      // The field ends at 120 + 30 = 150, so buttons at 170 clear it by 20.
      button->setFrame(Rect{b.x, 170, b.width, b.height});
    }
  }
  passwordTf_->setFrame(Rect{12, 120, 260, 30});
  alert.addSubview(passwordTf_);
  passwordTf_->becomeFirstResponder();
}

void PasswordManageViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int index) {
  if (alertView.tag() != kOnAlertTag && alertView.tag() != kOffAlertTag) {
    NVXViewController::alertViewClickedButtonAtIndex(alertView, index);
    return;
  }
  passwordTf_->resignFirstResponder();
  // Index 1 is the confirm button; any other choice cancels the change.
  if (index != 1) {
    putSwitchBack();
    return;
  }
  // Only turning the switch on needs the password; the other alert shows no field.
  if (alertView.tag() == kOnAlertTag && passwordTf_->text().size() != walletui::kPayPasswordLength) {
    HudExt::prompt(kSixDigits);
    putSwitchBack();
    return;
  }
  setUserIsAsk();
}

void PasswordManageViewController::setUserIsAsk() {
  // ask is what the session will hold: switch on gives false and sends the password, switch off
  // gives true and sends an empty one.
  const bool ask = !noPassowrdSwitch_->isOn();
  if (sending_) return;
  sending_ = true;
  auto weak = platform::weakSelf(this);
  WalletOperations::pwdSwitchHasPwd(ask, ask ? std::string() : passwordTf_->text(),
                                    [weak, ask](Reply<platform::Json> reply) {
                                      // The server's answer decides what the session holds, even
                                      // when the screen has gone meanwhile; only a screen still
                                      // there shows a refusal.
                                      if (reply.isOk()) User::currentUser().setIsAsk(ask);
                                      auto self = weak.lock();
                                      if (!self) return;
                                      self->sending_ = false;
                                      // Wiped whatever the outcome, so the password does not
                                      // linger in the field.
                                      self->passwordTf_->setText("");
                                      // The rebuilt form takes the switch and footer from the
                                      // isAsk just stored, so nothing is set by hand here.
                                      if (reply.isOk()) return self->reloadForm();
                                      self->putSwitchBack(true);
                                      walletui::showPasswordFailure(reply);
                                    });
}

void PasswordManageViewController::keyboadView(NVXKeyboardView&, int numberPressed) {
  // The result of typeDigit is ignored, so the keypad stays up until done or an alert button is
  // pressed.
  walletui::typeDigit(*passwordTf_, numberPressed);
}

void PasswordManageViewController::keyboadViewdoneButtonPressed(NVXKeyboardView&) { passwordTf_->resignFirstResponder(); }

void PasswordManageViewController::keyboadViewdeleteButtonPressed(NVXKeyboardView&) { walletui::deleteDigit(*passwordTf_); }

}  // namespace nvx
