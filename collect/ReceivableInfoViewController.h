// The start of a group collection: the collection account, the total and the number of payers
// (1 to 10). Start checks each payer's share against the feature's limits and asks the server for
// the group, then opens the group screen on it.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "collect/CollectOperations.h"
#include "collect/ReceivableAccountScreens.h"
#include "collect/ReceivableModels.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "transfer/BankAccount.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

class ReceivableInfoViewController : public NVXViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public platform::ui::TextFieldDelegate,
                                     public CustomTableViewDelegate,
                                     public ReceivableAccountDelegate {
 public:
  static constexpr const char* kClassName = "ReceivableInfoViewController";
  static constexpr const char* kRecordsScreen = "ReceivableRecordsViewController";
  // A payer's share at most this (yuan text) is refused while typing.
  static constexpr int64_t kMaxTypedFen = 10'000'000'000;
  static constexpr int kMaxPayers = 10;
  // While a field is edited the form is lifted by this much, so that its rows stay above the
  // keyboard; it comes back when the keyboard goes.
  static constexpr double kEditingOffset = 40;
  static constexpr double kOffsetSeconds = 0.25;

  static std::shared_ptr<ReceivableInfoViewController> create();
  std::string className() const override { return kClassName; }

  void setItem(ReceivableItem item) { item_ = std::move(item); }
  const ReceivableItem& item() const { return item_; }
  const std::optional<BankAccount>& bankAcount() const { return bankAcount_; }
  void setBankAcount(std::optional<BankAccount> account) { bankAcount_ = std::move(account); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // --- operations ---
  void getReceivableBankNo();
  void getReceiveItemMaxMoneys();
  void begin();
  void checkRule();
  // The keyboard has gone: the form back in its place.
  void cancelKeyboard();
  // A card number grouped by four with its third group masked.
  static std::string handelAccount(const std::string& cardNo);

  const std::shared_ptr<platform::ui::TextField>& amountField() const { return amountField_; }
  const std::shared_ptr<platform::ui::TextField>& payersField() const { return payersField_; }
  const std::shared_ptr<platform::ui::Label>& cardLine() const { return cardLine_; }
  const std::shared_ptr<platform::ui::Label>& nameLine() const { return nameLine_; }
  const std::shared_ptr<platform::ui::TableView>& table() const { return table_; }
  std::optional<int64_t> maxFen() const { return maxFen_; }
  std::optional<int64_t> minFen() const { return minFen_; }

  // --- table ---
  int numberOfRows(platform::ui::TableView&, int) override { return 3; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  // --- fields ---
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  void didBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;
  // A touch on the table closes both keyboards.
  void touchUpInsideEndedCustomTableView(CustomTableView&) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  // The account screen saved: shown at once (the server's is read again on showing).
  void receivableAccountSaved(const BankAccount& account) override;

 private:
  std::shared_ptr<ReceivableInfoViewController> me() {
    return platform::sharedSelf(this);
  }
  void showAccount();
  void openAccountScreen();
  void created(const NewReceivableGroup& group);

  ReceivableItem item_;
  std::optional<BankAccount> bankAcount_;
  // The feature's limits of one payer's share: nothing until they have come (every positive share
  // is then above the maximum).
  std::optional<int64_t> maxFen_;
  std::optional<int64_t> minFen_;
  std::shared_ptr<ReceivableEntries> entries_ = std::make_shared<ReceivableEntries>();
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::TextField> amountField_;
  std::shared_ptr<platform::ui::TextField> payersField_;
  std::shared_ptr<platform::ui::Label> cardLine_;
  std::shared_ptr<platform::ui::Label> nameLine_;
  std::shared_ptr<platform::ui::AlertView> accountAlert_;
};

}  // namespace nvx
