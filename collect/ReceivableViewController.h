// One collection group: its total and payers in the header, the payers' items below. The user
// sets each item's amount, adds and deletes items, has an item paid by card on this phone, and
// ends the collection. Two screens share it: the new group, opened right after the start screen
// made it (ReceivableViewController), and a group reopened from the history
// (ReceivableRecordViewController); the differences are the Variant's.
//
// The items live in the screen's model (entries()), never in its views: a view rebuilt after a
// memory warning shows them again.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXViewController.h"
#include "collect/CollectOperations.h"
#include "collect/ReceivableAccountScreens.h"
#include "collect/ReceivableEntryScreens.h"
#include "collect/ReceivableModels.h"
#include "pay/PaymentOrder.h"
#include "pay/SwipeViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "transfer/BankAccount.h"
#include "transfer/ChooseTransferMode.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

class ReceivableGroupViewController;

// The history list, told when the user leaves a group that changed.
class ReceivableRecordDelegate {
 public:
  virtual ~ReceivableRecordDelegate() = default;
  virtual void ReceivableRecordEdit(ReceivableGroupViewController& screen, const ReceivableItem& item) = 0;
};

class ReceivableGroupViewController : public NVXViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate,
                                      public platform::ui::TextFieldDelegate,
                                      public ChooseTransferModeDelegate,
                                      public SwipeViewDelegate,
                                      public SendMessageDelegate,
                                      public ReceivableDoneDelegate,
                                      public ReceivableWithMobileViewControllerDelegate,
                                      public ReceivableAccountDelegate {
 public:
  enum class Variant { NewGroup, History };

  static constexpr int kAmountAlertTag = 987654;
  static constexpr int kFinishAlertTag = 1011;  // new group: finish with open items; history: sync failed
  static constexpr int kDeleteAlertTag = 1012;
  static constexpr int kPhoneAlertTag = 1013;
  static constexpr int kGiveUpAlertTag = 1015;
  static constexpr int kAccountAlertTag = 1016;  // no collection account yet: set one now
  // An open item's detail button: this plus the row (the simulator's "tap #3000").
  static constexpr int kDetailButtonTag = 3000;
  static constexpr int kMaxItems = 10;
  // The history's limits until the server's have come.
  static constexpr int64_t kDefaultMinFen = 100;
  static constexpr int64_t kDefaultMaxFen = 2'000'000;
  // The new group's smallest item amount.
  static constexpr int64_t kNewGroupMinFen = 101;
  static constexpr int kBusinessType = 11;

  explicit ReceivableGroupViewController(Variant variant) : variant_(variant) {}
  Variant variant() const { return variant_; }

  // --- given by the creator ---
  void setItem(ReceivableItem item) { item_ = std::move(item); }
  const ReceivableItem& item() const { return item_; }
  void setBankAccount(std::optional<BankAccount> account) { bankAccount_ = std::move(account); }
  const std::optional<BankAccount>& bankAccount() const { return bankAccount_; }
  // The list the start screen filled (the same list, not a copy).
  void setEntries(std::shared_ptr<ReceivableEntries> entries) { entries_ = std::move(entries); }
  const ReceivableEntries& entries() const { return *entries_; }
  // The greatest total of the group, in fen.
  void setTotalMoneys(int64_t fen) { totalMoneys_ = fen; }
  int64_t totalMoneys() const { return totalMoneys_; }
  int64_t minAmount() const { return minAmount_; }
  // History only.
  void setIsFinish(bool finished) { isFinish_ = finished; }
  bool isFinish() const { return isFinish_; }
  void setDelegate(std::weak_ptr<ReceivableRecordDelegate> delegate) { delegate_ = std::move(delegate); }
  bool isRefresh() const { return isRefresh_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // --- operations ---
  // Reads the group's items: all of them (nullptr), or only that entry, in place.
  void getKTWItems(const std::shared_ptr<ReceivableEntry>& entry);
  void getAcount();
  void getReceiveItemMaxMoneys();
  void enterPayAmount(int row);
  void editPayAmount();
  void addButtonPressed();
  void detailButtonPressed(int row);
  void deleteItem(const std::shared_ptr<ReceivableEntry>& entry);
  void doneButtonPressed();
  void completeCollection();
  void giveupCollection();
  void synchroItems();
  void backButtonPressed() override;

  // --- paying an item by card ---
  void chooseTransferMode();
  void chooseTransferMode(ChooseTransferMode& chooser, const std::optional<std::string>& transferModeCode) override;
  void requestUpdateKTWItemData(const std::string& transferModeCode);
  // The payment order of the item being paid, from the bill the server made of it.
  PaymentOrder paymentOrder(const ItemBill& bill);
  void swipeView(SwipeViewController& view, const std::shared_ptr<void>& entry) override;

  // --- the item's follow-ups: each reads the item again from the server ---
  void SendMessageSure(SendMessageViewController& screen, const std::shared_ptr<ReceivableEntry>& entry) override;
  void ReceivableDoneSure(ReceivableDoneViewController& screen, const std::shared_ptr<ReceivableEntry>& entry) override;
  void fromSendMessageSure(ReceivableWithMobileViewController& screen,
                           const std::shared_ptr<ReceivableEntry>& entry) override;
  void receivableAccountSaved(const BankAccount& account) override;
  // The remark form (no control of the group opens it).
  void gotoRemarkViewController();

  // --- views and state, for the screen's tests ---
  const std::shared_ptr<platform::ui::Label>& amountLabel() const { return amountLabel_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::TextField>& amountField() const { return amountField_; }
  const std::shared_ptr<ReceivableEntry>& currentEntry() const { return currentEntry_; }
  const std::optional<std::string>& transType() const { return transType_; }
  const std::shared_ptr<ChooseTransferMode>& chooser() const { return chooser_; }
  // The state line of an item as this variant shows it (empty: none).
  std::string stateLine(const ReceivableEntry& entry) const;
  // The header's text.
  std::string headerText() const;

  // --- table ---
  int numberOfRows(platform::ui::TableView&, int) override { return static_cast<int>(entries_->size()); }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 90.0; }
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  // --- the amount field ---
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  void didEndEditing(platform::ui::TextField& field) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;

 private:
  std::shared_ptr<ReceivableGroupViewController> me() {
    return platform::sharedSelf(this);
  }
  bool isHistory() const { return variant_ == Variant::History; }
  void reload();
  void showHeader();
  void push(const std::shared_ptr<platform::ui::ViewController>& screen);
  void openSendMessage();
  void openPhoneReceiving();
  void openDetail(const std::shared_ptr<ReceivableEntry>& entry);
  void openMarkCollected();
  void openAccount();
  void checkMobilePayAcct();
  void amountChecked(const Reply<Done>& reply);
  void updateItem();
  void payItem(const ItemBill& bill);
  void leave();

  Variant variant_;
  ReceivableItem item_;
  std::optional<BankAccount> bankAccount_;
  std::shared_ptr<ReceivableEntries> entries_ = std::make_shared<ReceivableEntries>();
  std::shared_ptr<ReceivableEntry> currentEntry_;
  int64_t totalMoneys_ = 0;
  int64_t minAmount_ = 0;
  bool isFinish_ = false;
  bool isRefresh_ = false;
  std::weak_ptr<ReceivableRecordDelegate> delegate_;
  // The card payment under way.
  std::optional<std::string> transType_;
  std::shared_ptr<ChooseTransferMode> chooser_;
  // The item handed to the pay screen: read again when this screen shows once more, whatever the
  // payment's outcome was.
  std::shared_ptr<ReceivableEntry> paidEntry_;

  std::shared_ptr<platform::ui::Label> amountLabel_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::TextField> amountField_;
};

class ReceivableViewController : public ReceivableGroupViewController {
 public:
  static constexpr const char* kClassName = "ReceivableViewController";
  ReceivableViewController() : ReceivableGroupViewController(Variant::NewGroup) {}
  static std::shared_ptr<ReceivableViewController> create() { return std::make_shared<ReceivableViewController>(); }
  std::string className() const override { return kClassName; }
};

class ReceivableRecordViewController : public ReceivableGroupViewController {
 public:
  static constexpr const char* kClassName = "ReceivableRecordViewController";
  ReceivableRecordViewController() : ReceivableGroupViewController(Variant::History) {}
  static std::shared_ptr<ReceivableRecordViewController> create() {
    return std::make_shared<ReceivableRecordViewController>();
  }
  std::string className() const override { return kClassName; }
};

}  // namespace nvx
