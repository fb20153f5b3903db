// Test-only: the order screen and the bill's payment page against the mall stand-in and the
// main-API stand-in, which know the same user (session, delivery addresses); the shirt's SKUs
// cost 990 fen each. The receipt and the multi-pay screen record what they are given.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/shell/FeatureRegistry.h"
#include "core/shell/HomeNavigation.h"
#include "mall/MallCreatBillViewController.h"
#include "mall/NeedSmsViewController.h"
#include "mall/testing/MallScreenFixture.h"
#include "net/TerminalManager.h"
#include "pay/PayResultScreen.h"
#include "pay/PaymentOrder.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "standin/mainapi/MallRoutes.h"
#include "standin/mall/OrderRoutes.h"

namespace nvx::testing {

class RecordingReceipt : public NamedTestScreen, public PayResultScreen {
 public:
  RecordingReceipt() : NamedTestScreen(kReceiptClassName) {}
  void setBusinessType(int type) override { businessType = type; }
  void setTransactionData(platform::Json data) override { transactionData = std::move(data); }
  void setRetData(platform::Json data) override { retData = std::move(data); }
  void setTallRows(bool) override {}
  int businessType = -1;
  platform::Json transactionData;
  platform::Json retData;
};

class RecordingPayScreen : public NamedTestScreen, public PaymentOrderScreen {
 public:
  RecordingPayScreen() : NamedTestScreen(PaymentOrder::kMultiPayScreen) {}
  void setPaymentOrder(PaymentOrder o) override { order = std::move(o); }
  std::optional<PaymentOrder> order;
};

// The business codes the home screen is asked to open.
class RecordingHome : public HomeNavigation {
 public:
  void gotoFunctionView(const std::string& code) override { opened.push_back(code); }
  std::vector<std::string> opened;
};

class MallOrderFixture : public MallScreenFixture {
 protected:
  void SetUp() override {
    MallScreenFixture::SetUp();
    auto& registry = ScreenRegistry::shared();
    registry.add(MallCreatBillViewController::kClassName, [] { return MallCreatBillViewController::create(); });
    registry.add(PayResultScreen::kReceiptClassName, [seen = seen_] {
      auto screen = std::make_shared<RecordingReceipt>();
      seen->receipts.push_back(screen);
      return screen;
    });
    registry.add(PaymentOrder::kMultiPayScreen, [seen = seen_] {
      auto screen = std::make_shared<RecordingPayScreen>();
      seen->pays.push_back(screen);
      return screen;
    });
    registerFeature<HomeNavigation>(home);
    standin::linkMallToMainApi(*mall, *server);
    mall->editCatalogue([](standin::MallCatalogue& c) {
      for (const auto& sku : c.skus[kShirtId]) c.skuPrices[sku.skuId] = 990;
    });
  }

  void TearDown() override {
    registerFeature<HomeNavigation>(std::make_shared<HomeNavigation>());
    MallScreenFixture::TearDown();
  }

  // A buy-now order of n blue L shirts, as the SKU choice hands it over.
  static platform::Json buyNow(int n, platform::Json supportPay = platform::Json::array({0, 1})) {
    return platform::Json::object({{"items", platform::Json::array({platform::Json::object(
                                                 {{"skuId", kBlueLSku}, {"number", std::to_string(n)},
                                                  {"factPrice", 990}, {"limitNumber", ""}, {"id", kShirtId}})})},
                                   {"amount", std::to_string(990 * n) + ".000000"},
                                   {"number", std::to_string(n)},
                                   {"supportPay", std::move(supportPay)}});
  }

  // The order screen opened with an order, once its first answers (price, coupons, address) are in.
  // With expectAddress, also once the default address is in.
  std::shared_ptr<MallCreatBillViewController> openOrder(platform::Json postDic, bool fromCart = false,
                                                         bool expectAddress = true) {
    const size_t prices = mallCalls("activityPrice");
    const size_t counts = mallCalls("couponNumber");
    const size_t addresses = addressCalls();
    auto screen = MallCreatBillViewController::create();
    PayModesEntity modes;
    modes.payModes = platform::Json::array({0, 1});
    modes.auoHuoDao = "送货上门后付款";
    modes.auoNuvexa = "刷卡或钱包付款";
    screen->setPayEntity(modes);
    screen->setPostDic(std::move(postDic));
    screen->setIsFromMallCart(fromCart);
    show(screen);
    EXPECT_TRUE(awaitReply([&] {
      return mallCalls("activityPrice") > prices && mallCalls("couponNumber") > counts && !spinnerShown() &&
             addressCalls() > addresses && screen->privilegeMoneny() &&
             (!expectAddress || !screen->addressId().empty());
    }));
    platform::RunLoop::main().runUntilIdle();
    return screen;
  }

  // The user's virtual terminal signed in (its MAC key held): the bill's inquiry, marked for the
  // wallet, is signed with it.
  void signInVirtualTerminal() {
    TerminalManager manager;
    ASSERT_TRUE(manager.virtualTermSignWithViewController(services->screen, {}));
  }

  // The settlement row's captions and amounts, in order (an order's table: section 4, row 1).
  static std::vector<std::string> settlementTexts(platform::ui::TableView& table) {
    std::vector<std::string> texts;
    auto cell = table.cellForRow({4, 1});
    if (!cell) {
      return texts;
    }
    for (const auto& view : cell->contentView()->subviews()) {
      if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(view)) {
        texts.push_back(label->text());
      }
    }
    return texts;
  }

  size_t addressCalls() const {
    size_t n = 0;
    for (const auto& r : server->http().requests()) n += r.path.find("/getUseAddressInfo/") != std::string::npos;
    return n;
  }
  size_t mainCalls(std::string_view method) const {
    size_t n = 0;
    for (const auto& r : server->http().requests()) n += r.path.find("/" + std::string(method)) != std::string::npos;
    return n;
  }

  static standin::MallOrders::Coupon coupon(std::string pin, int type, int64_t faceFen, int64_t minFen) {
    standin::MallOrders::Coupon c;
    c.pin = std::move(pin);
    c.couponType = type;
    c.faceFen = faceFen;
    c.minConsumeFen = minFen;
    c.customerId = kCustomerId;
    return c;
  }

  std::vector<platform::Json> orderBodies() {
    std::vector<platform::Json> out;
    mall->editOrders([&](standin::MallOrders& o) { out = o.orderRequests; });
    return out;
  }
  size_t ordersMade() {
    size_t n = 0;
    mall->editOrders([&](standin::MallOrders& o) { n = o.orders.size(); });
    return n;
  }
  template <class T>
  T& mainState() {
    return server->feature<T>();
  }

  struct Seen {
    std::vector<std::shared_ptr<RecordingReceipt>> receipts;
    std::vector<std::shared_ptr<RecordingPayScreen>> pays;
  };
  std::vector<std::shared_ptr<RecordingReceipt>>& receipts() { return seen_->receipts; }
  std::vector<std::shared_ptr<RecordingPayScreen>>& pays() { return seen_->pays; }
  std::shared_ptr<RecordingHome> home = std::make_shared<RecordingHome>();

 private:
  std::shared_ptr<Seen> seen_ = std::make_shared<Seen>();
};

}  // namespace nvx::testing
