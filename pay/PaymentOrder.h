// The one hand-off from a business to a pay screen. A business form builds its commit request
// with net/'s builder (identity stamped there, from the session captured on the main thread),
// describes what the user is paying (summary rows, amount, the pay screen's texts) and what is
// particular to its business (traits), and opens the pay screen with it:
//
//   PaymentOrder order(MainApiRequest::postForm("commitTransaction", Identity::Terminal).busid("M10018")
//                          .field("amount", "12000").field("billno", number));
//   order.amountFen = 12000;
//   order.summary = {...rows...};
//   order.texts = PaymentTexts::card(header, /*debitCard=*/true);
//   order.traits.businessType = 18;
//   order.traits.receipt = [](const platform::Json& retData) { return ReceiptContent{...}; };
//   order.open(*this);
//
// The pay screen adds only the card's fields (tracks, PIN block, random number) to the prepared
// commit, sends it once, and reads its reply through Reply<T>. Nothing is kept anywhere else: the
// order lives in the pay screen that received it and goes with it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/ui/TransactionInfoSource.h"
#include "net/MainApiRequest.h"
#include "pay/ReceiptRows.h"
#include "platform/foundation/Json.h"

namespace platform::ui {
class NavigationController;
class ViewController;
}

namespace nvx {

// The texts of the pay screen's card part; nothing keeps the screen's own default.
struct PaymentTexts {
  std::optional<std::string> navTitle;
  std::optional<std::string> swipeHeader;
  std::optional<std::string> cardPlaceholder;
  std::optional<std::string> passwordPlaceholder;
  std::optional<std::string> tips;
  std::optional<std::string> doneButtonTitle;

  // The texts most businesses give: title "TransationDetail", the header given, bank-card or
  // debit-card placeholders, the button "OkPayment".
  static PaymentTexts card(std::optional<std::string> header, bool debitCard);
};

// What is particular to one business. Empty members keep the pay screens' common behaviour.
struct PaymentTraits {
  // The server's business code (statistics, and the texts keyed by it). Never branched on by
  // pay/ for another feature's behaviour: that is what the members below are for.
  int businessType = 0;

  enum class PinRule {
    Required,          // a PIN for every card
    DebitCardOnly,     // no PIN for a credit card
    None,              // never a PIN
  };
  PinRule pin = PinRule::Required;

  // The receipt of a committed payment from the commit reply's "retData"; empty: the common
  // receipt of the business type.
  std::function<ReceiptContent(const platform::Json& retData)> receipt;

  // A fee inquiry sent after the swipe and before the commit (its "retData" carries the fee in
  // fen under "fee"); nothing when the business has no fee inquiry.
  std::optional<MainApiRequest> feeInquiry;

  // Where the user goes after the result page; empty: back to the home screen.
  std::function<void(platform::ui::ViewController& resultScreen)> wayBack;
};

struct PaymentOrder {
  static constexpr const char* kSwipeScreen = "SwipeViewController";
  static constexpr const char* kMultiPayScreen = "NVXMultPayViewController";

  explicit PaymentOrder(MainApiRequest commitRequest) : commit(std::move(commitRequest)) {}

  // The prepared commit: every field but the card's.
  MainApiRequest commit;
  // What is paid, in fen.
  int64_t amountFen = 0;
  // The rows the pay screen shows above the card, and the text under them.
  TransactionInfoSource::Rows summary;
  std::optional<std::string> prompt;
  PaymentTexts texts;
  PaymentTraits traits;
  // The pay screen's class: the card pay screen, or the multi-pay screen (card or wallet).
  std::string payScreen = kSwipeScreen;
  // What the receipt and the multi-pay screen show of the order (yuan texts, as the business
  // displays them).
  platform::Json display = platform::Json::object();

  // The value the prepared commit carries under name (the last one given), if any.
  std::optional<std::string> commitField(std::string_view name) const;

  // Makes the pay screen, hands it this order and pushes it on from's navigation stack. Nothing
  // (logged) when the pay screen is not registered or from has left its stack meanwhile.
  std::shared_ptr<platform::ui::ViewController> open(platform::ui::ViewController& from) const;
  // The same on a given stack (a payment that another app started has no form screen).
  std::shared_ptr<platform::ui::ViewController> open(platform::ui::NavigationController& navigation) const;
};

// A pay screen that takes an order; the swipe and multi-pay screens implement it.
class PaymentOrderScreen {
 public:
  virtual ~PaymentOrderScreen() = default;
  virtual void setPaymentOrder(PaymentOrder order) = 0;
};

}  // namespace nvx
