// Other apps open the running client by URL: a partner bank's signed message, a merchant's
// checkout of an order, an older merchant's ";"-fields. Each call is served against the main-API
// stand-in and answered exactly once by the URL the client opens.
#include <gtest/gtest.h>

#include "app/ui/testing/TestScreenServices.h"
#include "client/testing/StartupTestFixture.h"
#include "core/crypto/Base64.h"
#include "core/session/User.h"
#include "core/shell/ScreenRegistry.h"
#include "core/text/UrlEscaping.h"
#include "net/TerminalManager.h"
#include "pay/AppScheduller.h"
#include "pay/CheckoutResultPages.h"
#include "pay/CheckoutVerification.h"
#include "pay/NVXCheckoutAppScheduller.h"
#include "pay/SwipeResultViewController.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwiperCommitFailViewController.h"
#include "pay/SwipeViewController.h"
#include "pay/ThirdPartyAppScheduller.h"
#include "pay/PaymentOrder.h"
#include "pay/testing/PayTestSupport.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/ModalOverlay.h"
#include "platform/ui/NavigationController.h"
#include "reader/SwiperDriverFactory.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/PartnerRoutes.h"

namespace nvx::testing {
namespace {

using platform::Json;
using platform::ui::AlertView;
using platform::ui::LifecycleDriver;

constexpr const char* kLoginName = "13800000000";
constexpr const char* kToken = "token-1";
constexpr const char* kPartnerPhone = "13900000001";
constexpr const char* kPartnerUser = "DYU1";
constexpr const char* kCheckout =
    "nvx://callIdentifier=com.nuvexa.checkout&merId=M001&orderId=O%2642&amount=12.34&mac=ABCDEF"
    "&redirectURL=shopapp&productName=%E5%92%96%E5%95%A1%3D1";

// A business screen of another module, as a partner function opens it.
class RecordingBusinessScreen : public NVXViewController, public PartnerParamsScreen {
 public:
  explicit RecordingBusinessScreen(std::string name) : name_(std::move(name)) {}
  std::string className() const override { return name_; }
  void setParamsEntity(const TPVerifyDecryptEntity& e) override { entity = e; }
  std::optional<TPVerifyDecryptEntity> entity;

 private:
  std::string name_;
};

class RecordingMultPay : public platform::ui::ViewController, public PaymentOrderScreen {
 public:
  std::string className() const override { return PaymentOrder::kMultiPayScreen; }
  void setPaymentOrder(PaymentOrder o) override {
    businessType = o.traits.businessType;
    transactionData = o.display;
    order = std::move(o);
  }
  int businessType = -1;
  Json transactionData;
  std::optional<PaymentOrder> order;
};

class AppRouterTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    launchAndStart();
    api->addSession(kLoginName, kToken);
    auto& opener = platform::UrlOpener::shared();
    for (const char* scheme : {"bankdey", "shopapp"}) opener.setOpenable(scheme, true);
    AppScheduller::setProcessExit([this](int code) { exits.push_back(code); });
    auto& registry = ScreenRegistry::shared();
    for (const char* name : {"DYTransferViewController", "TradingQueryViewController"}) {
      registry.add(name, [this, name = std::string(name)] {
        auto screen = std::make_shared<RecordingBusinessScreen>(name);
        business.push_back(screen);
        return screen;
      });
    }
    registry.add(LoginScreen::kClassName, [this] {
      auto login = std::make_shared<TestLoginScreen>();
      logins.push_back(login);
      return login;
    });
    registry.add(PaymentOrder::kMultiPayScreen, [this] {
      auto screen = std::make_shared<RecordingMultPay>();
      multPays.push_back(screen);
      return screen;
    });
  }
  void TearDown() override {
    CheckoutReaderGate::install({});
    AlertView::dismissAll();
    StartupTest::TearDown();
  }

  void logIn() {
    User::currentUser().setLoginName(kLoginName);
    User::currentUser().setUserToken(kToken);
  }
  // The reader's and the wallet's terminals signed in, so that inquiries carry a MAC.
  void signTerminals() {
    User& user = User::currentUser();
    user.setPsamId("ABCDEF0123456789");
    user.setPsamNo("V000000000000042");
    TerminalManager reader;
    ASSERT_TRUE(reader.hardwareTermSignWithViewController(delegate->home(), nullptr)) << reader.error();
    TerminalManager wallet;
    ASSERT_TRUE(wallet.virtualTermSignWithViewController(delegate->home(), nullptr)) << wallet.error();
  }
  void passReaderGate() {
    CheckoutReaderGate::install([](NVXViewController&, NVXViewController::ValidCompletion done) { done(true); });
  }

  template <class T>
  T& partner() {
    auto lock = api->lock();
    return api->feature<T>();
  }
  Json partnerContent() const {
    return Json{{"phoneNumber", kPartnerPhone}, {"timeStamp", "20261211120000"}, {"callbackUrl", "bankdey://back-to-bank"},
                {"channelNo", "DY0001"},        {"userId", kPartnerUser},        {"userType", "1"},
                {"bankcards", Json::array({"6222020000000001"})}, {"accountName", "李四"}};
  }
  std::string message(const std::string& funcNo) { return standin::partnerMessage(*api, "DY0001", funcNo, partnerContent()); }
  static std::string partnerUrl(const std::string& message) {
    return std::string("nvx://callIdentifier=") + DYAppScheduller::kCallIdentifier +
           "&message=" + text::encodeURLString(message);
  }

