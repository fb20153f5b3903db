/*
 * Shows a one-row form for the login password, with a footer of ticks, agreement links and the
 * register button. A tap on that button runs nextStep, which checks the field and the ticks, sends
 * the form and hands a successful reply to registered; that reports the statistics record, fills
 * the current user and pushes the pay-password screen. The ticks have no flags beside them:
 * whether a button is selected is the state that the checks read. The number must be set through
 * setRegistetNum before the button is tapped, because it goes out as the login name without a
 * check here.
 */
#include "account/NewRegisterViewController.h"

#include "account/AccountForm.h"
#include "account/AccountOperations.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/TableCellExt.h"
#include "app/ui/ViewTool.h"
#include "app/ui/WalletProtocolViewController.h"
#include "core/session/User.h"
#include "core/shell/PayPwdScreen.h"
#include "core/shell/ScreenRegistry.h"
#include "core/text/PasswordLevelChecker.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Rect;
using platform::ui::TextField;

namespace {
constexpr const char* kTag = "NewRegister";
}

// The screen has to live in a shared_ptr, as it does here: viewDidLoad, cellForRow and nextStep
// call sharedSelf to hand it to buttons, the field and the reply callback.
std::shared_ptr<NewRegisterViewController> NewRegisterViewController::create() {
  return std::make_shared<NewRegisterViewController>();
}

// Selected picks the check-on image and is also the stored choice. The tap only runs the action,
// so an action passed in has to flip the state itself, as the three tick methods do.
std::shared_ptr<platform::ui::Button> NewRegisterViewController::tickButton(Rect frame, const char* title, bool on,
                                                                           void (NewRegisterViewController::*action)()) {
  auto button = platform::ui::Button::create(frame);
  button->setTitle(title);
  button->setTitleFont(platform::ui::Font::system(14));
  button->setTitleColor(platform::ui::Color::black());
  button->setImage(platform::ui::Image::named("check-off.png"));
  button->setImage(platform::ui::Image::named("check-on.png"), platform::ui::ControlState::Selected);
  button->setSelected(on);
  account::onTap(*button, platform::sharedSelf(this), action);
  return button;
}

void NewRegisterViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  auto me = platform::sharedSelf(this);
  table_ = account::addFormTable(me, false);

  auto footer = platform::ui::View::create(Rect{0, 0, 320, 250});
  auto hint = platform::ui::Label::create(Rect{20, 4, 280, 20}, kPasswordRule);
  hint->setFont(platform::ui::Font::system(14));
  hint->setTextColor(platform::ui::Color::gray(0.5));
  footer->addSubview(hint);
  showTick_ = tickButton(Rect{14, 30, 120, 30}, kShowPassword, false, &NewRegisterViewController::showPwd);
  footer->addSubview(showTick_);
  // Both agreements start ticked, so a user who leaves them alone passes those checks in nextStep.
  // The tick covers x 14 to 84 and its link starts at 86; a wider tick would run into the link.
  serviceTick_ = tickButton(Rect{14, 64, 70, 30}, kAgree, true, &NewRegisterViewController::agreeNVXArgeement);
  footer->addSubview(serviceTick_);
  walletTick_ = tickButton(Rect{14, 98, 70, 30}, kAgreeWallet, true, &NewRegisterViewController::agreeNVXWalletArgeement);
  footer->addSubview(walletTick_);
  account::addButton(*footer, account::linkButton(kServiceAgreementLink), Rect{86, 64, 200, 30}, me,
                     &NewRegisterViewController::readNVXArg);
  account::addButton(*footer, account::linkButton(kWalletAgreementLink), Rect{86, 98, 200, 30}, me,
                     &NewRegisterViewController::readWallArg);
  account::addButton(*footer, ButtonCreater::bigButtonWithText(kRegisterTitle), Rect{9, 150, 302, 44}, me,
                     &NewRegisterViewController::nextStep);
  table_->setTableFooterView(footer);
}

int NewRegisterViewController::numberOfRows(platform::ui::TableView&, int) { return 1; }

std::optional<double> NewRegisterViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return 44;
}

std::shared_ptr<platform::ui::TableViewCell> NewRegisterViewController::cellForRow(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath) {
  auto cell = TableCellExt::defaultGroupTableCell();
  cell->contentView()->addSubview(account::rowLabel(kPasswordLabel));
  // The field is made once and moved into whichever cell the table asks for. A new field per call
  // would lose the typed password and leave passwordField_ pointing at an empty one.
  if (!passwordField_) {
    passwordField_ = account::formField(Rect{111, 8, 194, 30}, kPasswordLabel, 0,
                                        std::weak_ptr<platform::ui::TextFieldDelegate>(
                                            platform::sharedSelf(this)));
    passwordField_->setSecureTextEntry(true);
  }
  cell->contentView()->addSubview(passwordField_);
  return cell;
}

