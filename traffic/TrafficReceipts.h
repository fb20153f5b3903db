// The pay screen's texts and the result pages of a paid fine: a new fine order or a fine paid by its decision number (found
// by its plate, "CarNumber" of the display data) and an unpaid order paid later (found by its
// order number, the display data's target). Each sets the receipt and the failure page of the
// order's traits; the rows follow the other receipts (pay/ReceiptRows.h): the title
// "TransationSuccess", the server's reference row first when the reply has one, amounts from
// whole fen, and for a reply that is not an object no rows and "服务器错误".
#pragma once
#include "pay/PaymentOrder.h"

namespace nvx {

class TrafficReceipts {
 public:
  TrafficReceipts() = delete;

  static constexpr const char* kSuccess = "交通违章罚款缴纳成功";
  static constexpr const char* kFailure = "交通违章罚款缴纳失败";

  // A fine paid, found by its plate (a plate row only when the display data names one).
  static void fine(PaymentTraits& traits);
  // An unpaid fine order paid, found by its order number.
  static void fineOrder(PaymentTraits& traits);

  // The pay screen's texts of a fine: its title "TVTransationDetail", the card placeholders, no
  // tips, the header and the button given.
  static PaymentTexts payTexts(std::string header, std::string doneButton);
};

}  // namespace nvx
