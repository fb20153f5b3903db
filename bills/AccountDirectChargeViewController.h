// Direct charge of an account (business type 9), with an optional text message to a mobile
// number.
#pragma once
#include "bills/BillRoadViewController.h"

namespace nvx {

class AccountDirectChargeViewController : public BillRoadViewController {
 public:
  static constexpr const char* kClassName = "AccountDirectChargeViewController";
  std::string className() const override { return kClassName; }
  // The SMS switch: the phone row comes or goes, and the button and the text below move with it.
  void toSetSendSMSNotification() override;

 protected:
  Texts texts() const override;
  std::vector<FormCheck> formChecks() const override;
  MainApiRequest inquiry() const override;
  PaymentOrder paymentOrder(const InquiredBill& bill) override;

};

}  // namespace nvx
