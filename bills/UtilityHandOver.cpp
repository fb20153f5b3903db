/*
 * Builds one PaymentOrder from a bill's form fields and the prepared commit it takes over. Texts
 * are looked up by Chinese label or field key; a missing one drops its row or is passed on empty,
 * and the hand-over goes on. The order's amountFen is read back from the commit, while the rows
 * and the display use payFen, so the caller must set both to the same sum.
 */
#include "bills/UtilityHandOver.h"

#include "bills/PublicServiceViewController.h"
#include "bills/UtilityForm.h"
#include "pay/PayMoney.h"
#include "pay/PaymentOrder.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "platform/foundation/Strings.h"

namespace nvx {

using platform::Strings;

// The form pointer must be set before the call, since it is dereferenced at once.
PaymentOrder UtilityHandOver::order(MainApiRequest commit) const {
  using Row = TransactionInfoLabelSource;
  const platform::Json& f = *form;
  PaymentOrder order(std::move(commit));
  // The commit has been moved into the order by now, so its amount is read from there. A missing
  // or unreadable amount gives 0 fen.
  order.amountFen = PayMoney::fenFromYuanText(order.commitField("amount").value_or("")).value_or(0);
  order.payScreen = PaymentOrder::kMultiPayScreen;
  if (auto area = formText(f, "缴费地区")) order.summary.push_back(Row::sourceWithLeftValue(Strings::localized("PSArea"), *area));
  // Either label can name the organisation; 收费单位 wins when the form has both.
  auto department = formText(f, "收费单位");
  if (!department) department = formText(f, "缴费单位");
  if (department) order.summary.push_back(Row::sourceWithLeftValue(Strings::localized("PSDepartment"), *department));
  if (auto kind = formText(f, "缴费类型")) order.summary.push_back(Row::sourceWithLeftValue(Strings::localized("PSType"), *kind));
  order.summary.push_back(Row::sourceWithLeftValue(Strings::localized("PSBillNo"), formText(f, "billno")));
  if (priceFen) {
    // The sign picks only the label: with "+" a priceFen of 500 is shown as the balance, with
    // another sign or none the same 500 as arrears.
    const bool balance = formText(f, "yeorqf") == "+";
    order.summary.push_back(Row::sourceWithLeftValue(Strings::localized(balance ? "Balance" : "ArrearsAmount"), *priceFen));
  }
  order.summary.push_back(Row::sourceWithLeftValue(Strings::localized("PSPayAmount"), payFen));
  order.texts = PaymentTexts::card("付款银行卡及密码", formText(f, "cardType") == "1", Strings::localized(doneTitleKey));
  order.traits.businessType = PublicServiceViewController::businessTypeOf(serviceType);
  if (order.traits.businessType != 0) {
    // Every utility (water, electricity, gas, ...): a card without a PIN goes too (the server
    // judges), the wallet is offered, and a paid bill leads home.
    order.traits.pin = PaymentTraits::PinRule::DebitCardOnly;
    order.traits.wallet = PaymentTraits::WalletOffer{};
    result_pages::homeOnly(order.traits);
    ReceiptRows::utilityBill(order.traits);
  }
  order.display = {{"K_TRANSACTION_TARGET", formText(f, "billno").value_or("")},
                   {"K_TRANSACTION_AMOUNT", PayMoney::yuanFromFen(payFen)},
                   {"K_TRANSACTION_INFO", formText(f, "K_TRANSACTION_INFO").value_or("")}};
  return order;
}

}  // namespace nvx
