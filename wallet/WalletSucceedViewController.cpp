#include "wallet/WalletSucceedViewController.h"

#include "app/ui/ButtonCreater.h"
#include "core/session/User.h"
#include "core/text/MoneyFormat.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/NavigationController.h"
#include "wallet/TransferAmounts.h"
#include "wallet/TransferResultViewController.h"
#include "wallet/TransferViewController.h"
#include "wallet/core/WalletAccountOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Rect;

std::shared_ptr<WalletSucceedViewController> WalletSucceedViewController::create() {
  return std::make_shared<WalletSucceedViewController>();
}

std::string WalletSucceedViewController::value(const char* key) const {
  return platform::json::textOnly(resultDic_, key).value_or("");
}

std::string WalletSucceedViewController::amountText() const {
  // The transfer has been made: an amount with a fraction of a fen is shown to the fen, and one
  // that holds no number is told as such rather than as a transfer of nothing.
  const auto yuan = walletjson::yuanOfFenTextToTheFen(exEntity_.amount);
  return yuan ? *yuan + Strings::localized("元") : std::string(text::kUnreadableAmount);
}

std::vector<std::pair<std::string, std::string>> WalletSucceedViewController::rows() const {
  std::vector<std::pair<std::string, std::string>> rows = {{Strings::localized("交易流水号："), exEntity_.sysref},
                                                           {Strings::localized("收款人："), value("mobileno")},
                                                           {Strings::localized("收款人姓名："), value("realname")},
                                                           {Strings::localized("转账金额："), amountText()}};
  if (!value("tip").empty()) rows.emplace_back(Strings::localized("备注："), value("tip"));
  return rows;
}

void WalletSucceedViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(TransferResultViewController::kTitle));
  navigationItem().setLeftBarButtonItem(nullptr);
  navigationItem().setHidesBackButton(true);
  const auto shown = rows();
  const double height = 80 + 25.0 * shown.size();
  view()->addSubview(walletui::resultBox(Strings::localized(kHeadline), amountText(), "", shown, height));
  auto weak = platform::weakSelf(this);
  auto again = ButtonCreater::halfButtonWithText(Strings::localized(kContinue), 1);
  again->setFrame(Rect{10, 40 + height, 148, 44});
  again->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->continuetrans();
  });
  auto home = ButtonCreater::halfButtonWithText(Strings::localized(kHome), 1);
  home->setFrame(Rect{162, 40 + height, 148, 44});
  home->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->doneAction();
  });
  view()->addSubview(again);
  view()->addSubview(home);
}

void WalletSucceedViewController::doneAction() {
  leave();
  if (auto navigation = navigationController()) navigation->popToRoot(true);
}

void WalletSucceedViewController::continuetrans() {
  auto navigation = navigationController();
  if (!navigation || querying_) return;
  std::shared_ptr<TransferViewController> transfer;
  for (const auto& screen : navigation->stack()) {
    if (auto found = std::dynamic_pointer_cast<TransferViewController>(screen)) transfer = found;
  }
  if (!transfer) return;
  querying_ = true;
  auto weak = platform::weakSelf(this);
  WalletAccountOperations::getWalletInfoIsNeedMPBHOD(true, [weak, transfer](Reply<WalletInfo> reply) {
    auto self = weak.lock();
    if (!self) return;
    self->querying_ = false;
    if (!reply.isOk()) {
      // An expired login has gone to the shared re-login; anything else is prompted here.
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    // The balance kept for the other wallet screens is the one after the transfer just made.
    User::currentUser().setAmount(reply.data().amount);
    transfer->toWalletView()->clearFields();
    transfer->setWalletinfo(std::move(reply).data());
    // The user goes on to the next transfer: this one has been told of.
    self->leave();
    if (auto navigation = self->navigationController()) navigation->popTo(*transfer, true);
  });
}

}  // namespace nvx
