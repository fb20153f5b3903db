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
    ScreenRegistry::shared().add(PayResultScreen::kReceiptClassName, [this] {
      auto screen = std::make_shared<RecordingResultScreen>(PayResultScreen::kReceiptClassName);
      receipts.push_back(screen);
      return screen;
    });
    User& user = User::currentUser();
    user.setUserId("U7");
    user.setPsamNo(standin::fixture::kVirtualTermid);
    user.setCustlev("1");
  }

  platform::ui::Inspector inspector() const { return platform::ui::Inspector(services->mainWindow); }
  std::shared_ptr<platform::ui::ViewController> top() const { return services->navigation->topViewController(); }
  template <class T>
  std::shared_ptr<T> show(std::shared_ptr<T> screen) {
    services->navigation->push(screen, false);
    settle(0);
    inspector().render();
    return screen;
  }
  static void settle(double seconds = 1.0) {
    platform::RunLoop::main().runUntilIdle();
    if (seconds > 0) platform::RunLoop::main().advance(seconds);
  }
  static bool await(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return platform::RunLoop::main().drainIoUntil(pred, limit);
  }
  // Waits (real time for replies, virtual time for the screens' delays) until T is on top.
  template <class T>
  std::shared_ptr<T> awaitTop() {
    std::shared_ptr<T> screen;
    EXPECT_TRUE(await([&] {
      settle(0.5);
      screen = std::dynamic_pointer_cast<T>(top());
      return screen != nullptr;
    })) << "on top: " << (top() ? top()->className() : "nothing") << "\n" << inspector().render();
    settle(0);
    inspector().render();
    return screen;
  }
  std::optional<std::string> prompt() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() == platform::ui::Hud::Mode::Text) return hud->label();
    }
    return std::nullopt;
  }
  // Waits for a prompt with this text.
  bool prompted(const std::string& text) {
    return await([&] {
      platform::RunLoop::main().runUntilIdle();
      return prompt() == text;
    });
  }
  bool spinnerShown() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() != platform::ui::Hud::Mode::Text) return true;
    }
    return false;
  }
  std::shared_ptr<platform::ui::AlertView> alert() const { return platform::ui::AlertView::top(); }
  void tap(std::string_view title) {
    auto status = inspector().tap(title);
    ASSERT_TRUE(status.isOk()) << status.message() << "\n" << inspector().render();
  }
  // Digits on a screen's own keypad.
  template <class Screen>
  static void typeDigits(Screen& screen, platform::ui::TextField& field, std::string_view digits) {
    auto keypad = std::dynamic_pointer_cast<NVXKeyboardView>(field.inputView());
    ASSERT_TRUE(keypad);
    for (char c : digits) screen.keyboadView(*keypad, c - '0');
  }
  // The box's swipe, the PIN and the pay screen's Done; true once the commit's reply is judged.
  template <class Swipe>
  bool swipePinAndDone(Swipe& swipe, std::string_view pin = "123456") {
    if (!swipeTypePinAndTapDone(*box, swipe, pump, pin)) return false;
    return pump([&] { return !swipe.isCommitRunning() && top().get() != &swipe; }, 60);
  }
  // The box on the network and the hub listening, for a screen's reader gate.
  void startBox() {
    ASSERT_TRUE(box->start().isOk());
    if (!services->hub) services->makeHub();
    ASSERT_TRUE(pump([&] { return services->hub->isTaviPresent(); }, 10.0));
  }
  // The user's tap on the back button of the screen's navigation bar.
  void tapBack(platform::ui::ViewController& screen) {
    auto item = screen.navigationItem().leftBarButtonItem();
    auto button = item ? std::dynamic_pointer_cast<platform::ui::Button>(item->customView()) : nullptr;
    ASSERT_TRUE(button);
    auto status = inspector().tapControl(*button);
    ASSERT_TRUE(status.isOk()) << status.message() << inspector().render();
  }
  // A phone recharge of 30.00 from a wallet business, for the multi-pay screen.
  static PaymentOrder walletPhoneRechargeOrder() {
    PaymentOrder order(MainApiRequest::postForm("commitTransaction", Identity::Profile)
                           .busid("M20013")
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
  // The stand-in's verdicts, one line each, for failure messages.
  std::string callLog() const {
    std::string log = "\ncalls:\n";
    for (const auto& v : server->verdicts()) log += "  " + v.method + " -> " + v.retCode + "\n";
    return log;
  }
  size_t calls(std::string_view method) const {
    size_t n = 0;
    for (const auto& v : server->verdicts()) n += v.method == method;
    return n;
  }
};

}  // namespace nvx::testing
