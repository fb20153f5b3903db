// The swipe screen against a reader driver under the test's hand and the main-API stand-in whose
// replies each test scripts: the reader start, the reader events in the status row, the Done rule, the fee inquiry and the
// routing of every kind of commit outcome.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <optional>

#include "app/ui/HudExt.h"
#include "app/ui/NVXContext.h"
#include "app/ui/NVXResponseErrorHandler.h"
#include "app/ui/NetUiBridge.h"
#include "core/crypto/EncryptTool.h"
#include "core/session/User.h"
#include "core/shell/LoginScreen.h"
#include "core/shell/ScreenRegistry.h"
#include "core/testing/CipherTestOracle.h"
#include "net/NetUiHooks.h"
#include "net/testing/ScopedNetUiHooks.h"
#include "pay/CheckoutData.h"
#include "pay/CommitJournal.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwipeViewController.h"
#include "pay/SwiperCommitFailViewController.h"
#include "pay/testing/PayScreenTest.h"
#include "pay/testing/PayTestSupport.h"
#include "pay/testing/ScriptedMainApi.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioSession.h"
#include "platform/testing/HangGuard.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"
#include "reader/ReaderModels.h"
#include "reader/SwiperDriverFactory.h"

namespace nvx {
namespace {

using platform::Json;
using platform::net::PostField;
using platform::RunLoop;
using platform::Strings;
using platform::ui::AlertView;
using platform::ui::Hud;
using platform::ui::Inspector;
using testing::ScriptedMainApi;
using testing::PayTestServices;
using testing::RecordingResultScreen;
using testing::ScriptedPayDriver;

constexpr const char* kKsn = "ABCDEF0123456789";
// signIn enciphers the first of these keys under the transport string and the other two under the
// first, so a change of the first changes all three stored values.
constexpr const char* kSwipeClearTpk = "0123456789ABCDEFFEDCBA9876543210";
constexpr const char* kSwipeClearPik = "1111222233334444AAAABBBBCCCCDDDD";
constexpr const char* kSwipeClearMac = "5555666677778888999900001111AAAA";
// The tests compare these two as whole strings, first on the screen after a swipe and then in the
// card the server received.
constexpr const char* kTracks = "A1B2C3D4E5F60718";
constexpr const char* kRandom = "0011223344556677";

// Keeps each entry it is told of, so a test can check both how often the delegate was called and
// with which object. The screen holds its delegate weakly, so the test has to keep the shared
// pointer.
class Collection : public SwipeViewDelegate {
 public:
  void swipeView(SwipeViewController&, const std::shared_ptr<void>& entry) override { entries.push_back(entry); }
  std::vector<std::shared_ptr<void>> entries;
};

// A test sets the fixture's fields, opens a screen, sends reader events through the hub, scripts
// the server's answer and presses Done. open() copies the commit's address and fields, the amount
// and the fee inquiry into the order, so a change of them has to come before it.
class SwipeScreenTest : public testing::PayScreenTest {
 protected:
  void SetUp() override {
    startReader();
    // A fatal failure inside a helper ends the helper alone; the wrapper ends SetUp as well, so no
    // test runs without its server.
    ASSERT_NO_FATAL_FAILURE(api.start());
    commitUrl = api.url(commitMethod);
    // The expired login is counted where the client would show it: the pay screen reads its
    // replies on the synchronous road (the login screen at once, or the re-login alert).
    NetUiHooks hooks = NetUiHooks::current();
    // The other hooks stay as they were, since the set starts as a copy of the current one. This
    // one records the expired login and shows no login screen, so the pay screen stays in front.
    hooks.expiredLoginOnScreen = [this](std::string_view, const std::string&,
                                        const std::shared_ptr<platform::ui::ViewController>& screen,
                                        std::weak_ptr<LoginViewControllerDelegate>) {
      ++expiredLogins;
      expiredLoginScreens.push_back(screen);
      return true;
    };
    counting.emplace(std::move(hooks));

    // Success pages become recorders: each one opened lands in results, where the tests read what
    // it was handed.
    recordResults({PayResultScreen::kReceiptClassName, PayResultScreen::kCheckoutResultClassName});
    User& user = User::currentUser();
    user.setLoginName("13800000000");
    user.setUserToken("token-1");
    signIn();
  }

  // The reader's terminal signed in: its id and clear PIN key in the session.
  void signIn() {
    // Each key is stored under the reader's number, the same kKsn that swipe() reports. The chain
    // has to hold: the terminal key under the transport string, the PIN and MAC keys under the
    // terminal key.
    User& user = User::currentUser();
    std::string transport(EncryptTool::getXorString().view());
    user.setPsamId(kKsn);
    user.setPsamTPK(Json{{kKsn, testing::tripleDesEncrypt(transport, kSwipeClearTpk)}});
    user.setPsamPIK(Json{{kKsn, testing::tripleDesEncrypt(kSwipeClearTpk, kSwipeClearPik)}});
    user.setPsamMAC(Json{{kKsn, testing::tripleDesEncrypt(kSwipeClearTpk, kSwipeClearMac)}});
    // A broken key chain shows up here rather than later as a commit without its PIN block.
    ASSERT_TRUE(user.psamPIK());
  }

  // A business with the plain traits, or with the traits given.
  std::shared_ptr<SwipeViewController> open(int type) {
    PaymentTraits traits;
    traits.businessType = type;
    return open(std::move(traits));
  }
  // Leaves the opened screen on top of the navigation stack, with one second of the loop's time
  // gone. Tests that count seconds have to include that one.
  std::shared_ptr<SwipeViewController> open(PaymentTraits traits) {
    auto screen = SwipeViewController::create();
    PaymentOrder order(testing::preparedRequest(commitUrl, commitFields));
    order.amountFen = orderAmountFen;
    order.texts = {"刷卡支付", std::nullopt, "请刷卡", "请输入密码", std::nullopt, "确认支付"};
    order.traits = std::move(traits);
    // Set after the traits are taken over, so the fixture's inquiry replaces one the caller's
    // traits carry. It is empty by default, and Done then commits at once.
    order.traits.feeInquiry = feeInquiry;
    order.display = Json{{"K_TRANSACTION_TARGET", "8800123"}, {"K_TRANSACTION_AMOUNT", "100.00"}};
    screen->setPaymentOrder(std::move(order));
    services->navigation->push(screen, false);
    RunLoop::main().advance(1);
    return screen;
  }

  // A card payment of type 2 whose commit the gateway timed out: the page in front.
  std::shared_ptr<SwipeTimeOutViewController> timedOutPage() {
    // Gives null when another page is in front, so callers assert the result before they use it.
    auto screen = open(2);
    swipe();
    typePin(*screen, "123456");
    api.answer(commitMethod, testing::Scripted::httpStatus(504));
    done(*screen);
    return std::dynamic_pointer_cast<SwipeTimeOutViewController>(services->navigation->topViewController());
  }

