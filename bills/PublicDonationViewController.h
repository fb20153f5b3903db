// A donation to a charity project (business type 5): the agency and one of its projects chosen
// from the server's lists, and the amount; the inquiry (no reader gate here: the multi-pay screen
// runs it for a card payment) then the multi-pay screen with the prepared commit.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "bills/InquiredBill.h"
#include "pay/PaymentFormViewController.h"
#include "bills/DonationItemViewController.h"

namespace nvx {

class PublicDonationViewController : public PaymentForm<InquiredBill>,
                                     public DonationItemViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "PublicDonationViewController";
  // What the summary shows of a project's name.
  static constexpr size_t kSummaryChars = 14;

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void donationItemViewController(DonationItemViewController& picker, const std::string& itemName,
                                  const std::string& itemId) override;

  const std::string& donationOrganization() const { return choices_.first->value(); }
  const std::string& donationOrganizationId() const { return choices_.first->code(); }
  const std::string& donationProject() const { return choices_.second->value(); }
  const std::string& donationProjectId() const { return choices_.second->code(); }
  const std::string& donationMoneys() const { return money_->value(); }
  const std::shared_ptr<platform::ui::TextField>& donationOrganizationField() const {
    return choices_.first->textField();
  }
  const std::shared_ptr<platform::ui::TextField>& donationProjectField() const { return choices_.second->textField(); }
  const std::shared_ptr<platform::ui::TextField>& donationMoneysField() const { return money_->textField(); }

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  // The multi-pay screen runs the reader gate when the user pays by card.
  bool needsReaderGate() const override { return false; }
  void sendInquiry(ReplyCallback<InquiredBill> done) override;
  PaymentOrder paymentOrder(const InquiredBill& bill) override;

 private:
  // Opens the agency (row 0) or project (row 1) chooser.
  void choose(int row);

  // The agency and its project.
  FormChoicePair choices_;
  std::shared_ptr<FormField> money_;
};

}  // namespace nvx
