/*
 * Fills in a PaymentTraits with what a payment's result page shows under its rows and where its
 * buttons lead. The functions that take traits write just the fields they name, so whatever was
 * set before, also by an earlier call on the same traits, stays. Panels are handed over as
 * functions and built later, from the transactionData and the bottom of the rows. Button actions
 * receive the page when they run, so nothing here holds on to a screen.
 */
#include "pay/ResultPages.h"

#include "pay/ResultRows.h"
#include "pay/SwipeResultViewController.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

namespace nvx::result_pages {

namespace {

using platform::Json;
using platform::ui::Rect;

// The box of the mall receipts' notice and steps: grey border at half alpha, corner radius 5.
std::shared_ptr<platform::ui::View> noticeBox(Rect frame) {
  auto box = platform::ui::View::create(frame);
  box->layer().borderWidth = 1;
  box->layer().borderColor = platform::ui::Color::rgb255(125, 125, 125, 0.5);
  box->layer().cornerRadius = 5;
  return box;
}

std::shared_ptr<platform::ui::Label> greyLabel(Rect frame, std::string text, double size) {
  auto label = SwipeResultViewController::lableFrame(frame, text, size);
  label->setTextColor(platform::ui::Color::gray(0.408));
  return label;
}

// The receipt's own way, when the page is the receipt.
ResultButton receiptAction(std::string title, void (SwipeResultViewController::*action)(), int style = 1) {
  // The cast is tested because an action can be run with any view controller: on a page of another
  // class the button does nothing instead of calling a receipt method on the wrong object.
  return {std::move(title),
          [action](platform::ui::ViewController& page) {
            if (auto* receipt = dynamic_cast<SwipeResultViewController*>(&page)) (receipt->*action)();
          },
          style};
}

// Stands at a fixed place and so ignores the bottom of the rows. It covers y 270 to 420, and
// intoOwnCard puts its button line at 455 to clear it: move or resize one together with the other.
std::shared_ptr<platform::ui::View> payeeCard(const Json& transactionData, double /*rowsBottom*/) {
  auto payee = ResultRows::card(Rect{10, 270, 300, 150});
  auto separator = platform::ui::View::create(Rect{20, 43, 260, 1});
  separator->setBackgroundColor(ResultRows::borderColor());
  payee->addSubview(separator);
  payee->addSubview(SwipeResultViewController::lableFrame(Rect{58, 5, 220, 33}, "请耐心等待银行入账", 16));
  const Json& userCard = ResultRows::object(transactionData, "NVX_USERCARD");
  const std::pair<const char*, std::string> pairs[] = {
      {"收款人姓名：", ResultRows::text(userCard, "NVX_USERNAME")},
      {"收款银行：", ResultRows::payeeBankName(userCard)},
      {"收款银行卡：", ResultRows::text(transactionData, transaction_keys::kTarget)},
      {"到账金额：", ResultRows::text(transactionData, transaction_keys::kAmount)},
  };
  // The four rows start at 45, 70, 95 and 120, so the last ends at 140 inside the 150-high card. A
  // fifth would start at 145 and be cut off, as ResultRows::card clips its content. A missing
  // value gives an empty text and its label still shows.
  double rowY = 45;
  for (const auto& [label, value] : pairs) {
    auto left = greyLabel(Rect{0, rowY, 110, 20}, label, 14);
    left->setTextAlignment(platform::ui::TextAlignment::Right);
    payee->addSubview(left);
    payee->addSubview(greyLabel(Rect{115, rowY, 180, 20}, value, 14));
    rowY += 25;
  }
  return payee;
}

// Done of the receipt: n screens back.
std::function<void(platform::ui::ViewController&)> screensBack(size_t screens) {
  // Only the action of this button is used, so its title can stay empty.
  return ResultButton::popBack("", screens).action;
}

std::shared_ptr<platform::ui::View> orderNotice(const Json& /*transactionData*/, double rowsBottom) {
  auto box = noticeBox(Rect{10, rowsBottom + 50, 300, 70});
  // Both texts are built as std::string because the elements of a braced list in a for loop must
  // share one type.
  for (const auto& [frame, text] :
       {std::pair{Rect{0, 0, 300, 30}, std::string("您的订单正在处理中")},
        std::pair{Rect{0, 30, 300, 30},
                  std::string("如有疑问请拨打客服电话：") + platform::Strings::localized("ServicePhoneNumber")}}) {
    auto label = greyLabel(frame, text, 14);
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    box->addSubview(label);
  }
  return box;
}

std::shared_ptr<platform::ui::View> textedBillSteps(const Json& /*transactionData*/, double rowsBottom) {
  auto box = noticeBox(Rect{10, rowsBottom + 50, 300, 120});
  const double steps[] = {5, 40, 80};
  const std::pair<Rect, const char*> texts[] = {
      {Rect{30, 5, 260, 30}, "查收短信"},
      {Rect{30, 30, 260, 60}, "使用诺维萨便民支付终端的账单号付款功能,输入短信内容中的诺维萨账单号及金额"},
      {Rect{30, 80, 260, 30}, "刷卡完成支付"},
  };
  // The number's height and its text are read by the same index and the bound is written out: a
  // new step needs an entry in both arrays and a higher bound.
  for (int i = 0; i < 3; ++i) {
    box->addSubview(greyLabel(Rect{13, steps[i], 30, 30}, std::to_string(i + 1), 16));
    box->addSubview(greyLabel(texts[i].first, texts[i].second, 14));
  }
  return box;
}

}  // namespace

ResultButton home() { return {"返回首页", {}}; }

ResultButton backToBusiness(std::string title) {
  return receiptAction(std::move(title), &SwipeResultViewController::backBussiness);
}

void homeOnly(PaymentTraits& traits) { traits.resultButtons = {home()}; }

void continueInBusiness(PaymentTraits& traits, std::string title) {
  traits.resultButtons = {backToBusiness(std::move(title)), home()};
}

void lotteryTopUp(PaymentTraits& traits) {
  traits.resultButtons = {receiptAction("继续充值>>", &SwipeResultViewController::backWhenLotteryTicket, 0), home()};
}

void mallOrder(PaymentTraits& traits) {
  traits.resultPanel = PaymentTraits::ResultPanel{.make = orderNotice, .marketingShift = 0, .contentHeight = std::nullopt};
  traits.resultButtons = {receiptAction("继续购物", &SwipeResultViewController::backToMallIndex), home()};
  // The notice box ends 50 + 70 = 120 points below rowsBottom, and the taller box of
  // mallTextedBill 50 + 120 = 170, which is why that one uses 220 here. Change a box and its
  // number together.
  traits.resultButtonsBelowRows = 160;
}

void mallTextedBill(PaymentTraits& traits) {
  traits.resultPanel = PaymentTraits::ResultPanel{.make = textedBillSteps, .marketingShift = 0, .contentHeight = std::nullopt};
  traits.resultButtons = {receiptAction("继续购物", &SwipeResultViewController::backToMallIndex), home()};
  traits.resultButtonsBelowRows = 220;
}

void intoOwnCard(PaymentTraits& traits) {
  traits.resultPanel = PaymentTraits::ResultPanel{.make = payeeCard, .marketingShift = 80, .contentHeight = 560};
  traits.resultButtons = {home()};
  traits.resultButtonsY = 455;
  traits.wayBack = screensBack(3);
}

void scannedBill(PaymentTraits& traits) {
  traits.resultButtons = {backToBusiness("返回"), home()};
  traits.resultButtonsY = 360;
  traits.wayBack = [](platform::ui::ViewController& page) {
    // A page outside a navigation stack has no controller to pop and stays where it is.
    if (auto navigation = page.navigationController()) navigation->popToRoot(true);
  };
}

void collectionItem(PaymentTraits& traits) {
  traits.wayBack = screensBack(2);
  traits.failButtons = {ResultButton::popBack("重新交易", 2, 0), ResultButton::popBack("返回首页", 2)};
}

void balanceInquiry(PaymentTraits& traits) {
  traits.resultButtons = {ResultButton::popBack("继续查询", 1, 0), home()};
  traits.failButtons = {ResultButton::popBack("继续查询", 1, 0), home()};
}

}  // namespace nvx::result_pages