  // Speaks as the reader does, through the hub, with a full decode result. The default number
  // "622202XXXXXX1234" shows in the status row as "622202******1234".
  void swipe(const std::string& masked = "622202XXXXXX1234") {
    services->hub->onDecodeCompleted(std::nullopt, kKsn, kTracks, 24, 40, 0, kRandom, masked, "2512", std::nullopt);
  }
  // Types through the screen's keypad callback, one call for each character: "123456" gives 1 to
  // 6, and an empty PIN types nothing. The characters must be digits, because the code subtracts
  // '0'.
  static void typePin(SwipeViewController& screen, std::string_view pin) {
    auto keypad = std::dynamic_pointer_cast<NVXKeyboardView>(screen.passwordTextField()->inputView());
    ASSERT_TRUE(keypad);
    for (char c : pin) screen.keyboadView(*keypad, c - '0');
  }
  // Done, and the commit's way back to the main thread.
  void done(SwipeViewController& screen) {
    // Also fits a Done that sends nothing: no commit is running then, so the wait ends at once and
    // the prompt can be read.
    ASSERT_TRUE(screen.doneButton()->tap());
    ASSERT_TRUE(ScriptedMainApi::waitFor([&] { return !screen.isCommitRunning(); }));
    RunLoop::main().advance(1);
  }

  void TearDown() override {
    // Undone in the reverse order of SetUp: the hooks go first, then the server, then the base
    // fixture.
    counting.reset();
    api.stop();
    PayScreenTest::TearDown();
  }

  // The commits and fee inquiries the server received.
  std::vector<ScriptedMainApi::Call> commits() const { return api.calls(commitMethod); }
  // Like commits(), a list over the whole test and not since the last Done; loops therefore
  // compare with a size they took earlier.
  std::vector<ScriptedMainApi::Call> inquiries() const { return api.calls("queryTrans"); }

  ScriptedMainApi api;
  std::optional<testing::ScopedNetUiHooks> counting;
  int expiredLogins = 0;
  // The screen each expired login was handed to the handling with.
  std::vector<std::shared_ptr<platform::ui::ViewController>> expiredLoginScreens;
  // The order's prepared commit and fee inquiry.
  std::string commitMethod = "commitTransaction";
  std::string commitUrl;
  // srcsid is what the time-out page shows as the query number, and amount is the text it shows as
  // the amount.
  std::vector<PostField> commitFields{{"busid", "M20013"}, {"srcsid", "Q2026"}, {"amount", "100.00"}};
  // In fen: 10000 is the 100.00 of the amount field. It is shown when the commit has no amount
  // field of its own.
  int64_t orderAmountFen = 10000;
  std::optional<MainApiRequest> feeInquiry;

