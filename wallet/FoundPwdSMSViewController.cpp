#include "wallet/FoundPwdSMSViewController.h"

#include "account/AccountForm.h"
#include "account/AccountOperations.h"
#include "core/session/User.h"
#include "platform/ui/NavigationController.h"
#include "wallet/NewPasswordViewController.h"

namespace nvx {

std::shared_ptr<FoundPwdSMSViewController> FoundPwdSMSViewController::create() {
  return std::make_shared<FoundPwdSMSViewController>();
}

void FoundPwdSMSViewController::viewDidLoad() {
  // The message goes to the number the account was registered with, not to one typed earlier.
  setPhoneNumber(User::currentUser().loginName());
  InputVerificationViewController::viewDidLoad();
  setTitle(kTitle);
}

void FoundPwdSMSViewController::theNextAndResetNewPassword() {
  cancelKeyBoard();
  const auto& code = typedCode();
  if (!code || !account::isSmsCode(*code)) {
    showPrompt(kNoCodePrompt);
    return;
  }
  auto self = std::static_pointer_cast<FoundPwdSMSViewController>(this->self());
  AccountOperations::getMobileVerifyState(token(), *code, [self](Reply<Done> reply) {
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    auto next = NewPasswordViewController::create();
    next->setRandom(self->random_);
    if (auto navigation = self->navigationController()) navigation->push(next, true);
  });
}

}  // namespace nvx
