// The saved payees ("记录的收款人"): the server's list of the user's payees of earlier transfers,
// one row each ("name—bank", the card number grouped); a tap hands the payee to the delegate
// (when there is one) and closes the list, the detail button shows the payee with its delete.
// "添加" opens the payee form.
//
// HistoryTransferViewControllerViewController ("常用收款人") is the list a transfer form opens: a
// tap asks the payee bank's transfer modes first and hands the form the bank, then the payee.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "transfer/BankAccount.h"
#include "transfer/BankInfos.h"

namespace nvx {

class ChooseBankAccountViewController;
class DetailBankAccountViewController;

class ChooseBankAccountViewControllerDelegate {
 public:
  virtual ~ChooseBankAccountViewControllerDelegate() = default;
  // list is null when the payee comes from the payee form.
  virtual void cbavd(ChooseBankAccountViewController* list, const std::shared_ptr<BankAccount>& account) = 0;
};

class DetailBankAccountViewControllerDelegate {
 public:
  virtual ~DetailBankAccountViewControllerDelegate() = default;
  virtual void dbavc(DetailBankAccountViewController& detail, const std::shared_ptr<BankAccount>& account) = 0;
};

class ChooseBankAccountViewController : public NVXViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate,
                                        public DetailBankAccountViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "ChooseBankAccountViewController";
  static constexpr const char* kTitle = "记录的收款人";
  static constexpr const char* kEmptyText = "转账成功后自动保存，下次免输入";

  static std::shared_ptr<ChooseBankAccountViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  std::shared_ptr<ChooseBankAccountViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ChooseBankAccountViewControllerDelegate> d) { delegate_ = std::move(d); }
  const std::vector<std::shared_ptr<BankAccount>>& accounts() const { return accounts_; }
  const std::shared_ptr<platform::ui::Label>& emptyLabel() const { return emptyLabel_; }
  const std::shared_ptr<CustomTableView>& bankTable() const { return table_; }
  // The row's title: "name—bank".
  static std::string rowTitle(const BankAccount& account);

  void dbavc(DetailBankAccountViewController& detail, const std::shared_ptr<BankAccount>& account) override;

  // --- table ---
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void accessoryButtonTapped(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 protected:
  virtual bool offersAdding() const { return true; }
  virtual void choose(const std::shared_ptr<BankAccount>& account);
  void requestPayees();

  std::weak_ptr<ChooseBankAccountViewControllerDelegate> delegate_;
  std::vector<std::shared_ptr<BankAccount>> accounts_;
  std::shared_ptr<CustomTableView> table_;
  std::shared_ptr<platform::ui::Label> emptyLabel_;
};

class HistoryTransferViewControllerViewController : public ChooseBankAccountViewController {
 public:
  static constexpr const char* kClassName = "HistoryTransferViewControllerViewController";
  static constexpr const char* kTitle = "常用收款人";

  static std::shared_ptr<HistoryTransferViewControllerViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::optional<std::string>& busid() const { return busid_; }
  void setBusid(std::optional<std::string> busid) { busid_ = std::move(busid); }
  const std::shared_ptr<BankAccount>& bankAccount() const { return bankAccount_; }

 protected:
  bool offersAdding() const override { return false; }
  void choose(const std::shared_ptr<BankAccount>& account) override;

 private:
  std::optional<std::string> busid_;
  std::shared_ptr<BankAccount> bankAccount_;
  bool asking_ = false;
};

// One saved payee with its delete.
class DetailBankAccountViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "DetailBankAccountViewController";
  static constexpr const char* kDeleteTitle = "删除收款人";
  static constexpr const char* kDeleteQuestion = "您确定要删除此账户信息";

  static std::shared_ptr<DetailBankAccountViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::shared_ptr<BankAccount>& bankAccount() const { return bankAccount_; }
  void setBankAccount(std::shared_ptr<BankAccount> account) { bankAccount_ = std::move(account); }
  void setDelegate(std::weak_ptr<DetailBankAccountViewControllerDelegate> d) { delegate_ = std::move(d); }
  // The delete button: the question, whose "删除" sends the delete.
  void askDelete();

 private:
  void sendDelete();

  std::shared_ptr<BankAccount> bankAccount_;
  std::weak_ptr<DetailBankAccountViewControllerDelegate> delegate_;
};

}  // namespace nvx
