// Payment of an Alipay trade (a Taobao purchase) by its trade number (business type 3).
#pragma once
#include "bills/BillRoadViewController.h"

namespace nvx {

class TaobaoPaymentViewController : public BillRoadViewController {
 public:
  static constexpr const char* kClassName = "TaobaoPaymentViewController";
  std::string className() const override { return kClassName; }

 protected:
  Texts texts() const override;
  std::vector<FormCheck> formChecks() const override;
  MainApiRequest inquiry() const override;
  PaymentOrder paymentOrder(const InquiredBill& bill) override;

};

}  // namespace nvx
