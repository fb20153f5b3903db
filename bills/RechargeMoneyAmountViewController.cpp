/*
 * Asks the server for the recharge amounts, lays them out as rows of segments and turns the chosen
 * one into a payment order for the phone number the screen holds. Loading starts the request, its
 * reply fills moneyInfos_, and the layout is built from that list. Segment position and list
 * position correspond, so a tap finds its entry by arithmetic. The chosen entry is kept in
 * cardInfo_, which the form check tests and the order is built from.
 */
#include "bills/RechargeMoneyAmountViewController.h"

#include "app/ui/ButtonCreater.h"
#include "bills/BillsIdentityShapes.h"
#include "pay/PayMoney.h"
#include "bills/BillsOperations.h"
#include "core/shell/CallingApp.h"
#include "core/text/StringsTool.h"
#include "pay/PaymentOrder.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
using platform::Strings;
using platform::ui::Font;
using platform::ui::Rect;

namespace {
constexpr double kSegmentWidth = 60;
constexpr double kRowPitch = 60;
constexpr double kFirstRowY = 100;
}  // namespace

std::string RechargeMoneyAmountViewController::formTitle() const { return localized("RechargeDenomination"); }

void RechargeMoneyAmountViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  messageLabel_ = platform::ui::Label::create(Rect{20, 60, 280, 30}, Strings::localized("MobileRechargeMessage2"));
  messageLabel_->setFont(Font::system(16));
  messageLabel_->setBackgroundColor(platform::ui::Color::clear());
  tableView()->addSubview(messageLabel_);
  moneyInfos_.clear();
  // Next shows once the denominations are laid out.
  nextButton()->setHidden(true);
  // Asked for last, because the reply shows the Next button that was hidden just above and adds to
  // the list that was just emptied.
  httpRequestGetCharge();
}

void RechargeMoneyAmountViewController::httpRequestGetCharge() {
  // The reply can arrive after the screen is gone; the weak reference lets it be dropped then.
  auto weak = platform::weakSelf(this);
  BillsOperations::rechargeAmounts([weak](Reply<std::optional<std::vector<GameCardAmountParse>>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk() && reply.data()) return self->answered(*reply.data());
    // No list: "0000" without one, or a failure; an expired login shows nothing (its handling took over).
    auto prompt = reply.isOk() ? Strings::localized("ReturnDataIsNil") : BillsOperations::listPrompt(reply.failureAs<Json>());
    if (!prompt) return;
    self->showPrompt(*prompt);
    // A failed exchange leaves the screen without amounts and without Next; a refusal shows Next,
    // which then asks for an amount.
    if (*prompt != Strings::localized("NetworkConnectionFailed")) self->answered({});
  });
}

// Entries are appended in the server's order. The one named exactly "100" becomes the default
// choice, the last such entry if there are several; without one the first entry is chosen. An
// empty list still runs the layout, which then only places and shows Next.
void RechargeMoneyAmountViewController::answered(const std::vector<GameCardAmountParse>& amounts) {
  size_t position = 0;
  for (const auto& amount : amounts) {
    moneyInfos_.push_back(amount);
    if (amount.cardName == "100") position = moneyInfos_.size() - 1;
  }
  layoutAmounts(position);
}

void RechargeMoneyAmountViewController::layoutAmounts(size_t defaultPosition) {
  // The table holds the old controls as subviews, so they are taken out of it before the list that
  // finds them is cleared.
  for (const auto& row : amountRows_) row->removeFromSuperview();
  amountRows_.clear();
  auto weak = platform::weakSelf(this);
  // Division rounded up, so a partly filled last row still counts: with 4 to a row, 6 amounts give
  // (6 + 3) / 4 = 2 rows, and no amounts give 0.
  const size_t rows = (moneyInfos_.size() + kPerRow - 1) / kPerRow;
  for (size_t r = 0; r < rows; ++r) {
    std::vector<std::string> titles;
    for (size_t i = r * kPerRow; i < std::min(moneyInfos_.size(), (r + 1) * kPerRow); ++i) {
      titles.push_back(moneyInfos_[i].cardName.value_or(""));
    }
    const double width = kSegmentWidth * static_cast<double>(titles.size());
    // A single row is centred in a width of 320: three amounts are 180 wide and start at x = 70.
    // Several rows all start at 10, so their segments line up in columns.
    const double x = rows == 1 ? (320 - width) / 2 : 10;
    auto control = platform::ui::SegmentedControl::create(Rect{x, kFirstRowY + kRowPitch * r, width, 44}, titles);
    // The tag carries the row index, from which moneyAmount() works out the position in the list.
    control->setTag(static_cast<int>(r));
    // The screen holds these controls in amountRows_, so a strong capture here would keep both
    // alive in a cycle.
    control->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control& c) {
      if (auto screen = weak.lock()) screen->moneyAmount(static_cast<platform::ui::SegmentedControl&>(c));
    });
    tableView()->addSubview(control);
    amountRows_.push_back(control);
  }
  if (!moneyInfos_.empty()) {
    auto& control = amountRows_[defaultPosition / kPerRow];
    control->setSelectedSegmentIndex(static_cast<int>(defaultPosition % kPerRow));
    // Called directly so that the default amount is recorded in cardInfo_ without a tap.
    moneyAmount(*control);
  }
  // The centre stays 90 below the top of the last row: with two rows, that row starts at 160 and
  // Next is centred at 250.
  nextButton()->setCenter({160, 130 + kRowPitch * static_cast<double>(rows)});
  nextButton()->setHidden(false);
}

