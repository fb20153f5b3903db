// Test-only: calls of the partner bank app against the main-API stand-in, through the URL router
// with the transfer module's screens and handler registered, the real card pay and result screens,
// and the application's questions about the calling app answered by the shared handler (as the
// application delegate answers them).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/shell/CallingApp.h"
#include "core/shell/FeatureRegistry.h"
#include "core/shell/LoginScreen.h"
#include "app/ui/NVXViewController.h"
#include "pay/AppScheduller.h"
#include "pay/SwipeResultViewController.h"
#include "pay/SwipeViewController.h"
#include "platform/device/UrlOpener.h"
#include "standin/mainapi/BankAppRoutes.h"
#include "standin/mainapi/PartnerRoutes.h"
#include "transfer/CMBAppScheduller.h"
#include "transfer/TransferScreens.h"
#include "transfer/testing/TransferTestFixture.h"

namespace nvx::testing {

// A login screen with the base screens' back button (its back executor is the call's return).
class BankAppLoginScreen : public NVXViewController, public LoginScreen {
 public:
  std::string className() const override { return LoginScreen::kClassName; }
  void setBoxTitle(std::string) override {}
  void setDelegate(std::weak_ptr<LoginViewControllerDelegate>) override {}
  void setCustomSuccessExecutor(std::function<void()> action) override { success_ = std::move(action); }
  void logIn(const std::string& loginName, const std::string& token) {
    User::currentUser().setLoginName(loginName);
    User::currentUser().setUserToken(token);
    if (auto action = success_) action();
  }

 private:
  std::function<void()> success_;
};

class SchedullerCallingApp : public CallingApp {
 public:
  bool isOtherAppLaunching() override { return AppScheduller::handlerInHand()->isOtherAppLaunching(); }
  void returnToCallingApp(bool failed) override { AppScheduller::returnToCallingApp(failed); }
  bool alertOpenLimitWithCancelAction(std::function<void()> cancelAction) override {
    return AppScheduller::handlerInHand()->alertOpenLimitWithCancelAction(std::move(cancelAction));
  }
};

class BankAppTestFixture : public TransferTestFixture {
 protected:
  static constexpr const char* kCustomer = "CMBU001";
  static constexpr const char* kReturnUrl = "mpbanknvx://";

  void SetUp() override {
    TransferTestFixture::SetUp();
    transfer::registerScreens();
    auto& registry = ScreenRegistry::shared();
    registry.add(PaymentOrder::kSwipeScreen, [] { return SwipeViewController::create(); });
    registry.add(SwipeResultViewController::kClassName, [] { return SwipeResultViewController::create(); });
    registry.add(LoginScreen::kClassName, [this] {
      auto login = std::make_shared<BankAppLoginScreen>();
      logins.push_back(login);
      return login;
    });
    registerFeature<CallingApp>(std::make_shared<SchedullerCallingApp>());
    platform::UrlOpener::shared().setOpenable("mpbanknvx", true);
    AppScheduller::setProcessExit([this](int code) { exits.push_back(code); });
    // The bank's customer arrives logged out; the call logs the bound account in.
    User::currentUser().outOfLogin();
  }
  void TearDown() override {
    AppScheduller::adpateSharedAppSchedullerWithUrl<AppScheduller>(std::nullopt);
    TransferTestFixture::TearDown();
  }

  void bindCustomer(const std::string& customer = kCustomer) {
    auto lock = server->lock();
    server->feature<standin::PartnerState>().bindings[customer] = kLoginName;
  }
  standin::BankAppState bankApp() {
    auto lock = server->lock();
    return server->feature<standin::BankAppState>();
  }
  // The bank app opens the client; true when the router took the URL.
  bool call(const std::string& url) { return AppSchedullerManager::schedullerCenterAdpat(url); }
  bool call(const standin::BankAppCall& c) { return call(standin::bankAppUrl(*server, c)); }
  standin::BankAppCall function(const std::string& funcNo) {
    standin::BankAppCall c;
    c.funcNo = funcNo;
    return c;
  }
  // The top screen once it is a T (the waiting screen's second and the verification passed).
  template <class T>
  std::shared_ptr<T> awaitTop(double seconds = 10) {
    pump([&] { return std::dynamic_pointer_cast<T>(top()) != nullptr; }, seconds);
    return std::dynamic_pointer_cast<T>(top());
  }
  std::shared_ptr<platform::ui::AlertView> awaitAlert(double seconds = 10) {
    pump([] { return platform::ui::AlertView::top() != nullptr; }, seconds);
    return platform::ui::AlertView::top();
  }
  static std::vector<std::string> opened() { return platform::UrlOpener::shared().opened(); }
  static std::vector<std::string> openedSince(size_t before) {
    auto all = opened();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end());
  }
  static bool serving() { return AppScheduller::handlerInHand()->isOtherAppLaunching(); }

  std::vector<int> exits;
  std::vector<std::shared_ptr<BankAppLoginScreen>> logins;
};

}  // namespace nvx::testing
