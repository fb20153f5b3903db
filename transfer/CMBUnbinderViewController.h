// Releasing the binding between the bank customer and the client account ("设置", function "11"):
// one row "诺维萨账户绑定" with the button "解除", a confirmation, the unbinding, and the success
// screen, whose back button returns to the bank app. A call without the customer's id (no body,
// or a body without "UserID") sends nothing: the alert returns to the caller.
#pragma once
#include <memory>
#include <string>

#include "app/ui/NVXTableViewController.h"
#include "transfer/CMBBodyBody.h"

namespace nvx {

class CMBUnbinderViewController : public NVXTableViewController, public CMBBusinessScreen {
 public:
  static constexpr const char* kClassName = "CMBUnbinderViewController";
  static constexpr const char* kTitle = "设置";
  static constexpr const char* kRowText = "诺维萨账户绑定";
  static constexpr const char* kUnbind = "解除";
  static constexpr const char* kConfirm = "确认解除诺维萨账户绑定?";
  static constexpr const char* kNoCustomer = "缺少招行客户信息";

  static std::shared_ptr<CMBUnbinderViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setBusinessBody(const CMBBodyBody& body) override { businessBody_ = body; }
  // Asks for confirmation; its "确定" unbinds.
  void unbinderService();

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;

 private:
  void unbind();

  CMBBodyBody businessBody_;
};

class CMBUnbinderSuccessViewController : public NVXTableViewController {
 public:
  static constexpr const char* kClassName = "CMBUnbinderSuccessViewController";
  static constexpr const char* kTitle = "诺维萨账户解绑";
  static constexpr const char* kDone = "操作成功";
  static constexpr const char* kText = "已成功解除诺维萨账户的绑定";

  static std::shared_ptr<CMBUnbinderSuccessViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  // Back returns to the bank app.
  void backButtonPressed() override;

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
};

}  // namespace nvx
