// Test-only: the home screen (HomeScreenFixture) with the main-API stand-in and the mall
// stand-in on loopback, the client pointed at both, and recording screens for what the message
// centre and the More pages open.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/ui/IdentityInfoScreen.h"
#include "app/ui/MallProductScreen.h"
#include "core/models/ServiceGroupEntity.h"
#include "home/HomeScreens.h"
#include "home/testing/HomeScreenFixture.h"
#include "platform/foundation/RunLoop.h"
#include "reader/testing/WexTestHarness.h"
#include "standin/MainApiStandin.h"
#include "standin/MallStandin.h"
#include "standin/mainapi/HomeServiceRoutes.h"

namespace nvx::testing {

class ProductScreen : public NamedTestScreen, public MallProductScreen {
 public:
  ProductScreen() : NamedTestScreen(kClassName) {}
  void setDetailDic(platform::Json d) override { detail = std::move(d); }
  void setCartDic(platform::Json c) override { cart = std::move(c); }
  platform::Json detail;
  platform::Json cart;
};

class IdentityScreen : public NamedTestScreen, public IdentityInfoScreen {
 public:
  IdentityScreen() : NamedTestScreen(kClassName) {}
  void setPhoneNum(std::string p) override { phoneNum = std::move(p); }
  void setType(int t) override { type = t; }
  std::string phoneNum;
  int type = 0;
};

class HomePagesFixture : public HomeScreenFixture {
 protected:
  void SetUp() override {
    HomeScreenFixture::SetUp();
    mall = std::make_unique<standin::MallStandin>();
    ASSERT_TRUE(mall->start().isOk());
    ::setenv("NVX_MALL_HOST", mall->baseUrl().c_str(), 1);
    for (const char* name : {"CreditCardRepaymentViewController", "PasswordManageViewController",
                             "UserInfomationViewController", "ModifyPasswordViewController", "FeedBackViewController",
                             "ManageReminderViewController"}) {
      ScreenRegistry::shared().add(name, [name] { return std::make_shared<NamedTestScreen>(name); });
    }
    ScreenRegistry::shared().add(MallProductScreen::kClassName, [this] {
      auto screen = std::make_shared<ProductScreen>();
      lastProduct = screen;
      return screen;
    });
    ScreenRegistry::shared().add(IdentityInfoScreen::kClassName, [this] {
      auto screen = std::make_shared<IdentityScreen>();
      lastIdentity = screen;
      return screen;
    });
    home::registerScreens();
  }
  void TearDown() override {
    ::unsetenv("NVX_MALL_HOST");
    if (mall) mall->stop();
    if (server) server->stop();
  }

  // Lets replies arrive (real time on loopback) and timers run (virtual time, 10 s at most) until
  // pred holds: each step's replies are in before virtual time moves on, however late a loaded
  // machine brings them.
  static bool pump(const std::function<bool()>& pred) { return reader::testing::pumpUntil(pred, 10.0); }
  size_t callsOf(const std::string& method) const {
    size_t n = 0;
    for (const auto& v : server->verdicts()) n += v.method == method ? 1 : 0;
    return n;
  }
  standin::HomeServiceState& serviceState() { return server->feature<standin::HomeServiceState>(); }

  // The main API the home screen's fixture started.
  std::unique_ptr<standin::MainApiStandin>& server = api.server;
  std::unique_ptr<standin::MallStandin> mall;
  std::weak_ptr<ProductScreen> lastProduct;
  std::weak_ptr<IdentityScreen> lastIdentity;
};

}  // namespace nvx::testing
