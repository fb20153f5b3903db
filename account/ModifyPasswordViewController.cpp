/*
 * Changes the password of the logged-in user and then sends them to log in again. The three fields
 * are checked in order, both when the user moves into a later field and once more in theNextStep;
 * the checks share refuse, which prompts and places the cursor. On success the session token is
 * dropped and a login screen is pushed with this screen as its delegate, so that leaving it by the
 * back button leads to the root and not back to this form.
 */
#include "account/ModifyPasswordViewController.h"

#include "account/AccountForm.h"
#include "account/AccountOperations.h"
#include "account/LoginViewController.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/TableCellExt.h"
#include "app/ui/TextFieldExt.h"
#include "app/ui/ViewExt.h"
#include "core/session/User.h"
#include "core/text/PasswordLevelChecker.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Rect;
using platform::ui::TextField;

std::shared_ptr<ModifyPasswordViewController> ModifyPasswordViewController::create() {
  return std::make_shared<ModifyPasswordViewController>();
}

void ModifyPasswordViewController::viewDidLoad() {
  NVXTableViewController::viewDidLoad();
  setTitle(kTitle);
  auto delegate = std::weak_ptr<platform::ui::TextFieldDelegate>(
      platform::sharedSelf(this));
  // The fields are made before addGroupTableView, because cellForRow puts them into the rows and
  // does not create them itself.
  auto field = [&](const char* placeholderKey) {
    auto f = TextFieldExt::textFieldWithFrame(Rect{110, 8, 180, 30}, kFieldType, Strings::localized(placeholderKey));
    f->setDelegate(delegate);
    return f;
  };
  oldPwdTf_ = field("OldPwd");
  lastPwdTf_ = field("LastPwd");
  reputLastPwdTf_ = field("ReputLastPwd");
  addGroupTableView();
  auto rule = LabelExt::lableFrame(Rect{25, 150, 256, 22}, Strings::localized("ModifyPwdRule"));
  rule->setFont(platform::ui::Font::system(12));
  rule->setTextColor(platform::ui::Color::gray(0.5));
  tableView()->addSubview(rule);
  addNextButton(platform::ui::Point{160, view()->bounds().height - 190});
  theNextButton()->setTitle(Strings::localized("Ok"));
}

int ModifyPasswordViewController::numberOfRows(platform::ui::TableView&, int) { return 3; }

std::shared_ptr<platform::ui::TableViewCell> ModifyPasswordViewController::cellForRow(platform::ui::TableView&,
                                                                                     platform::ui::IndexPath indexPath) {
  static constexpr const char* kCaptions[] = {"当前密码", "新密码", "确认新密码"};
  const std::shared_ptr<TextField>* fields[] = {&oldPwdTf_, &lastPwdTf_, &reputLastPwdTf_};
  // A row outside 0 to 2 falls back to the first, which keeps both array lookups in range.
  const int row = indexPath.row >= 0 && indexPath.row < 3 ? indexPath.row : 0;
  auto cell = TableCellExt::defaultGroupTableCell();
  cell->contentView()->addSubview(LabelExt::lableFrame(Rect{20, 8, 80, 30}, kCaptions[row]));
  cell->contentView()->addSubview(*fields[row]);
  return cell;
}

void ModifyPasswordViewController::refuse(const char* prompt, TextField& cursor, bool emptyNewFields) {
  HudExt::prompt(prompt);
  if (emptyNewFields) {
    lastPwdTf_->setText("");
    reputLastPwdTf_->setText("");
  }
  // Taking the focus asks shouldBeginEditing; while moving_ is set it agrees at once and does not
  // run the checks again in the middle of a refusal.
  moving_ = true;
  cursor.becomeFirstResponder();
  moving_ = false;
}

// Like the two checks below, it returns true when the input is refused, and by then refuse has
// prompted and moved the cursor. Calling it is therefore not a silent query.
bool ModifyPasswordViewController::isOldPwdTfNotValid() {
  if (account::isPasswordLengthValid(oldPwdTf_->text())) return false;
  refuse(kOldInvalid, *oldPwdTf_, false);
  return true;
}

