// "我要收款" into a card the user types in: the bank (chooser of the receipts' banks), the card
// number twice and the holder's name, then the amount with its fee and a note (sent as "现场收款"
// when empty). A holder's name that is not all Chinese is confirmed in an alert first (then the
// transfer's large-amount check). The payer's card pays by swipe (business type 31); the server
// keeps the card as a receiving card ("savMark" "8"), and Done of the receipt returns to the
// list of receiving cards.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "collect/ReceiptFormViewController.h"
#include "platform/ui/Button.h"

namespace nvx {

class NewReceiptViewController : public ReceiptFormViewController {
 public:
  static constexpr const char* kClassName = "NewReceiptViewController";
  static constexpr const char* kTitle = "我要收款";
  static constexpr const char* kNotePlaceholder = "现场收款（点击可修改）";
  static constexpr const char* kDefaultRemark = "现场收款";
  static constexpr const char* kAgreementLink = "《诺维萨收款服务协议》";
  static constexpr const char* kAgreementTitle = "诺维萨收款服务协议";
  static constexpr const char* kBankStep = "17L_9";
  static constexpr int kBusinessType = 31;

  static std::shared_ptr<NewReceiptViewController> create() { return std::make_shared<NewReceiptViewController>(); }
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void gotoBankCardNumberListView() override;
  void goToBusinessIntroduction();
  void toggleAgreement();
  // The next button, the agreement's check box and its link under the form.
  void addFooterView();
  bool agreed() const { return agreed_; }

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  bool roundsFeeUp() const override { return false; }
  OwnCardOperations::Receipt receipt() const override;
  PaymentOrder paymentOrder(const RemitBill& bill) override;
  void proceed() override;

 private:
  std::string cardDigits() const;
  std::shared_ptr<platform::ui::Button> agreement_;
  bool agreed_ = true;
};

}  // namespace nvx
