// The business-form road shared by the bill-number payment, the Taobao (Alipay trade) payment, the
// Tenpay top-up and the direct account charge: a payment number (digits), an amount on the amount
// keypad and, where the business asks for it, a mobile-number section (behind a text-message
// switch when it is optional). Next checks the form, runs the reader gate, asks the server what
// the payment costs (the typed InquiredBill, in fen), and on a bill with a serial number and a
// price opens the pay screen of the order the business builds from it (paymentOrder). Each
// business says how it differs through the hooks below.
//
// This is the model of a paying form: one form, one inquiry, one hand-off.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bills/BillsOperations.h"
#include "pay/PaymentBaseViewController.h"
#include "pay/PaymentFormViewController.h"
#include "platform/ui/Label.h"

namespace nvx {

class BillRoadViewController : public PaymentForm<InquiredBill, PaymentBaseViewController> {
 public:
  // What tells the four forms apart besides their hooks (string-table keys).
  struct Texts {
    const char* title = nullptr;
    const char* numberLabel = nullptr;
    const char* numberPlaceholder = nullptr;
    const char* moneyLabel = nullptr;
    const char* moneyPlaceholder = nullptr;
    // A mobile-number section; optional: behind the text-message switch.
    bool isNeedPhoneNumber = false;
    bool isOptionalOfPhoneField = false;
    const char* header0 = nullptr;
    const char* header1 = nullptr;        // nullptr: no header
    const char* introduction = nullptr;   // nullptr: no introduction text
  };

  // The texts set on the three fields' layer, then the introduction under the button.
  void viewDidLoad() override;

  const std::shared_ptr<platform::ui::Label>& introductionLabel() const { return introductionLabel_; }

 protected:
  virtual Texts texts() const = 0;
  // The inquiry: the busid and the identity shape of the business; the form's fields follow.
  virtual MainApiRequest inquiry() const = 0;

  std::string formTitle() const override;
  void sendInquiry(ReplyCallback<InquiredBill> done) override;

  // The amount typed, in fen; nothing for an empty or unusable amount.
  std::optional<int64_t> amountFen() const;
  // The amount check: the amount is a number above 0.
  bool amountIsPositive() const;
  // A check of the form whose prompt is the text of a string-table key.
  static FormCheck check(const char* promptKey, std::function<bool()> passes);

 private:
  std::shared_ptr<platform::ui::Label> introductionLabel_;
};

}  // namespace nvx
