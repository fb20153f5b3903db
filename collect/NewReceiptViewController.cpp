/*
 * Builds the rows, checks and footer of the receipt form, and turns what its fields hold into the
 * receipt to query and the order to pay. The overridden methods divide the work: formSections lays
 * out the rows, formChecks holds the conditions on them, proceed decides whether a question comes
 * before submitting, and receipt and paymentOrder collect the values. Typed text is not copied
 * into members here, so these methods see the fields as they stand at the moment they run. The
 * state added to the base class is the agreement flag and the button that shows it.
 */
#include "collect/NewReceiptViewController.h"

#include "app/ui/ButtonExt.h"
#include "core/text/StringsTool.h"
#include "net/DataStatistics.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::ui::Rect;

}  // namespace

std::string NewReceiptViewController::formTitle() const { return localized(kTitle); }

// The base class loads first, since the note field, next button and table used afterwards come
// from it.
void NewReceiptViewController::viewDidLoad() {
  ReceiptFormViewController::viewDidLoad();
  noteField()->textField()->setPlaceholder(localized(kNotePlaceholder));
  addFooterView();
  reloadForm();
}

void NewReceiptViewController::addFooterView() {
  auto weak = platform::weakSelf(this);
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 80});
  nextButton()->setCenter({160, 55});
  footer->addSubview(nextButton());
  agreement_ = platform::ui::Button::create(Rect{10, 5, 21, 21});
  // The starting picture has to match the initial value of agreed_, which is true; toggleAgreement
  // keeps the two in step from then on.
  agreement_->setBackgroundImage(platform::ui::Image::named("check-on.png"));
  // The controller holds this button and the button holds the callback, so a strong reference to
  // the controller in it would form a cycle and keep both alive.
  agreement_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->toggleAgreement();
  });
  footer->addSubview(agreement_);
  auto read = platform::ui::Label::create(Rect{34, 0, 250, 30}, localized("已阅读并接受"));
  read->setFont(platform::ui::Font::system(14));
  read->setBackgroundColor(std::nullopt);
  footer->addSubview(read);
  // The link's frame starts at x 115, inside the label's 34 to 284, and it is added after the
  // label so that it lies on top there.
  footer->addSubview(ButtonExt::buttonWithFrame(Rect{115, 0, 200, 30}, localized(kAgreementLink),
                                                platform::ui::Color{0, 0, 1, 1}, 14, this,
                                                [weak](platform::ui::Control&) {
                                                  if (auto me = weak.lock()) me->goToBusinessIntroduction();
                                                }));
  tableView()->setTableFooterView(footer);
}

// Flips the flag first and picks the picture from the new value. The agreement check in formChecks
// reads the flag when it is run, so no other update is needed.
void NewReceiptViewController::toggleAgreement() {
  agreed_ = !agreed_;
  agreement_->setBackgroundImage(platform::ui::Image::named(agreed_ ? "check-on.png" : "check-off.png"));
}

void NewReceiptViewController::goToBusinessIntroduction() {
  if (auto navigation = navigationController()) {
    navigation->push(RuleViewController::create(OwnCardOperations::kAgreementBusid, localized(kAgreementTitle)), true);
  }
}

void NewReceiptViewController::gotoBankCardNumberListView() {
  DataStatistics::sharedDataStatistics().stepRecord(std::string(kBankStep));
  auto chooser = ChooseBankViewController::create();
  chooser->setBusId(std::string(OwnCardOperations::kInquiryBusid));
  // The business id, the delegate and the preselected bank are all set before the push, so the
  // chooser has them by the time it appears. The delegate is weak, so the chooser does not keep
  // this form alive.
  chooser->setDelegate(std::weak_ptr<ChooseBankViewControllerDelegate>(
      platform::sharedSelf(this)));
  chooser->setDefaultSelectedItem(bankNameField()->textField()->text());
  if (auto navigation = navigationController()) navigation->push(chooser, true);
}

std::vector<FormSection> NewReceiptViewController::formSections() {
  auto weak = platform::weakSelf(this);
  FormSection payee;
  payee.headerHeight = 1;
  payee.footerHeight = 5;
  payee.rows.push_back({.label = localized("OpenBank"), .labelFrame = {32, 8, 78, 30}, .field = bankNameField(),
                        .onSelect = [weak] {
                          if (auto me = weak.lock()) me->gotoBankCardNumberListView();
                        }});
  payee.rows.push_back({.label = localized("收款卡号"), .labelFrame = {20, 7, 120, 30}, .field = accountField()});
  payee.rows.push_back({.label = localized("收款卡号"), .labelFrame = {20, 7, 120, 30}, .field = reAccountField()});
  payee.rows.push_back({.label = localized("收款人姓名"), .labelFrame = {20, 7, 120, 30}, .field = nameField()});
  std::vector<FormSection> sections{std::move(payee)};
  // The arrival modes get a section only once isSelectBank() holds, so the amount section is the
  // second or the third. Code that addresses sections by index must allow for both.
  if (isSelectBank()) sections.push_back(modeSection());
  sections.push_back(moneySection());
  return sections;
}

