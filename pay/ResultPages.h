// Result pages that several businesses share, as the traits a business sets where it builds its
// order (or hands to a receipt it opens itself): the pay screens only follow the traits.
#pragma once
#include <string>

#include "pay/PaymentOrder.h"

namespace nvx::result_pages {

using ResultButton = PaymentTraits::ResultButton;

// "返回首页": home, or back to the app that opened the client.
ResultButton home();
// Back to the paid business's own screen through the home screen; home when it has none.
ResultButton backToBusiness(std::string title);

// One wide "返回首页" (a bill paid).
void homeOnly(PaymentTraits& traits);
// title (back to the business, to pay again) and "返回首页".
void continueInBusiness(PaymentTraits& traits, std::string title);
// The lottery account's top-up: "继续充值>>" back to the wallet recharge screen on the stack (the
// page stays without one) and "返回首页".
void lotteryTopUp(PaymentTraits& traits);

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

// A mall order paid or to be paid on delivery: the notice that the order is being handled with
// the service hotline under the rows, "继续购物" (back into the mall) and "返回首页".
void mallOrder(PaymentTraits& traits);
// A mall order whose bill number went out by text message: the three steps to pay it at a
// terminal under the rows, "继续购物" and "返回首页".
void mallTextedBill(PaymentTraits& traits);

}  // namespace nvx::result_pages
