/*
 * Runs a screen on which a pay password is typed on a key pad, shown or masked, and then saved or
 * skipped. viewDidLoad makes the field that the table's only row displays, and the footer buttons
 * lead to showPwd, noSave and save. save checks the text, signs in the virtual terminal, sends the
 * password and, once the reply is good, calls leave; noSave calls it at once. The pad's callbacks
 * work on the same field, so viewDidLoad must come before them.
 */
#include "wallet/PayPwdViewController.h"

#include "account/LoginViewController.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/ViewExt.h"
#include "core/session/User.h"
#include "net/TerminalManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "wallet/WalletOperations.h"
#include "wallet/WalletPasswordField.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Image;
using platform::ui::Rect;

std::shared_ptr<PayPwdViewController> PayPwdViewController::create() { return std::make_shared<PayPwdViewController>(); }

void PayPwdViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  setTitle(kTitle);
  // The user leaves only by "跳过" or "保存".
  navigationItem().setHidesBackButton(true);
  navigationItem().setLeftBarButtonItem(nullptr);
  // The field must exist before the table asks cellForRow for its row. Its delegate is passed as a
  // weak pointer because the screen owns the field, and an owning pointer back would keep both
  // alive.
  payPwdField_ = walletui::makePayPasswordField(Rect{100, 7, 190, 30}, std::weak_ptr<NVXKeyboardViewDelegate>(me()));
  tableView_ = walletui::payPasswordTable(me(), me(), me());
  view()->addSubview(tableView_);

  auto header = platform::ui::View::create(Rect{0, 0, 320, 70});
  auto note = LabelExt::lableFrame(Rect{20, 5, 280, 60},
                                   "您已激活诺维萨钱包\n为了保障交易安全，请您设置支付密码(您也可以稍后在密码管理中设置)");
  note->setNumberOfLines(3);
  note->setFont(Font::system(14));
  note->setTextColor(Color::gray(0.67));
  header->addSubview(note);
  tableView_->setTableHeaderView(header);

  // The button handlers hold the screen weakly: it owns the table that carries the footer, so
  // owning captures would close a cycle. A tap after the screen has gone does nothing.
  std::weak_ptr<PayPwdViewController> weak = me();
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 140});
  auto hint = LabelExt::lableFrame(Rect{20, 0, 280, 24}, "支付密码由6位数字组成");
  hint->setTextColor(Color::gray(0.5));
  footer->addSubview(hint);
  auto show = Button::create(Rect{20, 30, 120, 24});
  show->setTitle(" 密码可见");
  show->setTitleColor(Color::black());
  auto checkOff = platform::ui::ImageView::create(Rect{0, 0, 24, 24});
  checkOff->setImage(Image::named("check-off.png"));
  show->addSubview(checkOff);
  // Lies exactly over the unchecked image and starts hidden. Its hidden flag is the only record
  // here of whether the password is shown.
  checkOn_ = platform::ui::ImageView::create(Rect{0, 0, 24, 24});
  checkOn_->setImage(Image::named("check-on.png"));
  checkOn_->setHidden(true);
  show->addSubview(checkOn_);
  show->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->showPwd();
  });
  footer->addSubview(show);
  // The two buttons share the 320-wide footer: 10 to 155 and 165 to 310, with 10 at either edge
  // and between them.
  auto skip = ButtonCreater::halfButtonWithText("跳过", 0);
  skip->setFrame(Rect{10, 70, 145, 44});
  skip->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->noSave();
  });
  footer->addSubview(skip);
  auto keep = ButtonCreater::halfButtonWithText("保存", 1);
  keep->setFrame(Rect{165, 70, 145, 44});
  keep->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->save();
  });
  footer->addSubview(keep);
  tableView_->setTableFooterView(footer);
}

void PayPwdViewController::releaseSomething() {
  // Only the table goes here. The field and the check mark stay, so the handlers that use them
  // still have their targets.
  tableView_.reset();
  NVXBaseViewController::releaseSomething();
}

