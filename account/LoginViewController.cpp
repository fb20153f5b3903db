/*
 * Takes a phone number and a password from a two-row form and turns them into a filled session.
 * The field callbacks copy the texts into phoneNumber_ and password_ when editing ends, so
 * endEditing has to run before the two are read. From the Login button, control passes through
 * checkMobilePhoneNumber, login and loginReplied; the last fills User and the user defaults, then
 * needs a token and a terminal sign-in before gotoOherView may leave the screen. Until that point
 * abandonedAction_ stays armed and runs if the screen goes off its navigation stack first.
 */
#include "account/LoginViewController.h"

#include <utility>

#include "account/AccountForm.h"
#include "account/AccountOperations.h"
#include "account/RetrievePasswordViewController.h"
#include "app/ui/AlertViewExt.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/TableCellExt.h"
#include "app/ui/ViewTool.h"
#include "core/crypto/EncryptTool.h"
#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "core/text/StringsTool.h"
#include "net/DataStatistics.h"
#include "net/TerminalManager.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::UserDefaults;
using platform::ui::Rect;
using platform::ui::TextField;

std::shared_ptr<LoginViewController> LoginViewController::create() { return std::make_shared<LoginViewController>(); }

// --- loading ----------------------------------------------------------------------------------------

void LoginViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("Login"));
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  // The ended session's login name survives as preLoginName, which gotoOherView later compares
  // with the new name.
  User::currentUser().outOfLogin();

  auto me = platform::sharedSelf(this);
  table_ = account::addFormTable(me, true);

  // The remember-account tick: the box picture inside the button, the tick laid over it.
  rememberButton_ = platform::ui::Button::create(Rect{10, 124, 120, 30});
  rememberButton_->setTitle(kRememberTitle);
  rememberButton_->setTitleFont(platform::ui::Font::system(14));
  rememberButton_->setTitleColor(platform::ui::Color::black());
  rememberButton_->setImage(platform::ui::Image::named("check-off.png"));
  account::onTap(*rememberButton_, me, &LoginViewController::rememberAccount);
  tick_ = platform::ui::ImageView::create(Rect{0, 5, 20, 20});
  tick_->setImage(platform::ui::Image::named("check-on.png"));
  // The picture lies over the button, so it must let touches through for a tap on the box to reach
  // rememberAccount.
  tick_->setUserInteractionEnabled(false);
  auto& defaults = UserDefaults::standard();
  // A missing key hides the tick and so does a stored true; only a stored false shows it.
  tick_->setHidden(!defaults.contains(kRememberPasswordKey) || defaults.boolean(kRememberPasswordKey));
  rememberButton_->addSubview(tick_);
  table_->addSubview(rememberButton_);

  account::addButton(*table_, account::linkButton(Strings::localized("RetrievePassword")), Rect{200, 124, 110, 30}, me,
                     &LoginViewController::gotoRetrievePasswordView);
  account::addButton(*table_, ButtonCreater::halfButtonWithText(Strings::localized("Register"), 1),
                     Rect{9, 170, 148, 44}, me, &LoginViewController::gotoRegisterView);
  account::addButton(*table_, ButtonCreater::halfButtonWithText(Strings::localized("Login"), 0),
                     Rect{163, 170, 148, 44}, me, &LoginViewController::checkMobilePhoneNumber);
}

void LoginViewController::viewDidDisappear(bool animated) {
  NVXViewController::viewDidDisappear(animated);
  // A screen pushed over it (registration, password retrieval) leaves the login where it is.
  if (isOnNavigationStack()) return;
  // The member is emptied before the call, so a second disappearance runs nothing. After a
  // successful login gotoOherView has emptied it already, and the pop that follows passes through
  // here without effect.
  if (auto abandoned = std::exchange(abandonedAction_, nullptr)) abandoned();
}

// --- the form ---------------------------------------------------------------------------------------

int LoginViewController::numberOfRows(platform::ui::TableView&, int) { return 2; }

std::optional<double> LoginViewController::heightForHeader(platform::ui::TableView&, int) { return 20; }