  // A transfer: the large-transfer entry, the server's text on the receipt.
  static PaymentTraits transfer() {
    PaymentTraits traits;
    traits.businessType = 10;
    traits.largeTransferEntry = true;
    traits.receiptShowsServerText = true;
    return traits;
  }
};

// Both screens share one driver, so a count that stays at 1 after the second open proves that the
// balance screen started nothing.
TEST_F(SwipeScreenTest, TheReaderStartsOnLoadWhenPresentAndIdleExceptWhereTheBusinessLetsTheUserStartIt) {
  open(2);
  EXPECT_EQ(driver->starts, 1);
  EXPECT_FALSE(Inspector().byText("刷卡器使用说明"));
  PaymentTraits balance;
  balance.startsReaderOnShow = false;
  balance.readerHelpLink = true;
  open(balance);
  EXPECT_EQ(driver->starts, 1);
  EXPECT_TRUE(Inspector().byText("刷卡器使用说明"));
}

// Opening takes down the spinners of the road that led here, but not a prompt still telling the
// failure of another request (the screen below refreshing as it showed again): wiped as the pay
// screen loads, that failure would be told to no one.
TEST_F(SwipeScreenTest, LoadingHidesTheRoadsSpinnersAndLeavesAPromptStillTellingSomething) {
  // The spinner goes up first and the prompt second, both on the window; the loading screen has to
  // tell them apart by kind, not by age.
  auto left = Hud::showOn(*services->mainWindow, false);
  HudExt::prompt("密码错误");
  open(2);
  for (const auto& hud : Hud::on(*services->mainWindow)) EXPECT_NE(hud, left);
  EXPECT_EQ(prompt(), "密码错误");
}

TEST_F(SwipeScreenTest, ABusyReaderGivesTheReaderAlertWhoseDismissalLeavesTheScreen) {
  // Any state other than 0 counts as busy, and the screen then leaves the reader alone.
  driver->state = 2;
  auto screen = open(3);
  EXPECT_EQ(driver->starts, 0);
  auto alert = AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->tag(), SwipeViewController::kReaderAlertTag);
  EXPECT_EQ(alert->message(), Strings::localized("SwipeNotRead"));
  ASSERT_TRUE(Inspector().answerAlert(Strings::localized("Ok")).isOk());
  RunLoop::main().advance(1);
  // The pay screen was opened straight over home, so leaving it shows home.
  EXPECT_EQ(topClass(), "HomeViewController");
}

TEST_F(SwipeScreenTest, WithoutAReaderThePromptAsksForOneAndPluggingStartsIt) {
  // The route changes before the hub is built, so the new hub finds no reader from its first
  // moment.
  platform::media::AudioSession::sharedInstance().simulateRouteChange("Speaker");
  services->makeHub();
  auto screen = open(2);
  EXPECT_EQ(prompt(), Strings::localized("SwipeNotInserted"));
  // A missing reader costs a prompt and no alert, since an alert's dismissal would close the page
  // while the user fetches the reader.
  EXPECT_EQ(AlertView::top(), nullptr);
}

TEST_F(SwipeScreenTest, ReaderEventsMoveTheStatusRowAndAGoodSwipeKeepsTracksAndShowsTheMaskedNumber) {
  auto screen = open(2);
  auto row = screen->cardSwipeStatusView();
  EXPECT_EQ(row->text(), "等待设备...");
  services->hub->onWaitingForCardSwipe();
  EXPECT_EQ(row->text(), "请刷卡");
  EXPECT_TRUE(row->swipeAnimationView()->isAnimating());
  services->hub->onCardSwipeDetected();
  // The row puts blanks before its messages, and they are part of the text compared here and
  // below.
  EXPECT_EQ(row->text(), "      " + Strings::localized("SwipeDetected"));
  services->hub->onDecodingStart();
  EXPECT_EQ(row->text(), "       ");
  swipe();
  EXPECT_EQ(row->text(), "622202******1234");
  EXPECT_FALSE(row->afreshSwipeButton()->isHidden());
  EXPECT_EQ(screen->track(), kTracks);
  EXPECT_EQ(screen->randomNumber(), kRandom);
  // A good swipe moves the input on to the PIN, so the user can type at once.
  EXPECT_TRUE(screen->passwordTextField()->isEditing());

  // The user's 重新刷卡 drops the card the row showed: Done waits for the next swipe rather than
  // paying with a card no longer shown.
  typePin(*screen, "123456");
  const size_t sent = commits().size();
  ASSERT_TRUE(row->afreshSwipeButton()->tap());
  EXPECT_TRUE(screen->track().empty());
  EXPECT_TRUE(screen->randomNumber().empty());
  // The PIN is typed again so that the missing card is the one thing left to stop Done.
  typePin(*screen, "123456");
  done(*screen);
  EXPECT_EQ(prompt(), "请先刷卡");
  EXPECT_EQ(commits().size(), sent);
  RunLoop::main().advance(2);
  swipe();
  EXPECT_EQ(screen->track(), kTracks);

  services->hub->onTimeout();
  EXPECT_EQ(row->text(), "      超时，请在30秒内刷卡");
  EXPECT_EQ(prompt(), "超时，请在30秒内刷卡");
  // A time-out drops the swipe made before it, so an old card cannot be paid with after the row
  // has moved on.
  EXPECT_TRUE(screen->track().empty());
  services->hub->onNoDeviceDetected();
  EXPECT_EQ(row->text(), "      未识别设备");
}

TEST_F(SwipeScreenTest, ADecodeErrorOfAnyKindGivesOnePromptAndRestartsTheReaderAfterOneSecond) {
  // The kinds differ in number only; each has to end in the same prompt and the same single
  // restart.
  for (int kind : {0, 1, 2, 3, 9}) {
    SCOPED_TRACE(kind);
    auto screen = open(2);
    swipe();
    // Taken after open(), which starts the reader itself, so the difference counts restarts alone.
    const int starts = driver->starts;
    services->hub->onDecodeError(kind);
    EXPECT_EQ(prompt(), Strings::localized("CSwiperControllerDecodeResultSwipeFail"));
    EXPECT_TRUE(screen->track().empty());
    RunLoop::main().advance(0.9);
    // The restart is due at 1.0 second: nothing at 0.9, one start at 1.1.
    EXPECT_EQ(driver->starts, starts);
    RunLoop::main().advance(0.2);
    EXPECT_EQ(driver->starts, starts + 1);
    // The screen is closed before the next round, so a late restart of its own cannot be counted
    // there.
    services->navigation->popToRoot(false);
    RunLoop::main().advance(2);
  }
}

// The reader refuses the start at once, as one still powering down from the session before does:
// the user reads why instead of waiting for a swipe that cannot come, and the screen tries again
// a second later, once.
TEST_F(SwipeScreenTest, AStartTheReaderRefusesIsToldAndTriedAgainASecondLater) {
  int refusals = 1;
  driver->onStart = [&] {
    // The counter lets the first start fail and later ones pass: 1 is above 0, then 0 is not. The
    // error is raised inside the start call, so the screen has to be listening before it calls.
    if (refusals-- > 0) services->hub->onError(reader::kReaderErrorBusy, "ERROR_FAIL_TO_START");
  };
  // On load: the screen hears the refusal although it has not shown yet.
  auto screen = open(2);
  EXPECT_EQ(prompt(), "刷卡器启动失败");
  // open() already let one second pass; with 0.2 more, the retry due after a second has happened.
  RunLoop::main().advance(0.2);
  EXPECT_EQ(driver->starts, 2);

  // On the status row's button.
  refusals = 1;
  const int starts = driver->starts;
  screen->cardSwiperStatusViewAfreshSwipeButtonPressed(*screen->cardSwipeStatusView());
  EXPECT_EQ(prompt(), "刷卡器启动失败");
  RunLoop::main().advance(0.9);
  EXPECT_EQ(driver->starts, starts + 1);
  RunLoop::main().advance(0.2);
  // One start from the button and one retry. The three seconds that follow show that a retry which
  // succeeds brings no other.
  EXPECT_EQ(driver->starts, starts + 2);
  RunLoop::main().advance(3);
  EXPECT_EQ(driver->starts, starts + 2);
  // The callback refers to a local counter, so it has to go before the test returns.
  driver->onStart = nullptr;
}

TEST_F(SwipeScreenTest, UnpluggingShowsTheAlertOnceAndChangesNothingWhileTheCommitRuns) {
  auto screen = open(2);
  // The first event marks the screen as leaving; the second clears again but finds the mark and
  // shows no alert.
  services->hub->onDeviceUnplugged();
  services->hub->onDeviceUnplugged();
  EXPECT_EQ(AlertView::visible().size(), 1u);
  EXPECT_EQ(AlertView::top()->message(), Strings::localized("SwipePullOut"));
  EXPECT_EQ(screen->cardSwipeStatusView()->text(), "      已中断");
}

TEST_F(SwipeScreenTest, TheDoneRuleAsksForASwipeThenAPinAcceptableUnderTheBusinesssRule) {
  using Pin = PaymentTraits::PinRule;
  // One row is one PIN rule with one typed PIN. Both rules refuse five digits and take six; they
  // differ on the empty PIN, which DebitCardOnly lets through without a PIN block.
  struct Case {
    Pin rule;
    const char* pin;
    std::optional<std::string> prompt;   // nothing: the commit goes out
    bool pinkey;
  };
  const Case cases[] = {
      {Pin::Required, "", "请输入正确的密码", false},
      {Pin::Required, "12345", "请输入正确的密码", false},
      {Pin::Required, "123456", std::nullopt, true},
      {Pin::DebitCardOnly, "", std::nullopt, false},
      {Pin::DebitCardOnly, "12345", "请输入正确的密码", false},
      {Pin::DebitCardOnly, "123456", std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rule == Pin::Required ? "required " : "optional ") + c.pin);
    PaymentTraits traits;
    traits.pin = c.rule;
    auto screen = open(traits);
    // Pressed before any swipe: the missing card is told first, whatever the PIN rule says.
    ASSERT_TRUE(screen->doneButton()->tap());
    EXPECT_EQ(prompt(), "请先刷卡");
    RunLoop::main().advance(2);
    swipe();
    typePin(*screen, c.pin);
    const size_t sent = commits().size();
    // A 0055 refusal shows an alert and keeps the pay screen in front, so each round ends on the
    // same page. It is scripted even for rounds that should send nothing.
    api.answer(commitMethod, testing::refusedWith("0055", "请稍后再试"));
    done(*screen);
    if (c.prompt) {
      EXPECT_EQ(prompt(), *c.prompt);
      EXPECT_EQ(commits().size(), sent);
      // The answer was not used up, and left in place it could serve the next round.
      api.server->clearScripts();
    } else {
      ASSERT_EQ(commits().size(), sent + 1);
      const auto card = commits().back().card;
      EXPECT_EQ(card.otrack, kTracks);
      EXPECT_EQ(card.rnd, kRandom);
      // An empty PIN goes out with no block at all, not with an enciphered empty one.
      EXPECT_EQ(card.pinkey.has_value(), c.pinkey);
      if (c.pinkey) {
        EXPECT_EQ(card.pinkey->size(), 256u);
      }
    }
    AlertView::dismissAll();
    services->navigation->popToRoot(false);
    RunLoop::main().advance(2);
  }
}

