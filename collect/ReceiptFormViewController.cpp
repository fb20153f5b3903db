/*
 * Takes an amount and an arrival mode through checks and an inquiry to a payment order.
 * theNextStep() runs the form's checks and calls proceed(), which by default goes on to submit();
 * that waits for swiperValid() before it starts queryTrans(). sendInquiry() supplies the request
 * for the bill, and receiptOrder() turns the bill into the order. The limits, the fee rules and
 * the chosen mode are kept by the base layer, so the rows and checks here read them through its
 * accessors. RuleViewController is the page that check() pushes to explain the fees.
 */
#include "collect/ReceiptFormViewController.h"

#include "app/ui/ButtonExt.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "core/text/StringsTool.h"
#include "pay/PayMoney.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::ui::Rect;

constexpr int64_t kDefaultMinFen = 100;
constexpr int64_t kDefaultMaxFen = 2000000;

}  // namespace

// The text is searched, not passed to a printf-style call, so a localized text may use whichever
// of the four placeholders it likes. The first one found, in the order of the list, is replaced
// once: with fen 100, "%.2f" gives way to the result of yuanFromFen(100).
std::string receiptAmountRule(const char* key, int64_t fen) {
  std::string text = platform::Strings::localized(key);
  for (const char* placeholder : {"%.2f", "%0.2f", "%@", "%f"}) {
    if (auto at = text.find(placeholder); at != std::string::npos) {
      return text.replace(at, std::string_view(placeholder).size(), PayMoney::yuanFromFen(fen));
    }
  }
  return text;
}

// --- the description page ---------------------------------------------------------------------

std::shared_ptr<RuleViewController> RuleViewController::create(std::string busid, std::string title) {
  auto page = create();
  page->setBusid(std::move(busid));
  page->setTitleString(std::move(title));
  return page;
}

void RuleViewController::viewDidLoad() {
  // The id goes to the base page first so that it is already there when the base viewDidLoad()
  // runs; the title follows, so the one given to create() is what remains.
  setBussinessId(busid_);
  NVXBaseProtocolViewController::viewDidLoad();
  setTitle(titleString_);
}

// --- the form ---------------------------------------------------------------------------------

void ReceiptFormViewController::viewDidLoad() {
  PaymentForm::viewDidLoad();
  // The transfer's recent payees have no place here.
  navigationItem().setRightBarButtonItem(nullptr);
}

int64_t ReceiptFormViewController::minFen() const {
  // A limit of 0 is no limit: the receipts' own minimum holds.
  return minAmountFen() > 0 ? minAmountFen() : kDefaultMinFen;
}

// A maximum of 0 or less falls back to 2000000 fen, as a literal 0 would refuse every amount.
int64_t ReceiptFormViewController::maxFen() const { return payAmountFen() > 0 ? payAmountFen() : kDefaultMaxFen; }

std::string ReceiptFormViewController::amountText() const { return amountField()->textField()->text(); }

std::string ReceiptFormViewController::tranType() const {
  auto feeId = CheckRule::feeIdOfMode(transferMode());
  return feeId ? *feeId : std::string();
}

std::string ReceiptFormViewController::modeName() const {
  auto feeId = CheckRule::feeIdOfMode(transferMode());
  // The name comes from the loaded rules, so it is also empty while they have not arrived or hold
  // none for this mode.
  const CheckRule* rule = feeId ? CheckRule::getFeeRule(checkRuleArray(), *feeId) : nullptr;
  return rule ? rule->transName() : std::string();
}

void ReceiptFormViewController::httpRequest() {
  auto weak = platform::weakSelf(this);
  OwnCardOperations::queryFeeRules(OwnCardOperations::kInquiryBusid, [weak](Reply<std::vector<CheckRule>> reply) {
    auto me = weak.lock();
    if (!me) return;
    if (reply.isOk()) return me->setCheckRuleArray(std::move(reply).data());
    // A failed reply empties the rules, so that no fee is worked out from an earlier set.
    me->setCheckRuleArray({});
    if (reply.shouldPrompt()) me->showPrompt(reply.text());
  });
}

void ReceiptFormViewController::getReceiveItemMaxMoneys() {
  getReceiveItemMaxMoneysWithBusId(OwnCardOperations::kInquiryBusid);
}

std::optional<std::string> ReceiptFormViewController::feeLabelFor(std::string_view amountYuan,
                                                                  const CheckRule* rule) const {
  return OwnCardOperations::feeLabel(amountYuan, rule, roundsFeeUp());
}

void ReceiptFormViewController::check() {
  if (auto navigation = navigationController()) {
    navigation->push(RuleViewController::create(OwnCardOperations::kInquiryBusid, localized(kFeeRulesTitle)), true);
  }
}

FormSection ReceiptFormViewController::modeRows(const std::vector<int>& modes, int chosen,
                                                const std::vector<CheckRule>& rules, std::function<void(int mode)> choose) {
  FormSection section;
  // The row closures outlive this call, so they share one copy of choose and capture mode and
  // chosen by value. With modes 10, 11 and 12 and 11 chosen, rows 10 and 12 call choose and row 11
  // does nothing. After a change the section must be built again, or marks and taps still follow
  // the old choice.
  auto shared = std::make_shared<std::function<void(int)>>(std::move(choose));
  for (int mode : modes) {
    const CheckRule* rule = CheckRule::getFeeRule(rules, CheckRule::feeIdOfMode(mode).value_or(""));
    auto mark = platform::ui::ImageView::create(platform::ui::Image::named(mode == chosen ? "selected.png" : "unselected.png"));
    mark->setFrame(Rect{0, 0, 22, 22});
    section.rows.push_back({.label = rule ? rule->transName() : std::string(),
                            .labelFrame = {50, 8, 180, 30},
                            .accessory = mark,
                            .onSelect = [shared, mode, chosen] {
                              if (mode != chosen) (*shared)(mode);
                            }});
  }
  return section;
}