std::shared_ptr<platform::ui::TableViewCell> LoginViewController::cellForRow(platform::ui::TableView&,
                                                                            platform::ui::IndexPath indexPath) {
  auto cell = TableCellExt::defaultGroupTableCell();
  auto me = platform::sharedSelf(this);
  const bool phoneRow = indexPath.row == 0;
  cell->contentView()->addSubview(account::rowLabel(Strings::localized(phoneRow ? "Account" : "Password")));
  auto& field = phoneRow ? phoneField_ : passwordField_;
  // Each field is made once and put into whatever cell is asked for next, so a rebuilt row keeps
  // the typed text.
  if (!field) {
    field = account::formField(Rect{111, 8, 194, 30}, Strings::localized(phoneRow ? "MobileNumber" : "LoginPassword"),
                               phoneRow ? kPhoneTag : kPasswordTag,
                               std::weak_ptr<platform::ui::TextFieldDelegate>(me));
    if (phoneRow) {
      addDoneButtonForNumberPad(*field);
      // isRememberTicked is false while tick_ is null, so a row built before viewDidLoad has set
      // up the tick starts without the remembered number.
      if (isRememberTicked()) {
        const std::string remembered = UserDefaults::standard().string(kUserNameKey).value_or("");
        if (!remembered.empty()) {
          field->setText(StringsTool::handlePhoneNumber(remembered));
          // The field shows 138-1234-5678 while phoneNumber_ gets 13812345678. Setting both here
          // lets the user log in without touching the number field.
          phoneNumber_ = StringsTool::clearPhoneNumber(remembered);
        }
      }
    } else {
      field->setSecureTextEntry(true);
    }
  }
  cell->contentView()->addSubview(field);
  return cell;
}

// While a field is being edited its stored copy is empty; didEndEditing fills it again from the
// field.
void LoginViewController::didBeginEditing(TextField& field) {
  if (field.tag() == kPasswordTag) {
    password_.clear();
  } else if (field.tag() == kPhoneTag) {
    phoneNumber_.clear();
    account::phoneFieldBeginEditing(field);
  }
}

void LoginViewController::didEndEditing(TextField& field) {
  if (field.tag() == kPasswordTag) {
    password_ = field.text();
  } else if (field.tag() == kPhoneTag) {
    phoneNumber_ = account::phoneFieldEndEditing(field);
  }
}

std::optional<bool> LoginViewController::shouldChangeCharacters(TextField& field, platform::Range16 range,
                                                                 const std::string& replacement) {
  if (field.tag() == kPhoneTag) return StringsTool::isPhoneNumberField(field.text(), range, replacement, false).shouldChange;
  if (field.tag() == kPasswordTag) {
    // Up to 20 characters, as registration, reset and change allow; replacing a selection is
    // always allowed.
    const size_t length = account::textLength(field.text());
    // The length only decides for a plain insertion: with 18 characters in the field, inserting 2
    // gives 20 and passes, inserting 3 gives 21 and is refused.
    return range.length > 0 || length - std::min(length, range.length) + account::textLength(replacement) <= kPasswordMaxLength;
  }
  return true;
}

std::optional<bool> LoginViewController::shouldReturn(TextField&) {
  // Return only closes the keyboard; the request is started by the Login button.
  endEditing();
  return true;
}

void LoginViewController::touchUpInsideEndedCustomTableView(CustomTableView&) { endEditing(); }

// Giving up the focus leads to didEndEditing, which is how the typed texts reach phoneNumber_ and
// password_. The fields are null until their rows have been built.
void LoginViewController::endEditing() {
  if (phoneField_) phoneField_->resignFirstResponder();
  if (passwordField_) passwordField_->resignFirstResponder();
}

bool LoginViewController::isRememberTicked() const { return tick_ && !tick_->isHidden(); }

void LoginViewController::rememberAccount() {
  if (tick_) tick_->setHidden(!tick_->isHidden());
}

void LoginViewController::moveToPwdTextFiled() {
  if (passwordField_) passwordField_->becomeFirstResponder();
}

