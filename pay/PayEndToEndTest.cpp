// Card payments end to end: the client's swipe screen against the main-API stand-in on loopback,
// which checks what the real server checks (identity, token, the MAC under the key it issued, the
// PIN block under a PIN key pair made for this test run and the PIK it issued, the amount), with
// the simulated Wi-Fi reader box.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "app/ui/NVXBaseViewController.h"
#include "app/ui/testing/TestPictureBundle.h"
#include "core/session/User.h"
#include "core/shell/ScreenRegistry.h"
#include "net/DataStatistics.h"
#include "net/MainApiRequest.h"
#include "net/NetService.h"
#include "net/RequestHook.h"
#include "net/ServerConfig.h"
#include "pay/AppScheduller.h"
#include "pay/CommitJournal.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwipeViewController.h"
#include "pay/SwiperCommitFailViewController.h"
#include "pay/PaymentOrder.h"
#include "pay/testing/JournalPages.h"
#include "pay/testing/PayStandinTest.h"
#include "pay/testing/PayTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Strings.h"
#include "platform/net/NetConfig.h"
#include "platform/testing/HangGuard.h"
#include "platform/testing/Settle.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"
#include "reader/testing/WexTestHarness.h"
#include "standin/HttpStandin.h"
#include "standin/MainApiStandin.h"
#include "standin/SimulatedWifiBox.h"
#include "standin/StandinFixture.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/testing/RequestShapesTesting.h"

namespace nvx {
namespace {

using platform::Json;
using platform::RunLoop;
using platform::Strings;
using platform::ui::AlertView;
using platform::ui::Inspector;
using standin::MainApiStandin;
using testing::PayTestServices;
using testing::RecordingResultScreen;

// The business screen in front of the pay screen: it asks the reader gate, as every card-paid
// business does before it stores its commit.
class BusinessScreen : public NVXBaseViewController {
 public:
  std::string className() const override { return "BillNumberRemittanceVeiwController"; }
};

class PayEndToEndTest : public testing::PayStandinTest {
 protected:
  void SetUp() override {
    // The client's PIN and password keys are the public halves of pairs made for this run (in a
    // copy of the bundle). The stand-in's salt and transport key are the project's.
    ASSERT_NO_FATAL_FAILURE(startStandin(true));
    // A reply the stand-in starts to hold wakes the main loop, where arrives() waits for it.
    server->http().setOnHeld([&loop = RunLoop::main()] { loop.post([] {}); });
    business = std::make_shared<BusinessScreen>();
    ASSERT_NO_FATAL_FAILURE(passReaderGate(business));
  }


  // The business prepares its commit as business forms do: the request built with the profile
  // identity and its fields, handed over in the payment order.
  // A bill's commit in the shape a bill's screen prepares it (the stand-in reads no other).
  void storeCommit(const std::string& path, const std::string& busid, const std::string& amount) {
    commit = MainApiRequest::postForm(path, IdentityShape::billCommit())
                 .busid(busid)
                 .field("srcsid", "Q2026")
                 .field("billno", "8800123")
                 .field("amount", amount);
  }

