// The amount step of a utility bill: after an inquiry that returned the bill it shows the bill
// number and the balance or arrears, takes the amount the user pays, checks it against the rules
// of the form description (exactly, in fen) and hands the commit ("M80003") to the multi-pay
// screen.
#pragma once
#include <memory>
#include <string>

#include "app/ui/GHTextField.h"
#include "bills/UtilityForm.h"
#include "pay/PaymentFormViewController.h"
#include "platform/foundation/Json.h"

namespace nvx {

class AmountCommitViewController : public PaymentForm<void> {
 public:
  static constexpr const char* kClassName = "AmountCommitViewController";
  static constexpr double kPromptSeconds = 2.0;

  static std::shared_ptr<AmountCommitViewController> initwithForm(platform::Json form, UtilityItems inputForm);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  int serviceType() const { return serviceType_; }
  void setServiceType(int type) { serviceType_ = type; }
  const platform::Json& payForm() const { return payForm_; }
  const std::shared_ptr<GHTextField>& amountField() const { return amountField_; }

  // A tap on the Next row is Next.
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void touchUpInsideEndedCustomTableView(CustomTableView& table) override;

 protected:
  std::string formTitle() const override;
  // The bill number, the balance or arrears, the amount typed; the Next row.
  std::vector<FormSection> formSections() override;
  // The amount against the bill's price and the description's rules.
  std::vector<FormCheck> formChecks() const override;
  // The multi-pay screen has the reader.
  bool needsReaderGate() const override { return false; }
  PaymentOrder paymentOrder() override;
  void promptUser(const std::string& text) override { showPrompt(text, kPromptSeconds); }

 private:
  const UtilityFormItem* amountItem() const { return inputForm_.empty() ? nullptr : inputForm_.front().get(); }
  int64_t priceFen() const;
  std::shared_ptr<GHTextField> shownField(std::string text) const;

  platform::Json payForm_ = platform::Json::object();
  UtilityItems inputForm_;
  int serviceType_ = 0;
  std::shared_ptr<GHTextField> amountField_;
};

}  // namespace nvx
