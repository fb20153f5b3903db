// Test-only: a client wired to a main-API stand-in on loopback. The stand-in judges the client's
// requests with its own computations (vercode, tokens, MAC); the client knows only the address
// (and, over HTTPS, the CA it trusts). A window with a navigation stack stands for the
// application's, so progress indicators, alerts and pushed screens can be observed.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "core/shell/AppServices.h"
#include "core/session/User.h"
#include "net/ServerConfig.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/HangGuard.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "standin/MainApiStandin.h"
#include "standin/TestCertificates.h"

namespace nvx::testing {

// A plain screen for the navigation stack.
class PlainScreen : public platform::ui::ViewController {
 public:
  explicit PlainScreen(std::string name = "PlainScreen") : name_(std::move(name)) {}
  std::string className() const override { return name_; }

 private:
  std::string name_;
};

class AppWindowServices : public AppServices {
 public:
  AppWindowServices() {
    screen = std::make_shared<PlainScreen>("BusinessScreen");
    navigation = platform::ui::NavigationController::create(screen);
    mainWindow = platform::ui::Window::create();
    mainWindow->setRootViewController(navigation);
    mainWindow->makeKeyAndVisible();
  }
  std::shared_ptr<platform::ui::NavigationController> navigationController() override { return navigation; }
  std::shared_ptr<platform::ui::Window> window() override { return mainWindow; }

  std::shared_ptr<PlainScreen> screen;
  std::shared_ptr<platform::ui::NavigationController> navigation;
  std::shared_ptr<platform::ui::Window> mainWindow;
};

class MainApiTestFixture : public ::testing::Test {
 protected:
  static constexpr const char* kLoginName = "13800000000";
  static constexpr const char* kUserToken = "token-1";
  static constexpr const char* kReaderTermid = "ABCDEF0123456789";
  static constexpr const char* kVirtualTermid = "V000000000000042";

  // Starts the stand-in (HTTPS with the given certificates), points the client at it and logs a
  // user in on both sides.
  void startServer(std::optional<standin::TestCertificates> tls = std::nullopt) {
    auto settings = standin::MainApiStandin::Settings::fromProjectFiles();
    ASSERT_TRUE(settings.isOk()) << settings.error();
    settings->tls = std::move(tls);
    server = std::make_unique<standin::MainApiStandin>(settings.value());
    ASSERT_TRUE(server->start().isOk());
    server->addSession(kLoginName, kUserToken);
    connectClient(server->apiBaseAddress());
  }

  // The client's half: pointed at the main API at apiBase, in the window, with the user logged in
  // (also a client whose stand-in runs in another process).
  void connectClient(const std::string& apiBase) {
    ServerConfig::current().setMainApiBase(apiBase);
    services = std::make_shared<AppWindowServices>();
    AppServices::install(services);
    User& user = User::currentUser();
    user.setLoginName(kLoginName);
    user.setUserToken(kUserToken);
    user.setPsamId(kReaderTermid);
    user.setPsamNo(kVirtualTermid);
  }

  void SetUp() override { startServer(); }

  void TearDown() override {
    if (server) server->stop();
    AppServices::install(nullptr);
  }

  // Pumps the main run loop (and the HTTP thread's completions) until pred holds.
  static bool await(const std::function<bool()>& pred,
                    std::chrono::milliseconds limit = platform::testing::kHangGuard) {
    return platform::RunLoop::main().drainIoUntil(pred, limit);
  }

  // One feature's stand-in state under the stand-in's lock for as long as the expression that
  // reads or changes it lives (`standinState<standin::RecordsState>()->calls.size()`): a handler
  // writes it on the server's thread whenever a request arrives, so a test that polls it while a
  // reply is on its way (in await) holds the lock as the handlers do. Copy out what a loop walks:
  // a range-for's temporaries end before its body.
  template <class State>
  class LockedState {
   public:
    LockedState(std::unique_lock<std::recursive_mutex> hold, State& state) : hold_(std::move(hold)), state_(state) {}
    State* operator->() const { return &state_; }
    State& operator*() const { return state_; }

   private:
    std::unique_lock<std::recursive_mutex> hold_;
    State& state_;
  };
  template <class State>
  LockedState<State> standinState() {
    auto hold = server->lock();
    return LockedState<State>(std::move(hold), server->feature<State>());
  }

  bool indicatorShown() const { return !platform::ui::Hud::on(*services->mainWindow).empty(); }

  std::unique_ptr<standin::MainApiStandin> server;
  std::shared_ptr<AppWindowServices> services;
};

}  // namespace nvx::testing
