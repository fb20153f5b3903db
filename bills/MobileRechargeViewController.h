// The mobile recharge's number screen: the number to recharge starts as the login name (one row);
// a number typed that differs from the one held asks for a confirmation row; a number from the
// address book or from the history returns to one row. Next checks the number(s) and opens the
// amount screen.
#pragma once
#include <memory>
#include <string>

#include "app/ui/BusinessFormViewController.h"

namespace nvx {

class MobileRechargeViewController : public BusinessFormViewController {
 public:
  static constexpr const char* kClassName = "MobileRechargeViewController";
  static constexpr int kPhoneTag = 0;
  static constexpr int kDonePhoneTag = 1;

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // The "Used_Phone" bar button: the history of numbers recharged before.
  void toUserdPhoneView();
  // A number chosen in the history.
  void resetViewWithPhone(const std::string& phoneNumber);

  const std::string& phone() const { return phone_->value(); }
  void setPhone(std::string phone) { phone_->setValue(std::move(phone)); }
  const std::string& donePhone() const { return donePhone_->value(); }
  bool isFromPhoneList() const { return isFromPhoneList_; }
  bool isSame() const { return isSame_; }
  const std::shared_ptr<platform::ui::TextField>& phoneField() const { return phone_->textField(); }
  const std::shared_ptr<platform::ui::TextField>& donePhoneField() const { return donePhone_->textField(); }
  const std::shared_ptr<platform::ui::Button>& nextStepButton() const { return nextButton(); }
  const std::shared_ptr<CustomTableView>& mobileRechargetableView() const { return tableView(); }

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  // No card here: the amount step comes next.
  bool needsReaderGate() const override { return false; }
  void handOff() override;
  void fieldEnded(FormField& field) override;
  void phonePicked(FormField& field) override;

 private:
  void placeNextButton();

  std::shared_ptr<FormField> phone_;
  std::shared_ptr<FormField> donePhone_;
  // The number held before the last edit: a typed number that differs asks for the confirmation.
  std::string heldPhone_;
  bool isFromPhoneList_ = true;
  bool isSame_ = false;
};

}  // namespace nvx