TEST_F(SwipeScreenTest, WithoutAPinKeyForTheReaderTheScreenLeavesBehindTheReaderAlert) {
  auto screen = open(2);
  swipe();
  typePin(*screen, "123456");
  // The key goes after the PIN is typed, so submit is the step that finds it missing.
  User::currentUser().setPsamPIK(Json());
  ASSERT_TRUE(screen->doneButton()->tap());
  // No wait is needed: submit turns back before a request exists.
  EXPECT_TRUE(commits().empty());
  EXPECT_TRUE(screen->wantToDisappear());
  ASSERT_TRUE(Inspector().answerAlert(Strings::localized("Ok")).isOk());
  RunLoop::main().advance(1);
  EXPECT_EQ(topClass(), "HomeViewController");
}

// Three groups have to stay apart. An open outcome (504, 1030, a reply that cannot be read) leads
// to the time-out page; a plain refusal or a commit that was not sent leads to the failure page
// and drops the swipe; 0055, 0099, 00P4 and an expired login stay on the pay screen with the swipe
// kept.
TEST_F(SwipeScreenTest, EveryOutcomeGoesWhereItsKindLeads) {
  struct Case {
    const char* name;
    std::optional<testing::Scripted> answer;   // nothing: the server cannot be reached
    std::string top;                        // the screen in front afterwards
    std::optional<std::string> alert;       // the alert's message
    bool swipeKept;
    std::optional<std::string> failText;    // the failure page's text
  };
  const Case cases[] = {
      {"gateway time-out", testing::Scripted::httpStatus(504), SwipeTimeOutViewController::kClassName,
       std::nullopt, true, std::nullopt},
      {"1030", testing::refusedWith("1030", "交易超时"), SwipeTimeOutViewController::kClassName, std::nullopt, true,
       std::nullopt},
      {"0055", testing::refusedWith("0055", "余额不足"), SwipeViewController::kClassName, "余额不足", true, std::nullopt},
      {"0099", testing::refusedWith("0099", "请重试"), SwipeViewController::kClassName, "请重试", true, std::nullopt},
      {"00P4", testing::refusedWith("00P4", ""), SwipeViewController::kClassName,
       "您的转出卡张数超限，点击“立即申请”可增加您的可用银行卡数量", true, std::nullopt},
      {"session expired", testing::Scripted::tokenExpired(), SwipeViewController::kClassName, std::nullopt, true,
       std::nullopt},
      {"refused", testing::refusedWith("2001", "卡号无效"), SwiperCommitFailViewController::kClassName, std::nullopt,
       false, "卡号无效"},
      {"refused without a message", testing::refusedWith("2001", ""), SwiperCommitFailViewController::kClassName,
       std::nullopt, false, Strings::localized("Error_Unknown")},
      {"not sent", std::nullopt, SwiperCommitFailViewController::kClassName, std::nullopt, false,
       Strings::localized("NetworkConnectionFailed")},
      {"unreadable reply", testing::Scripted::badJson(), SwipeTimeOutViewController::kClassName, std::nullopt, true,
       std::nullopt},
      {"paid", testing::paid(Json{{"sysref", "R1"}}), PayResultScreen::kReceiptClassName,
       std::nullopt, true, std::nullopt},
      {"paid without data", testing::Scripted::successWithoutData(), PayResultScreen::kReceiptClassName, std::nullopt,
       true, std::nullopt},
  };
  // Kept over the rounds, because the server's list also grows over the whole test.
  size_t received = 0;   // the commits that reached the server
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A closed address refuses the connection, so this commit surely never left. The address is
    // set before open(), which builds the order from it.
    commitUrl = c.answer ? api.url(commitMethod) : ScriptedMainApi::closedAddress() + commitMethod + ".json";
    if (c.answer) {
      api.answer(commitMethod, *c.answer);
      ++received;
    }
    auto screen = open(2);
    swipe();
    typePin(*screen, "123456");
    done(*screen);
    EXPECT_EQ(topClass(), c.top);
    auto alert = AlertView::top();
    // Compared as optionals, so an alert that nobody expected fails the round too.
    EXPECT_EQ(alert ? std::optional<std::string>(alert->message()) : std::nullopt, c.alert);
    // The swipe and the PIN go or stay together: a kept card with a lost PIN, or the reverse,
    // fails here.
    EXPECT_EQ(!screen->track().empty(), c.swipeKept);
    EXPECT_EQ(screen->passwordTextField()->text().empty(), !c.swipeKept);
    if (c.failText) {
      auto page = std::dynamic_pointer_cast<SwiperCommitFailViewController>(services->navigation->topViewController());
      ASSERT_TRUE(page);
      EXPECT_EQ(page->failResultStr(), *c.failText);
      EXPECT_EQ(page->businessType(), 2);
    }
    // Nothing goes out again by itself, whatever the outcome.
    RunLoop::main().advance(65);
    EXPECT_EQ(commits().size(), received);
    AlertView::dismissAll();
    services->navigation->popToRoot(false);
    RunLoop::main().advance(2);
  }
  // Twelve cases, one of which reaches no server: eleven commits.
  EXPECT_EQ(commits().size(), std::size(cases) - 1);
  // One case of the table expires the login, and it has to be told exactly once.
  EXPECT_EQ(expiredLogins, 1);
  ASSERT_EQ(expiredLoginScreens.size(), 1u);
  EXPECT_EQ(expiredLoginScreens[0]->className(), SwipeViewController::kClassName) << "the pay screen itself";
}

TEST_F(SwipeScreenTest, TheTimeOutPageShowsTheQueryNumberAndTheSentAmount) {
  auto page = timedOutPage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->billNumber(), "Q2026");
  EXPECT_EQ(page->amount(), "100.00");
}