bool ModifyPasswordViewController::isLastPwdTfNotValid() {
  if (!account::isPasswordLengthValid(lastPwdTf_->text())) {
    refuse(kNewInvalid, *lastPwdTf_, true);
    return true;
  }
  // Runs only for a new password of valid length. Both new fields are emptied, so the repeat has
  // to be typed again as well.
  if (lastPwdTf_->text() == oldPwdTf_->text()) {
    refuse(kNewSameAsOld, *lastPwdTf_, true);
    return true;
  }
  return false;
}

bool ModifyPasswordViewController::isReputLastPwdTfNotValid() {
  if (reputLastPwdTf_->text() == lastPwdTf_->text()) return false;
  // The cursor goes to the new password and not to the repeat, because refuse empties both.
  refuse(kRepeatDiffers, *lastPwdTf_, true);
  return true;
}

// The old password can be edited at any time. The new one opens only after a valid old one, and
// the repeat only after both. On false the tapped field stays closed, and the cursor is already
// where the correction is needed.
std::optional<bool> ModifyPasswordViewController::shouldBeginEditing(TextField& field) {
  if (moving_ || &field == oldPwdTf_.get()) return true;
  if (isOldPwdTfNotValid()) return false;
  if (&field == reputLastPwdTf_.get() && isLastPwdTfNotValid()) return false;
  return true;
}

void ModifyPasswordViewController::theNextStep() {
  if (tableView()) ViewExt::findAndResignFirstResponder(*tableView());
  // The chain stops at the first refusal, so the user gets one prompt at a time. The repeat is
  // compared only here.
  if (isOldPwdTfNotValid() || isLastPwdTfNotValid() || isReputLastPwdTfNotValid()) return;
  commitResetNewPassword();
}

void ModifyPasswordViewController::commitResetNewPassword() {
  const std::string password = oldPwdTf_->text();
  const std::string newPassword = lastPwdTf_->text();
  // A password the checker gives no level for is sent with an empty one.
  const std::string level = PasswordLevelChecker().checkPassword(newPassword).value_or("");
  // Held weakly, so a pending request does not keep a closed screen alive; the callback locks it
  // before touching the screen.
  auto weak = platform::weakSelf(this);
  AccountOperations::updateUserPwd(User::currentUser().loginName(), password, newPassword, level,
                                   [weak](Reply<Done> reply) {
                                     // The old sign-in ends with the change even when the screen
                                     // has gone meanwhile.
                                     if (reply.isOk()) User::currentUser().setUserToken("");
                                     auto me = weak.lock();
                                     if (!me) return;
                                     // True means the expired login is already being dealt with,
                                     // so no error prompt follows here.
                                     if (account::loginAgainIfExpired(*me, reply)) return;
                                     if (!reply.isOk()) {
                                       if (reply.shouldPrompt()) me->showPrompt(reply.text());
                                       return;
                                     }
                                     me->showPrompt(kChanged);
                                     auto login = LoginViewController::create();
                                     // The login is given no box title, so after a success it pops
                                     // to the root by itself. The delegate is needed for the back
                                     // button, which ends in didBackFromLogin.
                                     login->setDelegate(std::weak_ptr<LoginViewControllerDelegate>(me));
                                     if (auto navigation = me->navigationController()) navigation->push(login, true);
                                   });
}

void ModifyPasswordViewController::gotoViewOfBoxTitle(const std::string&) {
  if (auto navigation = navigationController()) navigation->popToRoot(true);
}

void ModifyPasswordViewController::didBackFromLogin(platform::ui::ViewController& login) {
  // Goes through the login's own navigation controller, since the login is the screen being left.
  if (auto navigation = login.navigationController()) navigation->popToRoot(true);
}

}  // namespace nvx