// The card number as it is checked and sent. The emptiness check, the comparison of the two
// entries and the receipt all go through here, so they agree on what counts as the number.
std::string NewReceiptViewController::cardDigits() const { return StringsTool::clearCardNumber(accountField()->textField()->text()); }

// Each condition is a closure that reads its field when called, not when the list is built. The
// closures capture this as a plain pointer, so the list must not outlive the controller.
std::vector<FormCheck> NewReceiptViewController::formChecks() const {
  // Blanks are removed before the name is tested: a name of blanks alone counts as empty, and "张
  // 三" has length 2. The length is in UTF-16 units, so a character outside the basic plane counts
  // as 2.
  auto name = [this] { return OwnCardOperations::withoutBlanks(nameField()->textField()->text()); };
  std::vector<FormCheck> checks = {
      {localized(kNotAgreed), [this] { return agreed_; }},
      {localized("Error_BankName"), [this] { return !bankNameField()->textField()->text().empty(); }},
      {localized("Error_BeneficiaryAccount3"), [this] { return !cardDigits().empty(); }},
      {localized("Error_BeneficiaryAccount4"),
       [this] { return cardDigits() == StringsTool::clearCardNumber(reAccountField()->textField()->text()); }},
      {localized("Error_TrueName"), [name] { return !name().empty(); }},
      {localized("Error_NameLength"), [name] { return platform::u16len(name()) <= kNameMax; }},
  };
  for (auto& check : amountChecks("Error_BeneficiaryAmountNotNul", kNoAmount)) checks.push_back(std::move(check));
  return checks;
}

// A name that passes isHanzi goes straight to submit. For others the method returns as soon as the
// alert is shown, and the flow goes on from the button's callback through isBigPayOpen.
void NewReceiptViewController::proceed() {
  if (isHanzi(nameField()->textField()->text())) return submit();
  auto alert = platform::ui::AlertView::create(localized(kCheckTitle), localized(kCheckMessage), std::nullopt,
                                               {localized("确定")});
  alert->setTag(kCheckAlertTag);
  auto weak = platform::weakSelf(this);
  alert->setButtonCallback(0, [weak] {
    if (auto me = weak.lock()) me->isBigPayOpen();
  });
  alert->show();
}

// The bank's name and code come from the chosen bank record, not from the bank field's text; with
// no record both are empty. The placeholder is not part of the note's text, so an untouched note
// is empty and the default remark is sent.
OwnCardOperations::Receipt NewReceiptViewController::receipt() const {
  const std::string note = noteField()->textField()->text();
  const auto& bank = bankInfos();
  return {.billno = cardDigits(),
          .amountYuan = amountText(),
          .bankName = bank ? bank->bankName().value_or("") : std::string(),
          .bankCode = bank ? bank->bankCode().value_or("") : std::string(),
          .holder = nameField()->textField()->text(),
          .tranType = tranType(),
          .remark = note.empty() ? localized(kDefaultRemark) : note};
}

// Reads the form again through receipt(), so the fields must still hold what was queried when the
// bill arrives. The rows and the result page are then set on the order's traits.
PaymentOrder NewReceiptViewController::paymentOrder(const RemitBill& bill) {
  const auto paid = receipt();
  PaymentOrder order = receiptOrder(bill, OwnCardOperations::CommitKind::NewCard, "付款金额", kBusinessType);
  ReceiptRows::collectionIntoOwnCard(order.traits);
  result_pages::intoOwnCard(order.traits);
  Json card = Json::object({{"NVX_ACCOUNT", accountField()->textField()->text()},
                            {"NVX_BANKINFO", Json::object({{"bankName", paid.bankName}, {"bankCode", paid.bankCode}})},
                            {"NVX_USERNAME", paid.holder}});
  // The account shown is the field's text as typed, while the number sent in the receipt has gone
  // through cardDigits().
  order.display = Json::object({{"K_TRANSACTION_TARGET", accountField()->textField()->text()},
                                {"K_TRANSACTION_AMOUNT", paid.amountYuan},
                                {"NVX_USERCARD", std::move(card)}});
  // The arrival mode is added only when it has a name, so the key is absent rather than empty
  // otherwise.
  if (const std::string mode = modeName(); !mode.empty()) order.display["NVX_TRANSFER"] = mode;
  return order;
}

}  // namespace nvx