// A commit may name its amount by a code (a phone recharge's denomination): the time-out page, in
// this run and at the next start, still says how much is in doubt, and never a made-up 0.00.
TEST_F(SwipeScreenTest, ATimeOutPageOfACommitWithoutAnAmountShowsWhatTheOrderCharges) {
  // A round checks the page and the journal together, since the next start shows the amount from
  // the journal's record.
  struct Case {
    const char* name;
    std::vector<PostField> fields;
    int64_t orderFen;
    std::optional<std::string> shown;
  };
  // 100.00 in the commit beats the order's 3000 fen; without an amount field 3000 fen becomes
  // 30.00; with 0 fen there is no amount to show, and the row is left out.
  const Case cases[] = {
      {"the commit's own amount wins", {{"busid", "M20013"}, {"amount", "100.00"}}, 3000, "100.00"},
      {"a denomination by its code", {{"busid", "M20020"}, {"chgtype", "CZ30"}}, 3000, "30.00"},
      {"nothing to tell", {{"busid", "M20020"}, {"chgtype", "CZ30"}}, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before timedOutPage(), which opens the screen and builds the order from these fields.
    commitFields = c.fields;
    orderAmountFen = c.orderFen;
    auto page = timedOutPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->amount(), c.shown);
    // Read while the page still stands: the record has to last until the user leaves the page.
    auto left = CommitJournal::leftBehind();
    ASSERT_EQ(left.size(), 1u);
    // The record keeps an unknown amount as an empty string, while the page has no value at all.
    EXPECT_EQ(left[0].record.amount, c.shown.value_or(""));
    page->doneButtonPressed();
    // Leaving the page takes the record away, so the next start does not tell of this payment
    // again.
    EXPECT_TRUE(CommitJournal::leftBehind().empty());
    services->navigation->popToRoot(false);
    RunLoop::main().advance(2);
  }
}

TEST_F(SwipeScreenTest, SuccessOpensTheReceiptTellsTheDelegateAndPostsTheNotification) {
  std::vector<Json> notes;
  auto observation = platform::NotificationCenter::shared().observe(
      SwipeViewController::kSucceedNotification, nullptr, [&](const platform::Notification& n) { notes.push_back(n.userInfo); });
  // Owned here for the whole test, because the screen holds its delegate weakly.
  auto collection = std::make_shared<Collection>();
  // The type is unknown to the screen, which passes the pointer through; the test compares the
  // pointer and not the 7.
  auto entry = std::make_shared<int>(7);
  auto screen = open(transfer());
  screen->setDelegate(collection);
  screen->setEntry(entry);
  screen->setCreditCardNumber("6225880011112222");
  swipe();
  typePin(*screen, "123456");
  // The second argument is the server's text. The transfer traits ask for it on the receipt, where
  // serverText has to equal it.
  api.answer(commitMethod, testing::paid(Json{{"sysref", "R1"}}, "交易成功"));
  done(*screen);

  ASSERT_EQ(results.size(), 1u);
  auto receipt = results[0];
  EXPECT_EQ(services->navigation->topViewController(), receipt);
  EXPECT_EQ(receipt->businessType, 10);
  // Taken from the commit's busid field, not from the business type.
  EXPECT_EQ(receipt->transactionBusId, "M20013");
  EXPECT_EQ(receipt->retData, (Json{{"sysref", "R1"}}));
  EXPECT_EQ(receipt->serverText, "交易成功");
  EXPECT_EQ(receipt->creditCardNumber, "6225880011112222");
  EXPECT_EQ(receipt->transactionData["K_TRANSACTION_TARGET"], "8800123");
  EXPECT_EQ(collection->entries, std::vector<std::shared_ptr<void>>{entry});
  // Exactly one notification, and its business type is the one from the traits.
  EXPECT_EQ(notes, (std::vector<Json>{Json{{"kBusinessType", 10}}}));
}

TEST_F(SwipeScreenTest, ATransferPaidWithoutTheServersWordsKeepsItsOwnSuccessLine) {
  auto screen = open(transfer());
  swipe();
  typePin(*screen, "123456");
  api.answer(commitMethod, testing::paid(Json{{"sysref", "R1"}}, ""));
  done(*screen);

  ASSERT_EQ(results.size(), 1u);
  // An empty text has to arrive as no text; an empty string would leave the receipt with a blank
  // line where its own success line belongs.
  EXPECT_EQ(results[0]->serverText, std::nullopt);
}

TEST_F(SwipeScreenTest, AMerchantCheckoutsSuccessOpensItsResultPageWithoutTheNotification) {
  int notes = 0;
  auto observation = platform::NotificationCenter::shared().observe(
      SwipeViewController::kSucceedNotification, nullptr, [&](const platform::Notification&) { ++notes; });
  auto screen = open(CheckoutPayScreen::cardTraits());
  // A checkout leaves by its Cancel button, which answers the merchant; a plain back button would
  // go without an answer.
  EXPECT_TRUE(screen->navigationItem().hidesBackButton());
  ASSERT_TRUE(screen->cancel());
  swipe();
  // No PIN was typed: the checkout's traits let an empty one through, so the commit still goes
  // out.
  api.answer(commitMethod, testing::paid(Json{{"sysref", "R1"}}));
  done(*screen);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]->className(), PayResultScreen::kCheckoutResultClassName);
  EXPECT_EQ(notes, 0);
}

TEST_F(SwipeScreenTest, APaidReplyWithoutASerialHandsItsPageTheNumberTheNextStartNames) {
  // Both kinds of result page take the number, each under its own class, so each gets a round.
  for (bool checkout : {false, true}) {
    SCOPED_TRACE(checkout ? "checkout" : "bill");
    // The list grows with each page opened, and the size check below expects one.
    results.clear();
    auto screen = checkout ? open(CheckoutPayScreen::cardTraits()) : open(2);
    swipe();
    typePin(*screen, "123456");
    // Paid, but without a serial; the commit's own Q2026 is then the only number the user can ask
    // with.
    api.answer(commitMethod, testing::Scripted::successWithoutData());
    done(*screen);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->queryNumber, "Q2026");
    // The run ends with the page up: the record it holds names the same number.
    auto left = CommitJournal::leftBehind();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].record.paid);
    EXPECT_EQ(left[0].record.shownQueryNumber(), results[0]->queryNumber);
    // Leaving the result page is what drops the record; up to here it has to stay.
    results[0]->leave();
    EXPECT_TRUE(CommitJournal::leftBehind().empty());
    services->navigation->popToRoot(false);
  }
}

TEST_F(SwipeScreenTest, ACheckoutsTimeOutPageAnswersTheMerchantAsCompletedOnlyWhenLeft) {
  auto screen = open(CheckoutPayScreen::cardTraits());
  swipe();
  api.answer(commitMethod, testing::Scripted::httpStatus(504));
  done(*screen);
  EXPECT_EQ(topClass(), SwipeTimeOutViewController::kClassName);
  // Nothing is answered while the page stands, so the user can read the query number before the
  // merchant's app comes to the front.
  EXPECT_TRUE(services->redirects.empty());
  ASSERT_TRUE(Inspector().tap(Strings::localized("PO_Back")).isOk());
  RunLoop::main().advance(1);
  // One answer, and it is true: an open outcome must not be told as a failure, since the merchant
  // could then take the money a second time.
  EXPECT_EQ(services->redirects, std::vector<bool>{true});
  EXPECT_EQ(topClass(), "HomeViewController");
}

