// Sets a first pay password or changes the existing one. The mode is taken once, when the view
// loads: change mode (current, new, confirmation) with a pay password, set mode (new,
// confirmation) without. The checks run in order, each stopping at its prompt; the server judges
// the current password, and its refusal is shown as it words it.
#pragma once
#include <memory>
#include <string>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXKeyboardView.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

class ModifyPayPasswordViewController : public NVXViewController,
                                        public NVXKeyboardViewDelegate,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "ModifyPayPasswordViewController";
  static constexpr const char* kChangeTitle = "修改支付密码";
  static constexpr const char* kSetTitle = "设置支付密码";
  static constexpr const char* kHint = "支付密码由6位数字组成";
  static constexpr const char* kEnterCurrent = "请输入当前支付密码";
  static constexpr const char* kEnterNew = "请输入新支付密码";
  static constexpr const char* kEnterConfirmation = "请输入确认支付密码";
  static constexpr const char* kSixDigits = "请输入6位支付密码";
  static constexpr const char* kDiffer = "输入的支付密码不一致";
  static constexpr const char* kChanged = "修改密码成功，请使用新密码支付";
  static constexpr const char* kSet = "设置支付密码成功，您的钱包将更加安全";
  static constexpr const char* kOk = "确定";

  static std::shared_ptr<ModifyPayPasswordViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // "确定": the checks, then the request.
  void nextStep();
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int index) override;

  void keyboadView(NVXKeyboardView& keyboard, int numberPressed) override;
  void keyboadViewdoneButtonPressed(NVXKeyboardView& keyboard) override;
  void keyboadViewdeleteButtonPressed(NVXKeyboardView& keyboard) override;

  std::optional<int> numberOfSections(platform::ui::TableView& tableView) override;
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& tableView, int section) override;

  bool changeMode() const { return changeMode_; }
  const std::shared_ptr<platform::ui::TextField>& nowPasswordTF() const { return nowPasswordTF_; }
  const std::shared_ptr<platform::ui::TextField>& modifyPasswordTF() const { return modifyPasswordTF_; }
  const std::shared_ptr<platform::ui::TextField>& surePasswordTF() const { return surePasswordTF_; }

 private:
  // Every field's keypad closes and the table goes back to its top.
  void closeKeypads();
  // The field being edited, or nothing.
  platform::ui::TextField* editedField() const;
  std::shared_ptr<platform::ui::TextField> makeField(const char* placeholder);
  std::shared_ptr<ModifyPayPasswordViewController> me() {
    return platform::sharedSelf(this);
  }

  bool changeMode_ = false;
  bool sending_ = false;
  std::shared_ptr<CustomTableView> tableView_;
  std::shared_ptr<platform::ui::TextField> nowPasswordTF_;
  std::shared_ptr<platform::ui::TextField> modifyPasswordTF_;
  std::shared_ptr<platform::ui::TextField> surePasswordTF_;
};

}  // namespace nvx
