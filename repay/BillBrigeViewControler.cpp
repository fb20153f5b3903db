/*
 * Tells the user that the instalment was accepted and offers to pay the rest of the bill now or
 * later. Paying now takes the form's next step: formChecks must pass, then handOff builds a
 * PaymentOrder and opens it from this page. The amount on the page, the checks and the order all
 * read "dqamt" of info_ through dueFen, so they agree on the sum.
 */
#include "repay/BillBrigeViewControler.h"

#include "app/ui/TransactionInfoLabelSource.h"
#include "core/text/MoneyFormat.h"
#include "core/text/StringsTool.h"
#include "net/Reply.h"
#include "pay/PayMoney.h"
#include "pay/ReceiptRows.h"
#include "pay/PaymentOrder.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "repay/InstalmentOperations.h"
#include "repay/VerifyStageViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Rect;

// An absent member and one that fenOf cannot read both give nothing, so callers have a single case
// to handle.
std::optional<int64_t> dueFen(const Json& info) {
  const Json* value = platform::json::member(info, "dqamt");
  return value ? InstalmentOperations::fenOf(*value) : std::nullopt;
}

}  // namespace

std::shared_ptr<BillBrigeViewControler> BillBrigeViewControler::initWithSuccessInfo(Json info, std::string creditNumber,
                                                                                   std::optional<std::string> phoneNumber) {
  auto screen = std::make_shared<BillBrigeViewControler>();
  // Anything but an object becomes an empty one: the page still opens, shows the amount as
  // unreadable, and its first check refuses the payment.
  screen->info_ = info.is_object() ? std::move(info) : Json::object();
  screen->creditNumber_ = std::move(creditNumber);
  screen->phoneNumber_ = std::move(phoneNumber);
  return screen;
}

std::string BillBrigeViewControler::formTitle() const { return Strings::localized("Stage_Success"); }

void BillBrigeViewControler::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  tableView()->setHidden(true);
  navigationItem().setLeftBarButtonItem(nullptr);
  navigationItem().setHidesBackButton(true);
  auto due = dueFen(info_);
  // Any amount that can be read is shown here, even zero; paymentOrder is stricter and wants more
  // than zero.
  const VerifyStageViewController::Rows rows{
      {Strings::localized("CreditCard_Number"), creditNumber_},
      {Strings::localized("Pay_For_Current"),
       due ? PayMoney::yuanFromFen(*due) + " 元(未分期余额)" : std::string(text::kUnreadableAmount)}};
  VerifyStageViewController::addPanel(*view(), Strings::localized("BillStage_Success"), rows, 70);
  // Places the note below the panel: 65, plus 26 for each of the two rows, plus 20 gives y = 137.
  // Its height of 40 ends it at 177, above the buttons at 191.
  const double y = 65 + 26.0 * static_cast<double>(rows.size()) + 20;
  auto note = platform::ui::Label::create(Rect{15, y, 320, 40}, Strings::localized("BillStage_Success_Introduce"));
  note->setFont(platform::ui::Font::system(12));
  note->setBackgroundColor(platform::ui::Color::clear());
  view()->addSubview(note);

  auto weak = platform::weakSelf(this);
  auto button = [&](Rect frame, const char* key, void (BillBrigeViewControler::*action)()) {
    auto b = platform::ui::Button::create(frame);
    b->setBackgroundImage(platform::ui::Image::named("half-btn-bg2.png"));
    b->setTitle(Strings::localized(key));
    // The page keeps both buttons, so a strong pointer to the page in their handlers would form a
    // cycle; hence the weak one.
    b->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, action](platform::ui::Control&) {
      if (auto me = weak.lock()) ((*me).*action)();
    });
    view()->addSubview(b);
    return b;
  };
  payLater_ = button(Rect{25, 191, 129, 41}, "Pay_Later", &BillBrigeViewControler::payAnotherTime);
  payNow_ = button(Rect{171, 191, 129, 41}, "Pay_Now", &BillBrigeViewControler::initSwipeViewController);
}

void BillBrigeViewControler::payAnotherTime() {
  if (auto navigation = navigationController()) navigation->popToRoot(true);
}

// A rest that is not a whole positive number of fen opens no pay screen: an order for nothing, or
// for an amount read from garbage, would take a card payment the bank never asked for. A bill put
// whole into instalments leaves nothing owed now, and is told so.
std::vector<FormCheck> BillBrigeViewControler::formChecks() const {
  // An unreadable amount would fail both checks, so the one with the fitting prompt stands first.
  // An amount read as 0 passes it and fails the second, which says that nothing is owed.
  return {{.prompt = unreadableDataText(), .passes = [this] { return dueFen(info_).has_value(); }},
          {.prompt = Strings::localized("NotArrearsTip"), .passes = [this] { return paymentOrder().has_value(); }}};
}

void BillBrigeViewControler::handOff() {
  if (auto order = paymentOrder()) order->open(*this);
}

std::optional<PaymentOrder> BillBrigeViewControler::paymentOrder() const {
  auto fen = dueFen(info_);
  if (!fen || *fen <= 0) return std::nullopt;
  const std::string amount = PayMoney::yuanFromFen(*fen);
  PaymentOrder order(InstalmentOperations::restCommit(creditNumber_, info_, phoneNumber_, amount));
  // The order carries the sum as whole fen, while the commit and the payment's description take
  // the yuan text made from the same fen: 12345 fen is 123.45 yuan in both.
  order.amountFen = *fen;
  using Row = TransactionInfoLabelSource;
  // The summary is for reading, so the card and phone numbers go through the StringsTool helpers
  // here; restCommit above gets them as the page keeps them.
  order.summary = {Row::sourceWithLeftValue(Strings::localized("RepaymentCreditCard"), StringsTool::handleCardNumber(creditNumber_)),
                   Row::sourceWithLeftValue(Strings::localized("RepaymentAmount"), *fen),
                   Row::sourceWithLeftValue(Strings::localized("PayCardAmount"), *fen, true)};
  if (phoneNumber_) {
    order.summary.push_back(
        Row::sourceWithLeftValue(Strings::localized("MobileNumber"), StringsTool::handlePhoneNumber(*phoneNumber_)));
  }
  InstalmentOperations::describeCardPayment(order, "CreditCardRepayment", kBusinessType, creditNumber_, amount);
  ReceiptRows::instalmentRepayment(order.traits, creditNumber_);
  return order;
}

}  // namespace nvx
