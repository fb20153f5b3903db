// What a collection group does with one payer's item besides a card payment:
//   - SendMessageViewController: the payer is reminded by text message; the server words the
//     message for the item's amount, the collection account's holder is named in it, and sending
//     records the item as collected by text message;
//   - ReceivableDoneViewController: the user marks the item collected outside the system, with a
//     remark;
//   - ReceivableEntryDetailViewController: the details of a collected item, read only.
// Each serves one item: its opener gives the group, the item and the account, and hears back
// through the screen's delegate before the screen pops.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "collect/ReceivableModels.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "transfer/BankAccount.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

class SendMessageViewController;
class ReceivableDoneViewController;

class SendMessageDelegate {
 public:
  virtual ~SendMessageDelegate() = default;
  // The message went out: the item was recorded on the server.
  virtual void SendMessageSure(SendMessageViewController& screen, const std::shared_ptr<ReceivableEntry>& entry) = 0;
  // The user left with the back button.
  virtual void SendMessageBack(SendMessageViewController&) {}
};

class ReceivableDoneDelegate {
 public:
  virtual ~ReceivableDoneDelegate() = default;
  virtual void ReceivableDoneBack(ReceivableDoneViewController&) {}
  virtual void ReceivableDoneSure(ReceivableDoneViewController& screen,
                                  const std::shared_ptr<ReceivableEntry>& entry) = 0;
};

class SendMessageViewController : public NVXViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public platform::ui::TextFieldDelegate,
                                  public CustomTableViewDelegate {
 public:
  static constexpr const char* kClassName = "SendMessageViewController";
  // Where the message names the collection account's holder.
  static constexpr const char* kNameMark = "#02";
  static constexpr size_t kMaxNameLength = 20;
  static constexpr const char* kContentTitle = "短信内容";

  static std::shared_ptr<SendMessageViewController> create();
  std::string className() const override { return kClassName; }

  // The opener that hears of the send (kept: the phone-receiving screen leaves the stack before
  // this screen reports to it).
  void setDelegate(std::shared_ptr<SendMessageDelegate> delegate) { delegate_ = std::move(delegate); }
  void setEntry(std::shared_ptr<ReceivableEntry> entry) { entry_ = std::move(entry); }
  void setBankAccount(BankAccount account) { bankAccount_ = std::move(account); }
  void setItem(ReceivableItem item) { item_ = std::move(item); }
  const std::shared_ptr<ReceivableEntry>& entry() const { return entry_; }

  void viewDidLoad() override;
  void backButtonPressed() override;

  void getMessageContent();
  void sendButtonPressed();
  void getPhoneNumberSuccess(const std::string& phoneNumber) override;

  const std::shared_ptr<platform::ui::TextField>& phoneField() const { return phoneField_; }
  const std::shared_ptr<platform::ui::TextView>& messageView() const { return messageView_; }
  // Whether the message failed to load (the view then offers a reload).
  bool needsReload() const { return !message_; }

  // --- table ---
  std::optional<int> numberOfSections(platform::ui::TableView&) override { return 2; }
  int numberOfRows(platform::ui::TableView&, int) override { return 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) override {
    return path.section == 1 ? 220.0 : 44.0;
  }
  std::optional<double> heightForFooter(platform::ui::TableView&, int) override { return 60.0; }
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView&, int section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void touchUpInsideEndedCustomTableView(CustomTableView&) override;
  // --- the phone field ---
  std::optional<bool> shouldBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;

 private:
  std::shared_ptr<SendMessageViewController> me() {
    return platform::sharedSelf(this);
  }
  void showMessage();
  void leave();

  std::shared_ptr<SendMessageDelegate> delegate_;
  std::shared_ptr<ReceivableEntry> entry_ = std::make_shared<ReceivableEntry>();
  BankAccount bankAccount_;
  ReceivableItem item_;
  // The message as sent: the server's text with the holder named; nothing until it has loaded.
  std::optional<std::string> message_;
  bool left_ = false;

  std::shared_ptr<platform::ui::TextField> phoneField_;
  std::shared_ptr<platform::ui::TextView> messageView_;
  std::shared_ptr<CustomTableView> table_;
};

class ReceivableDoneViewController : public NVXViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public platform::ui::TextViewDelegate,
                                     public CustomTableViewDelegate {
 public:
  static constexpr const char* kClassName = "ReceivableDoneViewController";
  static constexpr size_t kMaxRemark = 200;
  static constexpr const char* kPlaceholder = "请输入已收款备注信息";

  static std::shared_ptr<ReceivableDoneViewController> create();
  std::string className() const override { return kClassName; }

  void setDelegate(std::weak_ptr<ReceivableDoneDelegate> delegate) { delegate_ = std::move(delegate); }
  void setEntry(std::shared_ptr<ReceivableEntry> entry) { entry_ = std::move(entry); }
  void setItem(ReceivableItem item) { item_ = std::move(item); }

  void viewDidLoad() override;
  void backButtonPressed() override;
  void doneButtonPressed();

  const std::shared_ptr<platform::ui::TextView>& remarkView() const { return remarkView_; }
  const std::shared_ptr<platform::ui::Label>& placeholder() const { return placeholder_; }

  int numberOfRows(platform::ui::TableView&, int) override { return 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 160.0; }
  void touchUpInsideEndedCustomTableView(CustomTableView&) override;
  std::optional<bool> shouldChangeText(platform::ui::TextView& view, platform::Range16 range,
                                       const std::string& replacement) override;
  void didChange(platform::ui::TextView& view) override;

 private:
  std::shared_ptr<ReceivableDoneViewController> me() {
    return platform::sharedSelf(this);
  }

  std::weak_ptr<ReceivableDoneDelegate> delegate_;
  std::shared_ptr<ReceivableEntry> entry_ = std::make_shared<ReceivableEntry>();
  ReceivableItem item_;
  bool left_ = false;
  std::shared_ptr<platform::ui::TextView> remarkView_;
  std::shared_ptr<platform::ui::Label> placeholder_;
  std::shared_ptr<CustomTableView> table_;
};

class ReceivableEntryDetailViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "ReceivableEntryDetailViewController";

  static std::shared_ptr<ReceivableEntryDetailViewController> create();
  std::string className() const override { return kClassName; }

  void setItem(ReceivableItem item) { item_ = std::move(item); }
  void setEntry(std::shared_ptr<ReceivableEntry> entry) { entry_ = std::move(entry); }
  void setBankAccount(std::optional<BankAccount> account) { bankAccount_ = std::move(account); }

  void viewDidLoad() override;

  // The rows shown: five for an item paid by card, four for any other.
  std::vector<std::shared_ptr<TransactionInfoLabelSource>> rows() const;
  // Milliseconds since 1970 (text) as "yyyy-MM-dd HH:mm:ss" in the device's zone; empty for a
  // text that is no such time.
  static std::string timeText(const std::string& milliseconds);

 private:
  ReceivableItem item_;
  std::shared_ptr<ReceivableEntry> entry_ = std::make_shared<ReceivableEntry>();
  std::optional<BankAccount> bankAccount_;
};

}  // namespace nvx
