/*
 * Shows a transfer order for confirmation and leads the confirm button to the card pay screen. The
 * order and the fee rules are set before the view loads, because viewDidLoad turns them into label
 * texts once. A tap then runs theNextStep, queryBill, offerBill and initWithSwiper in that order,
 * each step starting only when the one before it succeeds. The steps share bill_, which holds the
 * last bill the server returned. Callbacks hold the page weakly, so an answer that arrives after
 * the page is gone does nothing.
 */
#include "transfer/VeriftBillViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "core/session/User.h"
#include "core/shell/LoginScreen.h"
#include "core/text/StringsTool.h"
#include "pay/PayMoney.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "transfer/TransferFormScreen.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Color;
using platform::ui::Label;
using platform::ui::Rect;

constexpr Color kGrey{0.5, 0.5, 0.5, 1};
constexpr Color kRed{1, 0, 0, 1};

// Zero lines means no limit, so a long bank name or the notice wraps within its frame instead of
// being cut to one line.
std::shared_ptr<Label> label(Rect frame, std::string text, double size = 16) {
  auto l = Label::create(frame, std::move(text));
  l->setFont(platform::ui::Font::system(size));
  l->setBackgroundColor(std::nullopt);
  l->setNumberOfLines(0);
  return l;
}

std::shared_ptr<platform::ui::ImageView> line(double y) {
  auto view = platform::ui::ImageView::create(platform::ui::Image::named("about-line.png"));
  view->setFrame(Rect{0, y, 320, 1});
  return view;
}

}  // namespace

// The fee rules are not part of the order: the opener sets them with setRuleArray before the page
// is shown, or the mode row stays empty.
std::shared_ptr<VeriftBillViewController> VeriftBillViewController::initWithInfo(TransferOrder info) {
  auto screen = std::make_shared<VeriftBillViewController>();
  screen->initInfo_ = std::move(info);
  return screen;
}

// Modes other than "1", "2" and "3" give "" without a look at the rules, and so does a listed mode
// that has no rule. The name is read on each call, from the rules held at that moment.
std::string VeriftBillViewController::modeName() const {
  const std::string& mode = initInfo_.tranType;
  if (mode != "1" && mode != "2" && mode != "3") return "";
  const CheckRule* rule = CheckRule::getFeeRule(ruleArray_, mode);
  return rule ? rule->transName() : "";
}

// Adds whole fen and converts once at the end, so no rounding enters: 10 + 20 fen is 30 fen, shown
// as "0.30".
std::string VeriftBillViewController::totalText() const {
  return PayMoney::yuanFromFen(initInfo_.amountFen + initInfo_.feeFen);
}

void VeriftBillViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  auto root = view();

  auto notice = platform::ui::View::create(Rect{10, 5, 300, 60});
  notice->layer().borderWidth = 1;
  notice->layer().borderColor = Color{1, 1, 0, 1};
  notice->layer().cornerRadius = 10;
  notice->setClipsToBounds(true);
  auto noticeLabel = label(Rect{5, 0, 290, 60}, Strings::localized(kNotice), 14);
  noticeLabel->setTextColor(kRed);
  notice->addSubview(noticeLabel);
  root->addSubview(notice);
  root->addSubview(line(68));

  // Captures by reference, which is fine because it is called only while viewDidLoad runs. It
  // returns the value label so that the amount and fee rows can be kept in members; the other rows
  // are owned by the view alone.
  auto row = [&](double y, const char* caption, std::string value) {
    auto captionLabel = label(Rect{0, y, 110, 40}, Strings::localized(caption));
    captionLabel->setTextColor(kGrey);
    captionLabel->setTextAlignment(platform::ui::TextAlignment::Right);
    root->addSubview(captionLabel);
    auto valueLabel = label(Rect{120, y, 200, 40}, std::move(value));
    root->addSubview(valueLabel);
    return valueLabel;
  };
  const std::string yuan = " " + Strings::localized("元");
  row(70, "收款银行：", initInfo_.bankName);
  row(105, "收款账号：", StringsTool::handleCardNumber(initInfo_.billno));
  row(140, "收款人姓名：", initInfo_.payeeName);
  amountLabel_ = row(175, "转账金额：", PayMoney::yuanFromFen(initInfo_.amountFen) + yuan);
  row(210, "到账模式：", modeName());
  feeLabel_ = row(250, "手续费：", PayMoney::yuanFromFen(initInfo_.feeFen) + yuan);

  auto totalCaption = label(Rect{0, 290, 110, 40}, Strings::localized(kTotalCaption));
  totalCaption->setTextColor(kGrey);
  totalCaption->setTextAlignment(platform::ui::TextAlignment::Right);
  root->addSubview(totalCaption);
  // As wide as its digits in 16 points (about half the font size each).
  const std::string total = totalText();
  // The width also places the unit after the total: "1002.00" has 7 characters, so it is 63 wide
  // and the unit starts at x = 183. Unlike the rows above, the total label holds the digits
  // without the unit.
  const double width = 9.0 * static_cast<double>(total.size());
  totalLabel_ = label(Rect{120, 290, width, 40}, total);
  totalLabel_->setTextColor(kRed);
  root->addSubview(totalLabel_);
  root->addSubview(label(Rect{120 + width, 290, 100, 40}, yuan));
  root->addSubview(line(350));

  theNextButton_ = ButtonCreater::bigButtonWithText(Strings::localized("确认转账"));
  theNextButton_->setFrame(Rect{10, 360, 302, 44});
  // The page owns the button and the button owns this callback, so a strong capture would keep the
  // page alive for good.
  auto weak = platform::weakSelf(this);
  theNextButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->theNextStep();
  });
  root->addSubview(theNextButton_);
}