int PayPwdViewController::numberOfRows(platform::ui::TableView&, int) { return 1; }

std::shared_ptr<platform::ui::TableViewCell> PayPwdViewController::cellForRow(platform::ui::TableView&,
                                                                             platform::ui::IndexPath) {
  return walletui::payPasswordCell(payPwdField_);
}

void PayPwdViewController::showPwd() {
  payPwdField_->resignFirstResponder();
  // The flag is flipped first and the masking then follows it: after the first tap the mark is
  // visible, isHidden() is false and the digits can be read; the next tap masks them again.
  checkOn_->setHidden(!checkOn_->isHidden());
  payPwdField_->setSecureTextEntry(checkOn_->isHidden());
}

void PayPwdViewController::save() {
  payPwdField_->resignFirstResponder();
  const std::string password = payPwdField_->text();
  // Tested apart from the length so that an empty field gets its own prompt.
  if (password.empty()) {
    HudExt::prompt(kEnterPassword);
    return;
  }
  // size() counts bytes, which is one for each ASCII digit, so with a length of six "12345" stops
  // here and nothing is sent.
  if (password.size() != walletui::kPayPasswordLength) {
    HudExt::prompt(kEnterSixDigits);
    return;
  }
  // A second tap while a request is out ends here, before another sign-in is started.
  if (sending_) return;
  // The new wallet's virtual terminal signs the password's block: it is signed in first, and the
  // password is not sent when that fails.
  TerminalManager manager;
  if (!manager.virtualTermSignWithViewController(self(), nullptr)) {
    if (!manager.error().empty()) HudExt::prompt(manager.error());
    return;
  }
  // Set only once the sign-in has succeeded, so the return above leaves it false and the user can
  // try again.
  sending_ = true;
  auto weak = platform::weakSelf(this);
  WalletOperations::resetWalletPassword(password, std::nullopt, [weak](Reply<ModifyPasswordEntity> reply) {
    // The session takes the new password even when the screen has gone meanwhile.
    if (reply.isOk()) {
      User& user = User::currentUser();
      user.setHasPwd(true);
      if (user.isLogined()) user.outOfLogin();
    }
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the result is looked at, so a refused password can be sent again from the
    // same screen.
    self->sending_ = false;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    HudExt::prompt(kSaved);
    self->leave();
  });
}

void PayPwdViewController::noSave() { leave(); }

void PayPwdViewController::leave() {
  auto navigation = navigationController();
  if (!navigation) return;
  // The first login screen in the stack wins; with none, the root is shown. The return straight
  // after the pop matters, as the loop must not go on over a stack that popTo has just changed.
  for (const auto& screen : navigation->stack()) {
    if (auto login = std::dynamic_pointer_cast<LoginViewController>(screen)) {
      navigation->popTo(*login, true);
      login->moveToPwdTextFiled();
      return;
    }
  }
  navigation->popToRoot(true);
}

void PayPwdViewController::keyboadView(NVXKeyboardView&, int numberPressed) {
  walletui::typeDigit(*payPwdField_, numberPressed);
}

void PayPwdViewController::keyboadViewdoneButtonPressed(NVXKeyboardView&) {
  payPwdField_->resignFirstResponder();
  // The whole table shows again, its note on top, once the pad no longer covers it.
  ViewExt::animateQuickCurveEaseIn([table = tableView_] {
    if (table) table->setContentOffset({0, 0});
  });
}

void PayPwdViewController::keyboadViewdeleteButtonPressed(NVXKeyboardView&) {
  // A delete that comes after the field has given up the focus changes nothing.
  if (payPwdField_->isFirstResponder()) walletui::deleteDigit(*payPwdField_);
}

void PayPwdViewController::touchUpInsideEndedCustomTableView(CustomTableView&) { payPwdField_->resignFirstResponder(); }

}  // namespace nvx