  static std::vector<std::string> opened() { return platform::UrlOpener::shared().opened(); }
  static std::vector<std::string> openedSince(size_t before) {
    auto all = opened();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end());
  }
  static bool serving() { return AppScheduller::sharedAppScheduller()->isOtherAppLaunching(); }
  std::shared_ptr<platform::ui::ViewController> top() const {
    return delegate->navigationController()->topViewController();
  }
  template <class T>
  std::shared_ptr<T> awaitTop() {
    std::shared_ptr<T> found;
    await([&] { return (found = std::dynamic_pointer_cast<T>(top())) != nullptr; });
    return found;
  }
  static std::shared_ptr<AlertView> awaitAlert() {
    await([] { return AlertView::top() != nullptr; });
    return AlertView::top();
  }
  // Copied under the stand-in's lock: its server thread adds to the list as requests come.
  std::vector<std::map<std::string, std::string>> billRequests() {
    auto lock = api->lock();
    return api->feature<standin::PartnerState>().billRequests;
  }

  std::vector<int> exits;
  std::vector<std::shared_ptr<RecordingBusinessScreen>> business;
  std::vector<std::shared_ptr<TestLoginScreen>> logins;
  std::vector<std::shared_ptr<RecordingMultPay>> multPays;
};

// --- partner banks ------------------------------------------------------------------------------

TEST_F(AppRouterTest, APartnerUserWithABoundAccountGetsTheBusinessAndBackReturnsToTheBankLoggedOut) {
  partner<standin::PartnerState>().bindings[kPartnerUser] = kLoginName;
  ASSERT_TRUE(LifecycleDriver::openURL(partnerUrl(message("3"))));
  EXPECT_TRUE(serving());
  auto screen = awaitTop<RecordingBusinessScreen>();
  ASSERT_TRUE(screen);
  // The regional bank's transfer, with what the server decrypted.
  EXPECT_EQ(screen->className(), "DYTransferViewController");
  ASSERT_TRUE(screen->entity);
  EXPECT_EQ(screen->entity->accountName, "李四");
  // The bound account's token, under the phone number the bank verified for its user: the login
  // name the binding reply carries (kLoginName) is not taken.
  EXPECT_EQ(User::currentUser().loginName(), kPartnerPhone);
  EXPECT_EQ(User::currentUser().preLoginName(), kPartnerPhone);
  EXPECT_EQ(User::currentUser().userToken().rfind("partner-token-", 0), 0u) << User::currentUser().userToken();
  EXPECT_TRUE(User::currentUser().isLogined());

  screen->backButtonPressed();
  EXPECT_EQ(opened(), std::vector<std::string>{"bankdey://back-to-bank"});
  EXPECT_FALSE(User::currentUser().isLogined());
  EXPECT_FALSE(serving());
  EXPECT_EQ(top(), delegate->home());
}

TEST_F(AppRouterTest, APartnerUserWithoutAnAccountLogsInAndIsBoundBeforeTheBusinessOpens) {
  ASSERT_TRUE(LifecycleDriver::openURL(partnerUrl(message("12"))));
  ASSERT_TRUE(await([&] { return !logins.empty(); }));
  EXPECT_TRUE(business.empty());
  logins.back()->logIn(kLoginName, kToken);
  ASSERT_TRUE(await([&] { return !business.empty(); }));
  EXPECT_EQ(business.back()->className(), "TradingQueryViewController");
  EXPECT_EQ(partner<standin::PartnerState>().bindings[kPartnerUser], kLoginName);
}

TEST_F(AppRouterTest, MessagesTheServerRefusesRunNoFunctionAndTheGiveUpAlertReturnsToTheBank) {
  partner<standin::PartnerState>().bindings[kPartnerUser] = kLoginName;
  auto altered = [this](const std::function<void(Json&)>& change) {
    Json m = *platform::json::parse(base64DataFromString(message("3")));
    change(m);
    return base64StringFromData(platform::json::dump(m));
  };
  const std::string replayed = message("3");
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      // Its first character changed, whatever it was: a message whose parameters happened to start
      // with the replacement went through unchanged (about one run in sixty).
      {"tampered parameters", altered([](Json& m) {
         std::string params = m["params"].get<std::string>();
         params[0] = params[0] == 'A' ? 'B' : 'A';
         m["params"] = params;
       })},
      {"unsigned", altered([](Json& m) { m.erase("sign"); })},
      {"another channel", altered([](Json& m) { m["channelCode"] = "XX0001"; })},
      {"not a message", "%%not-base64"},
      {"replayed", replayed},
  };
  ASSERT_TRUE(LifecycleDriver::openURL(partnerUrl(replayed)));
  ASSERT_TRUE(await([&] { return business.size() == 1; }));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t returns = opened().size();
    ASSERT_TRUE(LifecycleDriver::openURL(partnerUrl(c.message)));
    auto alert = awaitAlert();
    ASSERT_TRUE(alert);
    EXPECT_NE(alert->message().find("！点击确定，返回德阳手机银行"), std::string::npos) << alert->message();
    EXPECT_EQ(business.size(), 1u);
    alert->dismissWithClickedButtonIndex(0, false);
    ASSERT_EQ(opened().size(), returns + 1);
    EXPECT_EQ(opened().back(), "bankdey://");
    EXPECT_FALSE(serving());
  }
}

// An expired login in the partner call's verification or account lookup is told once, by the
// request layer's re-login alert: no give-up alert of the call's own beside it.
class PartnerExpiryTest : public AppRouterTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(PartnerExpiryTest, IsToldOnceByTheReloginAlertAlone) {
  const auto [method, code] = GetParam();
  partner<standin::PartnerState>().bindings[kPartnerUser] = kLoginName;
  api->script(method, standin::MainApiStandin::Scripted::tokenExpired(code), 1);
  ASSERT_TRUE(LifecycleDriver::openURL(partnerUrl(message("3"))));
  ASSERT_TRUE(awaitAlert());
  settle();
  const auto alerts = AlertView::visible();
  ASSERT_EQ(alerts.size(), 1u) << alerts.back()->message();
  EXPECT_EQ(alerts.front()->message().find("点击确定，返回"), std::string::npos) << alerts.front()->message();
}

