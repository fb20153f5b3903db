// The collection account and receiving by phone number.
//   - ReceivableAccountViewController adds the account the collected money goes to, or edits it:
//     bank (from the bank chooser), number (typed twice when it is new or changed) and holder.
//     The number is checked against the chosen bank on the server before the account is saved;
//     the opener hears of the saved account only.
//   - ReceivableWithMobileViewController opens receiving by phone number for that account, then
//     goes on to the text message of the item it was opened for.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "collect/ReceivableEntryScreens.h"
#include "collect/ReceivableModels.h"
#include "platform/ui/Button.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "transfer/BankAccount.h"
#include "transfer/ChooseBankViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

// The opener's side of the account screen, which holds it weakly. It is called after a successful
// save and before the screen pops; a refused or failed save is not reported.
class ReceivableAccountDelegate {
 public:
  virtual ~ReceivableAccountDelegate() = default;
  // The server saved the account: every field of it.
  virtual void receivableAccountSaved(const BankAccount& account) = 0;
};

// Keeps the data in three states: bankAccount_ as handed in, the stored values as they are
// entered, and copy_, which is what gets sent. An instance has to be owned by a shared_ptr,
// because me() hands one out.
class ReceivableAccountViewController : public NVXViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate,
                                        public platform::ui::TextFieldDelegate,
                                        public CustomTableViewDelegate,
                                        public ChooseBankViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "ReceivableAccountViewController";
  static constexpr const char* kBankStep = "B00002_7";
  static constexpr const char* kBankBusId = "M50011";
  // Inclusive bounds, counted on the number without its blanks.
  static constexpr size_t kShortestNumber = 10;
  static constexpr size_t kLongestNumber = 32;
  // Counted with platform::u16len, in which a common Chinese character is one.
  static constexpr size_t kMaxName = 16;
  static constexpr const char* kOtherBank = "卡号与所选银行不匹配";
  static constexpr const char* kWrongNumber = "输入的卡号有误";
  // Matched against the text of a failed reply; the card check shows kWrongNumber in its place.
  static constexpr const char* kNoData = "获取数据失败";
  static constexpr double kCardCheckPromptSeconds = 2.0;

  static std::shared_ptr<ReceivableAccountViewController> create();
  std::string className() const override { return kClassName; }

  // An empty account to add one, or the current account to edit it.
  void setBankAccount(BankAccount account) { bankAccount_ = std::move(account); }
  void setDelegate(std::weak_ptr<ReceivableAccountDelegate> delegate) { delegate_ = std::move(delegate); }

  void viewDidLoad() override;

  void thedone();
  void cbvcd(ChooseBankViewController* chooser, const std::shared_ptr<BankInfos>& bankInfo) override;

  bool isEditingAccount() const { return editing_; }
  bool showsRepeat() const { return showRepeat_; }
  // Its number and holder lag behind the fields until thedone has passed its checks, while the
  // bank is updated as soon as it is chosen.
  const BankAccount& workingCopy() const { return copy_; }
  const std::shared_ptr<platform::ui::TextField>& bankField() const { return bankField_; }
  const std::shared_ptr<platform::ui::TextField>& numberField() const { return numberField_; }
  const std::shared_ptr<platform::ui::TextField>& repeatField() const { return repeatField_; }
  const std::shared_ptr<platform::ui::TextField>& nameField() const { return nameField_; }
  const std::shared_ptr<platform::ui::Button>& saveButton() const { return saveButton_; }
  const std::shared_ptr<CustomTableView>& table() const { return table_; }

  // --- table ---
  int numberOfRows(platform::ui::TableView&, int) override { return showRepeat_ ? 4 : 3; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView&, int) override { return 20.0; }
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  // A touch on the table ends the editing, which also stores the field's text through
  // didEndEditing.
  void touchUpInsideEndedCustomTableView(CustomTableView&) override { closeKeyboards(); }
  // --- fields ---
  std::optional<bool> shouldBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  std::optional<bool> shouldReturn(platform::ui::TextField&) override {
    closeKeyboards();
    return true;
  }

 private:
  std::shared_ptr<ReceivableAccountViewController> me() {
    return platform::sharedSelf(this);
  }
  // Compares addresses, as the same delegate serves the name field too.
  bool isNumberField(const platform::ui::TextField& field) const {
    return &field == numberField_.get() || &field == repeatField_.get();
  }
  void closeKeyboards();
  // The repeated number row comes into view empty: the number must be typed again.
  void showRepeatRow();
  void placeSaveButton();
  // The last step before saving; it calls saveReceivableAccount itself when the number's bank is
  // the chosen one.
  void checkCardNo();
  void saveReceivableAccount();

  BankAccount bankAccount_;
  BankAccount copy_;
  std::weak_ptr<ReceivableAccountDelegate> delegate_;
  // Compared with the next choice to tell another bank from the same one.
  std::string storedBank_;
  // The number without blanks from the number field left last; empty while either one is being
  // edited.
  std::string storedNumber_;
  std::string storedName_;
  // Set in viewDidLoad; picks between the update and the add request.
  bool editing_ = false;
  // After viewDidLoad it can go from hidden to shown, when a bank is chosen or the number changes,
  // but not back.
  bool showRepeat_ = true;

  std::shared_ptr<CustomTableView> table_;
  std::shared_ptr<platform::ui::TextField> bankField_;
  std::shared_ptr<platform::ui::TextField> numberField_;
  std::shared_ptr<platform::ui::TextField> repeatField_;
  std::shared_ptr<platform::ui::TextField> nameField_;
  std::shared_ptr<platform::ui::Button> saveButton_;
};