// The gate answers through a callback. When it says the reader is not ready, no query is sent and
// the page stays as it is.
void VeriftBillViewController::theNextStep() {
  auto weak = platform::weakSelf(this);
  swiperValid([weak](bool ready) {
    if (auto self = weak.lock(); self && ready) self->queryBill();
  });
}

// Each tap that passes the gate asks for a new bill, so an earlier bill is not reused for a later
// confirmation.
void VeriftBillViewController::queryBill() {
  auto weak = platform::weakSelf(this);
  TransferOperations::queryRemitTrans(initInfo_, [weak](Reply<RemitBill> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      // Replaced only by a good reply. After a failed one the previous bill stays in bill_, but
      // the flow ends there because offerBill is not called.
      self->bill_ = std::move(reply).data();
      self->offerBill();
    } else if (reply.shouldPrompt()) {
      HudExt::prompt(reply.text());
    }
  });
}

// Puts together what the pay screen needs from two sources: the payee and the amount come from the
// page's order, the fee and the total from the bill. It changes nothing on the page and sends
// nothing; the commit request is only prepared.
PaymentOrder VeriftBillViewController::paymentOrder(const RemitBill& bill) const {
  PaymentOrder order(TransferOperations::remitCommitRequest(initInfo_, bill, User::currentUser().userId()));
  // The card is charged the bill's total, fee included, and not the sum shown on the page.
  order.amountFen = bill.priceFen;
  using Row = TransactionInfoLabelSource;
  order.summary = {
      Row::sourceWithLeftValue(Strings::localized("ReceivablesBank"), initInfo_.bankName),
      Row::sourceWithLeftValue(Strings::localized("BeneficiaryAccount"), StringsTool::handleCardNumber(initInfo_.billno)),
      Row::sourceWithLeftValue(Strings::localized("PayeeName"), initInfo_.payeeName),
      Row::sourceWithLeftValue(Strings::localized("TransferMessage3"), modeName()),
      Row::sourceWithLeftValue(Strings::localized("TransferAmount"), initInfo_.amountFen),
      Row::sourceWithLeftValue(Strings::localized("Fee"), bill.feeFen),
      Row::sourceWithLeftValue(Strings::localized("PayCardAmount"), bill.priceFen, true),
  };
  // The phone row goes last, so the seven rows before it keep their positions with or without a
  // number.
  if (initInfo_.mobileno) {
    order.summary.push_back(
        Row::sourceWithLeftValue(Strings::localized("MobileNumber"), StringsTool::handlePhoneNumber(*initInfo_.mobileno)));
    order.prompt = Strings::localized("TipsSMSNotification");
  }
  order.texts = PaymentTexts::card(Strings::localized(kPayHeader), /*debitCard=*/true);
  order.traits.businessType = kBusinessType;
  ReceiptRows::transfer(order.traits);
  result_pages::continueInBusiness(order.traits, "继续转账");
  // A transfer: the bar offers the large-transfer application, the receipt shows the server's
  // own words of the transfer.
  order.traits.largeTransferEntry = true;
  order.traits.receiptShowsServerText = true;
  order.payScreen = PaymentOrder::kSwipeScreen;
  // The target is the bare card number without grouping, and the amount is the transfer without
  // its fee: "1000.00" where the card is charged 1002.00.
  order.display = Json::object({{"K_TRANSACTION_TARGET", StringsTool::clearCardNumber(initInfo_.billno)},
                                {"K_TRANSACTION_AMOUNT", PayMoney::yuanFromFen(initInfo_.amountFen)}});
  return order;
}

