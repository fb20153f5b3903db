// The wallet user's details sent again after the identity check refused them: the full name, the
// identity number and, when given, the e-mail address. The server reviews them before transfers
// are allowed.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace nvx {

class UpdateUserInfoViewController : public NVXViewController,
                                     public CustomTableViewDelegate,
                                     public platform::ui::TextFieldDelegate,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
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

  // "确定": the checks, then saveUserInfomation.
  void saveInfo();
  void saveUserInfomation();

  void touchUpInsideEndedCustomTableView(CustomTableView& table) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;
  std::optional<bool> shouldBeginEditing(platform::ui::TextField& field) override;

  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& tableView, int section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& tableView, int section) override;

  const std::shared_ptr<platform::ui::TextField>& realNameTf() const { return realNameTf_; }
  const std::shared_ptr<platform::ui::TextField>& idCardTf() const { return idCardTf_; }
  const std::shared_ptr<platform::ui::TextField>& emailTf() const { return emailTf_; }

 private:
  void closeKeyboards();
  std::shared_ptr<UpdateUserInfoViewController> me() {
    return std::static_pointer_cast<UpdateUserInfoViewController>(self());
  }

  std::shared_ptr<CustomTableView> cusTableView_;
  std::shared_ptr<platform::ui::TextField> realNameTf_;
  std::shared_ptr<platform::ui::TextField> idCardTf_;
  std::shared_ptr<platform::ui::TextField> emailTf_;
  bool sending_ = false;
};

}  // namespace nvx
