// The one hand-off from a business to a pay screen. A business form builds its commit request
// with net/'s builder (identity stamped there, from the session captured on the main thread),
// describes what the user is paying (summary rows, amount, the pay screen's texts) and what its
// payment does differently (traits), and opens the pay screen with it:
//
//   PaymentOrder order(MainApiRequest::postForm("commitTransaction", Identity::Terminal).busid("M10018")
//                          .field("amount", "12000").field("billno", number));
//   order.amountFen = 12000;
//   order.summary = {...rows...};
//   order.texts = PaymentTexts::card(header, /*debitCard=*/true);
//   order.traits.businessType = 18;
//   order.traits.pin = PaymentTraits::PinRule::DebitCardOnly;
//   order.traits.wallet = PaymentTraits::WalletOffer{.redPacketCode = "0000"};
//   order.payScreen = PaymentOrder::kMultiPayScreen;
//   order.open(*this);
//
// The pay screen adds only the card's fields (tracks, PIN block, random number) to the prepared
// commit, stamps it from the session of the moment it sends it (the user may have logged in
// again since the form), sends it once, and reads its reply through Reply<T>. Nothing is kept anywhere else: the
// order lives in the pay screen that received it and goes with it.
//
// The pay screens never ask which business they pay for: every behaviour that differs between
// businesses is a member of PaymentTraits, set by the business where it builds its order. A new
// business that needs a behaviour no member gives adds the member (its default keeps the others
// as they are); it never adds a branch on its business type to pay/.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/TransactionInfoSource.h"
#include "net/MainApiRequest.h"
#include "pay/ReceiptContent.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpRequest.h"

namespace platform::ui {
class NavigationController;
class View;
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

  // The texts of a card payment: title "TransationDetail", the header given, bank-card or
  // debit-card placeholders, the button "OkPayment"; a business whose button or title reads
  // otherwise gives its own.
  static PaymentTexts card(std::optional<std::string> header, bool debitCard,
                           std::optional<std::string> doneButton = std::nullopt,
                           std::optional<std::string> navTitle = std::nullopt);
  // The texts of a payment the wallet makes (the lottery's): the title and button given, the
  // swipe placeholders, empty header and tips.
  static PaymentTexts wallet(std::string navTitle, std::string doneButton);
};

// What is particular to one business: the business states each of these where it builds its
// order, and the pay screens follow them. Defaults are a plain card payment of this app's own. A new
// business that needs a different behaviour adds a member here; the pay screens never ask which
// business they are paying for.
struct PaymentTraits {
  // The server's business code (statistics, and the texts keyed by it). Never branched on by
  // pay/ for another feature's behaviour: that is what the members below are for.
  int businessType = 0;

  enum class PinRule {
    Required,       // an empty PIN is refused
    DebitCardOnly,  // an empty PIN goes too (a credit card without one; the server judges)
  };
  PinRule pin = PinRule::Required;

  // A merchant's checkout rather than a payment of this app's own: the screen has no way back but
  // Cancel, Cancel (and a reader that cannot be used) ends the checkout, the result page is the
  // checkout's (with the order's summary) and no business is told of a success.
  enum class Checkout {
    None,
    Redirect,        // Cancel tells the merchant's page the payment did not happen
    ReturnToCaller,  // Cancel goes back to the app that opened the checkout
  };
  Checkout checkout = Checkout::None;
  // The page a successful commit opens, by class name; empty: the receipt.
  std::string resultScreen;

  // The wallet on the multi-pay screen: offered next to the card when set.
  struct WalletOffer {
    // The red-packet code the wallet queries and the wallet commit carries.
    std::string redPacketCode = "0000";
    // Offered only while no other app has opened the payment.
    bool ownAppOnly = false;
    // The wallet checks the amount against its transfer limits.
    bool checksTransferAmount = false;
    // The wallet is the only way to pay (no card section).
    bool only = false;
  };
  std::optional<WalletOffer> wallet;