INSTANTIATE_TEST_SUITE_P(AppRouter, PartnerExpiryTest,
                         ::testing::Values(std::pair{"paramsVerify", "1012"}, std::pair{"paramsVerify", "1023"},
                                           std::pair{"userVerifyBind", "1012"}, std::pair{"userVerifyBind", "1023"}));

TEST_F(AppRouterTest, PartnerCallsThatCannotBeServedAreAnsweredOnce) {
  // A function the client has no business for.
  partner<standin::PartnerState>().bindings[kPartnerUser] = kLoginName;
  ASSERT_TRUE(LifecycleDriver::openURL(partnerUrl(message("7"))));
  auto alert = awaitAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "没有对应的业务！点击确定，返回德阳手机银行");
  alert->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(opened(), std::vector<std::string>{"bankdey://back-to-bank"});
}

TEST_F(AppRouterTest, APartnerUserTheServiceDoesNotKnowIsToldAndTheClientStaysHomeWithItsLogin) {
  // Whoever used the client before the call, in a business of their own.
  logIn();
  ScreenRegistry::shared().create("TradingQueryViewController");
  delegate->navigationController()->push(business.back(), false);
  partner<standin::PartnerState>().unknownUsers.insert(kPartnerPhone);
  ASSERT_TRUE(LifecycleDriver::openURL(partnerUrl(message("3"))));
  auto told = [this] { return inspector.byText(ThirdPartyAppScheduller::kNoUserPrompt) != nullptr; };
  ASSERT_TRUE(await(told));
  // Only the prompt: no alert, no return to the bank; home, still serving the bank's call, and the
  // user who was logged in is logged in still, under the same name and token.
  EXPECT_FALSE(AlertView::top());
  EXPECT_TRUE(opened().empty());
  EXPECT_TRUE(serving());
  EXPECT_EQ(top(), delegate->home());
  EXPECT_EQ(business.size(), 1u);
  EXPECT_TRUE(User::currentUser().isLogined());
  EXPECT_EQ(User::currentUser().loginName(), kLoginName);
  EXPECT_EQ(User::currentUser().userToken(), kToken);
}

TEST_F(AppRouterTest, AReturnSchemeNoAppAnswersOffersOnlyToEndTheClient) {
  platform::UrlOpener::shared().setOpenable("bankdey", false);
  partner<standin::PartnerState>().bindings[kPartnerUser] = kLoginName;
  ASSERT_TRUE(LifecycleDriver::openURL(partnerUrl(message("3"))));
  auto screen = awaitTop<RecordingBusinessScreen>();
  ASSERT_TRUE(screen);
  screen->backButtonPressed();
  auto alert = AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "返回德阳手机银行异常，确认退出诺维萨客户端。");
  EXPECT_TRUE(exits.empty());
  alert->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(exits, std::vector<int>{0});
  EXPECT_TRUE(opened().empty());
}

TEST_F(AppRouterTest, AServedScreensBackReturnsToItsCallerAfterAnotherAppsUrlWasRefused) {
  partner<standin::PartnerState>().bindings[kPartnerUser] = kLoginName;
  ASSERT_TRUE(LifecycleDriver::openURL(partnerUrl(message("3"))));
  auto screen = awaitTop<RecordingBusinessScreen>();
  ASSERT_TRUE(screen);
  // Another partner's call, which no handler takes, while the bank's call is served.
  EXPECT_FALSE(LifecycleDriver::openURL("nvx://callIdentifier=com.other.bank&message=e30%3D"));
  ASSERT_EQ(top(), screen);

  screen->backButtonPressed();
  EXPECT_EQ(opened(), std::vector<std::string>{"bankdey://back-to-bank"});
  EXPECT_FALSE(User::currentUser().isLogined());
  EXPECT_EQ(top(), delegate->home());
}

