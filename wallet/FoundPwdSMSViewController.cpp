/*
 * Confirms the text-message code and opens the new-password screen. The token and random_ must be
 * set by the previous screen: the token goes out with the code, while random_ is only carried
 * through to the next screen.
 */
#include "wallet/FoundPwdSMSViewController.h"

#include "account/AccountOperations.h"
#include "core/session/User.h"
#include "platform/ui/NavigationController.h"
#include "wallet/NewPasswordViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

std::shared_ptr<FoundPwdSMSViewController> FoundPwdSMSViewController::create() {
  return std::make_shared<FoundPwdSMSViewController>();
}

void FoundPwdSMSViewController::viewDidLoad() {
  // The message goes to the number the account was registered with, not to one typed earlier.
  setPhoneNumber(User::currentUser().loginName());
  // Called after the number is set, so the base already has it while loading, and before the
  // title, so that kTitle is the one that stays.
  InputVerificationViewController::viewDidLoad();
  setTitle(kTitle);
}

void FoundPwdSMSViewController::theNextAndResetNewPassword() {
  cancelKeyBoard();
  const auto& code = typedCode();
  if (!code || code->empty()) {
    showPrompt(kNoCodePrompt);
    return;
  }
  auto weak = platform::weakSelf(this);
  AccountOperations::getMobileVerifyState(token(), *code, [weak](Reply<Done> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    auto next = NewPasswordViewController::create();
    // Handed over only after the server has accepted the code.
    next->setRandom(self->random_);
    if (auto navigation = self->navigationController()) navigation->push(next, true);
  });
}

}  // namespace nvx