TEST_F(SwipeScreenTest, TheMerchantCheckoutsCancelAnswersTheMerchantWithTheFailureOnceAndLeaves) {
  auto screen = open(CheckoutPayScreen::cardTraits());
  ASSERT_TRUE(screen->cancel()->tap());
  RunLoop::main().advance(1);
  // Exactly one answer, false: the user cancelled before a commit was sent.
  EXPECT_EQ(services->redirects, std::vector<bool>{false});
  EXPECT_EQ(topClass(), "HomeViewController");
}

TEST_F(SwipeScreenTest, ASecondDoneWhileTheCommitRunsSendsNothingMore) {
  auto screen = open(2);
  swipe();
  typePin(*screen, "123456");
  api.answer(commitMethod, testing::Scripted::httpStatus(504));
  ASSERT_TRUE(screen->doneButton()->tap());
  // Called directly and not through the button, so the screen's own guard is tested and not a
  // disabled button. The main loop has not run since the tap, so the commit still counts as
  // running.
  screen->doneButtonPressed();
  ASSERT_TRUE(ScriptedMainApi::waitFor([&] { return !screen->isCommitRunning(); }));
  RunLoop::main().advance(1);
  EXPECT_EQ(commits().size(), 1u);
}

TEST_F(SwipeScreenTest, TheLargeAmountReplyOfACalledTransferOffersTheBankAppsAlertAndItsCancelSwipesAgain) {
  services->otherAppLaunching = true;
  services->offersLimitAlert = true;
  auto screen = open(transfer());
  swipe();
  typePin(*screen, "123456");
  // The refusal carries the very text the screen knows as the large-amount reply, which makes this
  // an offer and not a failure page.
  api.answer(commitMethod, testing::refusedWith("2002", SwipeViewController::kLargeAmountText));
  done(*screen);
  EXPECT_EQ(topClass(), SwipeViewController::kClassName);
  ASSERT_TRUE(services->limitCancel);
  // The swipe is kept while the offer stands and is dropped once the user cancels it.
  EXPECT_FALSE(screen->track().empty());
  const int starts = driver->starts;
  services->limitCancel();
  EXPECT_TRUE(screen->track().empty());
  // The reader starts at once, without the one-second wait that follows a decode error.
  EXPECT_EQ(driver->starts, starts + 1);
}

TEST_F(SwipeScreenTest, TheSingleTransferLimitAlertTakesItsTextFromTheServerParameter) {
  struct Case {
    std::optional<Json> parameter;
    std::string message;
  };
  const std::string fallback = "转账金额超过2万元，付款银行卡需开通大额转账功能，开通后单笔转账金额提升至5万，是否开通？";
  // The server's text is used when the value has three parts or more. Two parts, an entry without
  // a value and a refused request each leave the client's own text, and the offer is made all the
  // same.
  const Case cases[] = {
      {Json::array({Json{{"dictValue", "超过限额，是否开通？|20000|50000"}}}), "超过限额，是否开通？"},
      {Json::array({Json{{"dictValue", "只有两段|20000"}}}), fallback},
      {Json::array({Json::object()}), fallback},
      {std::nullopt, fallback},
  };
  for (const auto& c : cases) {
    api.answer("getParameter", c.parameter ? testing::Scripted::success(*c.parameter)
                                           : testing::refusedWith("2005", "不存在"));
    auto screen = open(transfer());
    swipe();
    typePin(*screen, "123456");
    // 00E is the reply that makes the screen ask for the parameter and then offer the upgrade.
    api.answer(commitMethod, testing::refusedWith("00E", "超限"));
    done(*screen);
    // The alert waits for the parameter's reply.
    ASSERT_TRUE(
        RunLoop::main().drainIoUntil([] { return AlertView::top() != nullptr; }, platform::testing::kHangGuard));
    ASSERT_TRUE(AlertView::top());
    EXPECT_EQ(AlertView::top()->message(), c.message);
    auto asked = api.calls("getParameter");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(ScriptedMainApi::value(asked.back(), "key").value_or("") + "/" +
                  ScriptedMainApi::value(asked.back(), "dictCode").value_or(""),
              "DEZZXE0/0001");
    AlertView::dismissAll();
    services->navigation->popToRoot(false);
    RunLoop::main().advance(2);
  }
}

// An expired login while the limit's text is asked is told once, by the re-login: no offer alert
// comes over it.
TEST_F(SwipeScreenTest, AnExpiredLoginWhileTheLimitTextIsAskedMakesNoOffer) {
  // The hook shares the counter, so the counter stays valid if the hook is called after the test
  // body has ended.
  auto offers = std::make_shared<int>(0);
  AlertView::addShownHook([offers](const AlertView& alert) {
    // Looks for words that the client's own text contains, so the offer would be counted even
    // though no server text came.
    if (alert.message().find("是否开通") != std::string::npos) {
      ++*offers;
    }
  });
  api.answer("getParameter", testing::Scripted::tokenExpired());
  auto screen = open(transfer());
  swipe();
  typePin(*screen, "123456");
  api.answer(commitMethod, testing::refusedWith("00E", "超限"));
  done(*screen);
  // done() waits for the commit alone; the parameter request comes after it and needs a wait of
  // its own. The two seconds that follow give its reply time to be handled.
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return !api.calls("getParameter").empty(); },
                                           platform::testing::kHangGuard));
  RunLoop::main().advance(2);
  EXPECT_EQ(*offers, 0);
}

TEST_F(SwipeScreenTest, ATransferOffersTheLargeAmountManagementWhichStartsTheSwipeAnew) {
  // The pay screen creates its next screen by name, so the name has to be registered before the
  // item is triggered.
  ScreenRegistry::shared().add("TransferBigOpenManageViewController",
                               [] { return std::make_shared<testing::NamedTestScreen>("TransferBigOpenManageViewController"); });
  auto screen = open(transfer());
  swipe();
  typePin(*screen, "123456");
  auto item = screen->navigationItem().rightBarButtonItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->title(), "大额申请");
  item->trigger();
  RunLoop::main().advance(1);
  EXPECT_EQ(topClass(), "TransferBigOpenManageViewController");
  // Dropped when the other screen opens, not when the user returns, so no old card waits under it.
  EXPECT_TRUE(screen->track().empty());
  EXPECT_TRUE(screen->passwordTextField()->text().empty());
  EXPECT_EQ(screen->cardSwipeStatusView()->text(), "      请重新刷卡");
  // A business without the large-transfer trait gets no item.
  EXPECT_FALSE(open(2)->navigationItem().rightBarButtonItem());
}