// Another app's URL that no handler takes ends nothing: every way out of the call being served
// still returns to that call's caller, once, and the client still tells its screens that another
// app is served (the receipt and the failure page ask before they leave).
TEST_F(AppRouterTest, EveryWayOutOfAServedCallAnswersItsCallerOnceAfterAnotherAppsUrlWasRefused) {
  partner<standin::PartnerState>().bindings[kPartnerUser] = kLoginName;
  auto pushed = [this](std::shared_ptr<platform::ui::ViewController> screen) {
    delegate->navigationController()->push(screen, false);
    screen->view();
    settle();
  };
  const struct {
    const char* name;
    std::function<void()> leave;
  } ways[] = {
      {"the business screen's back", [&] { business.back()->backButtonPressed(); }},
      {"the receipt's 返回首页",
       [&] {
         pushed(SwipeResultViewController::create());
         // Its button itself: the guide of the first start still lies over the window.
         auto home = std::dynamic_pointer_cast<platform::ui::Button>(inspector.byText("返回首页"));
         ASSERT_TRUE(home);
         ASSERT_TRUE(home->tap());
       }},
      {"the failure page's return",
       [&] {
         auto page = SwiperCommitFailViewController::create();
         pushed(page);
         page->backCheckout();
       }},
      {"the client's return", [&] { delegate->returnToCallingApp(false); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    const size_t before = opened().size();
    ASSERT_TRUE(LifecycleDriver::openURL(partnerUrl(message("3"))));
    auto screen = awaitTop<RecordingBusinessScreen>();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(LifecycleDriver::openURL("nvx://callIdentifier=com.other.bank&message=e30%3D"));
    ASSERT_EQ(top(), screen);
    EXPECT_TRUE(delegate->isOtherAppLaunching());

    ASSERT_NO_FATAL_FAILURE(way.leave());
    EXPECT_EQ(openedSince(before), std::vector<std::string>{"bankdey://back-to-bank"});
    EXPECT_FALSE(User::currentUser().isLogined());
    EXPECT_FALSE(delegate->isOtherAppLaunching());
    EXPECT_EQ(top(), delegate->home());
    delegate->returnToCallingApp(false);
    EXPECT_EQ(openedSince(before).size(), 1u) << "answered twice";
  }
}

// The older checkout pops the screens of a call being served away: that call ends unanswered, its
// late replies open nothing over the checkout, and the checkout's pay screen answers the merchant,
// not the app whose call was ended.
TEST_F(AppRouterTest, AnOlderCheckoutEndsTheCallItPopsAway) {
  logIn();
  ASSERT_NO_FATAL_FAILURE(signTerminals());
  passReaderGate();
  partner<standin::PartnerState>().bindings[kPartnerUser] = kLoginName;
  api->script("paramsVerify", standin::MainApiStandin::Scripted::heldReply(), 1);
  ASSERT_TRUE(LifecycleDriver::openURL(partnerUrl(message("3"))));
  ASSERT_TRUE(await([&] { return api->http().heldCount() == 1; }));

  ASSERT_TRUE(LifecycleDriver::openURL("merchant://M001;O42;12.34;ABCDEF;9;shopapp;1234"));
  auto swipe = awaitTop<SwipeViewController>();
  ASSERT_TRUE(swipe);
  EXPECT_FALSE(delegate->isOtherAppLaunching());
  api->http().releaseHeld();
  settle();
  EXPECT_TRUE(business.empty()) << "the ended call opened its business";
  EXPECT_EQ(top(), swipe);

  swipe->cancelButtonPressed();
  swipe->cancelButtonPressed();
  EXPECT_EQ(opened(), std::vector<std::string>{"shopapp://Failed"});
}

TEST_F(AppRouterTest, UrlsNoHandlerTakesLeaveNothingServed) {
  EXPECT_FALSE(AppSchedullerManager::schedullerCenterAdpat(std::nullopt));
  // Another partner's identifier is not the regional bank's (the bank app's calls are the
  // transfers' and tested there).
  for (const char* url : {"nvx://callIdentifier=com.other.bank&message=e30%3D"}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(AppSchedullerManager::schedullerCenterAdpat(std::string(url)));
    EXPECT_FALSE(serving());
    EXPECT_TRUE(std::dynamic_pointer_cast<NVXCheckoutAppScheduller>(AppScheduller::sharedAppScheduller()));
  }
}

// --- merchant checkout --------------------------------------------------------------------------

TEST_F(AppRouterTest, ACheckoutTheWalletMayPayOpensMultiPayAndItsResultAnswersCompletion) {
  logIn();
  ASSERT_NO_FATAL_FAILURE(signTerminals());
  ASSERT_TRUE(LifecycleDriver::openURL(kCheckout));
  ASSERT_TRUE(await([&] { return !multPays.empty(); }));
  EXPECT_EQ(multPays[0]->businessType, 35);
  EXPECT_EQ(testing::describeTraits(multPays[0]->order->traits), "pin:optional checkout:caller result:NVXCheckoutResultViewController wallet:M001");

  // The pairs are split before they are decoded, and every value is escaped again for the bill.
  auto bills = billRequests();
  ASSERT_EQ(bills.size(), 1u);
  EXPECT_EQ(bills[0]["orderId"], "O&42");
  EXPECT_EQ(bills[0]["productName"], "咖啡=1");
  EXPECT_EQ(bills[0]["amount"], "1234");
  EXPECT_EQ(bills[0]["macType"], "2");
  EXPECT_EQ(bills[0]["lpmercd"], "M001");
  EXPECT_EQ(bills[0]["ver"], "20060301");
  // The merchant checkout's own shapes: its bill with the identity first, not the older checkout's.
  EXPECT_EQ(api->brokenLastLines({"createBill", "NVXCheckoutAppScheduller queryTrans@M50005"}), std::vector<std::string>{});
  // The merchant code of the accepted-means query, the wallet marker of the inquiry.
  auto payType = api->lastVerdict("queryPayType");
  ASSERT_TRUE(payType);
  // The commit charges the order's yuan amount as given.
  ASSERT_TRUE(multPays[0]->order);
  const PaymentOrder& order = *multPays[0]->order;
  EXPECT_EQ(order.commitField("amount"), "12.34");
  EXPECT_EQ(order.commitField("lpmercd"), "M001");
  EXPECT_EQ(order.commitField("busid"), "M20013");
  EXPECT_EQ(multPays[0]->transactionData["K_TRANSACTION_AMOUNT"], "12.34");

  auto page = std::make_shared<NVXCheckoutResultViewController>();
  page->setTransactionData(multPays[0]->transactionData);
  page->setRetData(Json{{"pan", "6288000000000001"}, {"sytm", "20261211130000"}, {"sysref", "SR1"}});
  delegate->navigationController()->push(page, false);
  page->view();
  EXPECT_EQ(page->prompt(), "支付成功");
  ASSERT_TRUE(page->redirectButton()->tap());
  EXPECT_EQ(opened(), std::vector<std::string>{"shopapp://Completion"});
  EXPECT_FALSE(serving());
  EXPECT_EQ(top(), delegate->home());
}

// Also after another app's URL that no handler takes came while the checkout was served: that
// URL ends nothing, and the merchant is still answered.
TEST_F(AppRouterTest, OnTheSwipeRoadTheMerchantIsAnsweredOnceForCancelAndForSuccess) {
  logIn();
  ASSERT_NO_FATAL_FAILURE(signTerminals());
  passReaderGate();
  partner<standin::MultiPayState>().payTypes["M20013"] =
      Json::array({Json{{"busid", "M20013"}, {"cardPay", "1"}, {"balancePay", "0"}, {"giftPay", "0"}}});
  for (const bool refusedMeanwhile : {false, true}) {
    SCOPED_TRACE(refusedMeanwhile ? "another app's URL refused meanwhile" : "alone");
    const size_t before = opened().size();
    auto refuse = [&] {
      if (refusedMeanwhile) {
        EXPECT_FALSE(LifecycleDriver::openURL("nvx://callIdentifier=com.other.bank&message=e30%3D"));
      }
    };
    ASSERT_TRUE(LifecycleDriver::openURL(kCheckout));
    auto swipe = awaitTop<SwipeViewController>();
    ASSERT_TRUE(swipe);
    EXPECT_EQ(swipe->businessType(), 14);
    EXPECT_EQ(testing::describeTraits(swipe->traits()), "pin:optional checkout:redirect result:CheckoutResultViewControllerViewController");
    refuse();
    swipe->cancelButtonPressed();
    swipe->cancelButtonPressed();
    EXPECT_EQ(openedSince(before), std::vector<std::string>{"shopapp://Failed"});
    EXPECT_FALSE(delegate->isOtherAppLaunching());

    // The card road's result page answers this checkout too.
    ASSERT_TRUE(LifecycleDriver::openURL(kCheckout));
    ASSERT_TRUE(awaitTop<SwipeViewController>());
    refuse();
    auto page = ScreenRegistry::shared().create(CheckoutResultViewControllerViewController::kClassName);
    auto result = std::dynamic_pointer_cast<CheckoutResultPage>(page);
    ASSERT_TRUE(result);
    delegate->navigationController()->push(page, false);
    page->view();
    ASSERT_TRUE(result->redirectButton()->tap());
    EXPECT_EQ(openedSince(before), (std::vector<std::string>{"shopapp://Failed", "shopapp://Completion"}));
    EXPECT_FALSE(delegate->isOtherAppLaunching());
  }
}

TEST_F(AppRouterTest, ACheckoutWhosePaymentsOutcomeIsOpenIsNeverAnsweredFailed) {
  logIn();
  ASSERT_NO_FATAL_FAILURE(signTerminals());
  passReaderGate();
  partner<standin::MultiPayState>().payTypes["M20013"] =
      Json::array({Json{{"busid", "M20013"}, {"cardPay", "1"}, {"balancePay", "0"}, {"giftPay", "0"}}});
  // The newer checkout on the card road, then the older one: the commit's reply was lost and the
  // pay screen opened the time-out page; the user leaves it.
  for (const std::string& url : {std::string(kCheckout), std::string("merchant://M001;O42;12.34;ABCDEF;9;shopapp;1234")}) {
    SCOPED_TRACE(url);
    const size_t before = opened().size();
    ASSERT_TRUE(LifecycleDriver::openURL(url));
    ASSERT_TRUE(awaitTop<SwipeViewController>());
    auto page = SwipeTimeOutViewController::create("Q1", "12.34");
    page->setAnswersCaller(true);
    delegate->navigationController()->push(page, false);
    page->view();
    EXPECT_EQ(opened().size(), before) << "nobody is answered while the page is up";
    page->doneButtonPressed();
    ASSERT_EQ(opened().size(), before + 1);
    EXPECT_EQ(opened().back(), "shopapp://Completion");
    EXPECT_FALSE(serving());
    EXPECT_EQ(top(), delegate->home());
  }
}

TEST_F(AppRouterTest, ACheckoutThatEndsBeforeItsPayScreenAnswersFailed) {
  logIn();
  ASSERT_NO_FATAL_FAILURE(signTerminals());
  // The bill inquiry is refused.
  api->script("queryTrans", standin::MainApiStandin::Scripted::error("3001", "账单不存在"));
  ASSERT_TRUE(LifecycleDriver::openURL(kCheckout));
  ASSERT_TRUE(await([] { return !opened().empty(); }));
  EXPECT_EQ(opened(), std::vector<std::string>{"shopapp://Failed"});
  EXPECT_TRUE(multPays.empty());
  EXPECT_FALSE(serving());
}

TEST_F(AppRouterTest, AFailedPaymentAnswersFailedEvenAfterLogin) {
  // Not logged in (the terminals keep their keys): the login screen comes first; after it the
  // payment fails.
  logIn();
  ASSERT_NO_FATAL_FAILURE(signTerminals());
  User::currentUser().setUserToken("");
  ASSERT_TRUE(LifecycleDriver::openURL(kCheckout));
  ASSERT_EQ(logins.size(), 1u);
  logins[0]->logIn(kLoginName, kToken);
  ASSERT_TRUE(await([&] { return !multPays.empty(); }));
  delegate->returnToCallingApp(true);
  EXPECT_EQ(opened(), std::vector<std::string>{"shopapp://Failed"});
}

TEST_F(AppRouterTest, AnIncompleteOrderIsRefusedAndAnsweredFailed) {
  const std::string noMac = "nvx://callIdentifier=com.nuvexa.checkout&merId=M001&orderId=O1&amount=1&redirectURL=shopapp";
  const std::string badAmount = noMac + "&mac=AB&amount=12yuan";
  for (const std::string& url : {noMac, badAmount}) {
    SCOPED_TRACE(url);
    const size_t before = opened().size();
    EXPECT_FALSE(LifecycleDriver::openURL(url));
    auto alert = AlertView::top();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), platform::Strings::localized("Error_Data"));
    alert->dismissWithClickedButtonIndex(0, false);
    ASSERT_EQ(opened().size(), before + 1);
    EXPECT_EQ(opened().back(), "shopapp://Failed");
  }
  EXPECT_TRUE(billRequests().empty());
}

