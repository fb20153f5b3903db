// The paying layer of the form base: a form that ends in a payment states its order and nothing
// else; the layer opens the order's pay screen. It lives here, on app/ui's form base, because the
// base cannot see PaymentOrder (app/ui sits under pay/); a form that pays nothing keeps app/ui's
// base (or its InquiryForm<Bill>).
//
//   class TaobaoPaymentViewController : public PaymentForm<InquiredBill> {
//     void sendInquiry(ReplyCallback<InquiredBill> done) override {
//       BillsOperations::queryTrans(inquiry(), std::move(done));
//     }
//     PaymentOrder paymentOrder(const InquiredBill& bill) override {
//       PaymentOrder order(BillsOperations::commit(...).field("srcsid", bill.sid)...);
//       order.amountFen = ...;
//       return order;
//     }
//   };
//
// Bill is the business's own inquiry result (amounts in fen), as its operations read it;
// PaymentForm<void> is a paying form without an inquiry: Next's checks and gate, then its order.
// Base is the form base or a layer on it (PaymentBaseViewController: the three fields of the simple
// card-paid forms).
#pragma once
#include "app/ui/BusinessFormViewController.h"
#include "pay/PaymentOrder.h"

namespace nvx {

template <class Bill, class Base = BusinessFormViewController>
class PaymentForm : public InquiryForm<Bill, Base> {
 protected:
  // The order the bill is paid with: the prepared commit, the summary, texts and traits.
  virtual PaymentOrder paymentOrder(const Bill& bill) = 0;

 private:
  void handOff(const Bill& bill) final { paymentOrder(bill).open(*this); }
};

template <class Base>
class PaymentForm<void, Base> : public Base {
  static_assert(std::is_base_of_v<BusinessFormViewController, Base>);

 protected:
  virtual PaymentOrder paymentOrder() = 0;

 private:
  void handOff() final { paymentOrder().open(*this); }
};

}  // namespace nvx
