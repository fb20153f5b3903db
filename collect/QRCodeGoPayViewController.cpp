/*
 * Pays into a scanned bank card: the user picks an arrival mode, enters a name, an amount and a
 * message, and sees the fee before going on. transferMode_ ties the parts together, since it picks
 * the fee rule, the transaction type sent and the arrival text in the summary; 0 means no mode.
 * The amount and the mode both feed commission(), which keeps the fee label in step. After
 * formChecks() the inputs go out through receipt() in sendInquiry(), and paymentOrder() combines
 * them with the returned bill.
 */
#include "collect/QRCodeGoPayViewController.h"

#include "app/ui/ButtonExt.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "collect/ReceiptFormViewController.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"
#include "pay/ReceiptRows.h"

namespace nvx {

namespace {

using platform::Json;
using platform::ui::Rect;

constexpr Rect kFieldFrame{110, 8, 200, 30};

}  // namespace

// The rules, bank and card data are set before the caller has the form, because viewDidLoad()
// reads the bank's modes and the card's rows as soon as the view loads.
std::shared_ptr<QRCodeGoPayViewController> QRCodeGoPayViewController::create(std::vector<CheckRule> rules, BankInfos bank,
                                                                             Json cardDic) {
  auto form = create();
  form->rules_ = std::move(rules);
  form->bankInfo_ = std::move(bank);
  form->cardDic_ = std::move(cardDic);
  return form;
}

// Text values only: a missing key or a number reads as empty text.
std::string QRCodeGoPayViewController::card(const char* key) const {
  return platform::json::textOnly(cardDic_, key).value_or("");
}

// The fields are made before reloadForm() at the end, since formSections() puts these same objects
// into its rows.
void QRCodeGoPayViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  name_ = makeTextField(kFieldFrame, localized(kNamePlaceholder));
  name_->textField()->setKeyboardType(platform::ui::KeyboardType::Default);
  amount_ = makeAmountField(kFieldFrame, localized(kAmountPlaceholder));
  commissionLabel_ = makeChoiceField(Rect{110, 8, 60, 30});
  commissionLabel_->textField()->setTextAlignment(platform::ui::TextAlignment::Left);
  msgView_ = makeTextField(Rect{110, 8, 190, 30}, localized(kMessagePlaceholder));
  msgView_->textField()->setKeyboardType(platform::ui::KeyboardType::Default);
  msgView_->editOffset = 180;
  const auto modes = offeredModes();
  // The first offered mode is preselected, so a bank with only batch and payment starts on batch.
  // With none offered the mode stays 0 and formChecks() refuses to go on.
  transferMode_ = modes.empty() ? 0 : modes.front();

  auto header = platform::ui::View::create(Rect{10, 0, 320, 125});
  const std::pair<const char*, const char*> rows[] = {{"收款人姓名", "un"}, {"开户银行", "ba"}, {"收款卡号", "cn"}};
  // The three rows start at 0, 30 and 60 and end at 90; the arrival caption runs from 95 to 125,
  // the header's full height. A fourth row would need both the caption and the header changed.
  double y = 0;
  for (const auto& [label, key] : rows) {
    for (const auto& [frame, text] : {std::pair{Rect{20, y, 90, 30}, localized(label)}, std::pair{Rect{110, y, 300, 30}, card(key)}}) {
      auto view = platform::ui::Label::create(frame, text);
      view->setBackgroundColor(std::nullopt);
      header->addSubview(view);
    }
    y += 30;
  }
  auto arrival = platform::ui::Label::create(Rect{20, 95, 300, 30}, localized("到账时间"));
  arrival->setFont(platform::ui::Font::system(16));
  arrival->setBackgroundColor(std::nullopt);
  header->addSubview(arrival);
  tableView()->setTableHeaderView(header);
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 50});
  nextButton()->setFrame(Rect{10, 0, 300, 40});
  footer->addSubview(nextButton());
  tableView()->setTableFooterView(footer);
  reloadForm();
}

// The order matters twice: it is passed to modeRows() for the rows, and its first entry is the
// mode chosen on load.
std::vector<int> QRCodeGoPayViewController::offeredModes() const {
  std::vector<int> modes;
  if (bankInfo_.commonflag()) modes.push_back(TransferRemittanceViewController::kCommon);
  if (bankInfo_.batchflag()) modes.push_back(TransferRemittanceViewController::kBatch);
  if (bankInfo_.paymentflag()) modes.push_back(TransferRemittanceViewController::kPayment);
  return modes;
}

