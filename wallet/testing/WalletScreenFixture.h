// Test-only: the wallet's screens against the main-API stand-in on loopback (and, for card
// payments, the simulated Wi-Fi reader box), in the application's window and navigation stack,
// as a user drives them through the Inspector.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/session/User.h"
#include "net/TerminalManager.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "pay/PayScreens.h"
#include "pay/PaymentOrder.h"
#include "pay/testing/PayTestSupport.h"
#include "pay/testing/PayStandinTest.h"
#include "pay/testing/SwipeAndPin.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"
#include "standin/mainapi/WalletRoutes.h"
#include "wallet/WalletScreens.h"

namespace nvx::testing {

class WalletScreenFixture : public PayStandinTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startStandin(true));
    pay::registerScreens();
    wallet::registerScreens();
    // The pay screens' own receipt would stand in place of the recording one.
    recordReceipts();
    User& user = User::currentUser();
    user.setUserId("U7");
    user.setPsamNo(standin::fixture::kVirtualTermid);
    user.setCustlev("1");
  }

  // Digits on a screen's own keypad.
  template <class Screen>
  static void typeDigits(Screen& screen, platform::ui::TextField& field, std::string_view digits) {
    auto keypad = std::dynamic_pointer_cast<NVXKeyboardView>(field.inputView());
    ASSERT_TRUE(keypad);
    for (char c : digits) screen.keyboadView(*keypad, c - '0');
  }
  // The box on the network and the hub listening, for a screen's reader gate.
  void startBox() {
    ASSERT_TRUE(box->start().isOk());
    if (!services->hub) services->makeHub();
    ASSERT_TRUE(pump([&] { return services->hub->isTaviPresent(); }, 10.0));
  }
  // A bill of 30.00 from a wallet business, for the multi-pay screen, in the shape a bill's screen
  // prepares it (the stand-in reads no other).
  static PaymentOrder walletPhoneRechargeOrder() {
    PaymentOrder order(MainApiRequest::postForm("commitTransaction", IdentityShape::billCommit())
                           .busid("M20013")
                           .field("srcsid", "Q2026")
                           .field("billno", "13800000000")
                           .field("amount", "30.00"));
    order.amountFen = 3000;
    order.summary = {TransactionInfoLabelSource::sourceWithLeftValue("支付金额", int64_t{3000})};
    order.texts = {"支付", std::nullopt, "请刷卡", "请输入密码", std::nullopt, "确认支付"};
    order.traits = walletBusiness();
    order.payScreen = PaymentOrder::kMultiPayScreen;
    return order;
  }
  void signInVirtual() {
    TerminalManager manager;
    ASSERT_TRUE(manager.virtualTermSignWithViewController(nullptr, nullptr)) << manager.error();
  }
  standin::WalletState wallet() {
    auto lock = server->lock();
    return server->feature<standin::WalletState>();
  }
};

}  // namespace nvx::testing