// An incomplete order refused while a partner's call is served answers its merchant and ends
// nothing: the call's screen stays and still returns to the bank. One whose alert is still up when
// the next call begins answers nobody.
TEST_F(AppRouterTest, AnIncompleteOrderRefusedDuringAServedCallAnswersOnlyItsMerchant) {
  const std::string noMac = "nvx://callIdentifier=com.nuvexa.checkout&merId=M001&orderId=O1&amount=1&redirectURL=shopapp";
  partner<standin::PartnerState>().bindings[kPartnerUser] = kLoginName;
  ASSERT_TRUE(LifecycleDriver::openURL(partnerUrl(message("3"))));
  auto screen = awaitTop<RecordingBusinessScreen>();
  ASSERT_TRUE(screen);
  EXPECT_FALSE(LifecycleDriver::openURL(noMac));
  ASSERT_TRUE(AlertView::top());
  AlertView::top()->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(opened(), std::vector<std::string>{"shopapp://Failed"});
  EXPECT_EQ(top(), screen);
  EXPECT_TRUE(delegate->isOtherAppLaunching());
  screen->backButtonPressed();
  EXPECT_EQ(opened(), (std::vector<std::string>{"shopapp://Failed", "bankdey://back-to-bank"}));

  EXPECT_FALSE(LifecycleDriver::openURL(noMac));
  ASSERT_TRUE(AlertView::top());
  ASSERT_TRUE(LifecycleDriver::openURL(partnerUrl(message("3"))));
  EXPECT_FALSE(AlertView::top());
  ASSERT_TRUE(awaitTop<RecordingBusinessScreen>());
  EXPECT_EQ(opened().size(), 2u) << opened().back();
}

