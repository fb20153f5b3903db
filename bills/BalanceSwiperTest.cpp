// The balance inquiry: the start-up decision between the plug-in prompt and the swipe form, the
// presence watcher and the reader events, the reader alert that keeps the screen, the login for
// a reader of another user, and the inquiry sent as the swipe screen's commit.
#include <gtest/gtest.h>

#include "bills/BalanceSwiperViewController.h"
#include "bills/BillsScreens.h"
#include "core/crypto/EncryptTool.h"
#include "core/session/User.h"
#include "core/testing/CipherTestOracle.h"
#include "pay/testing/PayScreenTest.h"
#include "pay/testing/ScriptedMainApi.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Inspector.h"
#include "reader/ReaderModels.h"
#include "reader/SwiperUtil.h"

namespace nvx {
namespace {

using platform::Json;
using platform::RunLoop;
using platform::Strings;
using platform::ui::AlertView;
using platform::ui::Inspector;
using testing::ScriptedMainApi;
using Names = std::vector<std::string>;

constexpr const char* kKsn = "ABCDEF0123456789";
constexpr const char* kClearTpk = "0123456789ABCDEFFEDCBA9876543210";
constexpr const char* kClearPik = "1111222233334444AAAABBBBCCCCDDDD";
constexpr const char* kClearMac = "5555666677778888999900001111AAAA";

class BalanceSwiperTest : public testing::PayScreenTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(api.start());
    User& user = User::currentUser();
    user.setLoginName("13800000000");
    user.setUserToken("token-1");
    ScreenRegistry::shared().add(LoginScreen::kClassName, [] { return std::make_shared<testing::TestLoginScreen>(); });
    ScreenRegistry::shared().add(BalanceSwiperViewController::kBuyReaderClassName, [] {
      return std::make_shared<testing::NamedTestScreen>(BalanceSwiperViewController::kBuyReaderClassName);
    });
    recordResults({PayResultScreen::kReceiptClassName});
  }

  // The reader terminal's keys in the session: its id and clear TPK and PIK.
  static void signIn() {
    User& user = User::currentUser();
    std::string transport(EncryptTool::getXorString().view());
    user.setPsamId(kKsn);
    user.setPsamTPK(Json{{kKsn, testing::tripleDesEncrypt(transport, kClearTpk)}});
    user.setPsamPIK(Json{{kKsn, testing::tripleDesEncrypt(kClearTpk, kClearPik)}});
    user.setPsamMAC(Json{{kKsn, testing::tripleDesEncrypt(kClearTpk, kClearMac)}});
  }
  // A hub without a driver (no reader model chosen), the headset route as given.
  void startWithoutDriver(const char* route) {
    services = std::make_shared<testing::PayTestServices>();
    testing::TestScreenServices::install(services);
    platform::UserDefaults::standard().remove(reader::ReaderModels::kCommonUnitIdKey);
    platform::media::AudioSession::sharedInstance().simulateRouteChange(route);
    services->makeHub();
  }

  std::shared_ptr<BalanceSwiperViewController> open() {
    auto screen = BalanceSwiperViewController::create();
    services->navigation->push(screen, false);
    RunLoop::main().advance(0.01);
    (void)screen->tableView()->numberOfSections();  // shown: the table has loaded
    return screen;
  }
  static int sections(BalanceSwiperViewController& screen) { return screen.tableView()->numberOfSections(); }
  // The request Done would send, as the screen prepared it.
  static Names storedNames(const BalanceSwiperViewController& screen) {
    Names names;
    if (!screen.paymentOrder()) return names;
    for (const auto& f : PayOperations::fieldsOf(screen.paymentOrder()->commit)) names.push_back(f.key);
    return names;
  }
  static std::optional<std::string> stored(const BalanceSwiperViewController& screen, std::string_view key) {
    return screen.paymentOrder() ? screen.paymentOrder()->commitField(key) : std::nullopt;
  }

  void TearDown() override {
    api.stop();
    PayScreenTest::TearDown();
  }
  // The inquiries the server received (the balance inquiry is the swipe screen's commit).
  std::vector<ScriptedMainApi::Call> inquiries() const { return api.calls("queryTrans"); }

  ScriptedMainApi api;
};

