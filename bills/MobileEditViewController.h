// One number of the recharge history: change its name (letters or Chinese characters), or delete
// it; after a change the history is fetched again when it shows.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "net/Reply.h"
#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace nvx {

// A forward declaration is enough for the weak pointer held here; the .cpp includes the full class
// to call it.
class MobileUsedViewController;

// Acts as its own table data source and field delegate. Set the number, the name and the list
// before the view loads: viewDidLoad reads the first two once, and a later setter call does not
// reach the fields.
class MobileEditViewController : public NVXViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public platform::ui::TextFieldDelegate,
                                 public CustomTableViewDelegate {
 public:
  static constexpr const char* kClassName = "MobileEditViewController";
  static constexpr const char* kTitle = "编辑手机号码信息";
  // The first three are savePhoneInfo's refusals, in the order it checks them; the last two appear
  // only after the server accepted the request.
  static constexpr const char* kWrongNumber = "手机号码输入有误";
  static constexpr const char* kWrongName = "姓名输入有误";
  static constexpr const char* kUnchanged = "你没有修改任何信息";
  static constexpr const char* kSaved = "修改成功";
  static constexpr const char* kDeleted = "删除成功";

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // Returns before the result is known. A refused form, or a save still waiting for its reply,
  // sends nothing.
  void savePhoneInfo();
  void deletePhone();

  const std::string& phoneNumber() const { return phoneNumber_; }
  void setPhoneNumber(std::string v) { phoneNumber_ = std::move(v); }
  const std::string& phoneUserName() const { return phoneUserName_; }
  void setPhoneUserName(std::string v) { phoneUserName_ = std::move(v); }
  // Held weakly, so this screen does not keep the list alive. Without a list the requests still
  // work and just mark nothing for refresh.
  void setNeedRefreshMe(std::weak_ptr<MobileUsedViewController> list) { needRefreshMe_ = std::move(list); }
  const std::shared_ptr<platform::ui::TextField>& phoneField() const { return phoneField_; }
  const std::shared_ptr<platform::ui::TextField>& nameField() const { return nameField_; }
  const std::shared_ptr<platform::ui::Button>& saveButton() const { return saveButton_; }
  const std::shared_ptr<platform::ui::Button>& deleteButton() const { return deleteButton_; }

  // --- table ---
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  void touchUpInsideEndedCustomTableView(CustomTableView& table) override;

  // --- fields ---
  void didBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;

 private:
  // done is the prompt for success; a failure uses the reply's own text instead.
  void answered(const char* done, const Reply<Done>& reply);

  // The entry as the opener set it or as the last accepted save left it, never text that is merely
  // typed.
  std::string phoneNumber_;
  std::string phoneUserName_;
  // True from sending a save until its reply arrives.
  bool saving_ = false;
  std::weak_ptr<MobileUsedViewController> needRefreshMe_;
  // The fields belong to the screen rather than to the cells, which are built anew on each
  // cellForRow call.
  std::shared_ptr<platform::ui::TextField> phoneField_;
  std::shared_ptr<platform::ui::TextField> nameField_;
  std::shared_ptr<platform::ui::Button> saveButton_;
  std::shared_ptr<platform::ui::Button> deleteButton_;
  std::shared_ptr<CustomTableView> contentTableView_;
};

}  // namespace nvx