// --- the older checkout --------------------------------------------------------------------------

TEST_F(AppRouterTest, AnOlderCheckoutBillsInFenCommitsInYuanAndItsCancelAnswersFailedOnce) {
  logIn();
  ASSERT_NO_FATAL_FAILURE(signTerminals());
  passReaderGate();
  EXPECT_FALSE(LifecycleDriver::openURL("merchant://M001;O42;12.34;ABCDEF;9;shopapp"));
  EXPECT_TRUE(billRequests().empty());

  ASSERT_TRUE(LifecycleDriver::openURL("merchant://M001;O42;12.34;ABCDEF;9;shopapp;1234;extra"));
  auto swipe = awaitTop<SwipeViewController>();
  ASSERT_TRUE(swipe);
  EXPECT_EQ(swipe->businessType(), 14);
  EXPECT_EQ(testing::describeTraits(swipe->traits()), "pin:optional checkout:redirect result:CheckoutResultViewControllerViewController");
  auto bills = billRequests();
  ASSERT_EQ(bills.size(), 1u);
  EXPECT_EQ(bills[0]["amount"], "1234");
  EXPECT_EQ(bills[0]["randnum"], "1234");
  EXPECT_EQ(bills[0]["macType"], "2");
  EXPECT_EQ(bills[0].count("lpmercd"), 0u);
  // The older checkout's own shapes: the merchant's pairs, then the identity and the version.
  EXPECT_EQ(api->brokenLastLines({"CheckoutVerification createBill", "CheckoutVerification queryTrans@M50005"}),
            std::vector<std::string>{});
  ASSERT_TRUE(swipe->paymentOrder());
  EXPECT_EQ(swipe->paymentOrder()->commitField("amount"), "12.34");
  EXPECT_FALSE(swipe->paymentOrder()->commitField("lpmercd"));
  // The router's handler is not involved.
  EXPECT_FALSE(serving());

  swipe->cancelButtonPressed();
  swipe->cancelButtonPressed();
  EXPECT_EQ(opened(), std::vector<std::string>{"shopapp://Failed"});
}

TEST_F(AppRouterTest, AnOlderCheckoutStartsFromTheHomeScreenNotOverTheScreenInFront) {
  logIn();
  ASSERT_NO_FATAL_FAILURE(signTerminals());
  passReaderGate();
  auto navigation = delegate->navigationController();
  navigation->push(std::make_shared<OtherScreen>(), false);
  navigation->push(std::make_shared<OtherScreen>(), false);
  settle();

  ASSERT_TRUE(LifecycleDriver::openURL("merchant://M001;O42;12.34;ABCDEF;9;shopapp;1234"));
  auto swipe = awaitTop<SwipeViewController>();
  ASSERT_TRUE(swipe);
  ASSERT_EQ(navigation->stack().size(), 2u) << "the screens the user was on are left for the checkout";
  EXPECT_EQ(navigation->stack().front(), delegate->home());
}

// A screen presented over the stack (the lottery's games and lists are) would hide the road another
// app's call opens beneath it: the user would see nothing of the link they followed.
TEST_F(AppRouterTest, AnotherAppsCallClosesAScreenPresentedInFrontOfIt) {
  logIn();
  ASSERT_NO_FATAL_FAILURE(signTerminals());
  passReaderGate();
  partner<standin::PartnerState>().bindings[kPartnerUser] = kLoginName;
  const struct {
    const char* call;
    std::string url;
    std::string screen;
  } cases[] = {
      {"the older checkout", "merchant://M001;O42;12.34;ABCDEF;9;shopapp;1234", "SwipeViewController"},
      {"the partner bank's business", partnerUrl(message("3")), "DYTransferViewController"},
  };
  auto navigation = delegate->navigationController();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    if (navigation->presentedViewController()) navigation->dismissModal(false);
    navigation->popToRoot(false);
    auto inFront = std::make_shared<OtherScreen>();
    navigation->push(inFront, false);
    auto presented = platform::ui::NavigationController::create(std::make_shared<OtherScreen>());
    inFront->presentModal(presented, false);
    // And the presented screen's chooser popped up over everything.
    platform::ui::ModalOverlay::shared().showWithContentView(platform::ui::View::create({0, 0, 280, 300}), false);
    settle();
    ASSERT_EQ(navigation->presentedViewController(), presented);
    ASSERT_TRUE(platform::ui::ModalOverlay::shared().isShown());

    ASSERT_TRUE(LifecycleDriver::openURL(c.url));
    std::shared_ptr<platform::ui::ViewController> opened;
    await([&] { return (opened = top()) && opened->className() == c.screen; });
    ASSERT_TRUE(opened && opened->className() == c.screen);
    settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr) << "the presented screen stays over the call's road";
    EXPECT_FALSE(platform::ui::ModalOverlay::shared().isShown()) << "the chooser stays over the call's road";
    EXPECT_TRUE(opened->isOnScreen() && opened->view()->window()) << "the call's screen is not in front";
    AlertView::dismissAll();
  }
}

