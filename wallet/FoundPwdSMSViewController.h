// Recovery of a forgotten pay password, second step: the code of the text message sent to the
// login name's number (whatever number was typed before), with the account's 60-second resend.
// A confirmed code opens the new-password screen with the first step's one-time value.
#pragma once
#include <memory>
#include <string>

#include "account/InputVerificationViewController.h"

namespace nvx {

class FoundPwdSMSViewController : public InputVerificationViewController {
 public:
  static constexpr const char* kClassName = "FoundPwdSMSViewController";
  static constexpr const char* kTitle = "找回支付密码";

  static std::shared_ptr<FoundPwdSMSViewController> create();
  std::string className() const override { return kClassName; }

  void setRandom(std::string random) { random_ = std::move(random); }
  const std::string& random() const { return random_; }

  void viewDidLoad() override;
  void theNextAndResetNewPassword() override;

 private:
  std::string random_;
};

}  // namespace nvx