FormSection ReceiptFormViewController::modeSection() {
  // The closure holds the form weakly: rows kept by the form do not keep it alive, and a tap after
  // it is gone does nothing.
  auto weak = platform::weakSelf(this);
  FormSection modes = modeRows(offeredModes(), transferMode(), checkRuleArray(), [weak](int mode) {
    if (auto me = weak.lock()) me->selectMode(mode);
  });
  modes.headerHeight = 5;
  modes.footerHeight = 5;
  return modes;
}

FormSection ReceiptFormViewController::moneySection() {
  auto weak = platform::weakSelf(this);
  FormSection money;
  money.headerHeight = 5;
  money.footerHeight = 5;
  auto rules = ButtonExt::buttonWithFrame(Rect{220, 0, 80, 32}, localized(kFeeRulesTitle), platform::ui::Color{0, 0, 1, 1},
                                          16, this, [weak](platform::ui::Control&) {
                                            if (auto me = weak.lock()) me->check();
                                          });
  money.rows.push_back({.label = localized("收款金额"), .labelFrame = {20, 8, 120, 30}, .field = amountField()});
  money.rows.push_back({.label = localized("手续费"), .labelFrame = {32, 8, 78, 30}, .field = feeField(), .accessory = rules});
  money.rows.push_back({.label = localized("备注(选填)"), .labelFrame = {20, 8, 120, 30}, .field = noteField()});
  return money;
}

// The checks capture this as a plain pointer, so they may run only while the form lives. Their
// order matters, because theNextStep() shows the prompt of the first that fails.
std::vector<FormCheck> ReceiptFormViewController::amountChecks(const char* belowZeroKey, const char* emptyKey) const {
  // Text that cannot be read as an amount counts as 0: it passes the below-zero check and is
  // stopped by the minimum, which minFen() keeps above 0.
  auto amountFen = [this] { return transfer_money::signedFenOfYuan(amountText()).value_or(0); };
  std::vector<FormCheck> checks;
  checks.push_back({localized(belowZeroKey), [amountFen] { return amountFen() >= 0; }});
  if (emptyKey) checks.push_back({localized(emptyKey), [this] { return !amountText().empty(); }});
  // The lower bound is exclusive and the upper one inclusive. With the default limits 1.00 is
  // refused, 1.01 and 20000.00 pass, and 20000.01 is refused.
  checks.push_back({receiptAmountRule("Error_TransferAmountRule1", minFen()),
                    [this, amountFen] { return amountFen() > minFen(); }});
  checks.push_back({receiptAmountRule("Error_TransferAmountRule2", maxFen()),
                    [this, amountFen] { return amountFen() <= maxFen(); }});
  // Without an arrival mode there is no fee and no "tranType": nothing is asked.
  checks.push_back({localized(kNoMode), [this] { return transferMode() != 0; }});
  return checks;
}

void ReceiptFormViewController::theNextStep() {
  closeKeyboards();
  // While an inquiry runs, another tap ends here, so no second bill is asked for.
  if (isInquiryRunning()) return;
  for (const FormCheck& check : formChecks()) {
    // A check without a passes function is skipped, since calling an empty std::function would
    // throw.
    if (check.passes && !check.passes()) return showPrompt(check.prompt);
  }
  proceed();
}

void ReceiptFormViewController::submit() {
  auto weak = platform::weakSelf(this);
  swiperValid([weak](bool ready) {
    if (!ready) return;
    if (auto me = weak.lock()) me->queryTrans();
  });
}

void ReceiptFormViewController::sendInquiry(ReplyCallback<RemitBill> done) {
  OwnCardOperations::queryReceipt(receipt(), std::move(done));
}

std::optional<ConfirmedCharge> ReceiptFormViewController::confirmedCharge() const {
  return OwnCardOperations::shownCharge(amountText(), feeText());
}

PaymentOrder ReceiptFormViewController::receiptOrder(const RemitBill& bill, OwnCardOperations::CommitKind kind,
                                                     const char* amountLabel, int businessType) const {
  using Row = TransactionInfoLabelSource;
  // Taken once, so the commit request and the payee's rows describe the same receipt.
  const auto paid = receipt();
  PaymentOrder order(OwnCardOperations::commitRequest(bill, paid.amountYuan, kind));
  // The charge is the bill's price, not the amount typed in; the last summary row shows the same
  // priceFen, so what is shown and what is charged agree.
  order.amountFen = bill.priceFen;
  order.summary = {
      Row::sourceWithLeftValue(localized("收款人姓名"), paid.holder),
      Row::sourceWithLeftValue(localized("ReceivablesBank"), paid.bankName),
      Row::sourceWithLeftValue(localized("收款银行卡"), StringsTool::handleCardNumber(paid.billno)),
      Row::sourceWithLeftValue(localized(amountLabel), paid.amountYuan),
      Row::sourceWithLeftValue(localized("到账时间"), modeName()),
      Row::sourceWithLeftValue(localized("Fee"), bill.feeFen),
      Row::sourceWithLeftValue(localized("PayCardAmount"), bill.priceFen, true),
  };
  order.texts = PaymentTexts::card(localized(kSwipeHeader), /*debitCard=*/true);
  order.traits.businessType = businessType;
  order.traits.pin = PaymentTraits::PinRule::DebitCardOnly;
  return order;
}

}  // namespace nvx
