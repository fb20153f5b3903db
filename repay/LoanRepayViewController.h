// The repayment screen of personal loans: the chosen loan group with its history, the transfer mode
// (offered per bank, priced by the fee rules), this month's amount with its fee, the limits, then
// Next: the reader gate, the remittance inquiry (168) and the pay screen with the prepared commit
// (169, business type 13). The entry screen gives it the groups, the fee rules and the first group;
// the group screens set its groups and chosen group back after the user adds, edits, deletes or
// picks one. Changing the group resets the form: the amount must be typed again.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pay/PaymentFormViewController.h"
#include "repay/LoanModels.h"
#include "repay/LoanOperations.h"
#include "transfer/CheckRule.h"

namespace nvx {

class RepayloanViewController : public PaymentForm<LoanInquiry> {
 public:
  static constexpr const char* kClassName = "RepayloanViewController";
  static constexpr int kTableTag = 111;
  static constexpr int kFieldTag = 110;
  // A mode's fee-rule button: this plus the mode's code ("tap #201" in the simulator).
  static constexpr int kHelpTagBase = 200;
  static constexpr const char* kAmountPlaceholder = "本期还贷金额";
  static constexpr const char* kFeePlaceholder = "0.00元";
  static constexpr const char* kNoHistory = "没有还款历史";
  static constexpr const char* kAmountMissing = "请输入还款金额";
  static constexpr const char* kNoGroup = "请选择贷款项目";
  // The loan bank list names the group's bank with no transfer mode (or not at all): nothing could
  // be asked for.
  static constexpr const char* kNoMode = "该银行暂不支持还贷到账";

  static std::shared_ptr<RepayloanViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const std::vector<LoanGroup>& repayGroups() const { return repayGroups_; }
  void setRepayGroups(std::vector<LoanGroup> groups) { repayGroups_ = std::move(groups); }
  const std::optional<LoanGroup>& repayGroup() const { return repayGroup_; }
  // Another group than the current one: a fresh form, the group's history and the limits asked
  // again, the table laid out again. The same group changes nothing.
  void setRepayGroup(std::optional<LoanGroup> group);
  const std::vector<CheckRule>& feeRules() const { return feeRules_; }
  void setFeeRules(std::vector<CheckRule> rules) { feeRules_ = std::move(rules); }
  const std::optional<LoanHistory>& repayHistery() const { return repayHistery_; }
  void setRepayHistery(std::optional<LoanHistory> history) { repayHistery_ = std::move(history); }
  // The repayment the form inquires about (its last bill is bill()).
  const std::optional<LoanPayForm>& payInfo() const { return payInfo_; }

  // Opens the new-loan form above this screen.
  void newLoan();
  // The mode codes of a bank, in the order shown.
  static std::vector<std::string> rulesForBank(const std::optional<platform::Json>& bank) {
    return loan::rulesForBank(bank);
  }
  const CheckRule* tranTypeWithCode(const std::string& code) const { return loan::ruleWithCode(feeRules_, code); }
  // The mode codes of the chosen group's bank.
  std::vector<std::string> modeCodes() const;
  // Chooses a mode: a new mode recomputes the fee; the chosen one changes nothing.
  void chooseMode(const std::string& code);

  const std::shared_ptr<FormField>& amountField() const { return amount_; }
  const std::shared_ptr<FormField>& feeField() const { return fee_; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  // The bill of the repayment ("queryRemitTrans"), with its fee and price in fen.
  void sendInquiry(ReplyCallback<LoanInquiry> done) override;
  // An answer without an amount, or with nothing owed, keeps the pay screen closed.
  std::optional<std::string> unpayable(const LoanInquiry& inquiry) const override;
  // The amount and the fee the form showed when Next was tapped.
  std::optional<ConfirmedCharge> confirmedCharge() const override;
  // The answer's fee and what the card pays (its price; else the amount and that fee).
  std::optional<BilledCharge> billedCharge(const LoanInquiry& inquiry) const override;
  // The pay screen's order for a payable answer.
  PaymentOrder paymentOrder(const LoanInquiry& inquiry) override;

 private:
  void initPayForm();
  void loadHistery();
  void getReceiveItemMaxMoneys();
  void updateFee();
  // Asks for the fee rules when the form has none (once at a time).
  void loadFeeRules();
  void openGroupList();
  void openHistory();
  std::shared_ptr<RepayloanViewController> self();
  // The limits in force, in fen.
  int64_t minFen() const;
  int64_t maxFen() const;
  // The amount of the answer merged over the form's, in fen; none when it is not an amount.
  std::optional<int64_t> answeredAmountFen(const LoanInquiry& inquiry) const;

  std::vector<LoanGroup> repayGroups_;
  std::optional<LoanGroup> repayGroup_;
  std::vector<CheckRule> feeRules_;
  std::optional<LoanHistory> repayHistery_;
  std::optional<LoanPayForm> payInfo_;
  std::shared_ptr<FormField> amount_;
  std::shared_ptr<FormField> fee_;
  std::shared_ptr<platform::ui::View> footer_;
  // Tells a stale history or limit reply from the chosen group's.
  uint64_t groupLoad_ = 0;
  bool feeRulesLoading_ = false;
};

}  // namespace nvx