std::optional<bool> NewRegisterViewController::shouldReturn(TextField& field) {
  // The return key closes the keyboard too, so that the register button is in reach.
  field.resignFirstResponder();
  if (table_) table_->setContentOffset({0, 0}, true);
  return true;
}

void NewRegisterViewController::didBeginEditing(TextField& field) { field.setFont(platform::ui::Font::system(16)); }

void NewRegisterViewController::touchUpInsideEndedCustomTableView(CustomTableView&) {
  if (passwordField_) passwordField_->resignFirstResponder();
  if (table_) table_->setContentOffset({0, 0}, true);
}

void NewRegisterViewController::showPwd() {
  if (passwordField_) passwordField_->resignFirstResponder();
  showTick_->setSelected(!showTick_->isSelected());
  // Secure entry is the opposite of the tick, read after the flip. This matches the starting
  // state: tick off, entry hidden.
  if (passwordField_) passwordField_->setSecureTextEntry(!showTick_->isSelected());
}

void NewRegisterViewController::agreeNVXArgeement() { serviceTick_->setSelected(!serviceTick_->isSelected()); }
void NewRegisterViewController::agreeNVXWalletArgeement() { walletTick_->setSelected(!walletTick_->isSelected()); }

void NewRegisterViewController::readNVXArg() {
  // This page is looked up by name and may be absent, in which case the tap does nothing more; the
  // wallet page below is created directly.
  auto screen = ScreenRegistry::shared().create(kAgreementScreen);
  if (!screen) return;  // the home module's agreement screen is not registered (logged)
  if (auto navigation = navigationController()) navigation->push(screen, true);
}

void NewRegisterViewController::readWallArg() {
  if (auto navigation = navigationController()) navigation->push(WalletProtocolViewController::create(), true);
}

void NewRegisterViewController::nextStep() {
  const std::string password = passwordField_ ? passwordField_->text() : std::string();
  // The checks run in a fixed order and stop at the first failure, so the user sees one prompt at
  // a time. "12345" with both ticks off gets the length rule; "123456" in the same state gets the
  // service agreement prompt.
  if (!account::isPasswordLengthValid(password)) {
    HudExt::prompt(kPasswordRule);
    return;
  }
  if (!isServiceAgreed()) {
    HudExt::prompt(kServiceAgreementOff);
    return;
  }
  if (!isWalletAgreed()) {
    HudExt::prompt(kWalletAgreementOff);
    return;
  }
  WalletRegistration form;
  form.loginName = registetNum_;
  form.password = password;
  // The level is computed from the same text that is sent; when the checker gives none, the form
  // carries an empty string.
  form.pwdSecLevel = PasswordLevelChecker().checkPassword(password).value_or("");
  // The callback holds the screen strongly, so a successful registration still fills the session
  // if the user has left the screen before the reply comes.
  auto me = platform::sharedSelf(this);
  AccountOperations::newRegister(form, [me](Reply<WalletregisterEntity> reply) {
    HudExt::hide();
    if (!reply.isOk()) {
      // Some failures are not meant for the user; the reply decides, and those end silently with
      // the form still in place.
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    me->registered(reply.data());
  });
}

void NewRegisterViewController::registered(const WalletregisterEntity& entity) {
  // Reported before the pay-password screen is looked up, so the record goes out even when
  // registration ends at the missing screen below.
  postRegisterDatastatic(registetNum_);
  User& user = User::currentUser();
  user.setUserId(entity.userId());
  user.setUserToken(entity.userToken());
  // A card number that is too short is not kept by User: the registration test sends "V123" and
  // reads back an empty string.
  user.setPsamNo(entity.psamNo());
  user.setLoginName(registetNum_);
  auto screen = ScreenRegistry::shared().create(PayPwdScreen::kClassName);
  if (!screen) {
    platform::log::info(kTag, "no pay-password screen registered; registration ends here");
    return;
  }
  // The entity is handed over before the push, so that it is there when the screen loads. A
  // registered screen that is no PayPwdScreen is still pushed, without it.
  if (auto payPwd = std::dynamic_pointer_cast<PayPwdScreen>(screen)) payPwd->setResiterEntity(entity);
  if (auto navigation = navigationController()) navigation->push(screen, true);
}

void NewRegisterViewController::postRegisterDatastatic(const std::string& phoneNumber) {
  const std::string record = DataStatistics::sharedDataStatistics().registerSuccessRecord(phoneNumber);
  // The callback captures nothing, so it does not depend on a screen being alive. After a failure
  // the file is left as it is, and the record stays in it.
  AccountOperations::insertRegisterRecord(record, [](Reply<Done> reply) {
    if (reply.isOk()) DataStatistics::sharedDataStatistics().clearRegisterFileData();
  });
}

}  // namespace nvx