TEST_F(BalanceSwiperTest, TheScreenIsTheSwipeScreenOfTypeZeroWithItsOwnComment) {
  bills::registerScreens();
  startReader();
  auto screen = open();
  EXPECT_EQ(screen->businessType(), 0);
  EXPECT_EQ(testing::describeTraits(screen->traits()),
            "reader:by-user help button:继续查询 button:返回首页 fail-button:继续查询 fail-button:返回首页");
  EXPECT_EQ(screen->navTitle(), Strings::localized("BalanceInquiry"));
  EXPECT_EQ(screen->cardPlaceholder(), Strings::localized("DebitCardInquiryPlace"));
  EXPECT_EQ(screen->passwordPlaceholder(), Strings::localized("DebitCardInquiryPasswordPlace"));
  ASSERT_TRUE(screen->commentLabel());
  EXPECT_EQ(screen->commentLabel()->text(), "*支持所有银联借记卡");
  EXPECT_EQ(screen->commentLabel()->tag(), 1001);
  EXPECT_EQ(screen->stepIdentifier(), "M30000_1");
}

// The start-up decision by what the hub sees and whether the terminal has its keys.
TEST_F(BalanceSwiperTest, StartUpShowsTheFormOnlyForAReaderWithALegalTerminal) {
  struct Case {
    const char* name;
    const char* route;
    bool legal;
    bool form;          // the swipe form at once (the inquiry prepared)
    bool gateLater;     // the gate runs 0.5 s later
  };
  const Case cases[] = {
      {"reader, legal terminal", "HeadsetInOut", true, true, false},
      {"reader, no keys", "HeadsetInOut", false, false, true},
      {"no reader, legal terminal", "Speaker", true, false, false},
      {"no reader, no keys", "Speaker", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    User::currentUser().forgetReader();
    if (c.legal) signIn();
    startReader();
    platform::media::AudioSession::sharedInstance().simulateRouteChange(c.route);
    const int startsBefore = driver->starts;
    auto screen = open();
    EXPECT_EQ(screen->isPlugin(), c.form);
    EXPECT_EQ(sections(*screen), c.form ? 1 : 2);
    EXPECT_EQ(stored(*screen, "busid"), c.form ? std::optional<std::string>("M30000") : std::nullopt);
    // The form restarts the reader as it appears; the prompt leaves it alone.
    EXPECT_EQ(driver->starts - startsBefore, c.form ? 1 : 0);
    EXPECT_FALSE(screen->isGatePending());
    RunLoop::main().advance(0.6);
    EXPECT_EQ(screen->isGatePending(), c.gateLater);
    services->navigation->pop(false);
    RunLoop::main().advance(1);
    AlertView::dismissAll();
  }
}

TEST_F(BalanceSwiperTest, TheInquiryIsPreparedInItsOwnFieldOrder) {
  signIn();
  startReader();
  auto screen = open();
  EXPECT_EQ(storedNames(*screen), (Names{"uid", "vercode", "busid", "termid", "mobile", "userToken"}));
  EXPECT_EQ(stored(*screen, "termid"), kKsn);
  EXPECT_EQ(stored(*screen, "mobile"), "13800000000");
  EXPECT_EQ(stored(*screen, "userToken"), "token-1");
  EXPECT_FALSE(stored(*screen, "srcsid"));
  ASSERT_TRUE(screen->paymentOrder());
  const std::string url = screen->paymentOrder()->commit.url();
  EXPECT_TRUE(url.ends_with("/queryTrans.json")) << url;
}

TEST_F(BalanceSwiperTest, ThePromptShowsItsButtonsAndBuyOpensThePurchaseScreen) {
  startWithoutDriver("Speaker");
  auto screen = open();
  EXPECT_FALSE(screen->isPlugin());
  Inspector in;
  EXPECT_TRUE(in.byText("请将刷卡器插入手机的耳机孔"));
  EXPECT_TRUE(in.byText("* 支持所有银联借记卡"));
  EXPECT_EQ(screen->cardSwipeView()->text(), "请插入刷卡器");
  EXPECT_FALSE(screen->bt1()->isEnabled());
  EXPECT_FALSE(screen->bt1()->tap());
  ASSERT_TRUE(screen->bt2()->tap());
  RunLoop::main().advance(1);
  EXPECT_EQ(topClass(), "BuyNuvexaViewController");
}

TEST_F(BalanceSwiperTest, TheWatcherEnablesThePluggedButtonButKeepsThePromptUntilItIsTapped) {
  startWithoutDriver("Speaker");
  auto screen = open();
  auto& session = platform::media::AudioSession::sharedInstance();

  session.simulateRouteChange("HeadsetInOut");
  RunLoop::main().advance(0.1);
  EXPECT_FALSE(screen->bt1()->isEnabled()) << "the watcher polls every 0.15 s";
  RunLoop::main().advance(0.1);
  EXPECT_TRUE(screen->bt1()->isEnabled());
  EXPECT_TRUE(screen->isPlugin());
  EXPECT_EQ(sections(*screen), 2) << "the prompt stays until the table reloads";
  EXPECT_TRUE(Inspector().byText("请将刷卡器插入手机的耳机孔"));

  session.simulateRouteChange("Speaker");
  RunLoop::main().advance(0.2);
  EXPECT_FALSE(screen->bt1()->isEnabled());
  EXPECT_FALSE(screen->isPlugin());

  // Once the screen has gone, the watcher stops: nothing reaches it any more.
  services->navigation->pop(false);
  RunLoop::main().advance(1);
  session.simulateRouteChange("HeadsetInOut");
  RunLoop::main().advance(0.5);
  EXPECT_FALSE(screen->bt1()->isEnabled());
}

TEST_F(BalanceSwiperTest, ThePluggedButtonRunsTheGateAndAPassedGateShowsTheForm) {
  signIn();
  startReader();
  platform::media::AudioSession::sharedInstance().simulateRouteChange("Speaker");
  auto screen = open();
  ASSERT_FALSE(screen->isPlugin());
  // The reader comes: the hub reports it; the user taps "我已插上".
  platform::media::AudioSession::sharedInstance().simulateRouteChange("HeadsetInOut");
  services->hub->onDevicePlugged();
  signIn();  // the application forgets the reader's keys on a plug; the terminal signs in again
  ASSERT_TRUE(screen->bt1()->isEnabled());
  ASSERT_TRUE(screen->bt1()->tap());
  RunLoop::main().advance(1);
  EXPECT_TRUE(screen->isPlugin());
  EXPECT_EQ(sections(*screen), 1);
  EXPECT_EQ(stored(*screen, "busid"), "M30000");
}

TEST_F(BalanceSwiperTest, AMissingPinKeyAtSubmitKeepsTheScreenOrAnswersTheCallingApp) {
  for (bool calledByApp : {false, true}) {
    SCOPED_TRACE(calledByApp ? "opened by another app" : "opened in the client");
    signIn();
    startReader();
    services->otherAppLaunching = calledByApp;
    auto screen = open();
    ASSERT_TRUE(screen->isPlugin());
    services->hub->onDecodeCompleted(std::nullopt, kKsn, "A1B2C3D4E5F60718", 24, 40, 0, "0011223344556677",
                                     "622202XXXXXX1234", "2512", std::nullopt);
    auto keypad = std::dynamic_pointer_cast<NVXKeyboardView>(screen->passwordTf()->inputView());
    ASSERT_TRUE(keypad);
    for (char c : std::string("123456")) screen->keyboadView(*keypad, c - '0');
    User::currentUser().setPsamPIK(nullptr);  // the terminal's PIN key is gone
    screen->bt1()->setEnabled(true);
    ASSERT_TRUE(screen->doneButton()->tap());
    auto alert = AlertView::top();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), SwipeViewController::kReaderAlertTag);
    ASSERT_TRUE(Inspector().answerAlert(Strings::localized("Ok")).isOk());
    RunLoop::main().advance(1);
    EXPECT_EQ(topClass(), BalanceSwiperViewController::kClassName) << "the screen stays";
    EXPECT_TRUE(inquiries().empty());
    if (calledByApp) {
      EXPECT_EQ(services->returns, (std::vector<bool>{false}));
    } else {
      EXPECT_TRUE(services->returns.empty());
      EXPECT_FALSE(screen->bt1()->isEnabled());
    }
    services->navigation->pop(false);
    RunLoop::main().advance(1);
  }
}

