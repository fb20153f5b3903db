// Top-up of a Tenpay account (business type 7); the inquiry names the account's holder.
#pragma once
#include "bills/BillRoadViewController.h"

namespace nvx {

class CaiFutongRechargeViewController : public BillRoadViewController {
 public:
  static constexpr const char* kClassName = "CaiFutongRechargeViewController";
  std::string className() const override { return kClassName; }

 protected:
  Texts texts() const override;
  std::vector<FormCheck> formChecks() const override;
  MainApiRequest inquiry() const override;
  PaymentOrder paymentOrder(const InquiredBill& bill) override;
};

}  // namespace nvx
