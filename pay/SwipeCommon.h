// What the card pay screens share: the swipe screen and the multi-pay screen take the same
// configuration, the same six-digit PIN keypad, the same footer under their table, show a swiped
// card the same way and route a commit reply by the same money rules. Each screen keeps only what
// it does differently, handed in here as a parameter or a callback.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "net/Reply.h"
#include "pay/PayOperations.h"
#include "pay/PaymentOrder.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace nvx {

class SwipeTimeOutViewController;

// The texts a business screen gives a card pay screen before it shows.
struct SwipeScreenTexts {
  std::optional<std::string> navTitle;
  std::optional<std::string> swipeHeader;
  std::optional<std::string> cardPlaceholder;
  std::optional<std::string> passwordPlaceholder;
  std::optional<std::string> tips;
  std::optional<std::string> doneButtonTitle;
  std::shared_ptr<platform::ui::Label> commentLabel;

  void set(std::optional<std::string> navTitle, std::optional<std::string> swipeHeader,
           std::optional<std::string> cardPlaceholder, std::optional<std::string> passwordPlaceholder,
           std::optional<std::string> tips, std::optional<std::string> doneButtonTitle);
  // The texts an order hands its pay screen.
  void set(const PaymentTexts& texts) {
    set(texts.navTitle, texts.swipeHeader, texts.cardPlaceholder, texts.passwordPlaceholder, texts.tips,
        texts.doneButtonTitle);
  }
};

namespace swipe {

inline constexpr const char* kSwipeTimeout = "超时，请在30秒内刷卡";
// Back on a pay screen after a renewed login: the swipe and the PIN stand, Done pays on.
inline constexpr const char* kLoginRenewed = "您已重新登录，请继续付款";
inline constexpr const char* kUnknownDevice = "未识别设备";
inline constexpr const char* kWaitingDevice = "等待设备...";
// Done, or a fee's offer accepted, without a swipe held.
inline constexpr const char* kSwipeFirst = "请先刷卡";
// The refusal that offers to open large transfers.
inline constexpr const char* kLargeAmountText = "金额超限，请开通大额转出";
// The refusal of one card more than the user's limit of cards.
inline constexpr const char* kCardLimitTitle = "转出卡张数受限";
// Posted after a payment's result page is up (not for a checkout), with the business type.
inline constexpr const char* kSucceedNotification = "SwipeSucceedNotification";
inline constexpr const char* kBusinessTypeKey = "kBusinessType";

// The value of the first field named key.
std::optional<std::string> fieldValue(const std::vector<platform::net::PostField>& fields, std::string_view key);

// The masked card number as the status row shows it ('X' read as '*').
std::string shownCardNumber(const std::string& maskedPAN);

// --- the PIN field and its keypad: six digits at most, the keypad closes at six ---
void pinKeyPressed(platform::ui::TextField& field, int numberPressed);
void pinDeletePressed(platform::ui::TextField& field);
bool pinFieldMayChange(const platform::ui::TextField& field);
// Whether the PIN typed may be sent under the business's rule: six digits, or none where the rule
// lets a card go without.
bool pinAcceptable(const std::string& pin, PaymentTraits::PinRule rule);
// Lifts the table so the field being edited stays above the keypad when it lies lower than
// threshold; keeps the offset it had in saved.
void liftAboveKeypad(platform::ui::TextField& field, CustomTableView& table, platform::ui::Point& saved,
                     double threshold);

// The footer of a card pay screen: the comment label, Done, Cancel when the screen has one, and
// the reader's help link when the business shows it. centreShift moves the buttons up or down.
// The buttons it makes are stored in done and cancel.
std::shared_ptr<platform::ui::View> buildFooter(const SwipeScreenTexts& texts, bool withCancel, bool withHelpLink,
                                                double centreShift,
                                                std::shared_ptr<platform::ui::Button>& done,
                                                std::shared_ptr<platform::ui::Button>& cancel, std::function<void()> onDone,
                                                std::function<void()> onCancel, std::function<void()> onHelp,
                                                const void* owner);

// A fee inquiry's "0000": the serial the commit carries and the fee in fen. Nothing when the
// serial is missing or the fee is not a whole, non-negative number of fen (a missing fee reads
// as none): such a fee is never shown or charged.
struct Fee {
  std::string sid;
  int64_t fen = 0;
};
std::optional<Fee> readFee(const Committed& reply);
// The way to more cards (the service-level upgrade's white list).
void applyForMoreCards();

// --- the pages a commit leads to ---
// The number a payment's pages give the user to ask with for a commit sent with these fields: the
// one the journal's record names at the next start (its query number, else its request serial).
std::optional<std::string> queryNumberOf(const std::vector<platform::net::PostField>& fields);
// The time-out page for the fields of a sent request (its amount as a yuan text when it has one),
// holding the commit's journal record, which goes when the user leaves the page. orderAmountFen:
// what the order charges, shown when the commit names no amount of its own (a denomination sent by
// its code), so that the page still says how much is in doubt.
std::shared_ptr<SwipeTimeOutViewController> timeOutPage(const std::vector<platform::net::PostField>& fields,
                                                        std::optional<platform::Path> record = std::nullopt,
                                                        std::optional<int64_t> orderAmountFen = std::nullopt);
std::shared_ptr<platform::ui::ViewController> failPage(const std::string& message, const PaymentTraits& traits,
                                                       const std::optional<std::string>& creditCardNumber,
                                                       const platform::Json& transactionData);
// The page of a successful commit (the business's own result page or the receipt), given all it
// shows; nothing when that page is not registered. info is the checkout result's summary.
struct Succeeded {
  const platform::Json& transactionData;
  const platform::Json& retData;
  std::string busid;
  std::optional<std::string> serverText;
  std::optional<std::string> creditCardNumber;
  std::shared_ptr<TransactionInfoSource> info;
  // The number the user asks with (queryNumberOf the fields sent).
  std::optional<std::string> queryNumber = std::nullopt;
};
std::shared_ptr<platform::ui::ViewController> resultPage(const PaymentTraits& traits, const Succeeded& paid);

// What a screen does with each outcome of a commit. perLimit may be left empty: a screen without
// the per-transfer limit treats "00E" as any other refusal.
struct CommitRoutes {
  std::function<void()> timeOut;
  std::function<void()> sessionExpired;
  std::function<void(const std::string&)> fail;
  std::function<void()> succeed;
  std::function<void()> cardLimit;
  std::function<void()> perLimit;
  // Clears the entry when the user cancels the large-amount alert.
  std::function<void()> clearAfterLimitCancel;
  // The commit never left (its record could not be written), after its alert is up.
  std::function<void()> notStarted;
};
// Routes a commit reply. An outcome that is open (time-out, lost connection, an HTTP error page, a
// reply that is not the envelope or whose data cannot be read, "1030") leads only to the time-out
// page: never the failure page, never a second send. A commit that never left because its record
// could not be written shows its text in an alert, and no page: nothing failed at the server.
// The commit's journal record is on offer while the routes run (PaymentJournal::judge): the page
// of a payment that may have moved money takes it and keeps it until it has been seen and left
// (the time-out page, the receipt); when no page took it, it stays for the next start. The record
// of a paid reply is marked so first (PaymentJournal::markPaid). Any other reply's record goes; a
// stopped run keeps it.
void routeCommitReply(const Reply<Committed>& reply, const CommitRoutes& routes,
                      std::optional<platform::Path> record = std::nullopt);
// Whether the server may have taken the money of a commit with this reply (paid or not known).
bool mayHavePaid(const Reply<Committed>& reply);

}  // namespace swipe
}  // namespace nvx
