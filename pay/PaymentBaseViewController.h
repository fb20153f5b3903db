// The layer of the simple card-paid business forms on the form base: a payment-number field (a
// bill or trade number, digits only), an amount field on the amount keypad and, where the business
// asks for it, a mobile-number section (behind a text-message switch when it is optional), laid
// out as the form's sections, with the Next button under them. The fields' input rules and tidying
// are the form base's; the business says what Next checks and where it leads through the form
// base's hooks, typically as a typed paying form on this layer:
//
//   class BillRoadViewController : public PaymentForm<InquiredBill, PaymentBaseViewController> {...};
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/BusinessFormViewController.h"
#include "platform/ui/Switch.h"

namespace nvx {

class PaymentBaseViewController : public BusinessFormViewController {
 public:
  static constexpr const char* kClassName = "PaymentBaseViewController";

  std::string className() const override { return kClassName; }
  // The fields as set below, the switch, and the Next button's place.
  void viewDidLoad() override;

  // The switch's action: keeps its state and lays the form out again.
  virtual void toSetSendSMSNotification();

  // --- what the derived screen sets before the view loads ---
  void setPaymentNumberLabelTitle(std::string v) { paymentNumberLabelTitle_ = std::move(v); }
  void setPaymentNumberPlaceholder(std::string v) { paymentNumberPlaceholder_ = std::move(v); }
  void setPayMoneysLabelTitle(std::string v) { payMoneysLabelTitle_ = std::move(v); }
  void setPayMoneysPlaceholder(std::string v) { payMoneysPlaceholder_ = std::move(v); }
  void setIsNeedPhoneNumber(bool on) { isNeedPhoneNumber_ = on; }
  void setIsOptionalOfPhoneField(bool on) { isOptionalOfPhoneField_ = on; }
  // The mobile number starts as the login name.
  void setDefaultPhoneNumber(bool on) { defaultPhoneNumber_ = on; }
  // The texts over the two sections (none when empty; the sections keep their height).
  void setSectionHeaders(std::string numberHeader, std::string phoneHeader) {
    numberHeader_ = std::move(numberHeader);
    phoneHeader_ = std::move(phoneHeader);
  }

  // --- what the form holds ---
  const std::shared_ptr<CustomTableView>& paymentTableView() const { return tableView(); }
  const std::shared_ptr<platform::ui::Button>& theNextButton() const { return nextButton(); }
  const std::shared_ptr<platform::ui::TextField>& paymentNumberField() const { return number_->textField(); }
  const std::shared_ptr<platform::ui::TextField>& payMoneysField() const { return money_->textField(); }
  const std::shared_ptr<platform::ui::TextField>& phoneNumberField() const { return phone_->textField(); }
  const std::shared_ptr<platform::ui::Switch>& SMSNotificationSwitch() const { return SMSNotificationSwitch_; }
  const std::string& paymentNumber() const { return number_->value(); }
  // Yuan with two decimals, as the amount field ended editing.
  const std::string& payMoneys() const { return money_->value(); }
  const std::string& phoneNumber() const { return phone_->value(); }
  bool SMSNotificationSwitchIsOn() const { return SMSNotificationSwitchIsOn_; }

 protected:
  // The navigation title as the screen set it.
  std::string formTitle() const override { return title(); }
  std::vector<FormSection> formSections() override;
  // The form's own checks: none here.
  std::vector<FormCheck> formChecks() const override { return {}; }

 private:
  std::shared_ptr<platform::ui::View> header(const std::string& text) const;

  std::shared_ptr<FormField> number_;
  std::shared_ptr<FormField> money_;
  std::shared_ptr<FormField> phone_;
  std::shared_ptr<platform::ui::Switch> SMSNotificationSwitch_;
  bool SMSNotificationSwitchIsOn_ = false;
  double numberLabelWidth_ = 0;
  std::string paymentNumberLabelTitle_;
  std::string paymentNumberPlaceholder_;
  std::string payMoneysLabelTitle_;
  std::string payMoneysPlaceholder_;
  std::string numberHeader_;
  std::string phoneHeader_;
  bool isNeedPhoneNumber_ = false;
  bool isOptionalOfPhoneField_ = false;
  bool defaultPhoneNumber_ = false;
};

}  // namespace nvx