void RechargeMoneyAmountViewController::moneyAmount(platform::ui::SegmentedControl& control) {
  const int segment = control.selectedSegmentIndex();
  // A row without a selection says nothing about the choice, so the earlier one stays.
  if (segment == platform::ui::SegmentedControl::kNoSegment) return;
  // The rows act as one group: choosing in one clears the others, leaving a single segment marked.
  for (const auto& row : amountRows_) {
    if (row.get() != &control) row->setSelectedSegmentIndex(platform::ui::SegmentedControl::kNoSegment);
  }
  control.setSelected(true);
  // With 4 to a row, segment 1 of row 1 is position 1 * 4 + 1 = 5.
  const size_t position = static_cast<size_t>(control.tag()) * kPerRow + static_cast<size_t>(segment);
  if (position < moneyInfos_.size()) cardInfo_ = moneyInfos_[position];
}

std::vector<FormCheck> RechargeMoneyAmountViewController::formChecks() const {
  // Fails while no amount has been chosen, as after a refused request, where Next is shown above
  // an empty list.
  return {{.prompt = localized("MobileRechargeMessage2"), .passes = [this] { return cardInfo_.has_value(); }}};
}

bool RechargeMoneyAmountViewController::needsReaderGate() const { return feature<CallingApp>()->isOtherAppLaunching(); }

// The same condition that asks for the reader gate also picks the swipe screen; otherwise the
// multi-pay screen is used.
void RechargeMoneyAmountViewController::handOff() {
  initPayViewControllerWithClass(needsReaderGate() ? PaymentOrder::kSwipeScreen : PaymentOrder::kMultiPayScreen);
}

void RechargeMoneyAmountViewController::initPayViewControllerWithClass(const std::string& className) {
  if (!cardInfo_) return;
  // A denomination whose value is not an amount is never charged; grouping commas ("1,000") are
  // no part of its value.
  std::string yuan = cardInfo_->cardName.value_or("");
  std::erase(yuan, ',');
  auto fen = PayMoney::fenFromYuanText(yuan);
  // Stops before an order exists; past this line the amount is positive and the card code can be
  // dereferenced.
  if (!fen || *fen <= 0 || !cardInfo_->cardCode) return showPrompt(Strings::localized("Error_Data"));
  using Row = TransactionInfoLabelSource;
  // The order carries phone_ as it is held, in both number fields, while the summary shows it
  // through handlePhoneNumber().
  PaymentOrder order(BillsOperations::commit(BillsIdentityShapes::rechargeForm(), "M20020")
                         .field("mobileno", phone_)
                         .field("mobileno2", phone_)
                         .field("chgtype", *cardInfo_->cardCode));
  order.amountFen = *fen;
  order.payScreen = className;
  order.summary = {
      Row::sourceWithLeftValue(Strings::localized("MobileRechargeNumber"), StringsTool::handlePhoneNumber(phone_)),
      Row::sourceWithLeftValue(Strings::localized("RechargeDenomination"), cardInfo_->cardName),
      Row::sourceWithLeftValue(Strings::localized("PayCardAmount"), *fen, true)};
  order.texts = PaymentTexts::card("付款银行卡及密码", false);
  order.traits.businessType = 6;
  ReceiptRows::mobileRecharge(order.traits);
  order.traits.pin = PaymentTraits::PinRule::DebitCardOnly;
  order.traits.wallet = PaymentTraits::WalletOffer{.redPacketCode = "0401", .ownAppOnly = true};
  result_pages::continueInBusiness(order.traits, "继续充值");
  order.display = {{"K_TRANSACTION_TARGET", phone_}, {"K_TRANSACTION_AMOUNT", *cardInfo_->cardName}};
  order.open(*this);
}

// --- the form --------------------------------------------------------------------------------------

std::vector<FormSection> RechargeMoneyAmountViewController::formSections() {
  auto number = platform::ui::Label::create(Rect{140, 8, 160, 30}, StringsTool::handlePhoneNumber(phone_));
  number->setFont(Font::system(16));
  return {{.headerHeight = 10,
           .rows = {{.label = localized("MobileRechargeNumber"), .labelFrame = Rect{20, 8, 120, 30}, .views = {number}}}}};
}

}  // namespace nvx
