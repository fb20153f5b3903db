// What the two receipt forms share ("我要收款" into a card typed in, "快速收款" into a saved
// receiving card): a paying form on the transfer's fields (TransferFormLayer: bank and arrival
// modes), with the receipt business's own fee rules and limits ("17L"), its fee-rule page, and its
// road on: the checks, the reader gate, the typed bill ("queryRemitTrans" 17L: RemitBill, in fen),
// then the pay screen with the order each form builds of it (its prepared commit: 17M).
//
// The amount must lie above the minimum (1.00 when the server gives none) and at most at the
// maximum (20000.00); a bank that offers no arrival mode cannot be paid into (a prompt, nothing is
// sent). The fee beside the amount is what the chosen mode's rule makes of it; the fee charged is
// the bill's.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXBaseProtocolViewController.h"
#include "collect/OwnCardOperations.h"
#include "pay/PaymentFormViewController.h"
#include "transfer/TransferRemittanceViewController.h"

namespace nvx {

class ReceiptFormViewController : public PaymentForm<RemitBill, TransferFormLayer> {
 public:
  static constexpr const char* kFeeRulesTitle = "收费规则";
  static constexpr const char* kNoMode = "该银行暂不支持收款到账";
  static constexpr const char* kSwipeHeader = "付款借记卡及密码";

  void viewDidLoad() override;
  // The checks in order, then the form's own way on (proceed).
  void theNextStep() override;
  // The fee rules of the receipts.
  void check() override;
  // The reader gate, the bill, the pay screen.
  void submit() override;

  // The arrival mode's "tranType" ("1", "2", "3") and the name of its rule; empty without a mode.
  std::string tranType() const;
  std::string modeName() const;
  int64_t minFen() const;
  int64_t maxFen() const;
  std::string amountText() const;
  // Mode rows: each offered mode under its rule's name, the chosen one marked; a tap on another
  // row chooses its mode (the chosen row again changes nothing).
  static FormSection modeRows(const std::vector<int>& modes, int chosen, const std::vector<CheckRule>& rules,
                              std::function<void(int mode)> choose);

 protected:
  void httpRequest() override;
  void getReceiveItemMaxMoneys() override;
  std::optional<std::string> feeLabelFor(std::string_view amountYuan, const CheckRule* rule) const override;
  void sendInquiry(ReplyCallback<RemitBill> done) override;
  // The fee beside the amount and their sum: a bill charging otherwise is asked about first.
  std::optional<ConfirmedCharge> confirmedCharge() const override;

  // --- what a receipt form says ---
  // Up to the next fen between the fee's bounds (else half up).
  virtual bool roundsFeeUp() const = 0;
  virtual OwnCardOperations::Receipt receipt() const = 0;
  // After the checks passed.
  virtual void proceed() { submit(); }

  // The mode rows of the bank (offered modes in the order 10, 11, 12; the chosen one marked).
  FormSection modeSection();
  // The amount, the fee with its rules button and the note.
  FormSection moneySection();
  // The amount's checks: below 0, empty (when emptyKey is given), at or below the minimum, above
  // the maximum, then an arrival mode.
  std::vector<FormCheck> amountChecks(const char* belowZeroKey, const char* emptyKey) const;
  // The order of a bill into the form's card: the commit of its kind, the payee's rows (the amount
  // under amountLabel), arrival, fee and amount charged, the pay screen's texts and the business
  // type; a card without a PIN may pay (the server judges).
  PaymentOrder receiptOrder(const RemitBill& bill, OwnCardOperations::CommitKind kind, const char* amountLabel,
                            int businessType) const;
};

// A business description page ("getBusiDesc"): the receipts' fee rules ("17L") and agreement
// ("17L_1").
class RuleViewController : public NVXBaseProtocolViewController {
 public:
  static constexpr const char* kClassName = "RuleViewController";
  static std::shared_ptr<RuleViewController> create() { return std::make_shared<RuleViewController>(); }
  static std::shared_ptr<RuleViewController> create(std::string busid, std::string title);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::string& busid() const { return busid_; }
  void setBusid(std::string busid) { busid_ = std::move(busid); }
  const std::string& titleString() const { return titleString_; }
  void setTitleString(std::string title) { titleString_ = std::move(title); }

 private:
  std::string busid_;
  std::string titleString_;
};

// The text of a limit's prompt: the localized format with the amount in yuan ("%.2f"), or the
// text as it is when it takes none.
std::string receiptAmountRule(const char* key, int64_t fen);

}  // namespace nvx