class ReceivableWithMobileViewController;

class ReceivableWithMobileViewControllerDelegate {
 public:
  virtual ~ReceivableWithMobileViewControllerDelegate() = default;
  // Relays the message screen's confirmation. The screen passed is the phone screen, which has
  // left the navigation stack by then.
  virtual void fromSendMessageSure(ReceivableWithMobileViewController& screen,
                                   const std::shared_ptr<ReceivableEntry>& entry) = 0;
};

// The opener supplies the entry, the item and the account before the switch is confirmed. The
// account goes into the opening request, and all three are handed on to the message screen.
class ReceivableWithMobileViewController : public NVXViewController,
                                           public platform::ui::TableViewDataSource,
                                           public platform::ui::TableViewDelegate,
                                           public SendMessageDelegate {
 public:
  static constexpr const char* kClassName = "ReceivableWithMobileViewController";
  static constexpr const char* kTitle = "手机号收款";

  static std::shared_ptr<ReceivableWithMobileViewController> create();
  std::string className() const override { return kClassName; }

  void setEntry(std::shared_ptr<ReceivableEntry> entry) { entry_ = std::move(entry); }
  void setBankAccount(BankAccount account) { bankAccount_ = std::move(account); }
  void setItem(ReceivableItem item) { item_ = std::move(item); }
  void setDelegate(std::weak_ptr<ReceivableWithMobileViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  void viewDidLoad() override;

  const std::shared_ptr<platform::ui::Switch>& phoneSwitch() const { return switch_; }

  // Section 0 holds the switch row with the tip as its footer, section 1 the block of account
  // details.
  std::optional<int> numberOfSections(platform::ui::TableView&) override { return 2; }
  int numberOfRows(platform::ui::TableView&, int) override { return 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  // The 70 points match the height of the footer view built for section 0; section 1 has no view,
  // just a gap of 10.
  std::optional<double> heightForFooter(platform::ui::TableView&, int section) override {
    return section == 0 ? 70.0 : 10.0;
  }
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView&, int section) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  void SendMessageSure(SendMessageViewController& screen, const std::shared_ptr<ReceivableEntry>& entry) override;

 private:
  std::shared_ptr<ReceivableWithMobileViewController> me() {
    return platform::sharedSelf(this);
  }
  void switched();
  void openMobilePayAcct();
  // Swaps this screen for the message screen, so it must run while the screen still has its
  // navigation controller.
  void opened();

  // Starts as an entry of its own, so the message screen gets one even when setEntry was not
  // called.
  std::shared_ptr<ReceivableEntry> entry_ = std::make_shared<ReceivableEntry>();
  BankAccount bankAccount_;
  ReceivableItem item_;
  std::weak_ptr<ReceivableWithMobileViewControllerDelegate> delegate_;
  // Kept outside the cell, so a table reload does not lose whether it is on.
  std::shared_ptr<platform::ui::Switch> switch_;
  // The latest alert raised by switched, kept so that the click handler can tell it from others.
  std::shared_ptr<platform::ui::AlertView> openAlert_;
  std::shared_ptr<CustomTableView> table_;
};

}  // namespace nvx