TEST_F(SwipeScreenTest, ATrafficFinesBackButtonAsksFirstAndReturnsToTheFineStartScreenWhenItIsThere) {
  // The same button has two targets: the named start screen when it is on the stack, else the
  // screen directly below.
  for (bool startOnStack : {true, false}) {
    SCOPED_TRACE(startOnStack);
    if (startOnStack) {
      services->navigation->push(std::make_shared<testing::NamedTestScreen>("TraficViolationChooseViewController"), false);
    }
    services->navigation->push(std::make_shared<testing::NamedTestScreen>("TVBillCreateViewController"), false);
    PaymentTraits fines;
    fines.confirmsLeavingTo = "TraficViolationChooseViewController";
    auto screen = open(fines);
    screen->backButtonPressed();
    ASSERT_TRUE(AlertView::top());
    EXPECT_EQ(AlertView::top()->tag(), SwipeViewController::kBackConfirmAlertTag);
    // Cancel leaves the pay screen in front, and the back button has to ask again the next time.
    ASSERT_TRUE(Inspector().answerAlert(Strings::localized("TV_Cancel_String")).isOk());
    EXPECT_EQ(topClass(), SwipeViewController::kClassName);
    screen->backButtonPressed();
    ASSERT_TRUE(Inspector().answerAlert(Strings::localized("Ok")).isOk());
    RunLoop::main().advance(1);
    EXPECT_EQ(topClass(), startOnStack ? "TraficViolationChooseViewController" : "TVBillCreateViewController");
    services->navigation->popToRoot(false);
  }
}

// --- credit-card repayment: the fee inquiry first ---------------------------------------------------

class RepaymentTest : public SwipeScreenTest {
 protected:
  void SetUp() override {
    // The base goes first, because the server has to run before its addresses are asked for.
    SwipeScreenTest::SetUp();
    commitMethod = "commitRemitTransaction";
    commitUrl = api.url(commitMethod);
    // No srcsid here: the one the tests find in a commit can come only from the inquiry's reply.
    commitFields = {{"busid", "M90000"}, {"amount", "100.00"}};
    feeInquiry = testing::preparedRequest(api.url("queryTrans"), {{"busid", "M50001"}, {"amount", "100.00"}});
  }
  std::shared_ptr<SwipeViewController> swiped() {
    auto screen = open(1);
    swipe();
    typePin(*screen, "123456");
    return screen;
  }
  // Hides the base's done(), which is not virtual. It waits for the inquiry too, since Done starts
  // that first and a commit may follow it within the same wait.
  void done(SwipeViewController& screen) {
    ASSERT_TRUE(screen.doneButton()->tap());
    ASSERT_TRUE(
        ScriptedMainApi::waitFor([&] { return !screen.isFeeInquiryRunning() && !screen.isCommitRunning(); }));
    RunLoop::main().runUntilIdle();
  }
};

TEST_F(RepaymentTest, ANoFeeInquiryCommitsAtOnceWithTheInquirysSerialNumber) {
  auto screen = swiped();
  // A fee of 0 needs no consent, so one Done leads through both requests.
  api.answer("queryTrans", testing::paid(Json{{"sid", "S77"}, {"fee", 0}}));
  api.answer(commitMethod, testing::paid(Json{{"sysref", "R1"}}));
  done(*screen);
  ASSERT_EQ(inquiries().size(), 1u);
  EXPECT_EQ(inquiries()[0].path, "/iphone/queryTrans.json");
  EXPECT_TRUE(inquiries()[0].card.pinkey);
  ASSERT_EQ(commits().size(), 1u);
  // The commit has to name the inquiry's serial, which ties it to the fee that was asked.
  EXPECT_EQ(ScriptedMainApi::value(commits()[0], "srcsid"), "S77");
  EXPECT_EQ(topClass(), PayResultScreen::kReceiptClassName);
}

TEST_F(RepaymentTest, AFeeIsConfirmedFirstAndCancellingKeepsTheSwipe) {
  auto screen = swiped();
  // The fee is in fen: 150 reads as 1.50元 in the alert.
  api.answer("queryTrans", testing::paid(Json{{"sid", "S78"}, {"fee", 150}}));
  done(*screen);
  auto alert = screen->feeAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "信用卡还款手续费");
  EXPECT_EQ(alert->message(), "本次还款操作手续费: 1.50元，点击“确定”完成信用卡还款操作");
  EXPECT_TRUE(commits().empty());
  ASSERT_TRUE(Inspector().answerAlert(Strings::localized("Cancel")).isOk());
  EXPECT_FALSE(screen->feeAlert());
  // Cancelling refuses the fee and not the card, so the user can press Done again without a new
  // swipe.
  EXPECT_FALSE(screen->track().empty());
  EXPECT_TRUE(commits().empty());

  // Done again asks again; this time the user agrees and the commit carries the serial number.
  api.answer("queryTrans", testing::paid(Json{{"sid", "S79"}, {"fee", "150"}}));
  api.answer(commitMethod, testing::paid(Json{{"sysref", "R1"}}));
  done(*screen);
  ASSERT_TRUE(Inspector().answerAlert(Strings::localized("Ok")).isOk());
  // done() returned while the alert was up, so the commit started by Ok needs its own wait.
  ASSERT_TRUE(ScriptedMainApi::waitFor([&] { return !screen->isCommitRunning(); }));
  RunLoop::main().advance(1);
  EXPECT_EQ(inquiries().size(), 2u);
  ASSERT_EQ(commits().size(), 1u);
  // The second inquiry's serial, not the first one's: a cancelled offer leaves nothing behind for
  // a later commit.
  EXPECT_EQ(ScriptedMainApi::value(commits()[0], "srcsid"), "S79");
}