  std::shared_ptr<SwipeViewController> openSwipe(int type) {
    auto screen = SwipeViewController::create();
    PaymentOrder order(commit.value_or(MainApiRequest::postForm("commitTransaction", Identity::None)));
    order.texts = {"刷卡支付", std::nullopt, "请刷卡", "请输入密码", std::nullopt, "确认支付"};
    order.traits.businessType = type;
    order.traits.feeInquiry = feeInquiry;
    order.display = Json{{"K_TRANSACTION_TARGET", "8800123"}, {"K_TRANSACTION_AMOUNT", "100.00"}};
    screen->setPaymentOrder(std::move(order));
    services->navigation->push(screen, false);
    RunLoop::main().advance(1);
    return screen;
  }
  // The same card's result handed to the screen without the box (fast, for many runs); each swipe
  // has its own random value, as a reader gives it (the server refuses a replayed one).
  void swipeResult() {
    char random[17];
    std::snprintf(random, sizeof random, "%016llX", 0x0011223344556677ull + ++swipes);
    services->hub->onDecodeCompleted(std::nullopt, kBoxKsn, standin::fixture::encryptedTracksHex("0007"), 0, 0, 0,
                                     random, "622202XXXXXX0123", "2512", std::nullopt);
  }
  unsigned long long swipes = 0;
  // Done, then the commit's reply, however long it takes.
  void done(SwipeViewController& screen) {
    ASSERT_TRUE(screen.doneButton()->tap());
    ASSERT_TRUE(pump([&] { return !screen.isCommitRunning() && !screen.isFeeInquiryRunning(); }, 120.0));
  }
  // Until pred holds, letting what is on its way over loopback arrive, in real time (at most
  // limit). The main loop sleeps until something reaches it: a reply, a worker's task, or the
  // stand-in telling it that it holds a reply (see SetUp).
  static bool arrives(const std::function<bool()>& pred,
                      std::chrono::milliseconds limit = platform::testing::kHangGuard) {
    return RunLoop::main().drainIoUntil(pred, limit);
  }
  // The stand-in took the last commit: the identity, MAC and PIN block checked, "0000".
  void expectCommitAccepted() {
    auto verdict = server->lastVerdict("commitTransaction");
    ASSERT_TRUE(verdict);
    EXPECT_TRUE(verdict->identityOk);
    EXPECT_EQ(verdict->macOk, true);
    EXPECT_EQ(verdict->pinOk, true);
    EXPECT_EQ(verdict->retCode, "0000");
  }
  size_t commitsRecorded() {
    auto lock = server->lock();
    return server->feature<standin::PayState>().commits.size();
  }
  std::string topClass() const { return services->navigation->topViewController()->className(); }

  std::shared_ptr<BusinessScreen> business;
  std::optional<MainApiRequest> commit;
  std::optional<MainApiRequest> feeInquiry;
};

TEST_F(PayEndToEndTest, ASwipeAndPin123456PayTheStoredCommitWhichTheServerChecksAndRecords) {
  std::vector<Json> notes;
  auto observation = platform::NotificationCenter::shared().observe(
      SwipeViewController::kSucceedNotification, nullptr,
      [&](const platform::Notification& n) { notes.push_back(n.userInfo); });
  storeCommit("commitTransaction", "M20013", "100.00");
  auto screen = openSwipe(2);
  swipeCard(*screen);
  EXPECT_EQ(screen->cardSwipeStatusView()->text().find('X'), std::string::npos);
  typePin(*screen, standin::fixture::kCardPin);
  done(*screen);

  ASSERT_NO_FATAL_FAILURE(expectCommitAccepted());
  {
    auto lock = server->lock();
    const auto& commits = server->feature<standin::PayState>().commits;
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].busid, "M20013");
    EXPECT_EQ(commits[0].termid, kBoxKsn);
    EXPECT_EQ(commits[0].amountFen, 10000);
    EXPECT_EQ(commits[0].srcsid, "Q2026");
    EXPECT_TRUE(commits[0].withPin);
  }
  const auto sent = server->http().lastRequest();
  ASSERT_TRUE(sent);
  EXPECT_NE(sent->body.find("otrack=" + standin::fixture::encryptedTracksHex("0007")), std::string::npos);

  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(services->navigation->topViewController(), receipts[0]);
  EXPECT_EQ(receipts[0]->transactionBusId, "M20013");
  EXPECT_EQ(receipts[0]->retData["sysref"], "SR000000000001");
  EXPECT_EQ(notes, (std::vector<Json>{Json{{"kBusinessType", 2}}}));
}

TEST_F(PayEndToEndTest, AnOrderMadeBeforeAReLoginCommitsWithTheLoginOfItsSending) {
  storeCommit("commitTransaction", "M20013", "100.00");
  auto screen = openSwipe(2);
  // While the pay screen waits, the login expires and the user logs in again: a new token, the
  // old one no longer valid.
  server->addSession(User::currentUser().loginName(), "token-after-relogin");
  User::currentUser().setUserToken("token-after-relogin");
  swipeCard(*screen);
  typePin(*screen, standin::fixture::kCardPin);
  done(*screen);

  ASSERT_NO_FATAL_FAILURE(expectCommitAccepted());
  EXPECT_EQ(commitsRecorded(), 1u);
  ASSERT_EQ(receipts.size(), 1u);
}

