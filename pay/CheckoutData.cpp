/*
 * Turns a merchant's order and its bill into a payment order and opens the pay screen with it, and
 * holds the reader gate and the alert that checkouts share. The traits chosen beforehand decide
 * the business type, the result page and what cancelling does. open() then gathers the summary
 * rows, the commit request and the display data into one PaymentOrder, which pushes the screen
 * itself.
 */
#include "pay/CheckoutData.h"

#include "app/ui/TransactionInfoSource.h"
#include "core/shell/AppServices.h"
#include "core/shell/ScreenRegistry.h"
#include "core/text/DateFormats.h"
#include "pay/CheckoutResultPages.h"
#include "pay/PayMoney.h"
#include "pay/PayResultScreen.h"
#include "pay/PaymentOrder.h"
#include "pay/ResultRows.h"
#include "pay/SwipeViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/ui/AlertView.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;

constexpr std::string_view kCheckoutDataTag = "checkout";
constexpr const char* kSwipeHeader = "付款借记卡及密码";

// One instance per process, shared by run() and install(). An empty gate means the screen's own
// swiperValid().
struct GateState {
  CheckoutReaderGate::Gate gate;
};

}  // namespace

// --- the pay screen ---------------------------------------------------------------------------------

PaymentTraits CheckoutPayScreen::cardTraits() {
  PaymentTraits traits;
  traits.businessType = 14;
  traits.pin = PaymentTraits::PinRule::DebitCardOnly;
  traits.checkout = PaymentTraits::Checkout::Redirect;
  traits.resultScreen = PayResultScreen::kCheckoutResultClassName;
  return traits;
}

PaymentTraits CheckoutPayScreen::walletTraits(const std::optional<std::string>& lpmercd) {
  PaymentTraits traits;
  traits.businessType = 35;
  traits.pin = PaymentTraits::PinRule::DebitCardOnly;
  traits.checkout = PaymentTraits::Checkout::ReturnToCaller;
  traits.resultScreen = NVXCheckoutResultViewController::kClassName;
  // Setting this member is what offers the wallet; cardTraits() leaves it unset. A missing
  // merchant code still makes the offer, with an empty red-packet code.
  traits.wallet = PaymentTraits::WalletOffer{.redPacketCode = lpmercd.value_or("")};
  return traits;
}

// Without a navigation stack it returns null before anything is built. The inquiry's missing texts
// become empty ones rather than stopping the payment.
std::shared_ptr<platform::ui::ViewController> CheckoutPayScreen::open(const CheckoutData& order) const {
  auto navigation = AppServices::current().navigationController();
  if (!navigation) {
    platform::log::warning(kCheckoutDataTag, "no navigation stack for the pay screen");
    return nullptr;
  }
  TransactionInfoSource::Rows rows{
      TransactionInfoLabelSource::sourceWithLeftValue(Strings::localized("BusinessName"), cnSName),
      TransactionInfoLabelSource::sourceWithLeftValue(Strings::localized("OrderNumber"), billno),
      TransactionInfoLabelSource::sourceWithLeftValue(Strings::localized("AmountDue"), order.amountFen().value_or(0), true),
      TransactionInfoLabelSource::sourceWithLeftValue(Strings::localized("Time"), standardCurrentDate()),
  };
  Json summary = Json::object();
  summary[transaction_keys::kTarget] = billno;
  // The merchant's own text, not a figure rebuilt from fen; the row above shows the same amount
  // through amountFen().
  summary[transaction_keys::kAmount] = order.amount.value_or("");
  summary[transaction_keys::kInfo] = inquiry.content().value_or("");

  // The commit charges the order's amount in yuan, as the merchant gave it: a hundredth of it (the
  // bill's fen read once more as if they were yuan) would charge the card a wrong amount.
  PaymentOrder payment(AppSchedullerOperations::commitRequest(inquiry.sid().value_or(""), billno, order.amountYuan(), lpmercd));
  // The same amount in the other unit: an order of "12.34" gives 1234 here and "12.34" in the
  // commit. An unusable amount becomes 0, so the order should have passed validateCheckoutData()
  // before.
  payment.amountFen = order.amountFen().value_or(0);
  payment.summary = std::move(rows);
  payment.texts = PaymentTexts::card(kSwipeHeader, /*debitCard=*/false, std::nullopt, Strings::localized("NVXPayment"));
  payment.traits = traits;
  payment.payScreen = className;
  payment.display = std::move(summary);
  return payment.open(*navigation);
}

// --- shared steps ---------------------------------------------------------------------------------------

void CheckoutReaderGate::run(NVXViewController& screen, NVXViewController::ValidCompletion done) {
  // A copy, so a gate that calls install() while it runs doesn't destroy the function being
  // executed.
  auto gate = platform::Process::current().shared<GateState>().gate;
  if (gate) {
    gate(screen, std::move(done));
  } else {
    screen.swiperValid(std::move(done));
  }
}

void CheckoutReaderGate::install(Gate gate) { platform::Process::current().shared<GateState>().gate = std::move(gate); }

// Button numbers follow the titles: cancel is 0 and the first of the others is 1. An action that
// is empty is not registered, so its button has no callback, and okAction is ignored when there is
// no okTitle to press.
void showCheckoutAlert(const std::string& message, const std::string& cancelTitle, std::function<void()> cancelAction,
                       std::optional<std::string> okTitle, std::function<void()> okAction) {
  std::vector<std::string> others;
  if (okTitle) others.push_back(*okTitle);
  auto alert = platform::ui::AlertView::create("", message, cancelTitle, std::move(others));
  if (cancelAction) alert->setButtonCallback(0, std::move(cancelAction));
  if (okTitle && okAction) alert->setButtonCallback(1, std::move(okAction));
  alert->show();
}

}  // namespace nvx
