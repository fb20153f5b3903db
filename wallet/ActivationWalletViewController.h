// The wallet's activation, with an optional six-digit pay password: opened by whatever needs an
// active wallet (the wallet home, the recharge, the multi-pay screen, the password management),
// tagged with where it was opened from, and returning there when the wallet is active.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXBaseViewController.h"
#include "app/ui/NVXKeyboardView.h"
#include "pay/WalletScreens.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

class ActivationWalletViewController : public NVXBaseViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate,
                                       public CustomTableViewDelegate,
                                       public ActivationWalletScreen,
                                       public NVXKeyboardViewDelegate {
 public:
  static constexpr const char* kClassName = "ActivationWalletViewController";
  static constexpr const char* kTitle = "激活钱包";
  static constexpr const char* kReadAgreement = "请阅读诺维萨钱包服务协议";
  static constexpr const char* kNoPasswordMessage =
      "您没有填写支付密码，在使用诺维萨钱包支付时将不用输入密码。您可在密码管理中设置支付密码";
  static constexpr const char* kContinue = "继续激活";
  static constexpr const char* kPasswordFormat = "支付密码由6位数字组成";
  static constexpr const char* kActivated = "您已成功激活诺维萨手机钱包";
  static constexpr const char* kAlreadyActive = "您的钱包已经激活";
  static constexpr const char* kPasswordManage = "PasswordManageViewController";
  static constexpr int kShowPasswordTag = 4321;
  static constexpr int kAgreementTag = 4322;
  static constexpr double kRowHeight = 50;
  // How far above where it was built the view rises once the sixth digit closes the pad.
  static constexpr double kRaiseWhenFull = 20;

  static std::shared_ptr<ActivationWalletViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  // Lets go of the table, then the base's.
  void releaseSomething() override;

  // --- ActivationWalletScreen ---
  void setDelegate(std::weak_ptr<ActivationWalletDelegate> delegate) override { delegate_ = std::move(delegate); }
  void setCtrTitle(std::string tag) override { ctrTitle_ = std::move(tag); }
  const std::string& ctrTitle() const { return ctrTitle_; }

  // "确定".
  void activationUser();
  // The check buttons (show the password; the agreement).
  void showPassWord(platform::ui::Button& sender);
  void pushToAgreementView();
  // Back to the caller by the tag.
  void popBack();
  // To the password management screen on the stack; stays when there is none.
  void backWhenPasswordSet();

  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int index) override;
  void keyboadView(NVXKeyboardView& keyboard, int numberPressed) override;
  void keyboadViewdoneButtonPressed(NVXKeyboardView& keyboard) override;
  void keyboadViewdeleteButtonPressed(NVXKeyboardView& keyboard) override;
  // A tap on the table closes the pad and brings the table back to its top.
  void touchUpInsideEndedCustomTableView(CustomTableView& table) override;

  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          platform::ui::IndexPath indexPath) override;
  // The password row is taller than a plain row: the field sits 10 points from either edge.
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }

  const std::shared_ptr<CustomTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::TextField>& payTextFiled() const { return payTextFiled_; }
  bool isAgree() const { return isAgree_; }

 private:
  void activate(std::string password, bool fromAlert);
  std::shared_ptr<ActivationWalletViewController> me() {
    return platform::sharedSelf(this);
  }

  std::weak_ptr<ActivationWalletDelegate> delegate_;
  std::string ctrTitle_;
  std::shared_ptr<CustomTableView> tableView_;
  std::shared_ptr<platform::ui::TextField> payTextFiled_;
  // The view's centre in place, taken before it first rises (the navigation lays the view out
  // after it is built, and again each time the screen comes back on top).
  std::optional<platform::ui::Point> startCenter_;
  bool isAgree_ = true;
  bool isShowPW_ = false;
  bool sending_ = false;
};

}  // namespace nvx
