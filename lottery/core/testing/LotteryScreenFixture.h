// Test-only: the lottery's screens in the application's window, on the host's one navigation
// stack (a plain home screen at its root), against the lottery stand-in on loopback, as a user
// drives them through the Inspector. The host's home navigation is a recording double: a login
// alert's way back through the host login shows as the business code it asks for.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/session/User.h"
#include "core/text/DateFormats.h"
#include "core/shell/AppServices.h"
#include "core/shell/FeatureRegistry.h"
#include "core/shell/HomeNavigation.h"
#include "core/shell/LotteryEntry.h"
#include "core/shell/ScreenRegistry.h"
#include "lottery/core/LotteryScreens.h"
#include "lottery/core/LotteryServerConfig.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/core/TabBarController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/testing/HeldPorts.h"
#include "platform/testing/HangGuard.h"
#include "platform/testing/Settle.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "standin/HttpStandin.h"
#include "standin/LotteryStandin.h"

namespace nvx::lottery::testing {

// A plain screen of a given class name (the host's home, a game or page built elsewhere).
class NamedLotteryTestScreen : public platform::ui::ViewController {
 public:
  explicit NamedLotteryTestScreen(std::string name) : name_(std::move(name)) {}
  std::string className() const override { return name_; }

 private:
  std::string name_;
};

class LotteryTestHost : public AppServices, public HomeNavigation {
 public:
  LotteryTestHost() {
    home = std::make_shared<NamedLotteryTestScreen>("HomeViewController");
    navigation = platform::ui::NavigationController::create(home);
    mainWindow = platform::ui::Window::create();
    mainWindow->setRootViewController(navigation);
    mainWindow->makeKeyAndVisible();
  }
  std::shared_ptr<platform::ui::NavigationController> navigationController() override { return navigation; }
  std::shared_ptr<platform::ui::Window> window() override { return mainWindow; }
  std::shared_ptr<platform::ui::ViewController> homeViewController() override { return home; }
  void gotoFunctionView(const std::string& code) override { businessCodes.push_back(code); }
  // The box's way in, its login still to come: the caller hears of its end through
  // abandonLogin().
  void gotoFunctionViewOrElse(const std::string& code, std::function<void()> ifNotOpened) override {
    businessCodes.push_back(code);
    loginWaiters.push_back(std::move(ifNotOpened));
  }
  // The user leaves the host's login that the last way in asked for.
  void abandonLogin() {
    if (loginWaiters.empty()) return;
    auto waiter = std::move(loginWaiters.back());
    loginWaiters.pop_back();
    if (waiter) waiter();
  }

  std::shared_ptr<NamedLotteryTestScreen> home;
  std::shared_ptr<platform::ui::NavigationController> navigation;
  std::shared_ptr<platform::ui::Window> mainWindow;
  std::vector<std::string> businessCodes;
  std::vector<std::function<void()>> loginWaiters;
};

// While it lives, the client's lottery server address is a port of loopback that nobody listens
// on: every connection the client makes to its lottery server is refused, so nothing is sent.
// Made while a reply is held, it lets that reply through and refuses what the client sends next.
class NoLotteryServer {
 public:
  NoLotteryServer() : saved_(LotteryServerConfig::current().base()) {
    LotteryServerConfig::current().setBase("http://127.0.0.1:" + std::to_string(port_.port()));
  }
  ~NoLotteryServer() { LotteryServerConfig::current().setBase(saved_); }
  NoLotteryServer(const NoLotteryServer&) = delete;
  NoLotteryServer& operator=(const NoLotteryServer&) = delete;

 private:
  platform::net::testing::HeldPort port_;  // bound, never listening
  std::string saved_;
};

class LotteryScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_shared<LotteryTestHost>();
    AppServices::install(host);
    registerFeature<HomeNavigation>(host);
    lottery::registerScreens();
    server = std::make_unique<standin::LotteryStandin>(settings());
    ASSERT_TRUE(server->start().isOk());
    LotteryServerConfig::current().setBase(server->baseAddress());
    User::currentUser().setLoginName("m1");
    User::currentUser().setUserToken("host-token");
  }
  void TearDown() override {
    platform::ui::AlertView::dismissAll();
    if (server) server->stop();
    AppServices::install(nullptr);
  }
  virtual standin::LotteryStandin::Settings settings() { return {}; }

  // The host's entry: the session handed over, the bar hidden, a new root pushed.
  std::shared_ptr<TabBarController> enter(const std::string& userID = "42;T9") {
    feature<LotteryEntry>()->setLotterySession({"host-token", "m1", userID});
    host->navigation->setNavigationBarHidden(true, false);
    auto root = std::dynamic_pointer_cast<TabBarController>(ScreenRegistry::shared().create(TabBarController::kClassName));
    EXPECT_TRUE(root);
    if (root) host->navigation->push(root, true);
    platform::RunLoop::main().advance(0.5);
    return root;
  }
  // Waits (real time: the stand-in is real) until pred holds, running the main loop.
  static bool await(const std::function<bool()>& pred) {
    return platform::RunLoop::main().drainIoUntil(pred, platform::testing::kHangGuard);
  }
  // Every request the client has sent is answered and its reply handled (but those a stand-in
  // keeps back on purpose, a held page's too), and nothing more is ready: what the screens wait
  // for, however late a loaded machine brings it. Virtual time stands still meanwhile.
  static bool repliesIn() {
    return platform::testing::settleIo(platform::testing::kHangGuard, &standin::HttpStandin::heldAnywhere);
  }
  // Until the stand-in has answered count requests of that code and their replies have been read.
  // Virtual time stands still meanwhile.
  bool answered(int code, size_t count) {
    const bool ok = await([&] { return server->messages(code).size() >= count; });
    return repliesIn() && ok;
  }
  // Lets replies on their way arrive and the screens' transitions end (and what they ask for be
  // answered).
  // The time of an update made now, as the lottery's pull header shows it.
  static std::string lastUpdatedNow() {
    return "最后更新：" + formatDate(platform::clock().wallNow(), "yyyy-MM-dd HH:mm");
  }
  static void settle() {
    repliesIn();
    platform::RunLoop::main().advance(0.5);
    repliesIn();
  }
  platform::ui::Inspector inspector() const { return platform::ui::Inspector(host->mainWindow); }
  static std::string alertText() {
    auto alert = platform::ui::AlertView::top();
    if (!alert) return "<none>";
    return alert->title().empty() ? alert->message() : alert->title();
  }
  std::shared_ptr<platform::ui::ViewController> top() const { return inspector().topScreen(); }
  void tap(std::string_view text) {
    auto status = inspector().tap(text);
    ASSERT_TRUE(status.isOk()) << status.message() << "\n" << inspector().render();
  }

  std::shared_ptr<LotteryTestHost> host;
  std::unique_ptr<standin::LotteryStandin> server;
};

}  // namespace nvx::lottery::testing