// A reader error restarts the reader once. The 0002 driver refuses a start while its session is
// still stopping (coming back to the screen mid-swipe), reporting that refusal inside the start:
// the screen must take it as one more error, not restart again from within the restart (which
// recursed until the stack ran out).
TEST_F(BalanceSwiperTest, ARefusedStartRestartsTheReaderOnceNotFromWithinTheRestart) {
  signIn();
  startReader();
  auto screen = open();
  ASSERT_EQ(sections(*screen), 1);
  int refusals = 0;
  driver->onStart = [&] {
    if (++refusals > 3) return;  // without end before the mend; three show it
    services->hub->onError(reader::kReaderErrorBusy, "ERROR_FAIL_TO_START");
  };
  for (int tap : {1, 2}) {
    SCOPED_TRACE("tap " + std::to_string(tap));
    refusals = 0;
    const int startsBefore = driver->starts;
    screen->cardSwiperStatusViewAfreshSwipeButtonPressed(*screen->cardSwipeView());
    EXPECT_EQ(driver->starts - startsBefore, 2) << "the user's start and one restart after its refusal";
    EXPECT_EQ(screen->cardSwipeView()->text(), "请插入刷卡器");
  }
}

// A reader error restarts the reader at once, and only then: a PIN typed after that restart is
// still there a second later.
TEST_F(BalanceSwiperTest, APinTypedAfterAReaderErrorsRestartStays) {
  signIn();
  startReader();
  auto screen = open();
  ASSERT_EQ(sections(*screen), 1);
  const int startsBefore = driver->starts;
  services->hub->onError(reader::kReaderErrorBusy, "ERROR_FAIL_TO_START");
  EXPECT_EQ(driver->starts - startsBefore, 1) << "restarted at once";
  auto keypad = std::dynamic_pointer_cast<NVXKeyboardView>(screen->passwordTf()->inputView());
  ASSERT_TRUE(keypad);
  for (int digit : {1, 2, 3}) screen->keyboadView(*keypad, digit);
  RunLoop::main().advance(2);
  EXPECT_EQ(screen->passwordTf()->text(), "123");
  EXPECT_EQ(driver->starts - startsBefore, 1) << "no second restart";
}

