/*
 * Takes a mobile number in a one-row form and carries it to the code screen or back to the
 * delegate. The number used for requests is phoneNumber_, not the field's text: it is emptied when
 * editing begins and filled when editing ends, so editing has to end before it is read.
 * checkMobilePhoneNumber asks for the number's state; a registered one leads to an alert whose
 * answer informs the delegate and pops the screen, another state leads to getVerificationCode,
 * which pushes the next screen with the number and its token.
 */
#include "account/RegisterViewController.h"

#include "account/AccountForm.h"
#include "account/AccountOperations.h"
#include "account/SubmitVerificationViewController.h"
#include "app/ui/AlertViewExt.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/TableCellExt.h"
#include "app/ui/ViewTool.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Rect;
using platform::ui::TextField;

std::shared_ptr<RegisterViewController> RegisterViewController::create() {
  return std::make_shared<RegisterViewController>();
}

void RegisterViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("Register"));
  auto me = platform::sharedSelf(this);
  table_ = account::addFormTable(me, true);
  account::addButton(*table_, ButtonCreater::bigButtonWithText(Strings::localized("GetMobileVerifcationCode")),
                     Rect{9, 120, 302, 44}, me, &RegisterViewController::checkMobilePhoneNumber);
}

void RegisterViewController::viewDidAppear(bool animated) {
  NVXViewController::viewDidAppear(animated);
  // The keyboard is raised on the first appearance only, not again when the user comes back from
  // the code screen.
  if (keyboardShown_) return;
  // The number field takes the keyboard as soon as the screen is there.
  keyboardShown_ = true;
  // cellForRow creates the number field, so the table is laid out first; otherwise numberField_
  // could still be null and no keyboard would open.
  table_->layoutIfNeeded();
  if (numberField_) numberField_->becomeFirstResponder();
}

int RegisterViewController::numberOfRows(platform::ui::TableView&, int) { return 1; }
std::optional<double> RegisterViewController::heightForHeader(platform::ui::TableView&, int) { return 40; }

std::shared_ptr<platform::ui::View> RegisterViewController::viewForHeader(platform::ui::TableView&, int) {
  // The tip is read when the table builds its header. setTipTitle does not reload the table, so it
  // should be called before the screen is shown.
  return account::sectionHeader(tipTitle_);
}

std::shared_ptr<platform::ui::TableViewCell> RegisterViewController::cellForRow(platform::ui::TableView&,
                                                                               platform::ui::IndexPath) {
  auto cell = TableCellExt::defaultGroupTableCell();
  cell->contentView()->addSubview(account::rowLabel(Strings::localized("MobileNumber")));
  if (!numberField_) {
    numberField_ = account::formField(Rect{111, 8, 194, 30}, Strings::localized("MobileNumber"), 0,
                                      std::weak_ptr<platform::ui::TextFieldDelegate>(
                                          platform::sharedSelf(this)));
    // A number pad has no return key, so the Done button gives the user a way to close it.
    addDoneButtonForNumberPad(*numberField_);
  }
  cell->contentView()->addSubview(numberField_);
  return cell;
}

void RegisterViewController::didBeginEditing(TextField& field) {
  // From here until editing ends there is no number to use, so a value from an earlier edit cannot
  // be sent by mistake.
  phoneNumber_.clear();
  account::phoneFieldBeginEditing(field);
}

void RegisterViewController::didEndEditing(TextField& field) { phoneNumber_ = account::phoneFieldEndEditing(field); }

std::optional<bool> RegisterViewController::shouldChangeCharacters(TextField& field, platform::Range16 range,
                                                                    const std::string& replacement) {
  auto edit = StringsTool::isPhoneNumberField(field.text(), range, replacement, true);
  if (edit.setText) {
    // The eleventh digit: the filter puts the number in and the keyboard closes.
    field.setText(*edit.setText);
    // Closing the keyboard ends editing, and didEndEditing then takes the number from the field;
    // the full text must therefore be set before this call.
    field.resignFirstResponder();
    // The filter's text already holds the new digit. Returning true would apply the replacement
    // again, on top of the eleven digits.
    return false;
  }
  return edit.shouldChange;
}

std::optional<bool> RegisterViewController::shouldReturn(TextField& field) {
  field.resignFirstResponder();
  return true;
}

void RegisterViewController::touchUpInsideEndedCustomTableView(CustomTableView&) {
  if (numberField_) numberField_->resignFirstResponder();
}

void RegisterViewController::checkMobilePhoneNumber() {
  // This must come before the check: ending the edit is what fills phoneNumber_. Read earlier, it
  // would be empty and a correctly typed number would be refused.
  if (numberField_) numberField_->resignFirstResponder();
  if (phoneNumber_.empty() || !StringsTool::isPhoneNumber(phoneNumber_)) {
    showPrompt(Strings::localized("Error_EnterMobileNumber"));
    return;
  }
  // Held weakly, so a pending check does not keep a closed screen alive; its reply is then
  // dropped.
  auto weak = platform::weakSelf(this);
  AccountOperations::getLoginNameState(phoneNumber_, [weak](Reply<NumberState> reply) {
    auto me = weak.lock();
    if (!me) return;
    if (!reply.isOk()) {
      // A reply that cannot be read (a gateway's page, a body that is no envelope) is said too:
      // the user waited under the spinner, and a check that ends without a word reads as a
      // button that does nothing.
      if (reply.shouldPrompt()) me->showPrompt(reply.text());
      return;
    }
    if (reply.data() == NumberState::Registered) {
      auto alert = AlertViewExt::alertTitle(Strings::localized("Error_MobileNumberRegisteredTitle"),
                                            Strings::localized("Error_MobileNumberRegisteredMessage"),
                                            Strings::localized("Ok"));
      // The click handler tells this alert from others by its tag.
      alert->setTag(kRegisteredAlertTag);
      AlertViewExt::show(*alert, std::weak_ptr<platform::ui::AlertViewDelegate>(me));
      return;
    }
    // Reached for a state other than Registered. A server's refusal or a lapsed login also arrives
    // here as such a state, as the registration tests expect, and does not stop the code request.
    me->getVerificationCode();
  });
}

void RegisterViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int index) {
  NVXViewController::alertViewClickedButtonAtIndex(alertView, index);
  if (alertView.tag() != kRegisteredAlertTag) return;
  auto delegate = delegate_.lock();
  // Without a delegate there is nobody to take the number, so the screen stays open.
  if (!delegate) return;
  // The delegate may navigate on its own, which could release this screen; keep holds it until the
  // end. The pop follows only if this screen is still on top, so a delegate that already left does
  // not cause a second pop.
  auto keep = self();
  delegate->registerViewController(*this, phoneNumber_);
  if (auto navigation = navigationController(); navigation && navigation->topViewController() == keep) {
    navigation->pop(true);
  }
}

void RegisterViewController::getVerificationCode() {
  auto me = platform::sharedSelf(this);
  // Copied at the time of the request, so the code screen gets the number the code was sent to
  // even if phoneNumber_ changes before the reply.
  const std::string number = phoneNumber_;
  account::requestSmsCode(*this, number, kSmsType, [me, number](std::string token) {
    auto next = SubmitVerificationViewController::create();
    next->setPhoneNumber(number);
    next->setToken(std::move(token));
    if (auto navigation = me->navigationController()) navigation->push(next, true);
  });
}

}  // namespace nvx
