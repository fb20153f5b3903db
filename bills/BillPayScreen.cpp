#include "bills/BillPayScreen.h"

#include "pay/PayMoney.h"
#include "pay/PaymentOrder.h"
#include "pay/ResultPages.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"

namespace nvx {

std::optional<int64_t> fenOfYuan(const std::optional<std::string>& yuan) {
  if (!yuan) return std::nullopt;
  return PayMoney::fenFromYuanText(*yuan);
}

std::string leadingChars(const std::string& text, size_t count) { return platform::u16substr(text, 0, count); }

PaymentTraits BillPayScreen::traitsOf(int businessType) {
  using Pin = PaymentTraits::PinRule;
  using Wallet = PaymentTraits::WalletOffer;
  struct Business {
    int type;
    Pin pin;
    std::optional<Wallet> wallet;
  };
  // The bills and recharges: a business whose cards may go without a PIN (credit cards, the
  // server judges) and those the wallet may pay, with their red-packet codes; the game cards and
  // the phone recharge only in a payment of this app's own.
  static const Business kBusinesses[] = {
      {2, Pin::Required, std::nullopt},
      {3, Pin::DebitCardOnly, std::nullopt},
      {4, Pin::DebitCardOnly, Wallet{.redPacketCode = "0501", .ownAppOnly = true}},
      {5, Pin::DebitCardOnly, std::nullopt},
      {6, Pin::DebitCardOnly, Wallet{.redPacketCode = "0401", .ownAppOnly = true}},
      {7, Pin::Required, std::nullopt},
      {8, Pin::Required, std::nullopt},
      {9, Pin::Required, std::nullopt},
      {17, Pin::DebitCardOnly, Wallet{}},
      {18, Pin::DebitCardOnly, Wallet{}},
      {19, Pin::DebitCardOnly, Wallet{}},
      {20, Pin::DebitCardOnly, Wallet{}},
      {21, Pin::Required, std::nullopt},
  };
  PaymentTraits traits;
  traits.businessType = businessType;
  for (const Business& b : kBusinesses) {
    if (b.type != businessType) continue;
    traits.pin = b.pin;
    traits.wallet = b.wallet;
  }
  // The receipt: a bill paid leads home; a purchase or a recharge offers another; the others go
  // back to their business or home.
  switch (businessType) {
    case 2: case 3: case 9: case 17: case 18: case 19: case 20:
      result_pages::homeOnly(traits);
      break;
    case 4:
      result_pages::continueInBusiness(traits, "继续购买");
      break;
    case 6: case 7: case 8:
      result_pages::continueInBusiness(traits, "继续充值");
      break;
    case 21:
      result_pages::lotteryTopUp(traits);
      break;
    default:
      break;
  }
  return traits;
}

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
  order.traits = traitsOf(businessType);
  order.payScreen = className;
  order.display = transactionData;
  return order.open(from);
}

}  // namespace nvx