// The commit meets an expired login: the re-login alert, the login, back on the pay screen with
// the swipe and the PIN. The new login came without the reader's working key (it went with the
// old session); Done signs the terminal in again and pays on with the fresh key, the one commit
// of the order accepted. Never a text that blames the reader, which is fine.
TEST_F(PayEndToEndTest, AfterARenewedLoginOnThePayScreenDonePaysOnWithAFreshReaderKey) {
  recordLogins();
  storeCommit("commitTransaction", "M20013", "100.00");
  auto screen = openSwipe(2);
  ASSERT_NO_FATAL_FAILURE(commitMeetsExpiredLogin(*screen));
  EXPECT_EQ(prompt(), SwipeViewController::kLoginRenewed);
  EXPECT_FALSE(screen->track().empty());
  EXPECT_EQ(screen->passwordTextField()->text().size(), 6u);
  settle(3);

  ASSERT_NO_FATAL_FAILURE(doneUntilReceipt(*screen));
  ASSERT_NO_FATAL_FAILURE(expectCommitAccepted());
  EXPECT_TRUE(User::currentUser().psamPIK());
  EXPECT_EQ(commitsRecorded(), 1u);
  EXPECT_EQ(receipts.size(), 1u);
}

TEST_F(PayEndToEndTest, WhileASlowCommitRunsBehindTheSpinnerTheMainLoopKeepsTheReaderAlive) {
  storeCommit("commitTransaction", "M20013", "100.00");
  // The server answers only when the test lets it: slower than all the time the test lets pass.
  server->script("commitTransaction", MainApiStandin::Scripted::heldReply(), 1);
  auto screen = openSwipe(2);
  swipeCard(*screen);
  typePin(*screen, standin::fixture::kCardPin);
  const int heartbeats = box->heartbeatsSent();
  ASSERT_TRUE(screen->doneButton()->tap());
  ASSERT_TRUE(arrives([&] { return server->http().heldCount() == 1; }));
  // A lot of virtual time passes before the reply: heartbeats and the box's watchdog go on.
  EXPECT_FALSE(pump([&] { return !screen->isCommitRunning(); }, 12.0));
  EXPECT_GE(box->heartbeatsSent(), heartbeats + 10);
  EXPECT_TRUE(services->hub->isTaviPresent());
  EXPECT_FALSE(platform::ui::Hud::on(*services->mainWindow).empty());
  // A second press meanwhile sends nothing more.
  const size_t requests = server->http().requestCount();
  screen->doneButtonPressed();
  // Everything on its way but the held reply has arrived: a second request would be counted.
  ASSERT_TRUE(platform::testing::settleIo(platform::testing::kHangGuard, &standin::HttpStandin::heldAnywhere));
  EXPECT_EQ(server->http().requestCount(), requests);
  server->http().releaseHeld();
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return !screen->isCommitRunning(); }, platform::testing::kHangGuard));
  RunLoop::main().advance(1);
  EXPECT_EQ(topClass(), PayResultScreen::kReceiptClassName);
  EXPECT_EQ(commitsRecorded(), 1u);
}

