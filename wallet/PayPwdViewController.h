// The first pay password of a newly registered user: set now ("保存", after the wallet's virtual
// terminal is signed in) or later ("跳过"); either way the user ends on the login screen with the
// focus in its password field, or on the root screen.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXBaseViewController.h"
#include "app/ui/NVXKeyboardView.h"
#include "core/shell/PayPwdScreen.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

class PayPwdViewController : public NVXBaseViewController,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate,
                             public CustomTableViewDelegate,
                             public PayPwdScreen,
                             public NVXKeyboardViewDelegate {
 public:
  static constexpr const char* kClassName = PayPwdScreen::kClassName;
  static constexpr const char* kTitle = "设置支付密码";
  static constexpr const char* kEnterPassword = "请输入支付密码";
  static constexpr const char* kEnterSixDigits = "请输入6位支付密码";
  static constexpr const char* kSaved = "密码设置成功";

  static std::shared_ptr<PayPwdViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  // Lets go of the table, then the base's.
  void releaseSomething() override;

  void setResiterEntity(const WalletregisterEntity& entity) override { resiterEntity_ = entity; }

  void save();
  void noSave();
  void showPwd();

  void keyboadView(NVXKeyboardView& keyboard, int numberPressed) override;
  void keyboadViewdoneButtonPressed(NVXKeyboardView& keyboard) override;
  void keyboadViewdeleteButtonPressed(NVXKeyboardView& keyboard) override;
  // A tap on the table closes the pad.
  void touchUpInsideEndedCustomTableView(CustomTableView& table) override;

  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          platform::ui::IndexPath indexPath) override;

  const std::shared_ptr<CustomTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::TextField>& payPwdField() const { return payPwdField_; }

 private:
  // To the login screen (focus in its password field) or the root.
  void leave();
  std::shared_ptr<PayPwdViewController> me() { return platform::sharedSelf(this); }

  std::optional<WalletregisterEntity> resiterEntity_;
  std::shared_ptr<CustomTableView> tableView_;
  std::shared_ptr<platform::ui::TextField> payPwdField_;
  std::shared_ptr<platform::ui::ImageView> checkOn_;
  bool sending_ = false;
};

}  // namespace nvx