void QRCodeGoPayViewController::selectMode(int mode) {
  // The chosen row again changes nothing.
  if (mode == transferMode_) return;
  // Set before the two calls below, as commission() looks up the fee rule by transferMode_ and
  // formSections() passes it on as the chosen row.
  transferMode_ = mode;
  // The fee shown is the chosen mode's, never the one chosen before.
  commission(amount_->textField()->text());
  reloadForm();
}

// Empty when the mode has no fee id or rules_ holds no rule for that id; the arrival row of the
// summary is then blank.
std::string QRCodeGoPayViewController::modeName() const {
  auto feeId = CheckRule::feeIdOfMode(transferMode_);
  const CheckRule* rule = feeId ? CheckRule::getFeeRule(rules_, *feeId) : nullptr;
  return rule ? rule->transName() : std::string();
}

// The rule handed on may be null. When feeLabel() gives nothing, the label keeps the text it had.
void QRCodeGoPayViewController::commission(const std::string& amountYuan) {
  auto feeId = CheckRule::feeIdOfMode(transferMode_);
  const CheckRule* rule = feeId ? CheckRule::getFeeRule(rules_, *feeId) : nullptr;
  if (auto label = OwnCardOperations::feeLabel(amountYuan, rule, false)) commissionLabel_->setValue(*label);
}

// Typing alone does not refresh the fee; it is worked out when editing of the amount ends.
// Emptying the field is the exception, handled by the two methods below.
void QRCodeGoPayViewController::fieldEnded(FormField& field) {
  if (&field == amount_.get()) commission(amount_->textField()->text());
}

// Asked before the edit is applied, so the coming text has to be worked out here. With "5" in the
// field, deleting that one character gives empty text and resets the fee. The range counts UTF-16
// units; if it cannot be applied, the present text is used instead. No answer from the base counts
// as allowed, and a refused edit leaves the fee alone.
std::optional<bool> QRCodeGoPayViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                       platform::Range16 range,
                                                                       const std::string& replacement) {
  auto allowed = BusinessFormViewController::shouldChangeCharacters(field, range, replacement);
  // A cleared amount shows a fee of 0.00.
  if (&field == amount_->textField().get() && allowed.value_or(true) &&
      platform::u16replace(field.text(), range, replacement).value_or(field.text()).empty()) {
    // Passes empty text itself, because the field still holds the old amount at this point.
    commission("");
  }
  return allowed;
}

std::optional<bool> QRCodeGoPayViewController::shouldClear(platform::ui::TextField& field) {
  // As with a deletion, the field has not been emptied yet, so the empty amount is given directly.
  if (&field == amount_->textField().get()) commission("");
  return std::nullopt;
}

void QRCodeGoPayViewController::check() {
  if (auto navigation = navigationController()) {
    navigation->push(RuleViewController::create(OwnCardOperations::kInquiryBusid, localized(kFeeRules)), true);
  }
}

// Built afresh from the present transferMode_, while the fields are the members made in
// viewDidLoad(), so typed text survives a change of mode. The handlers hold the form weakly
// because the form holds the rows.
std::vector<FormSection> QRCodeGoPayViewController::formSections() {
  auto weak = platform::weakSelf(this);
  FormSection modes = ReceiptFormViewController::modeRows(offeredModes(), transferMode_, rules_, [weak](int mode) {
    if (auto me = weak.lock()) me->selectMode(mode);
  });
  FormSection payer;
  auto rules = ButtonExt::buttonWithFrame(Rect{220, 0, 80, 32}, localized(kFeeRules), platform::ui::Color{0, 0, 1, 1}, 16,
                                          this, [weak](platform::ui::Control&) {
                                            if (auto me = weak.lock()) me->check();
                                          });
  payer.rows.push_back({.label = localized("付款人姓名"), .labelFrame = {20, 7, 120, 30}, .field = name_});
  payer.rows.push_back({.label = localized("付款金额"), .labelFrame = {20, 7, 120, 30}, .field = amount_});
  payer.rows.push_back({.label = localized("   手续费"), .labelFrame = {20, 8, 120, 30}, .field = commissionLabel_, .accessory = rules});
  payer.rows.push_back({.label = localized("留言"), .labelFrame = {20, 8, 80, 30}, .field = msgView_});
  return {std::move(modes), std::move(payer)};
}