TEST_F(PayEndToEndTest, TheServersAnswersLeadToTheirPagesAndAnOpenOutcomeNeverToTheFailurePage) {
  struct Case {
    const char* name;
    MainApiStandin::Scripted script;
    std::string top;
    std::optional<std::string> failText;
    std::optional<std::string> alert;
    size_t recorded;   // commits the server processed
  };
  const Case cases[] = {
      {"gateway time-out", MainApiStandin::Scripted::httpStatus(504).processingFirst(),
       SwipeTimeOutViewController::kClassName, std::nullopt, std::nullopt, 1},
      {"bad gateway", MainApiStandin::Scripted::htmlErrorPage(502), SwipeTimeOutViewController::kClassName,
       std::nullopt, std::nullopt, 0},
      {"1030", MainApiStandin::Scripted::error("1030", "交易超时"), SwipeTimeOutViewController::kClassName,
       std::nullopt, std::nullopt, 0},
      {"dropped after processing", MainApiStandin::Scripted::dropAfterProcessing(),
       SwipeTimeOutViewController::kClassName, std::nullopt, std::nullopt, 1},
      {"0055", MainApiStandin::Scripted::error("0055", "余额不足"), SwipeViewController::kClassName, std::nullopt,
       "余额不足", 0},
      {"refused", MainApiStandin::Scripted::error("2009", "卡号无效"), SwiperCommitFailViewController::kClassName,
       "卡号无效", std::nullopt, 0},
      {"bad JSON", MainApiStandin::Scripted::badJson(), SwipeTimeOutViewController::kClassName, std::nullopt,
       std::nullopt, 0},
      {"paid without data", MainApiStandin::Scripted::successWithoutData(), PayResultScreen::kReceiptClassName,
       std::nullopt, std::nullopt, 0},
  };
  storeCommit("commitTransaction", "M20013", "100.00");
  size_t recorded = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->script("commitTransaction", c.script, 1);
    auto screen = openSwipe(2);
    swipeResult();
    typePin(*screen, standin::fixture::kCardPin);
    done(*screen);
    EXPECT_EQ(topClass(), c.top);
    if (c.failText) {
      auto page = std::dynamic_pointer_cast<SwiperCommitFailViewController>(services->navigation->topViewController());
      ASSERT_TRUE(page);
      EXPECT_EQ(page->failResultStr(), *c.failText);
    }
    if (c.top == SwipeTimeOutViewController::kClassName) {
      auto page = std::dynamic_pointer_cast<SwipeTimeOutViewController>(services->navigation->topViewController());
      ASSERT_TRUE(page);
      EXPECT_EQ(page->billNumber(), "Q2026");
      EXPECT_EQ(page->amount(), "100.00");
    }
    auto alert = AlertView::top();
    EXPECT_EQ(alert ? std::optional<std::string>(alert->message()) : std::nullopt, c.alert);
    recorded += c.recorded;
    EXPECT_EQ(commitsRecorded(), recorded);
    AlertView::dismissAll();
    services->navigation->popTo(*business, false);
    RunLoop::main().advance(2);
  }
}

TEST_F(PayEndToEndTest, ACommitThatNeverLeftShowsTheNetworkFailure) {
  storeCommit("commitTransaction", "M20013", "100.00");
  auto screen = openSwipe(2);
  swipeResult();
  typePin(*screen, standin::fixture::kCardPin);
  server->stop();
  done(*screen);
  auto page = std::dynamic_pointer_cast<SwiperCommitFailViewController>(services->navigation->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->failResultStr(), Strings::localized("NetworkConnectionFailed"));
  EXPECT_TRUE(screen->track().empty());
}

TEST_F(PayEndToEndTest, ARepaymentAsksTheFeeFirstAndCommitsWithTheInquirysSerialNumber) {
  // A made-up remittance commit (a business no remittance carries), to the pay screen's handling of
  // the fee inquiry: no shape is judged.
  standin::RequestShapesTesting::Unjudged unjudged;
  storeCommit("commitRemitTransaction", "M90000", "1000.00");
  feeInquiry = testing::repaymentFeeInquiry("1000.00");
  server->setQueryTransData("M50001", Json{{"sid", "S9"}, {"fee", 150}});
  auto screen = openSwipe(1);
  swipeResult();
  typePin(*screen, standin::fixture::kCardPin);
  done(*screen);
  ASSERT_TRUE(screen->feeAlert());
  EXPECT_EQ(screen->feeAlert()->message(), "本次还款操作手续费: 1.50元，点击“确定”完成信用卡还款操作");
  EXPECT_EQ(server->lastVerdict("queryTrans")->macOk, true);
  EXPECT_EQ(commitsRecorded(), 0u);
  ASSERT_TRUE(Inspector().answerAlert(Strings::localized("Ok")).isOk());
  ASSERT_TRUE(pump([&] { return !screen->isCommitRunning() && commitsRecorded() == 1; }, 120.0));
  ASSERT_TRUE(pump([&] { return !screen->isCommitRunning(); }, 10.0));
  auto lock = server->lock();
  const auto& commit = server->feature<standin::PayState>().commits.at(0);
  EXPECT_EQ(commit.method, "commitRemitTransaction");
  EXPECT_EQ(commit.srcsid, "S9");
  EXPECT_EQ(commit.amountFen, 100000);
}

