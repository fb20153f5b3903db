// Test-only: the mall's screens in the application's window against the mall stand-in over HTTPS,
// with a shirt of two attributes in its catalogue, a login screen the test answers, and a
// recording order screen (the order screen itself is built later).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NetUiBridge.h"
#include "app/ui/testing/TestScreenServices.h"
#include "core/shell/ScreenRegistry.h"
#include "mall/MallCreatBillScreen.h"
#include "mall/testing/MallTestFixture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/TextField.h"

namespace nvx::testing {

// The order screen as the SKU choice and the cart open it.
class RecordingOrderScreen : public NamedTestScreen, public MallCreatBillScreen {
 public:
  RecordingOrderScreen() : NamedTestScreen(kClassName) {}
  void setPayEntity(PayModesEntity entity) override { payEntity = std::move(entity); }
  void setPostDic(platform::Json dic) override { postDic = std::move(dic); }
  void setIsFromMallCart(bool on) override { fromCart = on; }
  std::optional<PayModesEntity> payEntity;
  platform::Json postDic;
  std::optional<bool> fromCart;
};

class MallScreenFixture : public MallTestFixture {
 protected:
  static constexpr const char* kShirtId = "7";
  static constexpr int64_t kBlueLSku = 31;
  static constexpr int64_t kBlueXlSku = 32;

  void SetUp() override {
    MallTestFixture::SetUp();
    installNetUiHooks();
    auto& registry = ScreenRegistry::shared();
    registry.add(LoginScreen::kClassName, [opened = opened_] {
      auto screen = std::make_shared<TestLoginScreen>();
      opened->logins.push_back(screen);
      return screen;
    });
    registry.add(MallCreatBillScreen::kClassName, [opened = opened_] {
      auto screen = std::make_shared<RecordingOrderScreen>();
      opened->orders.push_back(screen);
      return screen;
    });
    // Red L has no SKU; red XL is sold out; blue L has 3; blue XL has 10.
    mall->editCatalogue([](standin::MallCatalogue& c) {
      c.skus[kShirtId] = {{{"11", "22"}, 30, 0}, {{"12", "21"}, kBlueLSku, 3}, {{"12", "22"}, kBlueXlSku, 10}};
      c.payRules[kShirtId].payModes = {0, 1};
      c.payRules["8"].payModes = {1, 2};
    });
  }

  void TearDown() override {
    platform::ui::AlertView::dismissAll();
    MallTestFixture::TearDown();
  }

  // The product reply of the shirt (990 fen, list price 1200).
  static platform::Json shirt() {
    return platform::Json::parse(R"({
      "id": 7, "title": "T恤", "subtitle": "纯棉", "cuXiaoYu": "[特价]", "salePrice": 990, "costPrice": 1200,
      "saleCount": 5, "payModes": [0, 1],
      "images": [{"ifDefault": 0, "detail": "", "thumbnail": "https://img.test/other.png"},
                 {"ifDefault": 1, "detail": "", "thumbnail": "https://img.test/shirt.png"}],
      "skuAttrs": [
        {"id": "1", "name": "颜色", "values": [{"id": "11", "name": "红"}, {"id": "12", "name": "蓝"}]},
        {"id": "2", "name": "尺码", "values": [{"id": "21", "name": "L"}, {"id": "22", "name": "XL"}]}]})");
  }

  platform::ui::Inspector inspector() const { return platform::ui::Inspector(services->mainWindow); }
  std::shared_ptr<platform::ui::ViewController> top() const { return services->navigation->topViewController(); }

  template <class Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
    services->navigation->push(screen, false);
    platform::RunLoop::main().runUntilIdle();
    return screen;
  }

  // The text prompt on the window, if any.
  std::optional<std::string> prompt() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow))
      if (hud->mode() == platform::ui::Hud::Mode::Text) return hud->label();
    return std::nullopt;
  }
  // A spinner is up anywhere in the window (over the window or a screen's navigation view).
  bool spinnerShown() const {
    for (const auto& hud : platform::ui::Hud::within(*services->mainWindow))
      if (hud->mode() == platform::ui::Hud::Mode::Spinner) return true;
    return false;
  }
  // Lets prompts and animations end.
  static void settle() { platform::RunLoop::main().advance(3); }

  size_t mallCalls(std::string_view name) const {
    size_t n = 0;
    for (const auto& r : mall->http().requests()) n += r.path.ends_with("/" + std::string(name));
    return n;
  }

  // A mall reply, in real time with the virtual clock held.
  static bool awaitReply(const std::function<bool()>& pred) { return await(pred); }

  // A user's tap on the control with that text, once the prompts on screen have gone.
  void tapOk(const std::string& text) {
    settle();
    auto tapped = inspector().tap(text);
    ASSERT_TRUE(tapped.isOk()) << text << ": " << tapped.message();
  }

  void tapOk(platform::ui::Control& control) {
    settle();
    auto tapped = inspector().tapControl(control);
    ASSERT_TRUE(tapped.isOk()) << tapped.message();
  }

  // Taps the values of the SKU choice and waits for the look-up a complete choice sends.
  void choose(const std::vector<std::string>& values, bool expectLookUp = true) {
    const size_t before = mallCalls("productSku");
    settle();
    for (const auto& v : values) {
      auto tapped = inspector().tap(v);
      ASSERT_TRUE(tapped.isOk()) << v << ": " << tapped.message();
    }
    if (expectLookUp) {
      ASSERT_TRUE(awaitReply([&] { return mallCalls("productSku") > before && !spinnerShown(); }));
      platform::RunLoop::main().runUntilIdle();
    }
  }

  // Types a quantity into the emptied field and ends its editing (the Done bar's way).
  void typeQuantity(platform::ui::TextField& field, const std::string& text) {
    settle();
    auto began = inspector().type(field, "");
    ASSERT_TRUE(began.isOk()) << began.message();
    while (!field.text().empty()) field.deleteBackward();
    ASSERT_TRUE(inspector().type(field, text).isOk());
    field.resignFirstResponder();
  }

  struct Opened {
    std::vector<std::shared_ptr<TestLoginScreen>> logins;
    std::vector<std::shared_ptr<RecordingOrderScreen>> orders;
  };
  std::vector<std::shared_ptr<TestLoginScreen>>& logins() { return opened_->logins; }
  std::vector<std::shared_ptr<RecordingOrderScreen>>& orders() { return opened_->orders; }

  // The user on the login screen on top logs in; the screen tells its delegate.
  void logInOnTop() {
    ASSERT_FALSE(logins().empty());
    auto login = logins().back();
    login->logIn(kLoginName, kUserToken);
    services->navigation->pop(false);
    if (auto delegate = login->delegate.lock()) delegate->gotoViewOfBoxTitle(login->boxTitle);
  }

 private:
  std::shared_ptr<Opened> opened_ = std::make_shared<Opened>();
};

}  // namespace nvx::testing
