// The result pages of a paid movie ticket (card or wallet): the receipt names the business, the
// card or the wallet's part, the seats ("seatsinfo" of the display data) and what was charged,
// and closes with the partner's remark on collecting the tickets, chosen by the integer value of
// the display data's "channel" (1: "Film_PS1", any other: "Film_PS2"); the failure page names the
// bill. Like every receipt (pay/ReceiptRows.h): the title "TransationSuccess", the server's
// reference row first, amounts from whole fen, and for a reply that is not an object no rows.
#pragma once
#include "pay/PaymentOrder.h"

namespace nvx {

class MovieReceipt {
 public:
  MovieReceipt() = delete;

  static constexpr const char* kFailure = "影票购买失败";

  // Sets the receipt and the failure page of the order's traits.
  static void ticket(PaymentTraits& traits);
};

}  // namespace nvx