ConfirmedCharge VeriftBillViewController::confirmedCharge() const {
  return {.amountFen = initInfo_.amountFen,
          .feeFen = initInfo_.feeFen,
          .messageKey = kFeeChangedMessage,
          .goOnKey = kFeeChangedGoOn};
}

// Both figures are compared. For a page showing 2.00 and 1002.00, a bill with the same fee but a
// total of 1002.01 still gives a message.
std::optional<std::string> VeriftBillViewController::feeChangedMessage(const RemitBill& bill) const {
  return chargeChangedMessage(confirmedCharge(), bill.feeFen, bill.priceFen);
}

// Runs before the pay screen exists, so a declined charge leaves nothing to undo.
void VeriftBillViewController::offerBill() {
  if (!bill_) return;
  auto message = feeChangedMessage(*bill_);
  if (!message) return initWithSwiper();
  // The user confirmed the page's figures: another charge is asked for before any card is read.
  auto weak = platform::weakSelf(this);
  // The serial number is copied into the callback because bill_ may be replaced while the question
  // is open. An answer then counts only for the bill it was asked about.
  askChargeChange(confirmedCharge(), *message, [weak, sid = bill_->sid] {
    auto self = weak.lock();
    // The bill the user accepted, on the page the user accepted it on.
    if (!self || !self->bill_ || self->bill_->sid != sid) return;
    // If another screen has come on top in the meantime, accepting must not open a pay screen over
    // it.
    if (auto navigation = self->navigationController(); navigation && navigation->topViewController() == self) {
      self->initWithSwiper();
    }
  });
}

void VeriftBillViewController::initWithSwiper() {
  if (!bill_) return;
  paymentOrder(*bill_).open(*this);
}

// Goes back to the transfer form, past screens in between, instead of popping one page. The form
// is recognised by its TransferFormScreen interface, so different form classes work. Without one
// on the stack nothing happens.
void VeriftBillViewController::backButtonPressed() {
  auto navigation = navigationController();
  if (!navigation) return;
  for (const auto& screen : navigation->stack()) {
    if (dynamic_cast<const TransferFormScreen*>(screen.get())) {
      // Return at once: the pop changes the stack this loop is walking.
      navigation->popTo(*screen, true);
      return;
    }
  }
}

void VeriftBillViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int index) {
  // Only the alert about another user's reader is handled here; the rest belong to the base class.
  if (alertView.tag() != kOtherUserReaderAlertTag) {
    NVXViewController::alertViewClickedButtonAtIndex(alertView, index);
    return;
  }
  // Index 1 is the button that logs in again. Any other button leaves the page as it is.
  if (index != 1) return;
  auto login = LoginScreen::create();
  if (!login) return;
  // A login screen without this interface is still pushed below, but then nothing here brings the
  // user back.
  if (auto configurable = std::dynamic_pointer_cast<LoginScreen>(login)) {
    // Back to this page once logged in: the login screen goes without animation.
    std::weak_ptr<platform::ui::ViewController> weakLogin = login;
    // The login screen stores this callback, so a strong capture of itself would keep it alive.
    // The top-of-stack check keeps the pop from removing some other screen.
    configurable->setCustomSuccessExecutor([weakLogin] {
      auto screen = weakLogin.lock();
      if (!screen) return;
      if (auto navigation = screen->navigationController(); navigation && navigation->topViewController() == screen) {
        navigation->pop(false);
      }
    });
  }
  if (auto navigation = navigationController()) navigation->push(login, true);
}

}  // namespace nvx
