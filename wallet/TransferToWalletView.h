// The wallet-transfer pane of the transfer screen: the payee's mobile number, the amount, an
// optional note and a text message to the payee. Checks the input against the transferable
// balance and the single-transfer limit, asks the server whose wallet the number names and, when
// that wallet is active, opens the confirmation with everything gathered.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "wallet/core/WalletModels.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

class TransferToWalletViewDelegate {
 public:
  virtual ~TransferToWalletViewDelegate() = default;
  virtual void changeToCard() {}
  virtual void getPhoneNumToWallte() {}
};

class TransferToWalletView : public platform::ui::View,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate,
                             public platform::ui::TextFieldDelegate,
                             public CustomTableViewDelegate {
 public:
  static constexpr const char* kPayeePlaceholder = "输入收款人手机号码";
  static constexpr const char* kAmountPlaceholder = "转账金额";
  static constexpr const char* kNotePlaceholder = "转账说明";
  static constexpr const char* kSmsLabel = "短信提醒收款人";
  static constexpr const char* kEnterPayee = "请输入收款人手机号码";
  static constexpr const char* kEnterAmount = "请输入转账金额";
  static constexpr const char* kBelowMinimum = "转账金额最少1.00元";
  static constexpr const char* kOverLimit = "单笔转账超过限额";
  static constexpr const char* kOverBalance = "账户可转账余额不足";
  static constexpr const char* kNoteTooLong = "您输入的备注的内容过多，最多输入10个字符";
  static constexpr const char* kNotActive = "对方钱包未激活";

  explicit TransferToWalletView(platform::ui::Rect frame);
  static std::shared_ptr<TransferToWalletView> create(platform::ui::Rect frame);

  void setDelegate(std::weak_ptr<TransferToWalletViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::optional<WalletInfo>& winfo() const { return winfo_; }
  void setWinfo(std::optional<WalletInfo> info) { winfo_ = std::move(info); }
  const std::vector<std::string>& maxArray() const { return maxArray_; }
  void setMaxArray(std::vector<std::string> fields);

  // "下一步": the checks in order, then the payee's wallet.
  void nextStep();
  // "继续转账": the fields emptied and the text message off.
  void clearFields();
  void reloadTable();

  const std::shared_ptr<platform::ui::TextField>& payeeTF() const { return payeeTF_; }
  const std::shared_ptr<platform::ui::TextField>& monenyTF() const { return monenyTF_; }
  const std::shared_ptr<platform::ui::TextField>& tipTF() const { return tipTF_; }
  const std::shared_ptr<platform::ui::Switch>& smsSwitch() const { return smsSwitch_; }
  const std::shared_ptr<CustomTableView>& tableview() const { return tableview_; }

  int numberOfRows(platform::ui::TableView& tableView, int section) override { return 4; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView& tableView, platform::ui::IndexPath indexPath) override;
  // A touch on a row outside its field closes the keyboards.
  void didSelectRow(platform::ui::TableView& tableView, platform::ui::IndexPath indexPath) override;
  std::optional<bool> shouldBeginEditing(platform::ui::TextField& field) override;
  void didBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;
  void touchUpInsideEndedCustomTableView(CustomTableView& table) override;

 private:
  void build();
  void closeKeyboards();
  // The keyboards closed and the form back at its top.
  void finishEditing();
  void scrollTo(double y);
  std::optional<std::string> firstRefusal() const;
  void receiverAnswered(platform::Json receiver, const std::string& mobileno);
  std::shared_ptr<TransferToWalletView> me() { return platform::sharedSelf(this); }

  std::weak_ptr<TransferToWalletViewDelegate> delegate_;
  std::optional<WalletInfo> winfo_;
  std::vector<std::string> maxArray_;
  std::shared_ptr<CustomTableView> tableview_;
  std::shared_ptr<platform::ui::TextField> payeeTF_;
  std::shared_ptr<platform::ui::TextField> monenyTF_;
  std::shared_ptr<platform::ui::TextField> tipTF_;
  std::shared_ptr<platform::ui::Switch> smsSwitch_;
  std::shared_ptr<platform::ui::Label> hintLb_;
  bool asking_ = false;
};

}  // namespace nvx
