// Recovery of a forgotten pay password, last step: the new six-digit pay password on the
// program's keypad, set with the one-time value of the first step. Success ends the recovery on
// the root screen.
#pragma once
#include <memory>
#include <string>

#include "app/ui/NVXBaseViewController.h"
#include "app/ui/NVXKeyboardView.h"
#include "app/ui/ViewLift.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

class NewPasswordViewController : public NVXBaseViewController, public NVXKeyboardViewDelegate {
 public:
  static constexpr const char* kClassName = "NewPasswordViewController";
  static constexpr const char* kTitle = "新支付密码";
  static constexpr const char* kLabel = "设置新支付密码";
  static constexpr const char* kPlaceholder = "请输入新的支付密码";
  static constexpr const char* kHint = "支付密码由6位数字组成";
  static constexpr const char* kShow = "密码可见";
  static constexpr const char* kOk = "确定";
  static constexpr const char* kSixDigits = "请输入6位支付密码";
  static constexpr const char* kDone = "找回支付密码成功，请用新密码支付";

  static std::shared_ptr<NewPasswordViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setRandom(std::string random) { random_ = std::move(random); }
  const std::string& random() const { return random_; }

  // "确定".
  void nextStep();
  // The check button: the password in clear or hidden.
  void showPassword();
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int index) override;
  void didBeginEditing(platform::ui::TextField& field) override;

  void keyboadView(NVXKeyboardView& keyboard, int numberPressed) override;
  void keyboadViewdoneButtonPressed(NVXKeyboardView& keyboard) override;
  void keyboadViewdeleteButtonPressed(NVXKeyboardView& keyboard) override;

  const std::shared_ptr<platform::ui::TextField>& passwordTf() const { return passwordTf_; }
  const std::shared_ptr<platform::ui::Button>& showButton() const { return showButton_; }

 private:
  // The keypad closes and the view returns to its place.
  void closeKeypad();
  std::shared_ptr<NewPasswordViewController> me() { return platform::sharedSelf(this); }

  std::string random_;
  std::shared_ptr<platform::ui::TextField> passwordTf_;
  std::shared_ptr<platform::ui::Button> showButton_;
  bool sending_ = false;
  ViewLift lift_;
};

}  // namespace nvx