void LoginViewController::registerViewController(RegisterViewController&, const std::string& phoneNumber) {
  // Loading the view and laying out the table builds both rows now. Were they built later,
  // phoneField_ would still be null here, and cellForRow could replace phoneNumber_ with the
  // remembered number.
  view();
  if (table_) table_->layoutIfNeeded();
  phoneNumber_ = phoneNumber;
  if (phoneField_) phoneField_->setText(StringsTool::handlePhoneNumber(phoneNumber));
  password_.clear();
  if (passwordField_) passwordField_->setText("");
  // Unless the user sets the tick again, the next successful login marks the number as not
  // remembered and leaves the stored one alone.
  if (tick_) tick_->setHidden(true);
}

// --- navigation -------------------------------------------------------------------------------------

void LoginViewController::gotoRegisterView() {
  auto screen = RegisterViewController::create();
  screen->setTipTitle(Strings::localized("PleaseEnterMobileNumber"));
  // The registration screen gets a weak reference back, so it can hand over a number that is
  // already registered without keeping this screen alive.
  screen->setDelegate(std::weak_ptr<RegisterViewControllerDelegate>(platform::sharedSelf(this)));
  if (auto navigation = navigationController()) navigation->push(screen, true);
}

void LoginViewController::gotoRetrievePasswordView() {
  if (auto navigation = navigationController()) navigation->push(RetrievePasswordViewController::create(), true);
}

void LoginViewController::backButtonPressed() {
  auto delegate = delegate_.lock();
  // LoginBackDelegate is a separate interface that a delegate may implement as well. An absent or
  // expired delegate casts to null and takes the base path too.
  if (auto back = std::dynamic_pointer_cast<LoginBackDelegate>(delegate)) {
    back->didBackFromLogin(*this);
    return;
  }
  NVXViewController::backButtonPressed();
}

// --- login ------------------------------------------------------------------------------------------

void LoginViewController::checkMobilePhoneNumber() {
  // Must come first: with the cursor still in the number field phoneNumber_ is empty, and a
  // correct number would be refused.
  endEditing();
  if (!StringsTool::isPhoneNumber(phoneNumber_)) {
    AlertViewExt::alertWithDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(self()),
                                    Strings::localized("Error_MobileNumber"),
                                    Strings::localized("Error_EnterMobileNumber"));
    return;
  }
  login();
}

void LoginViewController::login() {
  // The password leaves the client only under the password key; without a usable key nothing is
  // sent.
  auto encrypted = EncryptTool::getRSAEncryptionKeyFromString(password_);
  if (!encrypted) {
    HudExt::promptDataError();
    return;
  }
  auto me = platform::sharedSelf(this);
  // Copied because the user may edit the field while the request runs, which clears phoneNumber_;
  // on success the callback puts the sent number back before loginReplied stores it. The callback
  // also owns the screen, so a login popped meanwhile still handles its reply.
  const std::string number = phoneNumber_;
  AccountOperations::getUserLoginState(number, *encrypted, [me, number](Reply<LoginAnswer> reply) {
    if (reply.isOk() && reply.data().kind == LoginAnswer::Kind::LoggedIn) me->phoneNumber_ = number;
    me->loginReplied(reply);
  });
}

// A missing text key reaches its setter as an empty string and a missing boolean as false, so an
// incomplete profile does not stop the fill. The amount arrives in fen: 12345 becomes "123.45".
void LoginViewController::fillSessionProfile(const platform::Json& data) {
  namespace json = platform::json;
  auto text = [&](std::string_view key) { return json::text(data, key).value_or(""); };
  User& user = User::currentUser();
  user.setHasPwd(json::boolean(data, "hasPwd").value_or(false));
  user.setPan(text("pan"));
  user.setGiftno(text("giftno"));
  user.setAmount(User::amountFromFen(json::valueOrNull(data, "amount")));
  user.setLimitAmount(text("limitAmount"));
  user.setStatus(json::boolean(data, "status").value_or(false));
  user.setPsamNo(text("psamNo"));
  user.setIsAsk(json::boolean(data, "isAsk").value_or(false));
  user.setCustlev(text("custlev"));
  user.setCouponUrl(text("couponUrl"));
}

