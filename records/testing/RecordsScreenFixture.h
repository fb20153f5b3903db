// Test-only: the records' screens against the main-API stand-in on loopback (the records' routes
// with their test trades), in the application's window and navigation stack, with the request
// layer's spinner and expired-login handling, as a user drives them through the Inspector.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NetUiBridge.h"
#include "app/ui/testing/TestScreenServices.h"
#include "core/shell/ScreenRegistry.h"
#include "net/testing/MainApiTestFixture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"
#include "records/RecordsScreens.h"
#include "standin/mainapi/RecordsRoutes.h"

namespace nvx::testing {

class RecordsScreenFixture : public MainApiTestFixture {
 protected:
  void SetUp() override {
    MainApiTestFixture::SetUp();
    installNetUiHooks();
    records::registerScreens();
    ScreenRegistry::shared().add(LoginScreen::kClassName, [this] {
      auto screen = std::make_shared<TestLoginScreen>();
      logins.push_back(screen);
      return screen;
    });
  }
  void TearDown() override {
    platform::ui::AlertView::dismissAll();
    MainApiTestFixture::TearDown();
  }

  platform::ui::Inspector inspector() const { return platform::ui::Inspector(services->mainWindow); }
  std::shared_ptr<platform::ui::ViewController> top() const { return services->navigation->topViewController(); }
  template <class Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
    services->navigation->push(screen, false);
    platform::RunLoop::main().runUntilIdle();
    inspector().render();
    return screen;
  }
  // Waits for the replies on their way (real time) and lets the screens' animations end.
  bool settled(const std::function<bool()>& pred) {
    const bool ok = await([&] {
      platform::RunLoop::main().runUntilIdle();
      return pred();
    });
    platform::RunLoop::main().advance(0.6);
    return ok;
  }
  std::optional<std::string> prompt() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() == platform::ui::Hud::Mode::Text) return hud->label();
    }
    return std::nullopt;
  }
  // Lets a prompt go.
  static void promptGone() { platform::RunLoop::main().advance(3); }
  bool spinnerShown() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() != platform::ui::Hud::Mode::Text) return true;
    }
    return false;
  }
  // The requests of one method the stand-in received, in order.
  std::vector<standin::HttpStandin::Request> requests(std::string_view method) const {
    std::vector<standin::HttpStandin::Request> out;
    for (const auto& r : server->http().requests()) {
      if (r.path.starts_with("/iphone/" + std::string(method))) out.push_back(r);
    }
    return out;
  }
  // The records' stand-in state, under the stand-in's lock while the expression lives.
  LockedState<standin::RecordsState> records() { return standinState<standin::RecordsState>(); }
  void tap(std::string_view title) {
    auto status = inspector().tap(title);
    ASSERT_TRUE(status.isOk()) << status.message() << "\n" << inspector().render();
  }

  std::vector<std::shared_ptr<TestLoginScreen>> logins;
};

}  // namespace nvx::testing
