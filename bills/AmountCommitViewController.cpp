/*
 * Lets the user type how much to pay on a bill that an inquiry has already returned, and builds
 * the order from it. The form held by the screen is the shared state: each change of the amount
 * field is written into it, and both the check and the order read the amount from there, not from
 * the field. The order relies on the check having passed first.
 */
#include "bills/AmountCommitViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/NVXSafeKeyboardView.h"
#include "bills/UtilityHandOver.h"
#include "bills/UtilityOperations.h"
#include "pay/PayMoney.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
using platform::Strings;
using platform::ui::Font;
using platform::ui::Rect;

// The service type is not taken here and stays 0 until setServiceType is called, which has to
// happen before the order is built.
std::shared_ptr<AmountCommitViewController> AmountCommitViewController::initwithForm(Json form, UtilityItems inputForm) {
  auto screen = std::make_shared<AmountCommitViewController>();
  screen->payForm_ = std::move(form);
  // What is paid is what is typed here: an amount the form already holds (the inquiry's, in fen,
  // or one typed on the bill's form) is not in the empty field and must not be paid unseen.
  screen->payForm_.erase("amount");
  // Only the first item is used on this screen, as the description of the amount: its hint,
  // maximum length and rules.
  screen->inputForm_ = std::move(inputForm);
  return screen;
}

// A missing or unreadable price counts as 0 fen.
int64_t AmountCommitViewController::priceFen() const {
  return PayMoney::fenFromWire(payForm_.contains("price") ? payForm_["price"] : Json()).value_or(0);
}

std::string AmountCommitViewController::formTitle() const { return Strings::localized("PSPaymentInfo"); }

void AmountCommitViewController::viewDidLoad() {
  PaymentForm::viewDidLoad();
  amountField_ = GHTextField::create(Rect{100, 7, 190, 30});
  amountField_->setFont(Font::system(16));
  amountField_->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  amountField_->setKeyboardType(platform::ui::KeyboardType::DecimalPad);
  amountField_->setInputType(GHTextField::kInputAmount);
  const UtilityFormItem* item = amountItem();
  const std::string hint = item ? item->str("hint") : "";
  // Without a description, or with an empty hint in it, the general prompt stands in.
  amountField_->setPlaceHolder(hint.empty() ? Strings::localized("PleaseInputAmount") : hint);
  if (auto length = item ? item->limit("maxLength") : std::nullopt) amountField_->setMaxLength(static_cast<int>(*length));
  amountField_->internalTextField()->setInputAccessoryView(nullptr);
  NVXSafeKeyboardView::numberPadWithInputField(amountField_->internalTextField(), NVXSafeKeyboardView::kAmountStyle);
  // The screen owns the field and the field keeps this action, so a strong pointer here would keep
  // both alive for good.
  auto weak = platform::weakSelf(this);
  amountField_->setAction([weak](GHTextField& field, int event) {
    auto screen = weak.lock();
    if (!screen) return;
    if (event == GHTextField::kEventWillBeginEditing) screen->tableView()->setContentOffset({0, 20});
    if (event == GHTextField::kEventWillEndEditing) screen->tableView()->setContentOffset({0, 0});
    // Stored as typed, without parsing; the check and the order interpret it later.
    if (event == GHTextField::kEventTextChanged) screen->payForm_["amount"] = field.text();
  });
  // Next stands in a row of its own under the amount.
  nextButton()->setCenter({150, 22});
  // Comes last because the rows take in amountField_, which is null until it has been created
  // above.
  reloadForm();
}

// Has the frame and font of the amount field, so the values line up, but takes no input. A new one
// is made on each call, while the amount field is reused and keeps its text when the form reloads.
std::shared_ptr<GHTextField> AmountCommitViewController::shownField(std::string text) const {
  auto field = GHTextField::create(Rect{100, 7, 190, 30});
  field->setFont(Font::system(16));
  field->setUserInteractionEnabled(false);
  field->setText(std::move(text));
  return field;
}

std::vector<FormSection> AmountCommitViewController::formSections() {
  const Rect label{15, 7, 80, 30};
  // Only "+" means a balance; any other value, or none, is labelled as arrears.
  const std::string balance = formText(payForm_, "yeorqf") == "+" ? "Balance" : "ArrearsAmount";
  return {{.rows = {{.label = Strings::localized("PSBillNo"), .labelFrame = label,
                     .views = {shownField(formText(payForm_, "billno").value_or(""))}},
                    {.label = Strings::localized(balance.c_str()), .labelFrame = label,
                     .views = {shownField(PayMoney::yuanFromFen(priceFen()))}},
                    {.label = Strings::localized("PSPayAmount"), .labelFrame = label, .views = {amountField_}}}},
          {.rows = {{.views = {nextButton()}}}}};
}

void AmountCommitViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, false);
  // Section 1 is the Next row only because formSections puts it second; the two must change
  // together.
  if (path.section == 1) theNextStep();
}

void AmountCommitViewController::touchUpInsideEndedCustomTableView(CustomTableView&) {
  platform::NotificationCenter::shared().post(GHTextField::kResignFirstResponderNotification);
}

std::vector<FormCheck> AmountCommitViewController::formChecks() const {
  // The amount is judged now, not when the check runs: a prompt becomes a check that cannot pass,
  // and no prompt gives an empty list. The list therefore has to be built anew for each attempt.
  if (auto prompt = checkAmountStep(payForm_, amountItem())) return {{.prompt = *prompt, .passes = [] { return false; }}};
  return {};
}

PaymentOrder AmountCommitViewController::paymentOrder() {
  const std::string typed = formText(payForm_, "amount").value_or("");
  // Needs an amount that formChecks has accepted, since neither step has a fallback. A typed 12.5
  // becomes 1250 fen.
  const auto fen = DecimalText::parse(typed)->fen();
  UtilityHandOver handOver;
  handOver.form = &payForm_;
  handOver.serviceType = serviceType_;
  // The two sums stay apart: what the bill says and what the user chose to pay.
  handOver.priceFen = priceFen();
  handOver.payFen = *fen;
  handOver.doneTitleKey = "OkPayment";
  PaymentOrder order = handOver.order(UtilityOperations::commitRequest(payForm_, typed, true));
  // Set once the order exists, with the text that also went into the commit request.
  order.display["K_TRANSACTION_AMOUNT"] = typed;
  return order;
}

}  // namespace nvx
