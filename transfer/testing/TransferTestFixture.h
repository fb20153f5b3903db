// Test-only: the transfer screens against the main-API stand-in on loopback (and, for payments,
// the simulated Wi-Fi reader box), with the application's window and navigation stack.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/session/User.h"
#include "core/shell/ScreenRegistry.h"
#include "net/RequestHook.h"
#include "net/ServerConfig.h"
#include "net/TerminalManager.h"
#include "pay/testing/PayTestSupport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/NetConfig.h"
#include "platform/testing/HangGuard.h"
#include "platform/testing/Settle.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"
#include "reader/testing/WexTestHarness.h"
#include "standin/MainApiStandin.h"
#include "transfer/TransferOrder.h"
#include "standin/SimulatedWifiBox.h"
#include "standin/mainapi/TransferRoutes.h"

namespace nvx::testing {

class TransferTestFixture : public ::testing::Test {
 protected:
  static constexpr const char* kLoginName = "13800000000";
  static constexpr const char* kUserToken = "token-1";
  static constexpr const char* kBoxKsn = "123456789ABCDEF0";
  static constexpr const char* kVirtualTermid = "V000000000000042";

  void SetUp() override {
    platform::net::NetConfig::current().useLoopbackNetwork();
    box = std::make_unique<standin::SimulatedWifiBox>(standin::SimulatedWifiBox::onFreePorts());
    ASSERT_TRUE(box->bindPorts().isOk());
    auto settings = standin::MainApiStandin::Settings::fromProjectFiles();
    ASSERT_TRUE(settings.isOk()) << settings.error();
    server = std::make_unique<standin::MainApiStandin>(settings.value());
    ASSERT_TRUE(server->start().isOk());
    ServerConfig::current().setMainApiBase(server->apiBaseAddress());
    server->addSession(kLoginName, kUserToken);
    RequestHook::install();

    services = std::make_shared<PayTestServices>();
    testing::TestScreenServices::install(services);
    ScreenRegistry::shared().add(LoginScreen::kClassName, [] { return std::make_shared<TestLoginScreen>(); });
    User& user = User::currentUser();
    user.setLoginName(kLoginName);
    user.setUserToken(kUserToken);
  }

  void TearDown() override {
    platform::ui::AlertView::dismissAll();
    if (box) box->stop();
    if (server) server->stop();
    if (services) services->hub.reset();
    AppServices::install(nullptr);
  }

  // Socket traffic in real time between steps of virtual time, until pred holds: each step's
  // replies (the server's, the box's) in before the clock moves on.
  static bool pump(const std::function<bool()>& pred, double virtualSeconds = 30.0) {
    return reader::testing::pumpUntil(pred, virtualSeconds);
  }
  // Like pump, for a step whose road may end without the sign pred waits for (a check that shows
  // nothing, a reply that changes nothing, a picture that never comes): each step of virtual time
  // waits in real time only until what the client sent has been answered, so the end comes as
  // soon as nothing is on its way instead of after pump's last real-time wait.
  static bool pumpUntilQuiet(const std::function<bool()>& pred, double virtualSeconds) {
    auto& loop = platform::RunLoop::main();
    const auto end = platform::clock().now() + platform::secs(virtualSeconds);
    for (;;) {
      platform::testing::settleIo();
      if (pred()) return true;
      const auto next = loop.nextDeadline();
      const auto now = platform::clock().now();
      if (!next || *next > end) {
        if (end > now) loop.advance(end - now);
        platform::testing::settleIo();
        return pred();
      }
      loop.advance(std::max(*next - now, platform::Duration::zero()));
    }
  }
  // virtualSeconds of virtual time, what each step sent answered before the next.
  static void pass(double virtualSeconds) { pumpUntilQuiet([] { return false; }, virtualSeconds); }
  // A reply in real time with the virtual clock held: what it shows is still there.
  static bool awaitReply(const std::function<bool()>& pred) {
    return platform::RunLoop::main().drainIoUntil(pred, platform::testing::kHangGuard);
  }
  static void settle() { platform::RunLoop::main().advance(3); }

  // The user's reader box on the network, bound to the user, seen by the hub.
  void startBox() {
    server->bindReader(kBoxKsn, kLoginName);
    ASSERT_TRUE(box->start().isOk());
    if (!services->hub) services->makeHub();
    ASSERT_TRUE(pump([&] { return services->hub->isTaviPresent(); }, 10.0));
  }
  // The user's virtual terminal signed in (requests marked for the wallet).
  void signInVirtualTerminal() {
    User::currentUser().setPsamNo(kVirtualTermid);
    TerminalManager manager;
    ASSERT_TRUE(manager.virtualTermSignWithViewController(services->root, {})) << manager.error();
  }

  template <class Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    services->navigation->push(screen, false);
    platform::RunLoop::main().advance(1);
    return screen;
  }

  platform::ui::Inspector inspector() const { return platform::ui::Inspector(services->mainWindow); }
  std::shared_ptr<platform::ui::ViewController> top() const { return services->navigation->topViewController(); }
  std::optional<std::string> prompt() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() == platform::ui::Hud::Mode::Text) return hud->label();
    }
    return std::nullopt;
  }
  // A request's spinner covers the window until that request has its reply.
  bool spinnerShown() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() != platform::ui::Hud::Mode::Text) return true;
    }
    return false;
  }
  size_t calls(std::string_view method) const {
    size_t n = 0;
    for (const auto& v : server->verdicts()) n += v.method == method;
    return n;
  }
  std::optional<standin::HttpStandin::Request> lastRequestTo(std::string_view method) const {
    std::optional<standin::HttpStandin::Request> last;
    for (const auto& r : server->http().requests()) {
      if (r.path.find(std::string(method)) != std::string::npos) last = r;
    }
    return last;
  }
  // The form fields of the last request to the method, without those the request hook adds, and
  // without "amount", which the hook rewrites into its signed form (and so to the end).
  std::vector<std::string> lastFieldNames(std::string_view method) const {
    std::vector<std::string> names;
    if (auto r = lastRequestTo(method)) {
      for (const auto& f : r->formFields) {
        if (f.first != "ver" && f.first != "custlev" && f.first != "mac" && f.first != "amount") {
          names.push_back(f.first);
        }
      }
    }
    return names;
  }
  standin::TransferState& transferState() { return server->feature<standin::TransferState>(); }

  std::unique_ptr<standin::MainApiStandin> server;
  std::unique_ptr<standin::SimulatedWifiBox> box;
  std::shared_ptr<PayTestServices> services;
};

// A transfer of 1000.00 yuan with a fee of 2.00, as the transfer form hands it to its confirmation.
inline TransferOrder transferToPay() {
  // Member by member: the test targets that include this fixture warn about the members a
  // designated initializer leaves out, and the CI build takes warnings as errors.
  TransferOrder order;
  order.billno = "6227001234567890123";
  order.amountFen = 100000;
  order.feeFen = 200;
  order.bankName = "中国建设银行";
  order.bankCode = "01050000";
  order.payeeName = "张三";
  order.tranType = "1";
  order.remark = "房租";
  return order;
}

}  // namespace nvx::testing