// The server processes every commit and the connection then breaks, after a delay of virtual
// time drawn from a seeded generator (the client's timers run meanwhile): a thousand times the
// user sees only the time-out page, never the failure page, and every commit went out exactly once.
// The partner bank's app calls the client while a card payment is held at the host: the stack
// goes to the root with the pay screen. When the reply is lost after the host took the money, the
// time-out page still names it, over wherever the user is, and its record stays until the user
// leaves that page by its own way: another call of the bank's app taking the page away is not
// leaving it, and the next start names the payment again.
TEST_F(PayEndToEndTest, ACardPaymentHeldWhileAnotherAppCallsIsNamedWhereverTheUserIsAndKeptUntilItsPageIsLeft) {
  storeCommit("commitTransaction", "M20013", "120.50");
  server->script("commitTransaction", MainApiStandin::Scripted::dropAfterProcessing().heldUntilReleased(), 1);
  auto screen = openSwipe(2);
  swipeResult();
  typePin(*screen, standin::fixture::kCardPin);
  ASSERT_TRUE(screen->doneButton()->tap());
  ASSERT_TRUE(arrives([&] { return server->http().heldCount() == 1; }));
  AppScheduller::sharedAppScheduller()->scheduling();
  RunLoop::main().advance(1);
  ASSERT_EQ(services->navigation->stack().size(), 1u) << "the call took the stack to the root";
  ASSERT_EQ(CommitJournal::leftBehind().size(), 1u);

  server->http().releaseHeld();
  ASSERT_TRUE(pump([&] { return !screen->isCommitRunning(); }, 120.0));
  RunLoop::main().advance(1);
  auto page = std::dynamic_pointer_cast<SwipeTimeOutViewController>(services->navigation->topViewController());
  ASSERT_TRUE(page) << "the held payment is named over wherever the user is: " << topClass();
  EXPECT_EQ(page->amount(), "120.50");
  EXPECT_EQ(page->billNumber(), "Q2026");
  EXPECT_EQ(CommitJournal::leftBehind().size(), 1u) << "its page is up: a run that ended now shows it again";
  RunLoop::main().advance(4);  // up for seconds
  AppScheduller::sharedAppScheduller()->scheduling();
  RunLoop::main().advance(1);
  ASSERT_EQ(services->navigation->stack().size(), 1u) << "the call took the page away";
  ASSERT_EQ(CommitJournal::leftBehind().size(), 1u) << "a page taken away was not left";
  {
    testing::JournalStartStack nextStart;
    ASSERT_TRUE(CommitJournal::showLeftBehind(*nextStart));
    auto again = std::dynamic_pointer_cast<SwipeTimeOutViewController>(nextStart->topViewController());
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->paymentMade());
    EXPECT_EQ(again->billNumber(), "Q2026");
    EXPECT_EQ(again->amount(), "120.50");
    nextStart.leavePages();
  }
  EXPECT_TRUE(CommitJournal::leftBehind().empty()) << "its page was left";
  EXPECT_EQ(commitsRecorded(), 1u);
}

