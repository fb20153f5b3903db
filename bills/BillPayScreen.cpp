#include "bills/BillPayScreen.h"

#include "pay/PayMoney.h"
#include "pay/PaymentOrder.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"

namespace nvx {

std::optional<int64_t> fenOfYuan(const std::optional<std::string>& yuan) {
  if (!yuan) return std::nullopt;
  return PayMoney::fenFromYuanText(*yuan);
}

std::string leadingChars(const std::string& text, size_t count) { return platform::u16substr(text, 0, count); }

void BillPayScreen::cardTexts(std::optional<std::string> header, bool debitCard) {
  using platform::Strings;
  navTitle = Strings::localized("TransationDetail");
  swipeHeader = std::move(header);
  cardPlaceholder = Strings::localized(debitCard ? "DebitCardPlace" : "BankCardPlace");
  passwordPlaceholder = Strings::localized(debitCard ? "DebitCardPasswordPlace" : "BankCardPasswordPlace");
  doneButtonTitle = Strings::localized("OkPayment");
}

std::shared_ptr<platform::ui::ViewController> BillPayScreen::open(platform::ui::ViewController& from) const {
  if (!commit) {
    platform::log::warning("bills", "a pay screen without its commit request is not opened");
    return nullptr;
  }
  PaymentOrder order(*commit);
  order.amountFen = fenOfYuan(order.commitField("amount")).value_or(0);
  order.summary = rows;
  order.prompt = prompt;
  order.texts.navTitle = navTitle;
  order.texts.swipeHeader = swipeHeader;
  order.texts.cardPlaceholder = cardPlaceholder;
  order.texts.passwordPlaceholder = passwordPlaceholder;
  order.texts.doneButtonTitle = doneButtonTitle;
  order.traits.businessType = businessType;
  order.payScreen = className;
  order.display = transactionData;
  return order.open(from);
}

}  // namespace nvx
