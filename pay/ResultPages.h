// Result pages that several businesses share, as the traits a business sets where it builds its
// order: the pay screens only follow the traits.
#pragma once
#include "pay/PaymentOrder.h"

namespace nvx::result_pages {

// A payment into the user's own receiving card: under the receipt the payee's card ("请耐心等待银行
// 入账", name, bank, card, amount arriving), one wide "返回首页", and Done four screens back (the
// page itself counted as the first).
void intoOwnCard(PaymentTraits& traits);

// A scanned bill paid: "返回" (back to the business) and "返回首页" on a fixed line, Done to the
// root screen.
void scannedBill(PaymentTraits& traits);

// One item of a collection paid: Done of the receipt three screens back (to the collection
// group), and the failure page's "返回首页" back there too.
void collectionItem(PaymentTraits& traits);

// A balance inquiry: "继续查询" (back to the pay screen) and "返回首页" on both pages.
void balanceInquiry(PaymentTraits& traits);

}  // namespace nvx::result_pages
