// The pay-password management of the More menu: the login-password change, the setting or change
// of the pay password, its recovery, and (with a pay password) the switch for paying from the
// wallet without it. Rows and texts follow the session's wallet state each time the screen
// appears; the switch shows what the server last confirmed and goes back when a request fails.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/BusinessFormViewController.h"
#include "app/ui/NVXKeyboardView.h"
#include "core/shell/LoginScreen.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"

namespace nvx {

// A form without fields: its rows open the password screens, its switch row asks before it
// changes, and it has no Next.
class PasswordManageViewController : public BusinessFormViewController,
                                     public LoginViewControllerDelegate,
                                     public NVXKeyboardViewDelegate {
 public:
  static constexpr const char* kClassName = "PasswordManageViewController";
  static constexpr const char* kTitle = "密码管理";
  static constexpr const char* kChangeLogin = "修改登录密码";
  static constexpr const char* kSetPay = "设置支付密码";
  static constexpr const char* kChangePay = "修改支付密码";
  static constexpr const char* kRecoverPay = "找回支付密码";
  static constexpr const char* kNoPassword = "免输支付密码";
  static constexpr const char* kSwitchHeader = "消费过程中，使用钱包支付，免输支付密码";
  static constexpr const char* kAsksFooter = "您已关闭开关，支付时需要输入支付密码。";
  static constexpr const char* kFreeFooter = "您已开启开关，支付时无需输入支付密码。";
  static constexpr const char* kSetFooter = "为了保障交易安全，请您设置支付密码";
  static constexpr const char* kOnTitle = "开启免输支付密码开关？";
  static constexpr const char* kOnMessage = "开启开关,您在消费支付过程中将不用输入支付密码,请您注意交易风险\n\n";
  static constexpr const char* kOffTitle = "关闭免输支付密码开关?";
  static constexpr const char* kOffMessage = "关闭后,消费过程中,使用钱包支付,必须输入支付密码.确定要关闭吗?";
  static constexpr const char* kPasswordPlaceholder = "请输入您的支付密码";
  static constexpr const char* kSixDigits = "请输入6位支付密码";
  static constexpr const char* kModifyPayBox = "ModifyPayPasswordViewController";
  static constexpr const char* kModifyLoginBox = "ModifyPasswordViewController";
  static constexpr int kOnAlertTag = 1000;
  static constexpr int kOffAlertTag = 1001;

  static std::shared_ptr<PasswordManageViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The switch's value-changed action.
  void noPasswordSwithChange();
  // Sends the switch's position to the server.
  void setUserIsAsk();
  void gotoViewOfBoxTitle(const std::string& boxTitle) override;
  // The switch-on alert as it shows: taller, with the password field below its message.
  void willPresentAlertView(platform::ui::AlertView& alert);
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int index) override;

  void keyboadView(NVXKeyboardView& keyboard, int numberPressed) override;
  void keyboadViewdoneButtonPressed(NVXKeyboardView& keyboard) override;
  void keyboadViewdeleteButtonPressed(NVXKeyboardView& keyboard) override;

  std::optional<Selection> willSelectRow(platform::ui::TableView& tableView,
                                                       platform::ui::IndexPath indexPath) override;

  const std::shared_ptr<platform::ui::Switch>& noPasswordSwitch() const { return noPassowrdSwitch_; }
  const std::shared_ptr<platform::ui::TextField>& passwordTf() const { return passwordTf_; }
  const std::shared_ptr<platform::ui::Label>& footerLb() const { return footerLb_; }

 protected:
  std::string formTitle() const override { return kTitle; }
  // The rows follow the session's wallet state each time they are laid out.
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override { return {}; }
  bool needsReaderGate() const override { return false; }
  void handOff() override {}

 private:
  void openRow(int row);
  void putSwitchBack(bool animated = false);
  void pushScreen(std::shared_ptr<platform::ui::ViewController> screen);
  void pushLogin(const std::string& boxTitle);
  std::shared_ptr<platform::ui::Switch> noPassowrdSwitch_;
  std::shared_ptr<platform::ui::TextField> passwordTf_;
  std::shared_ptr<platform::ui::Label> footerLb_;
  bool sending_ = false;
};

}  // namespace nvx
