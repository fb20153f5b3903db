/*
 * Collects money into one saved card, adding the card's rows and the payment data to the shared
 * receipt form. create() stores the card and its bank, and viewDidLoad gives the bank to the base
 * form before the header, the footer and the reload. userCard_ supplies what the user sees, while
 * bank_ supplies the bank name and code of the receipt, so both must describe the same card.
 */
#include "collect/QuickReceiptViewController.h"

#include "core/text/StringsTool.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"

namespace nvx {

namespace {

using platform::Json;
using platform::ui::Rect;

}  // namespace

std::shared_ptr<QuickReceiptViewController> QuickReceiptViewController::create(GetUserCardRecordEntity card,
                                                                                BankInfos bank) {
  auto form = create();
  form->userCard_ = std::move(card);
  form->bank_ = std::move(bank);
  return form;
}

std::string QuickReceiptViewController::formTitle() const { return localized(kTitle); }

void QuickReceiptViewController::viewDidLoad() {
  ReceiptFormViewController::viewDidLoad();
  // The base gets its own copy of the bank, so a later change to bank_ would not reach it.
  cbvcd(nullptr, std::make_shared<BankInfos>(bank_));
  buildHeadView();
  addFooterView();
  reloadForm();
}

void QuickReceiptViewController::addFooterView() {
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 80});
  // The base's own next button is moved into this footer, not a second one made; its centre at 160
  // is the middle of the 320 wide view.
  nextButton()->setCenter({160, 55});
  footer->addSubview(nextButton());
  tableView()->setTableFooterView(footer);
}

void QuickReceiptViewController::buildHeadView() {
  auto head = platform::ui::View::create(Rect{10, 0, 320, 90});
  const std::pair<const char*, std::string> rows[] = {
      {"收款人姓名", userCard_.accountName}, {"开户银行", userCard_.bankName}, {"收款卡号", userCard_.cardNo}};
  // Three rows of 30 fill the header's height of 90 exactly, at 0, 30 and 60.
  double y = 0;
  for (const auto& [label, value] : rows) {
    // Both pairs must deduce to the same type, a Rect with a std::string, or the braced list does
    // not compile. The caption reaches to 110 and the value starts at 100, so the labels overlap
    // by 10 and are left without a background.
    for (const auto& [frame, text] : {std::pair{Rect{20, y, 90, 30}, localized(label)}, std::pair{Rect{100, y, 210, 30}, value}}) {
      auto view = platform::ui::Label::create(frame, text);
      view->setFont(platform::ui::Font::system(16));
      view->setBackgroundColor(std::nullopt);
      head->addSubview(view);
    }
    y += 30;
  }
  tableView()->setTableHeaderView(head);
}

std::vector<FormSection> QuickReceiptViewController::formSections() { return {modeSection(), moneySection()}; }

std::vector<FormCheck> QuickReceiptViewController::formChecks() const {
  // An empty amount reads as 0 and fails the minimum.
  return amountChecks(kNoAmount, nullptr);
}

OwnCardOperations::Receipt QuickReceiptViewController::receipt() const {
  // The number goes through clearCardNumber here, while paymentOrder displays it as stored. A bank
  // name or code the bank does not have is sent as an empty string.
  return {.billno = StringsTool::clearCardNumber(userCard_.cardNo),
          .amountYuan = amountText(),
          .bankName = bank_.bankName().value_or(""),
          .bankCode = bank_.bankCode().value_or(""),
          .holder = userCard_.accountName,
          .tranType = tranType(),
          .remark = noteField()->textField()->text()};
}

PaymentOrder QuickReceiptViewController::paymentOrder(const RemitBill& bill) {
  // The shared order comes first, since the two calls below adjust the traits it brings. The
  // display object is then replaced as a whole, so anything put into it earlier would be lost.
  PaymentOrder order = receiptOrder(bill, OwnCardOperations::CommitKind::SavedCard, "收款金额", kBusinessType);
  ReceiptRows::payeeTransfer(order.traits);
  result_pages::homeOnly(order.traits);
  order.display = Json::object(
      {{"K_TRANSACTION_TARGET", userCard_.cardNo},
       {"K_TRANSACTION_AMOUNT", amountText()},
       {"NVX_USERCARD", Json::object({{"NVX_USERNAME", userCard_.accountName},
                                      {"NVX_ACCOUNT", userCard_.cardNo},
                                      {"NVX_BANKINFO", Json::object({{"bankName", userCard_.bankName}})}})}});
  return order;
}

}  // namespace nvx
