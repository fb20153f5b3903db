// The wallet user's details sent again after the identity check refused them: the full name, the
// identity number and, when given, the e-mail address. The server reviews them before transfers
// are allowed.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/BusinessFormViewController.h"

namespace nvx {

class UpdateUserInfoViewController : public BusinessFormViewController {
 public:
  static constexpr const char* kClassName = "UpdateUserInfoViewController";
  static constexpr const char* kTitle = "修改信息";
  static constexpr const char* kHeader = "您的审核未通过，请重新填写身份信息";
  static constexpr const char* kFooter = "信息提交后需审核2天，请您耐心等待！审核成功后即可使用转账功能！";
  static constexpr const char* kOk = "确定";
  static constexpr const char* kNameRequired = "真实姓名不能为空";
  static constexpr const char* kIdRequired = "身份证不能为空";
  static constexpr const char* kSaved = "保存信息成功";

  static std::shared_ptr<UpdateUserInfoViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // "确定" runs the form's road: the checks, then saveUserInfomation.
  void saveUserInfomation();

  void didBeginEditing(platform::ui::TextField& field) override;

  const std::shared_ptr<platform::ui::TextField>& realNameTf() const { return realName_->textField(); }
  const std::shared_ptr<platform::ui::TextField>& idCardTf() const { return idCard_->textField(); }
  const std::shared_ptr<platform::ui::TextField>& emailTf() const { return email_->textField(); }

 protected:
  std::string formTitle() const override { return kTitle; }
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  bool needsReaderGate() const override { return false; }
  void handOff() override;

 private:
  std::shared_ptr<FormField> realName_;
  std::shared_ptr<FormField> idCard_;
  std::shared_ptr<FormField> email_;
  std::shared_ptr<platform::ui::View> header_;
  std::shared_ptr<platform::ui::View> footer_;
  bool sending_ = false;
};

}  // namespace nvx
