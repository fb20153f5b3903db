// "快速收款" into a saved receiving card: the card (holder, bank, number) above the arrival modes of
// its bank, the amount with its fee and a note. Only the amount is checked; the payer's card pays
// by swipe (business type 32, "savMark" "1").
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "collect/ReceiptFormViewController.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

class QuickReceiptViewController : public ReceiptFormViewController {
 public:
  static constexpr const char* kClassName = "QuickReceiptViewController";
  static constexpr const char* kTitle = "快速收款";
  static constexpr int kBusinessType = 32;

  static std::shared_ptr<QuickReceiptViewController> create() { return std::make_shared<QuickReceiptViewController>(); }
  // The card and its bank of the receipts' bank list (with the arrival modes).
  static std::shared_ptr<QuickReceiptViewController> create(GetUserCardRecordEntity card, BankInfos bank);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const GetUserCardRecordEntity& userCard() const { return userCard_; }

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  bool roundsFeeUp() const override { return true; }
  OwnCardOperations::Receipt receipt() const override;
  PaymentOrder paymentOrder(const RemitBill& bill) override;

 private:
  void buildHeadView();
  // The next button alone under the form.
  void addFooterView();
  GetUserCardRecordEntity userCard_;
  BankInfos bank_;
};

}  // namespace nvx
