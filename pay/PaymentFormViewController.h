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
//
// A form that shows a fee before the bill names what it showed (confirmedCharge); a bill that
// charges a fee and a total (billedCharge: its "feeFen" and "priceFen" unless the form says
// otherwise) other than those is asked about before its pay screen opens, and opened only when the
// user accepts, on the form, with the bill still its last. A bill the form cannot pay at all is
// refused with its prompt (unpayable) before anything is asked.
#pragma once
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

#include "app/ui/BusinessFormViewController.h"
#include "pay/ChargeQuestion.h"
#include "pay/PaymentOrder.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

template <class Bill, class Base = BusinessFormViewController>
class PaymentForm : public InquiryForm<Bill, Base> {
 protected:
  // The order the bill is paid with: the prepared commit, the summary, texts and traits.
  virtual PaymentOrder paymentOrder(const Bill& bill) = 0;
  // The fee and total the form showed when the user confirmed; none for a form that shows no fee.
  virtual std::optional<ConfirmedCharge> confirmedCharge() const { return std::nullopt; }
  // What the bill charges: by default its "feeFen" and "priceFen"; none where the bill names no fee.
  virtual std::optional<BilledCharge> billedCharge(const Bill& bill) const {
    if constexpr (requires {
                    { bill.feeFen } -> std::convertible_to<int64_t>;
                    { bill.priceFen } -> std::convertible_to<int64_t>;
                  }) {
      return BilledCharge{.feeFen = bill.feeFen, .totalFen = bill.priceFen};
    } else {
      return std::nullopt;
    }
  }
  // The prompt of a bill the form cannot pay (nothing owed, say): no question, no pay screen.
  virtual std::optional<std::string> unpayable(const Bill& /*bill*/) const { return std::nullopt; }

 private:
  void handOff(const Bill& bill) final {
    const uint64_t handOff = ++handOffs_;
    if (auto prompt = unpayable(bill)) {
      this->promptUser(*prompt);
      return;
    }
    std::optional<std::string> question;
    const auto confirmed = confirmedCharge();
    if (confirmed) {
      if (auto billed = billedCharge(bill)) question = chargeChangedMessage(*confirmed, billed->feeFen, billed->totalFen);
    }
    if (!question) {
      paymentOrder(bill).open(*this);
      return;
    }
    auto weak = platform::weakSelf(this);
    askChargeChange(*confirmed, *question, [weak, handOff] {
      auto self = weak.lock();
      // The bill the user was asked about, still the form's last, on the form on top.
      if (!self || self->handOffs_ != handOff || !self->bill()) return;
      if (auto navigation = self->navigationController(); navigation && navigation->topViewController() == self) {
        self->paymentOrder(*self->bill()).open(*self);
      }
    });
  }

  uint64_t handOffs_ = 0;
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
