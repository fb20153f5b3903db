// The payee form ("收款账户信息"): bank (bank chooser, every bank), account number, branch
// (branch search within the bank), name and whether the payee is to be recorded. It sends nothing
// itself: Done hands the whole payee (bank with its modes, account, branch, name and the record
// mark) to the transfer form two levels below it, or, when the list that opened it came from
// home, opens a transfer form filled with it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/ui/BusinessFormViewController.h"
#include "platform/ui/Switch.h"
#include "transfer/BankAccount.h"
#include "transfer/BankInfos.h"
#include "transfer/ChooseBankViewController.h"
#include "transfer/SearchBankOpenWebsiteViewController.h"

namespace nvx {

class AddBankAccountViewController : public BusinessFormViewController,
                                     public ChooseBankViewControllerDelegate,
                                     public SearchBankOpenWebsiteViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "AddBankAccountViewController";
  static constexpr const char* kTitle = "收款账户信息";
  static constexpr const char* kRecordLabel = "记录收款账户";
  static constexpr const char* kBadAccount = "请输入正确的收款账号";
  static constexpr const char* kNoBranch = "请选择银行开户网点";
  static constexpr const char* kNoName = "请输入真实姓名";
  static constexpr size_t kNameLength = 16;

  static std::shared_ptr<AddBankAccountViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::shared_ptr<BankAccount>& bankAccount() const { return bankAccount_; }
  bool recordFlag() const { return recordFlag_; }
  const std::shared_ptr<FormField>& bankNameField() const { return bankName_; }
  const std::shared_ptr<FormField>& accountField() const { return account_; }
  const std::shared_ptr<FormField>& branchField() const { return branch_; }
  const std::shared_ptr<FormField>& nameField() const { return name_; }

  void cbvcd(ChooseBankViewController* chooser, const std::shared_ptr<BankInfos>& bankInfo) override;
  void searchBankOpenWebsiteViewController(SearchBankOpenWebsiteViewController& search,
                                           const std::shared_ptr<BankOpenInfo>& bankOpenInfo) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  bool needsReaderGate() const override { return false; }
  void handOff() override;

 private:
  void chooseBank();
  void chooseBranch();
  std::string accountText() const;

  std::shared_ptr<BankAccount> bankAccount_ = std::make_shared<BankAccount>();
  std::shared_ptr<BankInfos> bankInfos_;
  bool recordFlag_ = true;
  std::shared_ptr<FormField> bankName_;
  std::shared_ptr<FormField> account_;
  std::shared_ptr<FormField> branch_;
  std::shared_ptr<FormField> name_;
  std::shared_ptr<platform::ui::Switch> recordSwitch_;
};

}  // namespace nvx
