// Test-only: the wallet's transfer screen against the main-API stand-in, as a user of an activated
// wallet drives it, with the virtual terminal signed in and the pay password "123456" on the server.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pay/SwipeTimeOutViewController.h"
#include "platform/ui/Switch.h"
#include "standin/mainapi/TransferRoutes.h"
#include "wallet/AddBankViewController.h"
#include "wallet/BankCardListViewController.h"
#include "wallet/ToCardDetailViewController.h"
#include "wallet/ToWalletDetailViewController.h"
#include "wallet/TransferResultViewController.h"
#include "wallet/TransferViewController.h"
#include "wallet/WalletSucceedViewController.h"
#include "wallet/testing/WalletScreenFixture.h"

namespace nvx::testing {

class WalletTransferFixture : public WalletScreenFixture {
 protected:
  using Names = std::vector<std::string>;

  void SetUp() override {
    WalletScreenFixture::SetUp();
    User& user = User::currentUser();
    user.setStatus(true);
    user.setHasPwd(true);
    user.setPan("6288000000000001");
    ASSERT_NO_FATAL_FAILURE(signInVirtual());
    auto lock = server->lock();
    server->feature<standin::WalletState>().payPassword = "123456";
    auto& state = server->feature<standin::MultiPayState>();
    state.balanceFen = 1000000;
    state.transferableFen = 1000000;
  }

  static WalletInfo walletWith(const std::string& tamount) {
    WalletInfo info;
    info.pan = "6288000000000001";
    info.amount = "10000.00";
    info.tamount = tamount;
    return info;
  }
  // The transfer screen of the kind, with its limit in.
  std::shared_ptr<TransferViewController> openTransfer(bool toWallet, const std::string& tamount = "10000.00") {
    auto screen = TransferViewController::create();
    screen->setIsTrans(toWallet);
    screen->setWalletinfo(walletWith(tamount));
    if (toWallet) screen->setTitle(TransferViewController::kWalletTitle);
    show(screen);
    EXPECT_TRUE(await([&] {
      settle(0);
      return toWallet ? !screen->toWalletView()->maxArray().empty() : screen->toCardView()->hasMaxArray();
    })) << callLog();
    settle(0);
    return screen;
  }
  // A saved withdrawal card of the test user, on the server.
  void saveCard(std::string cardNo, std::string bankName = "中国工商银行", std::string bankCode = "01020000",
                std::string name = "张三") {
    auto lock = server->lock();
    auto& wallet = server->feature<standin::WalletState>();
    wallet.withdrawalCards[std::string(standin::fixture::kLoginName)].push_back(
        {"C" + std::to_string(wallet.nextCardId++), std::move(name), std::move(bankName), std::move(cardNo),
         std::move(bankCode)});
  }
  // The withdrawal screen once its card, the card's modes and the fee rules are in.
  std::shared_ptr<TransferViewController> openWithdrawalWithCard(const std::string& tamount = "10000.00") {
    auto screen = openTransfer(false, tamount);
    EXPECT_TRUE(await([&] {
      settle(0);
      return !screen->toCardView()->isCardNoNull() && !screen->toCardView()->rules().empty() &&
             screen->toCardView()->bankEntity().has_value();
    })) << callLog();
    settle(0);
    return screen;
  }
  // Taps the visible "下一步" and returns the prompt it gives, if any (the prompt then goes).
  std::optional<std::string> nextPrompt() {
    auto status = inspector().tap("下一步");
    EXPECT_TRUE(status.isOk()) << status.message() << inspector().render();
    settle(0);
    auto shown = prompt();
    settle(2.5);
    return shown;
  }
  std::optional<standin::HttpStandin::Request> lastRequestTo(std::string_view method) const {
    std::optional<standin::HttpStandin::Request> last;
    for (const auto& r : server->http().requests()) {
      if (r.path.find(std::string(method)) != std::string::npos) last = r;
    }
    return last;
  }
  // The form fields of the last request to the method, without what the request hook adds (and
  // without "amount", which it rewrites into its signed form).
  Names lastFieldNames(std::string_view method) const {
    Names names;
    if (auto r = lastRequestTo(method)) {
      for (const auto& f : r->formFields) {
        if (f.first != "ver" && f.first != "custlev" && f.first != "mac" && f.first != "amount") names.push_back(f.first);
      }
    }
    return names;
  }
  std::vector<standin::WalletState::Movement> movements() {
    auto lock = server->lock();
    return server->feature<standin::WalletState>().movements;
  }
  // Six digits on the confirmation's keypad.
  template <class Screen>
  void typePassword(Screen& screen, std::string_view digits) {
    ASSERT_NO_FATAL_FAILURE(typeDigits(screen, *screen.passwordTF(), digits));
  }
};

}  // namespace nvx::testing
