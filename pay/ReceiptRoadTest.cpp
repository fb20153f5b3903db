// The last stretch of the main road against the main-API stand-in: a signed-in reader terminal,
// a swipe and a PIN on the swipe screen, the commit (token, MAC and PIN block checked by the
// stand-in), then the receipt with the reply's rows and the business's marketing item, and home.
#include <gtest/gtest.h>

#include "app/ui/NetUiBridge.h"
#include "app/ui/testing/TestPictureBundle.h"
#include "core/session/User.h"
#include "core/shell/ScreenRegistry.h"
#include "net/BaseService.h"
#include "net/ServerConfig.h"
#include "net/TerminalManager.h"
#include "net/testing/MainApiTestFixture.h"
#include "pay/PayScreens.h"
#include "pay/ReceiptRows.h"
#include "pay/SwipeResultViewController.h"
#include "pay/SwipeViewController.h"
#include "pay/PaymentOrder.h"
#include "pay/testing/PayTestSupport.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/Inspector.h"
#include "reader/ReaderModels.h"
#include "reader/SwiperDriverFactory.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/ReceiptRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using platform::ui::Inspector;

class ReceiptRoadTest : public testing::MainApiTestFixture {
 protected:
  void SetUp() override {
    MainApiTestFixture::SetUp();
    installNetUiHooks();
    // After the stand-in has read the project's test keys next to the bundle.
    pictures.emplace(std::vector<std::string>{"pay-done.png", "pay-error.png"});
    payServices = std::make_shared<testing::PayTestServices>();
    testing::TestScreenServices::install(payServices);
    // The driver, the chosen reader id and the headset route are all in place before makeHub(), so
    // the hub finds them when it is made. The id stored below must equal the one registered here.
    // The lambda holds its own shared_ptr, which keeps the driver alive as long as the factory
    // keeps the entry.
    reader::SwiperDriverFactory::shared().add("0002", [d = driver] { return d; });
    platform::UserDefaults::standard().set(reader::ReaderModels::kCommonUnitIdKey, "0002");
    platform::media::AudioSession::sharedInstance().simulateRouteChange("HeadsetInOut");
    payServices->makeHub();
    platform::RunLoop::main().advance(1);
    pay::registerScreens();
  }
  void TearDown() override {
    // Open alerts and the hub go first, while what the base fixture set up is still there.
    platform::ui::AlertView::dismissAll();
    payServices->hub.reset();
    MainApiTestFixture::TearDown();
  }

  std::optional<testing::TestPictureBundle> pictures;
  std::shared_ptr<testing::PayTestServices> payServices;
  std::shared_ptr<testing::ScriptedPayDriver> driver = std::make_shared<testing::ScriptedPayDriver>();
};

TEST_F(ReceiptRoadTest, APaidBillEndsOnItsReceiptWithTheMarketingItemAndLeadsHome) {
  {
    // The item has to be stored before the payment and under the busid of the order below; under
    // another code the receipt would get no item and the wait further down would fail.
    auto lock = server->lock();
    server->feature<standin::ReceiptState>().marketing["M20013"] =
        Json{{"aId", "1"}, {"aType", "4"}, {"content", "缴费满100元抽奖"}};
  }
  // The reader's terminal signs in and gets its keys from the stand-in.
  TerminalManager terminal;
  // Signing in comes before the swipe, since PinBlock::readerPik() gives nothing until the session
  // holds a key for the reader's terminal.
  ASSERT_TRUE(terminal.hardwareTermSignWithViewController(payServices->root, nullptr)) << terminal.error();

  // The bill form's commit request, as the business form hands it over.
  PaymentOrder order(MainApiRequest::postForm("commitTransaction", Identity::None)
                         .field("uid", BaseService::uid())
                         .field("vercode", BaseService::vercode())
                         .field("busid", "M20013")
                         .field("termid", kReaderTermid)
                         .field("mobile", kLoginName)
                         .field("userToken", kUserToken)
                         .field("srcsid", "Q2026")
                         .field("billno", "2014031500001")
                         .field("amount", "100.00")
                         .field("issms", "1")
                         .field("mobileno", kLoginName));
  order.texts = {"刷卡支付", std::nullopt, "请刷卡", "请输入密码", std::nullopt, "确认支付"};
  order.traits.businessType = 2;
  // Stores the builders of the bill receipt in the traits, from which the rows checked at the end
  // are made.
  ReceiptRows::billNumberPayment(order.traits);
  // The bill receipt shows the target as the bill number and the info as the bill's description;
  // the amount is a yuan text, the same 100.00 as the commit's amount field.
  order.display = Json{{"K_TRANSACTION_TARGET", "2014031500001"},
                       {"K_TRANSACTION_INFO", "诺维萨账单"},
                       {"K_TRANSACTION_AMOUNT", "100.00"}};
  auto swipeScreen = SwipeViewController::create();
  swipeScreen->setPaymentOrder(std::move(order));
  payServices->navigation->push(swipeScreen, false);
  platform::RunLoop::main().advance(1);

  // Plays a finished swipe on the hub, with the id of the terminal that has just signed in. The
  // card number is masked with X here, while the receipt is expected to show it with asterisks.
  payServices->hub->onDecodeCompleted(std::nullopt, kReaderTermid, "A1B2C3D4E5F60718", 24, 40, 0, "0011223344556677",
                                      "622202XXXXXX0123", "2512", std::nullopt);
  auto keypad = std::dynamic_pointer_cast<NVXKeyboardView>(swipeScreen->passwordTextField()->inputView());
  ASSERT_TRUE(keypad);
  // The keypad callback takes digit values, so '6' is passed as 6. Six of them make the length
  // that PinBlock::isSixDigits() asks for.
  for (char c : std::string("123456")) swipeScreen->keyboadView(*keypad, c - '0');
  ASSERT_TRUE(swipeScreen->doneButton()->tap());

  std::shared_ptr<SwipeResultViewController> receipt;
  // The receipt is on top before its item has come, so the wait needs both. The cast gives null
  // while another screen is on top, and a wait that fails prints that screen's class.
  ASSERT_TRUE(await([&] {
    receipt = std::dynamic_pointer_cast<SwipeResultViewController>(payServices->navigation->topViewController());
    return receipt && receipt->marketingEntity().has_value();
  })) << payServices->navigation->topViewController()->className();

  auto verdict = server->lastVerdict("commitTransaction");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->retCode, "0000");
  // A check that was not made has no value and counts as failed here.
  EXPECT_TRUE(verdict->macOk.value_or(false));
  EXPECT_TRUE(verdict->pinOk.value_or(false));
  {
    auto lock = server->lock();
    // Exactly one commit: the payment must not have been sent twice on the way.
    EXPECT_EQ(server->feature<standin::PayState>().commits.size(), 1u);
    EXPECT_EQ(server->feature<standin::ReceiptState>().asked, std::vector<std::string>{"M20013"});
  }

  Inspector inspector;
  EXPECT_EQ(receipt->successText(), "账单号付款成功");
  EXPECT_TRUE(inspector.byText("诺维萨账单")) << inspector.render();
  EXPECT_TRUE(inspector.byText("622202******0123"));
  EXPECT_TRUE(inspector.byText("100.00 元"));
  EXPECT_EQ(receipt->marketingLb()->text(), "缴费满100元抽奖");
  ASSERT_TRUE(inspector.tap("返回首页"));
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(payServices->navigation->topViewController(), payServices->root);
}

}  // namespace
}  // namespace nvx