// A card bill held at the host while a screen opened over the app covers it (a push message's
// screen presented over everything): the server answers paid and the receipt lands under the
// cover. Its record stays, marked paid with the reply's serial: a run that ends with the cover up
// shows the payment as made at the next start, never as timed out, with the number the receipt
// shows. Uncovered and up for seconds, the receipt still keeps its record when the partner bank's
// app takes it away; only the receipt's own way on lets the record go.
TEST_F(PayEndToEndTest, APaidReceiptUnderACoverKeepsItsRecordAndTheNextStartShowsThePaymentAsMade) {
  storeCommit("commitTransaction", "M20013", "120.50");
  server->script("commitTransaction", MainApiStandin::Scripted::heldReply(), 1);
  auto screen = openSwipe(2);
  swipeResult();
  typePin(*screen, standin::fixture::kCardPin);
  ASSERT_TRUE(screen->doneButton()->tap());
  ASSERT_TRUE(arrives([&] { return server->http().heldCount() == 1; }));
  auto cover = std::make_shared<BusinessScreen>();
  services->navigation->presentModal(cover, true);
  RunLoop::main().advance(1);

  server->http().releaseHeld();
  ASSERT_TRUE(pump([&] { return !screen->isCommitRunning(); }, 120.0));
  RunLoop::main().advance(1);
  ASSERT_EQ(topClass(), PayResultScreen::kReceiptClassName) << "the receipt, under the cover";
  EXPECT_EQ(services->navigation->presentedViewController(), cover);
  const std::string serial = platform::json::textOnly(receipts.back()->retData, "sysref").value_or("");
  ASSERT_FALSE(serial.empty()) << receipts.back()->retData.dump();
  // The run ends with the cover up.
  ASSERT_NO_FATAL_FAILURE(testing::expectMadeAtNextStart("120.50", "Q2026", serial));
  cover->dismissModal(true);
  RunLoop::main().advance(4);
  EXPECT_EQ(CommitJournal::leftBehind().size(), 1u) << "the receipt is up: a run that ended now shows it again";
  auto receipt = receipts.back();
  AppScheduller::sharedAppScheduller()->scheduling();
  RunLoop::main().advance(1);
  ASSERT_EQ(services->navigation->stack().size(), 1u) << "the call took the receipt away";
  ASSERT_NO_FATAL_FAILURE(testing::expectMadeAtNextStart("120.50", "Q2026", serial));

  // The same receipt, up again and left by one of its own ways (as its buttons do).
  services->navigation->push(receipt, false);
  RunLoop::main().advance(1);
  receipt->leave();
  services->navigation->popToRoot(true);
  RunLoop::main().advance(1);
  EXPECT_TRUE(CommitJournal::leftBehind().empty()) << "the receipt was left by its own way";
  EXPECT_EQ(commitsRecorded(), 1u);
}

TEST_F(PayEndToEndTest, AThousandCommitsLostAfterProcessingNeverShowAFailureNorGoOutTwice) {
  storeCommit("commitTransaction", "M20013", "100.00");
  std::mt19937 random(20261211);
  std::uniform_int_distribution<int> delayMs(0, 3);
  constexpr int kRuns = 1000;
  int timeOutPages = 0;
  for (int run = 0; run < kRuns; ++run) {
    const std::chrono::milliseconds delay(delayMs(random));
    const auto drop = MainApiStandin::Scripted::dropAfterProcessing();
    server->script("commitTransaction", delay.count() > 0 ? drop.heldUntilReleased() : drop, 1);
    auto screen = openSwipe(2);
    swipeResult();
    typePin(*screen, standin::fixture::kCardPin);
    if (delay.count() > 0) {
      ASSERT_TRUE(screen->doneButton()->tap());
      // Processed and held: the delay passes, then the connection breaks.
      ASSERT_TRUE(arrives([&] { return server->http().heldCount() == 1; })) << "run " << run;
      ASSERT_EQ(commitsRecorded(), static_cast<size_t>(run + 1)) << "run " << run;
      RunLoop::main().advance(delay);
      server->http().releaseHeld();
      ASSERT_TRUE(pump([&] { return !screen->isCommitRunning(); }, 120.0)) << "run " << run;
    } else {
      done(*screen);
    }
    const std::string top = topClass();
    ASSERT_NE(top, SwiperCommitFailViewController::kClassName) << "run " << run;
    timeOutPages += top == SwipeTimeOutViewController::kClassName;
    // Time passes on the page; nothing is sent again by itself.
    RunLoop::main().advance(70);
    ASSERT_EQ(commitsRecorded(), static_cast<size_t>(run + 1)) << "run " << run;
    services->navigation->popTo(*business, false);
    RunLoop::main().advance(1);
  }
  EXPECT_EQ(timeOutPages, kRuns);
  size_t calls = 0;
  for (const auto& v : server->verdicts()) calls += v.method == "commitTransaction";
  EXPECT_EQ(calls, static_cast<size_t>(kRuns));
}

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
// Under a sanitizer most resident memory is the sanitizer's own (shadow, histories, quarantine)
// and grows with the work; what a leak shows in is the bytes the program holds on the heap.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
long long memoryHeld() { return static_cast<long long>(__sanitizer_get_current_allocated_bytes()); }
constexpr const char* kMemoryHeld = "heap";
#else
long long memoryHeld() {
  long long pages = 0, resident = 0;
  std::ifstream statm("/proc/self/statm");
  return statm >> pages >> resident ? resident * ::sysconf(_SC_PAGESIZE) : 0;
}
constexpr const char* kMemoryHeld = "resident";
#endif