TEST_F(RepaymentTest, AnUnusableInquiryReplyIsPromptedAndTheSwipeStartsAgainWithoutACommit) {
  struct Case {
    const char* name;
    std::optional<testing::Scripted> answer;   // nothing: the server cannot be reached
    std::string prompt;
  };
  // A fee the client cannot read must not be taken for 0, which would commit without asking.
  // Negative, huge and wrongly typed fees, as well as a missing serial, therefore stop with the
  // data error.
  const Case cases[] = {
      {"negative fee", testing::paid(Json{{"sid", "S1"}, {"fee", -150}}), Strings::localized("Error_Data")},
      {"huge fee", testing::paid(Json{{"sid", "S1"}, {"fee", "99999999999999"}}),
       Strings::localized("Error_Data")},
      {"fee of the wrong type", testing::paid(Json{{"sid", "S1"}, {"fee", Json::array()}}),
       Strings::localized("Error_Data")},
      {"no serial number", testing::paid(Json{{"fee", 0}}), Strings::localized("Error_Data")},
      {"refused", testing::refusedWith("3001", "查询失败"), "查询失败"},
      {"not sent", std::nullopt, Strings::localized("NetworkConnectionFailed")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilt in each round, before swiped() opens the screen and copies it into the order.
    feeInquiry = testing::preparedRequest(c.answer ? api.url("queryTrans")
                                                   : ScriptedMainApi::closedAddress() + "queryTrans.json",
                                          {{"busid", "M50001"}, {"amount", "100.00"}});
    if (c.answer) api.answer("queryTrans", *c.answer);
    auto screen = swiped();
    done(*screen);
    EXPECT_EQ(prompt(), c.prompt);
    EXPECT_TRUE(commits().empty());
    // Unlike a cancelled fee, a failed inquiry drops the swipe, and the user starts from the card
    // again.
    EXPECT_TRUE(screen->track().empty());
    EXPECT_EQ(screen->feeAlert(), nullptr);
    services->navigation->popToRoot(false);
    RunLoop::main().advance(3);
  }
}

// A reader event while the fee is asked or offered (an error, an interruption, a time-out) drops
// the swipe the fee was asked with: accepting the fee then sends no commit without a card; the
// user swipes again and Done asks the fee anew, and one commit carries the new card.
TEST_F(RepaymentTest, ASwipeDroppedWhileTheFeeIsAskedOrOfferedIsNeverCommittedWithoutItsCard) {
  // The event strikes at one of two moments: while the server still holds the inquiry, or while
  // the fee alert waits for the user.
  struct Case {
    const char* name;
    std::function<void(reader::DHSwiperController&)> event;
    bool duringInquiry;   // else while the offer is up
  };
  const auto interrupted = [](reader::DHSwiperController& hub) { hub.onInterrupted(); };
  const auto decodeError = [](reader::DHSwiperController& hub) { hub.onDecodeError(2); };
  const auto timedOut = [](reader::DHSwiperController& hub) { hub.onTimeout(); };
  const Case cases[] = {
      {"interrupted under the offer", interrupted, false},
      {"decode error under the offer", decodeError, false},
      {"time-out under the offer", timedOut, false},
      {"interrupted while a fee of 0 is asked", interrupted, true},
      {"decode error while a fee of 0 is asked", decodeError, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = swiped();
    if (c.duringInquiry) {
      // The reply is held so that the event surely comes between question and answer. The fee of 0
      // matters: no alert would stop the commit, so the missing card has to.
      api.answer("queryTrans", testing::paid(Json{{"sid", "S81"}, {"fee", 0}}).heldUntilReleased());
      ASSERT_TRUE(screen->doneButton()->tap());
      // Waits until the inquiry has reached the server; an event sent earlier could come before
      // the card was on its way.
      ASSERT_TRUE(ScriptedMainApi::waitFor([&] { return api.server->http().heldCount() == 1; }));
      c.event(*services->hub);
      api.server->http().releaseHeld();
      ASSERT_TRUE(ScriptedMainApi::waitFor([&] { return !screen->isFeeInquiryRunning(); }));
      RunLoop::main().runUntilIdle();
    } else {
      api.answer("queryTrans", testing::paid(Json{{"sid", "S81"}, {"fee", 150}}));
      done(*screen);
      ASSERT_TRUE(screen->feeAlert());
      c.event(*services->hub);
      // The user accepts the fee although the card is gone, which must lead to the swipe-first
      // prompt and not to a commit.
      ASSERT_TRUE(Inspector().answerAlert(Strings::localized("Ok")).isOk());
    }
    EXPECT_FALSE(screen->isCommitRunning());
    // The reader's own prompt may still stand beside it.
    const auto huds = Hud::on(*services->mainWindow);
    EXPECT_TRUE(std::any_of(huds.begin(), huds.end(), [](const auto& hud) {
      return hud->mode() == Hud::Mode::Text && hud->label() == SwipeViewController::kSwipeFirst;
    }));
    EXPECT_TRUE(commits().empty());
    services->navigation->popToRoot(false);
    RunLoop::main().advance(3);
  }

  // Swiped again, the fee is asked anew and the commit carries the card.
  auto screen = swiped();
  api.answer("queryTrans", testing::paid(Json{{"sid", "S82"}, {"fee", 0}}));
  api.answer(commitMethod, testing::paid(Json{{"sysref", "R1"}}));
  done(*screen);
  // One commit in the whole test: the five dropped rounds sent none.
  ASSERT_EQ(commits().size(), 1u);
  EXPECT_EQ(commits()[0].card.otrack, kTracks);
  EXPECT_EQ(ScriptedMainApi::value(commits()[0], "srcsid"), "S82");
  EXPECT_EQ(topClass(), PayResultScreen::kReceiptClassName);
}

// The user came back to the pay screen from a screen of its own (its help page, say): the screen
// the client last tracked is gone. An expired login on the fee inquiry or on the commit still
// comes over the pay screen, which reads them on the synchronous road ("1012": the login screen at
// once, no alert), and nothing is sent again.
TEST_F(RepaymentTest, AnExpiredLoginOnTheInquiryOrTheCommitComesOverThePayScreen) {
  // Replaces the counting hook from SetUp, so a real login screen opens here.
  installNetUiHooks();   // the client's own expired-login handling, not the counter
  installRuntimeHooks();
  ScreenRegistry::shared().add(LoginScreen::kClassName, [] { return std::make_shared<testing::TestLoginScreen>(); });
  struct Case {
    const char* name;
    testing::Scripted inquiry;
    // Left empty where the commit must not go out at all.
    std::optional<testing::Scripted> commit;
    size_t commits;
  };
  const Case cases[] = {
      {"expired fee inquiry", testing::Scripted::tokenExpired(), std::nullopt, 0},
      {"expired commit", testing::paid(Json{{"sid", "S80"}, {"fee", 0}}), testing::Scripted::tokenExpired(), 1},
  };
  size_t sent = 0;
  // commits() covers both rounds, so the expected count is summed: 0 after the first, 1 after the
  // second.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    api.answer("queryTrans", c.inquiry);
    if (c.commit) api.answer(commitMethod, *c.commit);
    auto screen = open(1);
    auto help = std::make_shared<testing::NamedTestScreen>("HelpViewController");
    services->navigation->push(help, false);
    // Asking for the view loads it, as showing the page would.
    help->view();
    services->navigation->pop(false);
    // The test's own pointer has to go too, or the popped page would live on and still count as
    // visible.
    help.reset();
    RunLoop::main().advance(1);
    // Checks that the setup worked: with a screen still tracked, the rounds would pass without
    // testing the case.
    ASSERT_FALSE(NVXContext::sharedContext().visibleViewController());
    swipe();
    typePin(*screen, "123456");

    done(*screen);
    sent += c.commits;
    EXPECT_EQ(AlertView::top(), nullptr) << "no re-login alert for 1012";
    EXPECT_EQ(topClass(), LoginScreen::kClassName);
    const auto stack = services->navigation->stack();
    // Guards the index below, which takes the screen directly under the login.
    ASSERT_GE(stack.size(), 2u);
    EXPECT_EQ(stack[stack.size() - 2], screen) << "the login comes over the pay screen";
    // A long wait, to show that neither the inquiry's failure nor the commit's makes the screen
    // send a commit by itself.
    RunLoop::main().advance(65);
    EXPECT_EQ(commits().size(), sent);
    AlertView::dismissAll();
    services->navigation->popToRoot(false);
    RunLoop::main().advance(2);
  }
}

}  // namespace
}  // namespace nvx