  // The reader is started as the screen shows; false: the user starts it (a screen that first
  // shows the reader's help link).
  bool startsReaderOnShow = true;
  // The footer links to the reader's help page.
  bool readerHelpLink = false;
  // Back asks before it leaves; OK goes back to the screen of this class when it is on the stack,
  // else one screen back.
  std::optional<std::string> confirmsLeavingTo;
  // The navigation bar offers the large-transfer application.
  bool largeTransferEntry = false;
  // The receipt shows the server's own text of the commit reply.
  bool receiptShowsServerText = false;
  // The result pages give a wrapping row three lines.
  bool tallResultRows = false;
  // A business that sends the signed commit itself: the screen signs the commit with the chosen
  // way of paying, hands its fields here instead of sending it, and closes.
  std::function<void(const std::vector<platform::net::PostField>& signedFields)> handsOverSigned;

  // The receipt of a committed payment (title, success text, rows) from what the order displayed
  // ("transactionData", yuan texts) and the commit reply's "retData"; empty: the common receipt
  // (the server's reference row at most). retData is what the reply carried, an object or not
  // (read it with the checked helpers of ResultRows). Ready-made kinds, which set failReceipt
  // too, are in pay/ReceiptRows.h.
  std::function<ReceiptContent(const platform::Json& transactionData, const platform::Json& retData)> receipt;

  // A button of the result or failure page. An empty action goes home (or back to the app that
  // opened the client); the action gets the page it was tapped on.
  struct ResultButton {
    std::string title;
    std::function<void(platform::ui::ViewController& resultScreen)> action;
    // The half-width button's look (ButtonCreater): 0 the first choice, 1 the plain one.
    int style = 1;

    // Back n screens from the page (the page itself counted as the first); the root screen when
    // the stack is not that deep.
    static ResultButton popBack(std::string title, size_t screens, int style = 1);
    // Back to the first screen of the class on the stack, else to the root screen.
    static ResultButton popTo(std::string title, std::string screenClass, int style = 1);
  };
  // The receipt's buttons, left to right (one: a wide button); empty: "返回" (back to the
  // business's screen) and "返回首页". Ready-made sets are in pay/ResultPages.h.
  std::vector<ResultButton> resultButtons;
  // Where the receipt's buttons stand: this far below the rows, or on a fixed line.
  double resultButtonsBelowRows = 130;
  std::optional<double> resultButtonsY;
  // What the receipt shows beside its card (the payee's card, an order's notice): a view placed by
  // its own frame in the page's scroll view, made from the display data and the bottom of the
  // receipt's rows; the marketing box moves down by marketingShift and the page's height is
  // contentHeight when given.
  struct ResultPanel {
    std::function<std::shared_ptr<platform::ui::View>(const platform::Json& transactionData, double rowsBottom)> make;
    double marketingShift = 0;
    std::optional<double> contentHeight;
  };
  std::optional<ResultPanel> resultPanel;
  // Runs once when the receipt has shown, with the order's display data (a repayment commits the
  // reminder its form prepared).
  std::function<void(const platform::Json& transactionData)> afterReceipt;
  // Where the receipt's "返回" (and its Done) goes; empty: "返回" goes to the business's home box
  // and Done the common way (the calling app, the screen the display data names, else the root).
  std::function<void(platform::ui::ViewController& resultScreen)> wayBack;

  // The failure page's rows and text under the title from the display data; empty: no rows.
  std::function<ReceiptContent(const platform::Json& transactionData)> failReceipt;
  // The failure page's buttons, left to right; empty: "重新交易" (back to the form) and
  // "返回首页" (a checkout: one "返回" that ends it).
  std::vector<ResultButton> failButtons;

  // A fee inquiry sent after the swipe and before the commit (its "retData" carries the fee in
  // fen under "fee"); nothing when the business has no fee inquiry.
  std::optional<MainApiRequest> feeInquiry;

  bool isCheckout() const { return checkout != Checkout::None; }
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
  // Prepares the fee inquiry the pay screen sends after the swipe, before the commit (a repayment's
  // fee): traits.feeInquiry.
  void setRequestSearchFeeInfo(MainApiRequest inquiry) { traits.feeInquiry = std::move(inquiry); }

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
