// Recovery of a forgotten pay password, first step: the registered mobile number and the code of
// a check-code picture. Every picture is fetched for a new token the client makes, so a code typed
// for an earlier picture no longer counts. The server's reply carries the text-message token and
// the one-time value that authorises the final reset; both travel only in the next screens.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/BusinessFormViewController.h"
#include "platform/ui/Button.h"

namespace nvx {

class FoundPWDViewController : public BusinessFormViewController {
 public:
  static constexpr const char* kClassName = "FoundPWDViewController";
  static constexpr const char* kTitle = "找回支付密码";
  static constexpr const char* kNumberHeader = "请输入诺维萨注册时的手机号码";
  static constexpr const char* kNumberLabel = "手机号";
  static constexpr const char* kNumberPlaceholder = "输入手机号";
  static constexpr const char* kCodePlaceholder = "输入效验码";
  static constexpr const char* kNext = "下一步";
  static constexpr const char* kWrongNumber = "请输入正确手机号";
  static constexpr const char* kEnterCode = "请输入验证码";
  static constexpr const char* kPictureFailed = "网络超时，请重新获取";
  static constexpr const char* kPictureBackground = "reacquire_btn.png";
  static constexpr int kPictureTag = 5201;

  static std::shared_ptr<FoundPWDViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // A new 16-character token: lower-case letters and digits from the platform's secure source.
  static std::string createToken();
  // A new token and its picture (also the picture button's action).
  void getImageVerification();
  // "下一步" runs the form's road: the checks, then the first step.
  void theNextAndGetVerification();

  void didBeginEditing(platform::ui::TextField& field) override;

  const std::string& token() const { return token_; }
  const std::shared_ptr<platform::ui::TextField>& mobileTf() const { return mobile_->textField(); }
  const std::shared_ptr<platform::ui::TextField>& codeTf() const { return code_->textField(); }
  const std::shared_ptr<platform::ui::Button>& imageVerificationButton() const { return imageVerificationButton_; }

 protected:
  std::string formTitle() const override { return kTitle; }
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  void refuse(const FormCheck& check) override;
  bool needsReaderGate() const override { return false; }
  void handOff() override;

 private:
  std::shared_ptr<FormField> mobile_;
  std::shared_ptr<FormField> code_;
  std::shared_ptr<platform::ui::View> codeBox_;
  std::shared_ptr<platform::ui::View> header_;
  std::shared_ptr<platform::ui::View> footer_;
  std::shared_ptr<platform::ui::Button> imageVerificationButton_;
  std::string token_;
};

}  // namespace nvx