// What the process holds: memory (resident, or on the heap under a sanitizer), open descriptors
// and threads.
struct ProcessUse {
  long long memoryBytes = 0;
  int descriptors = 0;
  int threads = 0;
};

ProcessUse processUse() {
  ProcessUse use;
  use.memoryBytes = memoryHeld();
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++use.descriptors;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++use.threads;
  return use;
}

// A long session holds: a thousand bills paid by card one after another in one process on the
// virtual clock, logged in once (the Wi-Fi box's swipe, the PIN, the commit, the receipt, back to
// the business screen). After the first hundred, resident memory, descriptors and threads stay
// flat; the server judged every commit once and accepted it, and the statistics files stay
// within their cap.
TEST_F(PayEndToEndTest, AThousandBillsPaidInOneSessionKeepMemoryAndDescriptorsFlat) {
  storeCommit("commitTransaction", "M20013", "100.00");
  constexpr int kRuns = 1000;
  constexpr int kWarmUp = 100;
  ProcessUse warm;
  for (int run = 0; run < kRuns; ++run) {
    auto screen = openSwipe(2);
    ASSERT_NO_FATAL_FAILURE(swipeCard(*screen)) << "run " << run;
    typePin(*screen, standin::fixture::kCardPin);
    ASSERT_NO_FATAL_FAILURE(done(*screen)) << "run " << run;
    ASSERT_EQ(receipts.size(), 1u) << "run " << run;
    ASSERT_EQ(services->navigation->topViewController(), receipts[0]) << "run " << run;
    receipts.clear();
    services->navigation->popTo(*business, false);
    RunLoop::main().advance(1);
    // The stand-in's own log of whole requests is not the client's to keep.
    server->http().clearRequests();
    if (run + 1 == kWarmUp) warm = processUse();
  }
  const ProcessUse end = processUse();
  std::printf("after %d bills: %s %.1f MB, %d descriptors, %d threads; after %d: %.1f MB, %d, %d\n", kWarmUp,
              kMemoryHeld, warm.memoryBytes / 1048576.0, warm.descriptors, warm.threads, kRuns,
              end.memoryBytes / 1048576.0, end.descriptors, end.threads);
  // 900 payments in 4 MB: a leak of a screen, a request or a reply each time is far more.
  EXPECT_LE(end.memoryBytes - warm.memoryBytes, 4ll << 20) << kMemoryHeld;
  // A connection or a worker may be on its way out at either count; a leak grows with the runs.
  EXPECT_LE(end.descriptors, warm.descriptors + 2);
  EXPECT_LE(end.threads, warm.threads + 2);

  EXPECT_EQ(commitsRecorded(), static_cast<size_t>(kRuns));
  size_t judged = 0;
  for (const auto& verdict : server->verdicts()) {
    if (verdict.method != "commitTransaction") continue;
    ++judged;
    EXPECT_EQ(verdict.retCode, "0000");
  }
  EXPECT_EQ(judged, static_cast<size_t>(kRuns));
  for (std::string_view name : {DataStatistics::kUploadFile, DataStatistics::kTempFile, DataStatistics::kTempRegFile,
                                DataStatistics::kTempPushFile}) {
    const auto file = platform::Sandbox::caches() / std::string(name);
    if (!std::filesystem::exists(file.string())) continue;
    EXPECT_LE(std::filesystem::file_size(file.string()), DataStatistics::kFileCapBytes) << name;
  }
}

}  // namespace
}  // namespace nvx