// Errors and refusals return early, before this method writes to User or the defaults; only
// LoggedIn goes on past the switch.
void LoginViewController::loginReplied(const Reply<LoginAnswer>& reply) {
  auto weakSelfDelegate = std::weak_ptr<platform::ui::AlertViewDelegate>(self());
  if (!reply.isOk()) {
    // An expired login was told by the expired-login handling (its re-login alert, or its words
    // where no screen could take it over): a prompt of its own here would tell it twice.
    if (reply.shouldPrompt()) HudExt::prompt(reply.text());
    return;
  }
  switch (reply.data().kind) {
    case LoginAnswer::Kind::Unregistered:
      AlertViewExt::alertWithDelegate(weakSelfDelegate, Strings::localized("Error_MobileNumber"),
                                      Strings::localized("Error_MobileNumberUnregistered"));
      return;
    case LoginAnswer::Kind::WrongPassword:
      AlertViewExt::alertWithDelegate(weakSelfDelegate, Strings::localized("Error_Password"),
                                      Strings::localized("Error_EnterPassword"));
      return;
    case LoginAnswer::Kind::LoggedIn:
      break;
  }
  const platform::Json& data = reply.data().profile;
  fillSessionProfile(data);
  User& user = User::currentUser();
  // Profile, name and remembered number are written before the token is looked at, so a reply
  // without one still leaves them behind. The user does not count as logged in until the token is
  // set.
  user.setLoginName(phoneNumber_);
  auto& defaults = UserDefaults::standard();
  defaults.set(User::kLoginNameKey, phoneNumber_);
  defaults.synchronize();
  if (isRememberTicked()) {
    // The field text may be grouped, so it is cleaned to bare digits. With the tick off this key
    // keeps its old number, but the flag stops the next screen from showing it.
    defaults.set(kUserNameKey, StringsTool::clearPhoneNumber(phoneField_ ? phoneField_->text() : phoneNumber_));
    defaults.set(kRememberPasswordKey, false);
  } else {
    defaults.set(kRememberPasswordKey, true);
  }
  defaults.synchronize();

  auto token = platform::json::text(data, "userToken");
  if (!token || token->empty()) {
    showPrompt(Strings::localized("Error_UserLogged"));
    return;
  }
  user.setUserToken(*token);
  user.setUserId(platform::json::text(data, "userId").value_or(""));

  TerminalManager manager;
  // A false return keeps the login screen up and abandonedAction_ armed, as the missing token
  // above does. A prompt is shown only when the manager has words for it.
  if (!manager.virtualTermSignWithViewController(self(), nullptr)) {
    if (!manager.error().empty()) HudExt::prompt(manager.error());
    return;
  }
  gotoOherView();
}

// Picks one continuation, and the first match wins: the executor, the callback, the "ReLogin"
// title, another box title, and with none of them the root screen.
void LoginViewController::gotoOherView() {
  // The login is not abandoned; what the action holds for whoever waits on it lives on until the
  // continuation below has told them.
  [[maybe_unused]] auto waiting = std::exchange(abandonedAction_, nullptr);
  DataStatistics::sharedDataStatistics().uploadFile();
  if (customSuccessExecutor_) {
    // The call goes through a copy, because the action may replace the member or release this
    // screen while it is still running.
    auto action = customSuccessExecutor_;
    action();
    return;
  }
  if (successCallback_) {
    auto callback = successCallback_;
    callback();
    return;
  }
  auto navigation = navigationController();
  if (boxTitle_ && *boxTitle_ == Strings::localized("ReLogin")) {
    if (!navigation) return;
    const User& user = User::currentUser();
    // The same user goes back one step to the screen below; a different one is sent to the root,
    // since the screens below were opened under the previous name.
    if (user.preLoginName() == user.loginName()) {
      navigation->pop(true);
    } else {
      navigation->popToRoot(true);
    }
    return;
  }
  if (boxTitle_) {
    auto delegate = delegate_.lock();
    if (!delegate) return;
    // The pop may drop the navigation stack's reference to this screen; keep holds it until
    // boxTitle_ has been read for the delegate.
    auto keep = self();
    if (navigation) navigation->pop(false);
    delegate->gotoViewOfBoxTitle(*boxTitle_);
    return;
  }
  if (navigation) navigation->popToRoot(true);
}

}  // namespace nvx
