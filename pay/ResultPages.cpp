#include "pay/ResultPages.h"

#include "pay/ResultRows.h"
#include "pay/SwipeResultViewController.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

namespace nvx::result_pages {

namespace {

using platform::Json;
using platform::ui::Rect;
using Button = PaymentTraits::ResultButton;

std::shared_ptr<platform::ui::View> payeeCard(const Json& transactionData) {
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
  double rowY = 45;
  for (const auto& [label, value] : pairs) {
    auto left = SwipeResultViewController::lableFrame(Rect{0, rowY, 110, 20}, label, 14);
    left->setTextColor(platform::ui::Color::gray(0.408));
    left->setTextAlignment(platform::ui::TextAlignment::Right);
    payee->addSubview(left);
    auto right = SwipeResultViewController::lableFrame(Rect{115, rowY, 180, 20}, value, 14);
    right->setTextColor(platform::ui::Color::gray(0.408));
    payee->addSubview(right);
    rowY += 25;
  }
  return payee;
}

// Done of the receipt: n screens back.
std::function<void(platform::ui::ViewController&)> screensBack(size_t screens) {
  return Button::popBack("", screens).action;
}

// "返回": back to the paid business's own screen.
Button businessButton(std::string title) {
  return {std::move(title), [](platform::ui::ViewController& page) {
            if (auto* receipt = dynamic_cast<SwipeResultViewController*>(&page)) receipt->backBussiness();
          }};
}

Button homeButton() { return {"返回首页", {}}; }

}  // namespace

void intoOwnCard(PaymentTraits& traits) {
  traits.resultPanel = PaymentTraits::ResultPanel{.make = payeeCard, .marketingShift = 80, .contentHeight = 560};
  traits.resultButtons = {homeButton()};
  traits.resultButtonsY = 455;
  traits.wayBack = screensBack(3);
}

void scannedBill(PaymentTraits& traits) {
  traits.resultButtons = {businessButton("返回"), homeButton()};
  traits.resultButtonsY = 360;
  traits.wayBack = [](platform::ui::ViewController& page) {
    if (auto navigation = page.navigationController()) navigation->popToRoot(true);
  };
}

void collectionItem(PaymentTraits& traits) {
  traits.wayBack = screensBack(2);
  traits.failButtons = {Button::popBack("重新交易", 2, 0), Button::popBack("返回首页", 2)};
}

void balanceInquiry(PaymentTraits& traits) {
  traits.resultButtons = {Button::popBack("继续查询", 1, 0), homeButton()};
  traits.failButtons = {Button::popBack("继续查询", 1, 0), homeButton()};
}

}  // namespace nvx::result_pages
