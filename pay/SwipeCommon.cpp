/*
 * Holds the parts of a card payment that do not depend on one screen: PIN entry, the footer, fee
 * reading and the way from a commit's reply to the next page. A screen gives the reply, its
 * callbacks and the journal record to routeCommitReply, which marks a paid record and then lets
 * route pick what happens inside PaymentJournal::judge. The callbacks can build their pages with
 * timeOutPage, failPage and resultPage. An outcome that is still open must not look like a
 * failure, since the user might then pay a second time.
 */
#include "pay/SwipeCommon.h"

#include "app/ui/ButtonCreater.h"
#include "core/crypto/SecureBytes.h"
#include "core/shell/CallingApp.h"
#include "core/shell/ServiceUpgrade.h"
#include "core/shell/ScreenRegistry.h"
#include "pay/CommitJournal.h"
#include "pay/PayResultScreen.h"
#include "pay/ResultRows.h"
#include "platform/foundation/Log.h"
#include "pay/PayMoney.h"
#include "net/PaymentJournal.h"
#include "pay/PinBlock.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwiperCommitFailViewController.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"

namespace nvx {

using platform::Json;
using platform::Strings;
using platform::ui::AlertView;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

// Replaces all six texts: an argument without a value clears the text set earlier. commentLabel is
// not touched and has to be set separately.
void SwipeScreenTexts::set(std::optional<std::string> navTitleText, std::optional<std::string> swipeHeaderText,
                           std::optional<std::string> cardPlaceholderText,
                           std::optional<std::string> passwordPlaceholderText, std::optional<std::string> tipsText,
                           std::optional<std::string> doneButtonTitleText) {
  navTitle = std::move(navTitleText);
  swipeHeader = std::move(swipeHeaderText);
  cardPlaceholder = std::move(cardPlaceholderText);
  passwordPlaceholder = std::move(passwordPlaceholderText);
  tips = std::move(tipsText);
  doneButtonTitle = std::move(doneButtonTitleText);
}

namespace swipe {

std::optional<std::string> fieldValue(const std::vector<platform::net::PostField>& fields, std::string_view key) {
  for (const auto& f : fields) {
    if (f.key == key) return f.value;
  }
  return std::nullopt;
}

std::string shownCardNumber(const std::string& maskedPAN) {
  std::string shown = maskedPAN;
  for (char& c : shown) {
    if (c == 'X') c = '*';
  }
  return shown;
}

void pinKeyPressed(platform::ui::TextField& field, int numberPressed) {
  std::string pin = field.text();
  if (pin.size() < 6) {
    pin += std::to_string(numberPressed);
    field.setText(pin);
  }
  // The local copy of the PIN is wiped on both paths, also when a seventh key added nothing, so
  // its digits do not stay behind in freed memory.
  secureWipe(pin);
  if (field.text().size() >= 6) field.resignFirstResponder();
}

void pinDeletePressed(platform::ui::TextField& field) {
  std::string pin = field.text();
  if (!pin.empty()) {
    pin.pop_back();
    field.setText(pin);
  }
  secureWipe(pin);
}

bool pinFieldMayChange(const platform::ui::TextField& field) { return field.text().size() < 7; }

bool pinAcceptable(const std::string& pin, PaymentTraits::PinRule rule) {
  // The rule decides only about an empty PIN. Once something is typed it must be complete, so
  // "1234" is refused even where the card may go without a PIN.
  if (pin.empty()) return rule != PaymentTraits::PinRule::Required;
  return PinBlock::isSixDigits(pin);
}

void liftAboveKeypad(platform::ui::TextField& field, CustomTableView& table, platform::ui::Point& saved,
                     double threshold) {
  // Stored whether or not the table moves, so the caller can put the offset back without asking.
  saved = table.contentOffset();
  double y = 0;
  // A frame counts from its superview, so the y of each view between the field and the table is
  // added up; the field's own y is not part of the sum. With a sum of 300 and a threshold of 200
  // the table scrolls to 200, which leaves the field's container 100 points below the top.
  for (auto v = field.superview(); v && v.get() != &table; v = v->superview()) y += v->frame().y;
  if (y > threshold) table.setContentOffset(platform::ui::Point{saved.x, y - 100}, true);
}

std::shared_ptr<platform::ui::View> buildFooter(const SwipeScreenTexts& texts, bool withCancel, bool withHelpLink,
                                                double centreShift,
                                                std::shared_ptr<platform::ui::Button>& done,
                                                std::shared_ptr<platform::ui::Button>& cancel,
                                                std::function<void()> onDone, std::function<void()> onCancel,
                                                std::function<void()> onHelp, const void* owner) {
  done = ButtonCreater::bigButtonWithText(texts.doneButtonTitle.value_or(""));
  done->addTarget(owner, platform::ui::ControlEvent::TouchUpInside,
                  [onDone = std::move(onDone)](platform::ui::Control&) { onDone(); });
  const double h = done->frame().height;
  if (withCancel) {
    auto f = done->frame();
    const double width = f.width * 2 / 3 - 10;
    // Done shrinks to make room, and Cancel takes a third of the reduced width. A 300-wide button
    // becomes 190 with a Cancel of about 63; centred at 200 and 60 they span 105 to 295 and about
    // 28 to 92, so they do not touch.
    done->setFrame(Rect{f.x, f.y, width, f.height});
    cancel = platform::ui::Button::create(Rect{0, 0, width / 3, 44});
    cancel->setBackgroundImage(platform::ui::Image::named("half-btn-bg.png"));
    cancel->setBackgroundImage(platform::ui::Image::named("half-btn-down-bg.png"),
                               platform::ui::ControlState::Highlighted);
    cancel->setBackgroundImage(platform::ui::Image::named("half-btn-bg-disable.png"),
                               platform::ui::ControlState::Disabled);
    cancel->setTitle(Strings::localized("Cancel"));
    cancel->setTitleFont(Font::boldSystem(16));
    cancel->addTarget(owner, platform::ui::ControlEvent::TouchUpInside,
                      [onCancel = std::move(onCancel)](platform::ui::Control&) { onCancel(); });
  }
  const auto& commentLabel = texts.commentLabel;
  const bool comment = commentLabel && !commentLabel->text().empty();
  // The comment label needs a line above the buttons, which puts them 15 points lower. For a
  // 44-high Done without a shift the centre lies at 47 with a comment and at 32 without.
  const double centreY = (comment ? h / 2 + 25 : h / 2 + 10) + centreShift;
  done->setCenter(platform::ui::Point{withCancel ? 200.0 : 160.0, centreY});
  auto footer = platform::ui::View::create(Rect{0, 0, 320, h + 20});
  if (comment) {
    commentLabel->setCenter(platform::ui::Point{160, 10});
    footer->addSubview(commentLabel);
  }
  footer->addSubview(done);
  if (cancel) {
    cancel->setCenter(platform::ui::Point{60, centreY});
    footer->addSubview(cancel);
  }
  if (withHelpLink) {
    auto f = footer->frame();
    footer->setFrame(Rect{f.x, f.y, f.width, f.height + 40});
    auto help = platform::ui::Label::create(Rect{30, 30, 200, 30}, "刷卡器使用说明");
    help->setTextColor(Color::rgb255(0, 0, 255));
    help->setFont(Font::system(14));
    help->setBackgroundColor(Color::clear());
    footer->addSubview(help);
    // The label only looks like a link. This button without a title lies over it with the same
    // frame and takes the tap, so the two frames must change together.
    auto link = platform::ui::Button::create(Rect{30, 30, 200, 30});
    link->addTarget(owner, platform::ui::ControlEvent::TouchUpInside,
                    [onHelp = std::move(onHelp)](platform::ui::Control&) { onHelp(); });
    footer->addSubview(link);
    auto c = done->center();
    done->setCenter(platform::ui::Point{c.x, c.y + 40});
  }
  return footer;
}

std::optional<Fee> readFee(const Committed& reply) {
  const Json& data = reply.data;
  auto sid = platform::json::text(data, "sid");
  // Starts at 0 because a reply without a fee charges none. A fee that is present but unreadable
  // empties this value and rejects the whole reply, so it is not mistaken for a free payment.
  std::optional<int64_t> fee = 0;
  if (data.contains("fee")) fee = PayMoney::fenFromWire(data["fee"]);
  if (!sid || sid->empty() || !fee) return std::nullopt;
  return Fee{*sid, *fee};
}

void applyForMoreCards() { feature<ServiceUpgrade>()->gotoWhiteList(); }

std::optional<std::string> queryNumberOf(const std::vector<platform::net::PostField>& fields) {
  // The number the page of the next start would name for this commit's record.
  return CommitJournal::recordOf(fields).shownQueryNumber();
}

std::shared_ptr<SwipeTimeOutViewController> timeOutPage(const std::vector<platform::net::PostField>& fields,
                                                        std::optional<platform::Path> record,
                                                        std::optional<int64_t> orderAmountFen) {
  std::optional<std::string> amount;
  if (auto sent = fieldValue(fields, "amount")) {
    // A sent amount that cannot be read leaves the page without one. The order's amount does not
    // step in, as it serves only commits that named no amount.
    if (auto fen = PayMoney::fenFromYuanText(*sent)) amount = PayMoney::yuanFromFen(*fen);
  } else if (orderAmountFen && *orderAmountFen > 0) {
    amount = PayMoney::yuanFromFen(*orderAmountFen);
  }
  auto page = SwipeTimeOutViewController::create(queryNumberOf(fields), amount);
  page->holdRecord(std::move(record));
  return page;
}

std::shared_ptr<platform::ui::ViewController> failPage(const std::string& message, const PaymentTraits& traits,
                                                       const std::optional<std::string>& creditCardNumber,
                                                       const Json& transactionData) {
  auto page = SwiperCommitFailViewController::create();
  page->setFailResultStr(message);
  page->setBusinessType(traits.businessType);
  page->setTraits(traits);
  page->setTallRows(traits.tallResultRows);
  // A failed payment has no reply data to show, so the page gets a null JSON value, which the
  // ResultRows readers take as empty.
  page->setRetData(Json());
  page->setCreditCardNumber(creditCardNumber);
  page->setTransactionData(transactionData);
  return page;
}

std::shared_ptr<platform::ui::ViewController> resultPage(const PaymentTraits& traits, const Succeeded& paid) {
  auto screen = ScreenRegistry::shared().create(
      traits.resultScreen.empty() ? std::string(PayResultScreen::kReceiptClassName) : traits.resultScreen);
  auto result = std::dynamic_pointer_cast<PayResultScreen>(screen);
  // A registered page of another class is returned as it is, without the data set below. A null
  // result means that no page could be made for a payment that succeeded, so the caller must not
  // treat it as a failure.
  if (!result) {
    if (!screen) platform::log::info("pay", "the result page is not built yet; the payment succeeded");
    return screen;
  }
  result->setBusinessType(traits.businessType);
  result->setTraits(traits);
  result->setTallRows(traits.tallResultRows);
  result->setTransactionData(paid.transactionData);
  result->setRetData(paid.retData);
  result->setQueryNumber(paid.queryNumber);
  if (traits.isCheckout()) {
    result->setInfo(paid.info);
  } else {
    result->setTransactionBusId(paid.busid);
    // Without the server's own words the receipt keeps its own success line.
    if (traits.receiptShowsServerText && paid.serverText && !paid.serverText->empty()) {
      result->setServerText(*paid.serverText);
    }
    result->setCreditCardNumber(paid.creditCardNumber);
  }
  return screen;
}

bool mayHavePaid(const Reply<Committed>& reply) {
  // Has to agree with route: each reply that leads to timeOut or succeed must count here, or judge
  // would be told to drop the record of a payment that may have taken money.
  return reply.isOk() || reply.isOutcomeUnknown() || (reply.isRefused() && reply.code() == CommitJournal::kTimedOutOnServer);
}

namespace {

// timeOut, sessionExpired, fail, succeed and cardLimit are called without a test and must be set;
// perLimit and notStarted may be empty.
void route(const Reply<Committed>& reply, const CommitRoutes& routes) {
  switch (reply.kind()) {
    case ReplyKind::OutcomeUnknown:
      // The commit may have gone through: never the failure page, never a second send.
      routes.timeOut();
      return;
    case ReplyKind::Expired:
      routes.sessionExpired();
      return;
    case ReplyKind::NotSent:
      // The order matters: a cancelled run ends silently, one that was not started gets its alert,
      // and only what remains counts as a connection failure and goes to the failure page.
      if (reply.wasCancelled()) return;
      if (reply.wasNotStarted()) {
        AlertView::create("", reply.text(), "确定")->show();
        if (routes.notStarted) routes.notStarted();
        return;
      }
      routes.fail(reply.text().empty() ? Strings::localized("NetworkConnectionFailed") : reply.text());
      return;
    case ReplyKind::Ok:
      routes.succeed();
      return;
    case ReplyKind::Refused:
      break;
  }
  const std::string& code = reply.code();
  // These two refusals end with the alert. No callback runs, so the pay screen stays up.
  if (code == "0055" || code == "0099") {
    AlertView::create("", reply.text(), "确定")->show();
    return;
  }
  if (code == CommitJournal::kTimedOutOnServer) {
    routes.timeOut();
    return;
  }
  if (code == "00P4") {
    routes.cardLimit();
    return;
  }
  if (code == "00E" && routes.perLimit) {
    routes.perLimit();
    return;
  }
  std::string message = reply.text().empty() ? Strings::localized("Error_Unknown") : reply.text();
  // The large-amount refusal of a payment opened by another app offers to open the limit; the
  // failure page shows only when no such alert could be shown.
  if (message == kLargeAmountText && feature<CallingApp>()->isOtherAppLaunching() &&
      feature<CallingApp>()->alertOpenLimitWithCancelAction(routes.clearAfterLimitCancel)) {
    // Reached only once the alert is up. If the text differs, no other app opened the client or
    // the alert could not be shown, the refusal goes on to the failure page.
    return;
  }
  routes.fail(message);
}

}  // namespace

void routeCommitReply(const Reply<Committed>& reply, const CommitRoutes& routes, std::optional<platform::Path> record) {
  // Marked before any page is shown: a run whose receipt the user never left tells of a payment
  // made at the next start, with the serial the receipt shows.
  if (record && reply.isOk()) PaymentJournal::markPaid(*record, ResultRows::text(reply.data().data, "sysref"));
  // The record is moved away here, so marking it has to come first. A cancelled run is passed as
  // one to keep, although route does nothing for it. The lambda refers to reply and routes by
  // reference and must not be run after this call has returned.
  PaymentJournal::judge(std::move(record), reply.wasCancelled() || mayHavePaid(reply), [&] { route(reply, routes); });
}

}  // namespace swipe
}  // namespace nvx
