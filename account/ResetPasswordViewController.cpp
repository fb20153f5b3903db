/*
 * Shows a two-row form for a new password, one row for the password field and one for the switch
 * that reveals it, and sends the result to the server. The password travels from the field to
 * password_ when editing ends, and commitResetNewPassword reads only password_, so it closes the
 * keyboard before checking. The phone number and token must be set by the caller before Ok is
 * tapped, since they go out with the password. Success pops back past the retrieval screens.
 */
#include "account/ResetPasswordViewController.h"

#include "account/AccountForm.h"
#include "account/AccountOperations.h"
#include "app/ui/AlertViewExt.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/TableCellExt.h"
#include "app/ui/ViewTool.h"
#include "core/text/PasswordLevelChecker.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Rect;
using platform::ui::TextField;

std::shared_ptr<ResetPasswordViewController> ResetPasswordViewController::create() {
  return std::make_shared<ResetPasswordViewController>();
}

void ResetPasswordViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  password_.clear();
  auto me = platform::sharedSelf(this);
  table_ = account::addFormTable(me, true);
  // The label spans y 150 to 190 and the button 200 to 244, so both sit below the 40-point header
  // and the two rows.
  auto rules = platform::ui::Label::create(Rect{20, 150, 280, 40}, Strings::localized("PasswordRules"));
  rules->setFont(platform::ui::Font::system(14));
  rules->setNumberOfLines(0);
  table_->addSubview(rules);
  account::addButton(*table_, ButtonCreater::bigButtonWithText(Strings::localized("Ok")), Rect{9, 200, 302, 44}, me,
                     &ResetPasswordViewController::commitResetNewPassword);
}

int ResetPasswordViewController::numberOfRows(platform::ui::TableView&, int) { return 2; }
std::optional<double> ResetPasswordViewController::heightForHeader(platform::ui::TableView&, int) { return 40; }

std::shared_ptr<platform::ui::View> ResetPasswordViewController::viewForHeader(platform::ui::TableView&, int) {
  return account::sectionHeader(Strings::localized("SetNewPassword"), platform::ui::Color::gray(0.33));
}

std::shared_ptr<platform::ui::TableViewCell> ResetPasswordViewController::cellForRow(platform::ui::TableView&,
                                                                                    platform::ui::IndexPath indexPath) {
  auto cell = TableCellExt::defaultGroupTableCell();
  if (indexPath.row == 0) {
    cell->contentView()->addSubview(account::rowLabel(Strings::localized("LoginPassword")));
    // The field is built once and kept, so a row asked for again shows the same field with its
    // text instead of an empty one.
    if (!passwordField_) {
      passwordField_ = account::formField(Rect{111, 8, 194, 30}, Strings::localized("LoginPassword"), 0,
                                          std::weak_ptr<platform::ui::TextFieldDelegate>(std::dynamic_pointer_cast<platform::ui::TextFieldDelegate>(self())));
      passwordField_->setSecureTextEntry(true);
    }
    cell->contentView()->addSubview(passwordField_);
    return cell;
  }
  cell->contentView()->addSubview(account::rowLabel(Strings::localized("PasswordVisible")));
  if (!visibleSwitch_) {
    visibleSwitch_ = platform::ui::Switch::create();
    // The screen owns the switch and the switch owns this handler, so a strong capture here would
    // keep both alive for good.
    std::weak_ptr<ResetPasswordViewController> weak = platform::sharedSelf(this);
    visibleSwitch_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
      if (auto screen = weak.lock()) screen->toSetPasswordVisible();
    });
  }
  cell->setAccessoryView(visibleSwitch_);
  return cell;
}

void ResetPasswordViewController::toSetPasswordVisible() {
  if (!passwordField_ || !visibleSwitch_) return;
  // Read before resigning, which ends the editing; without the saved flag the keyboard would not
  // come back after the change, or would open for a user who was not typing.
  const bool editing = passwordField_->isEditing();
  if (editing) passwordField_->resignFirstResponder();
  passwordField_->setSecureTextEntry(!visibleSwitch_->isOn());
  if (editing) passwordField_->becomeFirstResponder();
}

void ResetPasswordViewController::didEndEditing(TextField& field) {
  // The only place where typed text reaches password_.
  password_ = field.text();
  if (table_) table_->setContentOffset({0, 0}, true);
}

std::optional<bool> ResetPasswordViewController::shouldReturn(TextField& field) {
  field.resignFirstResponder();
  return true;
}

void ResetPasswordViewController::touchUpInsideEndedCustomTableView(CustomTableView&) {
  if (passwordField_) passwordField_->resignFirstResponder();
}

void ResetPasswordViewController::commitResetNewPassword() {
  // Ends any editing still going on, so that didEndEditing stores the latest text before the
  // length is checked.
  if (passwordField_) passwordField_->resignFirstResponder();
  if (!account::isPasswordLengthValid(password_)) {
    AlertViewExt::alertTitle(Strings::localized("Error_Password"), Strings::localized("Error_PasswordLen"),
                             Strings::localized("Ok"))
        ->show();
    return;
  }
  // When the checker gives no level, an empty one is sent and the reset still goes ahead.
  const std::string level = PasswordLevelChecker().checkPassword(password_).value_or("");
  auto weak = platform::weakSelf(this);
  AccountOperations::resetUserPassword(phoneNum_, password_, level, token_, [weak](Reply<Done> reply) {
    auto me = weak.lock();
    if (!me) return;
    // Comes before the general failure branch, so an expired login is handled by the helper and
    // does not also raise the error prompt.
    if (account::loginAgainIfExpired(*me, reply)) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) me->showPrompt(reply.text());
      return;
    }
    // Back to the screen under the retrieval screen (the login screen): the retrieval, code and
    // new-password screens close at once.
    auto navigation = me->navigationController();
    if (!navigation) return;
    const auto& stack = navigation->stack();
    // With login, retrieval, code and new password on the stack, size 4 gives index 0, the login
    // screen; one more screen below gives index 1. A shorter stack has no such entry, and the
    // subtraction would wrap around, so it goes to the root.
    if (stack.size() >= 4) {
      navigation->popTo(*stack[stack.size() - 4], true);
    } else {
      navigation->popToRoot(true);
    }
  });
}

}  // namespace nvx