// A screen that presents one of its own whenever it shows, as the scanner does its camera: taken
// home by another app's call, it must not come up again on the way and leave its presentation over
// the call's road.
class PresentsWhenShown : public OtherScreen {
 public:
  void viewDidAppear(bool animated) override {
    OtherScreen::viewDidAppear(animated);
    if (!presented->presentingViewController()) presentModal(presented, false);
  }
  std::shared_ptr<platform::ui::NavigationController> presented =
      platform::ui::NavigationController::create(std::make_shared<OtherScreen>());
};

TEST_F(AppRouterTest, AnotherAppsCallLeavesNothingPresentedByAScreenThatPresentsWhenShown) {
  logIn();
  ASSERT_NO_FATAL_FAILURE(signTerminals());
  passReaderGate();
  auto navigation = delegate->navigationController();
  auto inFront = std::make_shared<PresentsWhenShown>();
  navigation->push(inFront, false);
  settle();
  ASSERT_EQ(navigation->presentedViewController(), inFront->presented);

  ASSERT_TRUE(LifecycleDriver::openURL("merchant://M001;O42;12.34;ABCDEF;9;shopapp;1234"));
  auto swipe = awaitTop<SwipeViewController>();
  ASSERT_TRUE(swipe);
  settle();
  EXPECT_EQ(navigation->presentedViewController(), nullptr) << "the presented screen stays over the call's road";
  EXPECT_TRUE(swipe->isOnScreen() && swipe->view()->window()) << "the call's screen is not in front";
}

TEST_F(AppRouterTest, ALoggedOutOlderCheckoutMakesItsBillThenAsksForTheLoginAndPaysThatBill) {
  passReaderGate();
  ASSERT_TRUE(LifecycleDriver::openURL("merchant://M001;O42;12.34;ABCDEF;9;shopapp;1234"));
  ASSERT_TRUE(await([&] { return !logins.empty(); }));
  settle();
  ASSERT_EQ(billRequests().size(), 1u) << "the bill comes before the login";
  auto login = logins.back();
  login->logIn(kLoginName, kToken);
  ASSERT_NO_FATAL_FAILURE(signTerminals());
  // The login screen hands the user back to the checkout that asked for it.
  auto asker = login->delegate.lock();
  ASSERT_TRUE(asker);
  asker->gotoViewOfBoxTitle(login->boxTitle);
  auto swipe = awaitTop<SwipeViewController>();
  ASSERT_TRUE(swipe);
  auto bills = billRequests();
  ASSERT_EQ(bills.size(), 1u) << "no second bill after the login";
  EXPECT_EQ(bills[0]["amount"], "1234");
  ASSERT_TRUE(swipe->paymentOrder());
  EXPECT_EQ(swipe->paymentOrder()->commitField("amount"), "12.34");
}

TEST_F(AppRouterTest, AnOlderCheckoutWhoseBillInquiryFailsStopsWithItsMessageAndNoAnswer) {
  logIn();
  ASSERT_NO_FATAL_FAILURE(signTerminals());
  passReaderGate();
  api->script("queryTrans", standin::MainApiStandin::Scripted::error("3001", "账单不存在"));
  ASSERT_TRUE(LifecycleDriver::openURL("merchant://M001;O42;12.34;ABCDEF;9;shopapp;1234"));
  ASSERT_TRUE(await([] { return platform::ui::Inspector().byText("账单不存在") != nullptr; }));
  settle();
  EXPECT_TRUE(opened().empty()) << "the merchant is not answered";
  EXPECT_FALSE(std::dynamic_pointer_cast<SwipeViewController>(top()));
}

// A newer older-kind order that comes while the earlier one's bill is being inquired takes the
// checkout over: the earlier inquiry's late reply opens no pay screen of its own, which would pay
// the newer order's bill with the earlier inquiry's serial number beside the newer one's screen.
TEST_F(AppRouterTest, AnInquiryAnsweredAfterANewerOlderCheckoutCameOpensNothing) {
  logIn();
  ASSERT_NO_FATAL_FAILURE(signTerminals());
  passReaderGate();
  api->script("queryTrans", standin::MainApiStandin::Scripted::heldReply(), 1);
  ASSERT_TRUE(LifecycleDriver::openURL("merchant://M001;O42;12.34;ABCDEF;9;shopapp;1234"));
  ASSERT_TRUE(await([&] { return api->http().heldCount() == 1; }));

  ASSERT_TRUE(LifecycleDriver::openURL("merchant://M001;O43;56.78;ABCDEF;9;shopapp;1234"));
  auto swipe = awaitTop<SwipeViewController>();
  ASSERT_TRUE(swipe);
  ASSERT_TRUE(swipe->paymentOrder());
  const auto sid = swipe->paymentOrder()->commitField("srcsid");
  EXPECT_EQ(swipe->paymentOrder()->commitField("amount"), "56.78");

  api->http().releaseHeld();
  settle();
  auto navigation = delegate->navigationController();
  size_t payScreens = 0;
  for (const auto& screen : navigation->stack()) {
    if (std::dynamic_pointer_cast<SwipeViewController>(screen)) ++payScreens;
  }
  EXPECT_EQ(payScreens, 1u) << "the earlier order's inquiry opened a pay screen";
  EXPECT_TRUE(top() == swipe) << "the newer order's pay screen is not in front";
  ASSERT_TRUE(swipe->paymentOrder());
  EXPECT_EQ(swipe->paymentOrder()->commitField("srcsid"), sid);
  EXPECT_TRUE(opened().empty());
}