TEST_F(BalanceSwiperTest, TheReaderOfAnotherUserLeadsToTheLoginForTheBalance) {
  startWithoutDriver("Speaker");
  auto screen = open();
  auto alert = AlertView::create("", "", Strings::localized("Cancel"), {Strings::localized("ReLogin")});
  alert->setTag(NVXViewController::kOtherUserReaderAlertTag);
  alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(screen));
  alert->show();
  ASSERT_TRUE(Inspector().answerAlert(Strings::localized("ReLogin")).isOk());
  RunLoop::main().advance(1);
  auto login = std::dynamic_pointer_cast<testing::TestLoginScreen>(services->navigation->topViewController());
  ASSERT_TRUE(login);
  EXPECT_EQ(login->boxTitle, "subBalance");
  EXPECT_EQ(login->delegate.lock().get(), static_cast<LoginViewControllerDelegate*>(screen.get()));
}

// The swipe screen's PIN rule for type 0 and the inquiry it then sends: the card fields added to
// the stored request, the receipt of type 0.
TEST_F(BalanceSwiperTest, TheInquiryNeedsASixDigitPinAndLeadsToTheBalanceReceipt) {
  struct Case {
    const char* pin;
    bool sent;
  };
  for (const Case& c : {Case{"", false}, Case{"12345", false}, Case{"123456", true}}) {
    SCOPED_TRACE(std::string("PIN ") + c.pin);
    signIn();
    startReader();
    results.clear();
    api.server->http().clearRequests();
    api.server->clearScripts();
    api.answer("queryTrans", testing::paid(Json{{"pan", "622202******1234"}, {"sytm", "20261211"}, {"amount", "1234567"}}));
    auto screen = open();
    services->hub->onDecodeCompleted(std::nullopt, kKsn, "A1B2C3D4E5F60718", 24, 40, 0, "0011223344556677",
                                     "622202XXXXXX1234", "2512", std::nullopt);
    auto keypad = std::dynamic_pointer_cast<NVXKeyboardView>(screen->passwordTf()->inputView());
    for (const char* p = c.pin; *p; ++p) screen->keyboadView(*keypad, *p - '0');
    ASSERT_TRUE(screen->doneButton()->tap());
    ASSERT_TRUE(ScriptedMainApi::waitFor([&] { return !screen->isCommitRunning(); }));
    RunLoop::main().advance(1);
    const auto sent = inquiries();
    ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
    if (!c.sent) {
      EXPECT_EQ(prompt(), "请输入正确的密码");
    } else {
      EXPECT_TRUE(sent[0].path.ends_with("/queryTrans.json"));
      EXPECT_EQ(ScriptedMainApi::value(sent[0], "busid"), "M30000");
      EXPECT_TRUE(sent[0].card.pinkey);
      ASSERT_EQ(results.size(), 1u);
      EXPECT_EQ(results[0]->businessType, 0);
      EXPECT_EQ(results[0]->transactionBusId, "M30000");
    }
    services->navigation->popToRoot(false);
    RunLoop::main().advance(1);
  }
}

}  // namespace
}  // namespace nvx
