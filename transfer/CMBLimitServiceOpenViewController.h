// Opening a debit card for large transfers in the bank app's channel ("开通申请"): the paying bank
// (chooser), the card number twice and the holder's name. The card is checked against the bank
// first, then the opening goes to the server; its own words are shown and the list returns.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/ui/BusinessFormViewController.h"
#include "transfer/BankInfos.h"
#include "transfer/CMBBodyBody.h"
#include "transfer/ChooseBankViewController.h"

namespace nvx {

class CMBLimitServiceOpenViewController : public BusinessFormViewController, public ChooseBankViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "CMBLimitServiceOpenViewController";
  static constexpr const char* kTitle = "开通申请";
  static constexpr const char* kIntro = "请输入开通大额转账的银行卡信息";
  static constexpr const char* kOpen = "确认开通";
  static constexpr const char* kChooserTitle = "转出银行";
  static constexpr const char* kNoBank = "请选择转出银行！";
  static constexpr const char* kBadCard = "请输入正确的银行卡卡号！";
  static constexpr const char* kCardsDiffer = "两次卡号输入不同！";
  static constexpr const char* kNoName = "请输入开户姓名！";
  static constexpr double kBackSeconds = 2.0;

  static std::shared_ptr<CMBLimitServiceOpenViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setBusinessBody(const CMBBodyBody& body) { businessBody_ = body; }
  void setOpenOkExecutor(std::function<void()> executor) { openOkExecutor_ = std::move(executor); }

  void cbvcd(ChooseBankViewController* chooser, const std::shared_ptr<BankInfos>& bankInfo) override;
  // The checks in order, then the card's bank check and the opening.
  void limitApplyOpenSurely();
  void theNextStep() override { limitApplyOpenSurely(); }
  void successTOback();

  const std::shared_ptr<FormField>& bankNameTf() const { return bankNameTf_; }
  const std::shared_ptr<FormField>& bankAccountTf() const { return bankAccountTf_; }
  const std::shared_ptr<FormField>& reBankAccountTf() const { return reBankAccountTf_; }
  const std::shared_ptr<FormField>& accountNameTf() const { return accountNameTf_; }
  // "确认开通": the form's Next button.
  const std::shared_ptr<platform::ui::Button>& openBtn() const { return nextButton(); }

 protected:
  std::string formTitle() const override { return kTitle; }
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override { return {}; }
  bool needsReaderGate() const override { return false; }
  void handOff() override {}

 private:
  void chooseBank();
  void open(const std::string& pan);

  CMBBodyBody businessBody_;
  std::shared_ptr<FormField> bankNameTf_;
  std::shared_ptr<FormField> bankAccountTf_;
  std::shared_ptr<FormField> reBankAccountTf_;
  std::shared_ptr<FormField> accountNameTf_;
  std::shared_ptr<BankInfos> choosenBankInfo_;
  std::function<void()> openOkExecutor_;
};

}  // namespace nvx