// The lambdas read the fields when a check runs, so the list may be built before the user types.
std::vector<FormCheck> QRCodeGoPayViewController::formChecks() const {
  auto name = [this] { return OwnCardOperations::withoutBlanks(name_->textField()->text()); };
  // Text that is no amount counts as 0. It therefore passes the check against negative amounts,
  // and an empty field is left to the check for missing text that follows.
  auto amountFen = [this] { return transfer_money::signedFenOfYuan(amount_->textField()->text()).value_or(0); };
  return {
      {localized("Error_TrueName"), [name] { return !name().empty(); }},
      {localized("Error_NameLength"), [name] { return platform::u16len(name()) <= kNameMax; }},
      {localized("Error_BeneficiaryAmountNotNul"), [amountFen] { return amountFen() >= 0; }},
      {localized(kNoAmount), [this] { return !amount_->textField()->text().empty(); }},
      {receiptAmountRule("Error_TransferAmountRule1", kMinFen), [amountFen] { return amountFen() > kMinFen; }},
      {receiptAmountRule("Error_TransferAmountRule2", kMaxFen), [amountFen] { return amountFen() <= kMaxFen; }},
      // Without an arrival mode there is no fee and no "tranType": nothing is asked.
      {localized(ReceiptFormViewController::kNoMode), [this] { return transferMode_ != 0; }},
  };
}

// One reading of the inputs for both the inquiry and the order, so the two are filled in the same
// way. Holder and number come from the scanned card, bank name and code from bankInfo_.
OwnCardOperations::Receipt QRCodeGoPayViewController::receipt() const {
  return {.billno = OwnCardOperations::withoutBlanks(card("cn")),
          .amountYuan = amount_->textField()->text(),
          .bankName = bankInfo_.bankName().value_or(""),
          .bankCode = bankInfo_.bankCode().value_or(""),
          .holder = card("un"),
          .tranType = CheckRule::feeIdOfMode(transferMode_).value_or(""),
          .remark = msgView_->textField()->text()};
}

void QRCodeGoPayViewController::sendInquiry(ReplyCallback<RemitBill> done) {
  OwnCardOperations::queryReceipt(receipt(), std::move(done));
}

// Made from the typed amount and feeText(), not from a bill, so it states the charge as the form
// shows it.
std::optional<ConfirmedCharge> QRCodeGoPayViewController::confirmedCharge() const {
  return OwnCardOperations::shownCharge(amount_->textField()->text(), feeText());
}

PaymentOrder QRCodeGoPayViewController::paymentOrder(const RemitBill& bill) {
  using Row = TransactionInfoLabelSource;
  // Read once and used for the commit, the summary and the display, so the three agree on payee
  // and amount.
  const auto paid = receipt();
  PaymentOrder order(OwnCardOperations::commitRequest(bill, paid.amountYuan, OwnCardOperations::CommitKind::ScannedCard));
  // The order's amount is the price from the inquiry, and the fee row uses the bill's feeFen, not
  // the label worked out on this screen.
  order.amountFen = bill.priceFen;
  order.summary = {
      Row::sourceWithLeftValue(localized("收款人姓名"), paid.holder),
      Row::sourceWithLeftValue(localized("ReceivablesBank"), paid.bankName),
      Row::sourceWithLeftValue(localized("收款银行卡"), StringsTool::handleCardNumber(paid.billno)),
      Row::sourceWithLeftValue(localized("付款人姓名"), name_->textField()->text()),
      Row::sourceWithLeftValue(localized("付款金额"), paid.amountYuan),
      Row::sourceWithLeftValue(localized("到账时间"), modeName()),
      Row::sourceWithLeftValue(localized("Fee"), bill.feeFen),
      Row::sourceWithLeftValue(localized("PayCardAmount"), bill.priceFen, true),
  };
  order.texts = PaymentTexts::card(localized(kSwipeHeader), /*debitCard=*/true);
  order.traits.businessType = kBusinessType;
  // Comes before the PIN rule is set, so that rule stands whatever this call puts into the traits.
  ReceiptRows::scannedPayee(order.traits);
  // A card without a PIN may pay into a scanned card; a PIN given is checked.
  order.traits.pin = PaymentTraits::PinRule::DebitCardOnly;
  // The target here is the card number as receipt() gives it, while the summary row passes it
  // through handleCardNumber(). The bank is the scanned card's "ba", as in the header, whereas the
  // summary names the one in bankInfo_.
  order.display = Json::object({{"K_TRANSACTION_TARGET", paid.billno},
                                {"K_TRANSACTION_AMOUNT", paid.amountYuan},
                                {"NVX_SCAN_PAYNAME", name_->textField()->text()},
                                {"NVX_SCAN_BANKCARD", Json::object({{"NVX_SCAN_NAME", paid.holder},
                                                                    {"NVX_SCAN_BANK", card("ba")},
                                                                    {"NVX_SCAN_CARD", paid.billno}})}});
  return order;
}

}  // namespace nvx