// An expired login met by the older checkout, at its bill or at its inquiry, is told once, by the
// login screen pushed at once over the screen in front, and ends the checkout there: no alert of
// the checkout's own, nothing offering to send the bill again with the lapsed login, no answer to
// the merchant.
TEST_F(AppRouterTest, AnOlderCheckoutsExpiredLoginBringsTheLoginScreenOnceAndNothingElse) {
  for (const char* method : {"createBill", "queryTrans"}) {
    SCOPED_TRACE(method);
    logIn();
    ASSERT_NO_FATAL_FAILURE(signTerminals());
    passReaderGate();
    delegate->navigationController()->popToRoot(false);
    settle();
    const size_t loginsBefore = logins.size();
    api->script(method, standin::MainApiStandin::Scripted::tokenExpired("1012"), 1);
    ASSERT_TRUE(LifecycleDriver::openURL("merchant://M001;O42;12.34;ABCDEF;9;shopapp;1234"));
    ASSERT_TRUE(await([&] { return logins.size() > loginsBefore; }));
    settle();
    EXPECT_EQ(top(), logins.back()) << "the login screen is not in front";
    EXPECT_EQ(logins.size(), loginsBefore + 1);
    EXPECT_TRUE(AlertView::visible().empty()) << AlertView::visible().front()->message();
    std::vector<std::string> told;
    for (const auto& hud : platform::ui::Hud::within(*delegate->window())) {
      if (hud->mode() == platform::ui::Hud::Mode::Text) told.push_back(hud->label());
    }
    EXPECT_LE(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_TRUE(opened().empty()) << "the merchant is answered";
    EXPECT_FALSE(std::dynamic_pointer_cast<SwipeViewController>(top()));
    for (const auto& hud : platform::ui::Hud::within(*delegate->window())) hud->hide(false);
  }
}

// The older call's fields are taken as they stand in its URL, escapes and all: the bill carries
// them as written, so that the server reads what the merchant meant, not an escape escaped again.
TEST_F(AppRouterTest, AnOlderCheckoutsBillCarriesItsFieldsAsTheMerchantWroteThem) {
  logIn();
  ASSERT_NO_FATAL_FAILURE(signTerminals());
  passReaderGate();
  ASSERT_TRUE(LifecycleDriver::openURL("merchant://M001;O%2642;12.34;AB%2BCD;9;shopapp;12%2034"));
  ASSERT_TRUE(awaitTop<SwipeViewController>());
  auto bills = billRequests();
  ASSERT_EQ(bills.size(), 1u);
  EXPECT_EQ(bills[0]["orderId"], "O&42");
  EXPECT_EQ(bills[0]["mac"], "AB+CD");
  EXPECT_EQ(bills[0]["randnum"], "12 34");
}

TEST_F(AppRouterTest, AReaderPluggedInRerunsTheOlderCheckoutOnlyWhileItWaitsForOne) {
  logIn();
  ASSERT_NO_FATAL_FAILURE(signTerminals());
  NVXViewController::ValidCompletion waiting;
  CheckoutReaderGate::install([&](NVXViewController&, NVXViewController::ValidCompletion done) { waiting = done; });
  ASSERT_TRUE(LifecycleDriver::openURL("merchant://M001;O42;12.34;ABCDEF;9;shopapp;1234"));
  ASSERT_TRUE(await([&] { return static_cast<bool>(waiting); }));
  auto checkout = delegate->swiper()->checkoutDelegate().lock();
  ASSERT_TRUE(checkout);

  waiting = nullptr;
  checkout->onDevicePlugged();
  ASSERT_TRUE(await([&] { return static_cast<bool>(waiting); }));
  EXPECT_EQ(billRequests().size(), 2u);

  // Once the pay screen is up the reader's events leave the checkout alone.
  waiting(true);
  ASSERT_TRUE(awaitTop<SwipeViewController>());
  EXPECT_FALSE(delegate->swiper()->checkoutDelegate().lock());
  checkout->onDevicePlugged();
  settle();
  EXPECT_EQ(billRequests().size(), 2u);
}

// The gate of an older checkout reads the reader the user has (here after choosing its model) when
// the hub reports a reader plugged in: the Wi-Fi box's driver, made anew for the box just chosen,
// does so when it first hears the box. The read goes on and the order is not made again; once the
// gate has given up for want of a reader, a plug-in starts the order again.
TEST_F(AppRouterTest, AReaderPluggedInWhileTheGateReadsTheReaderLeavesTheOrderToTheRead) {
  logIn();
  auto driver = std::make_shared<ScriptedPayDriver>();
  reader::SwiperDriverFactory::shared().add("0002", [driver] { return driver; });
  platform::media::AudioSession::sharedInstance().simulateRouteChange("HeadsetInOut");
  delegate->swiper()->initSwiperSDkWithUnitId(std::string("0002"));
  ASSERT_TRUE(LifecycleDriver::openURL("merchant://M001;O42;12.34;ABCDEF;9;shopapp;1234"));
  ASSERT_TRUE(await([&] { return delegate->checkout() && delegate->checkout()->isReadingReader(); }));
  auto checkout = delegate->checkout();
  auto readerOverlay = checkout->readerHUD();
  ASSERT_TRUE(readerOverlay && readerOverlay->isShown());

  checkout->onDevicePlugged();
  settle();
  EXPECT_EQ(billRequests().size(), 1u);
  EXPECT_TRUE(checkout->isReadingReader());
  EXPECT_TRUE(readerOverlay->isShown());

  checkout->onNoDeviceDetected();
  EXPECT_FALSE(checkout->isGatePending());
  EXPECT_FALSE(readerOverlay->isShown());
  checkout->onDevicePlugged();
  ASSERT_TRUE(await([&] { return billRequests().size() == 2u; }));
}

}  // namespace
}  // namespace nvx::testing
