// Recovery of a forgotten pay password, first step: the registered mobile number and the code of
// a check-code picture. Every picture is fetched for a new token the client makes, so a code typed
// for an earlier picture no longer counts. The server's reply carries the text-message token and
// the one-time value that authorises the final reset; both travel only in the next screens.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace nvx {

class FoundPWDViewController : public NVXViewController,
                               public CustomTableViewDelegate,
                               public platform::ui::TextFieldDelegate,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate {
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
  // "下一步": the checks, then the first step.
  void nextStep();
  void theNextAndGetVerification();
  void cancelKeyBoard();

  void touchUpInsideEndedCustomTableView(CustomTableView& table) override;
  void didBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;

  std::optional<int> numberOfSections(platform::ui::TableView& tableView) override;
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& tableView, int section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& tableView, int section) override;

  const std::string& token() const { return token_; }
  const std::shared_ptr<platform::ui::TextField>& mobileTf() const { return mobileTf_; }
  const std::shared_ptr<platform::ui::TextField>& codeTf() const { return codeTf_; }
  const std::shared_ptr<platform::ui::Button>& imageVerificationButton() const { return imageVerificationButton_; }

 private:
  std::shared_ptr<FoundPWDViewController> me() { return std::static_pointer_cast<FoundPWDViewController>(self()); }

  std::shared_ptr<CustomTableView> tableView_;
  std::shared_ptr<platform::ui::TextField> mobileTf_;
  std::shared_ptr<platform::ui::TextField> codeTf_;
  std::shared_ptr<platform::ui::Button> imageVerificationButton_;
  std::string token_;
  std::string verificationCode_;
};

}  // namespace nvx
