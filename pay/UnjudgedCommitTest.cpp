// A commit whose reply cannot be judged may have moved the money: the server took the request and
// what came back says nothing certain. Over every commit road of the pay screens (the card pay
// screen, the card pay screen after a fee inquiry, the multi-pay screen by card and from the
// wallet) and every kind of reply that cannot be judged, the stand-in processes the commit and
// then answers badly: the user sees only the time-out page with the query number and the amount,
// never the failure page, and nothing is sent again by itself. Over the same roads, a commit whose
// record cannot be written is never sent: an alert says the payment was not started.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "app/ui/NVXBaseViewController.h"
#include "core/session/User.h"
#include "net/MainApiRequest.h"
#include "net/TerminalManager.h"
#include "pay/CommitJournal.h"
#include "pay/NVXMultPayViewController.h"
#include "pay/PaymentOrder.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwipeViewController.h"
#include "pay/SwiperCommitFailViewController.h"
#include "pay/testing/PayStandinTest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/testing/HangGuard.h"
#include "platform/testing/UnwritableFolder.h"
#include "platform/ui/AlertView.h"
#include "standin/MainApiStandin.h"
#include "standin/StandinFixture.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/testing/RequestShapesTesting.h"

namespace nvx {
namespace {

using platform::Json;
using platform::RunLoop;
using standin::MainApiStandin;

class UnjudgedGateScreen : public NVXBaseViewController {
 public:
  std::string className() const override { return "BillNumberRemittanceVeiwController"; }
};

class UnjudgedCommitTest : public testing::PayStandinTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startStandin(true));
    // The reader signed in through the gate, and the wallet's virtual terminal.
    gate = std::make_shared<UnjudgedGateScreen>();
    ASSERT_NO_FATAL_FAILURE(passReaderGate(gate));
    standin::publishWalletData(*server);
    ASSERT_NO_FATAL_FAILURE(signInWallet(gate));
  }

  // A bill's commit in the shape a bill's screen prepares it (the stand-in reads no other).
  static MainApiRequest commitRequest(const std::string& path) {
    return MainApiRequest::postForm(path, IdentityShape::billCommit())
        .busid("M20013")
        .field("srcsid", "Q2026")
        .field("billno", "8800123")
        .field("amount", "5.00");
  }
  // A mobile recharge (paid by card, or from the wallet too).
  static PaymentOrder order(const std::string& path, const char* payScreen, bool wallet) {
    PaymentOrder order(commitRequest(path));
    order.amountFen = 500;
    order.summary = {TransactionInfoLabelSource::sourceWithLeftValue("支付金额", int64_t{500})};
    order.texts = {"支付", std::nullopt, "请刷卡", "请输入密码", std::nullopt, "确认支付"};
    order.traits = wallet ? testing::walletBusiness() : testing::cardBusiness();
    order.payScreen = payScreen;
    return order;
  }
  // Each swipe has its own random number, as a reader gives (the server refuses a replayed one).
  void swipeResult() {
    char rnd[17];
    std::snprintf(rnd, sizeof rnd, "%016X", ++swipes);
    services->hub->onDecodeCompleted(std::nullopt, kBoxKsn, standin::fixture::encryptedTracksHex("0007"), 0, 0, 0,
                                     rnd, "622202XXXXXX0123", "2512", std::nullopt);
  }
  unsigned swipes = 0;
  template <class Screen>
  void waitForCommit(Screen& screen) {
    ASSERT_TRUE(pump([&] { return !screen.isCommitRunning(); }, 120.0) ||
                RunLoop::main().drainIoUntil([&] { return !screen.isCommitRunning(); }, platform::testing::kHangGuard));
    RunLoop::main().advance(1);
  }

  // --- the commit roads: each opens its pay screen, pays and waits for the reply ---
  void payOnTheSwipeScreen() {
    auto screen = SwipeViewController::create();
    screen->setPaymentOrder(order("commitTransaction", PaymentOrder::kSwipeScreen, false));
    services->navigation->push(screen, false);
    RunLoop::main().advance(1);
    swipeResult();
    typePin(*screen, standin::fixture::kCardPin);
    ASSERT_TRUE(screen->doneButton()->tap());
    waitForCommit(*screen);
  }
  void payAfterAFeeInquiry() {
    // A made-up remittance commit (the bill's business on the remittance path), to the pay screen's
    // handling of the fee inquiry and the reply: no shape is judged.
    standin::RequestShapesTesting::Unjudged unjudged;
    server->setQueryTransData("M50001", Json{{"sid", "Q2026"}, {"fee", 0}});
    auto screen = SwipeViewController::create();
    PaymentOrder o = order("commitRemitTransaction", PaymentOrder::kSwipeScreen, false);
    o.traits.feeInquiry = testing::repaymentFeeInquiry("5.00");
    screen->setPaymentOrder(std::move(o));
    services->navigation->push(screen, false);
    RunLoop::main().advance(1);
    swipeResult();
    typePin(*screen, standin::fixture::kCardPin);
    ASSERT_TRUE(screen->doneButton()->tap());
    ASSERT_TRUE(pump([&] { return !screen->isFeeInquiryRunning(); }, 120.0));
    waitForCommit(*screen);
  }
  void payOnTheMultiPayScreen(bool wallet) {
    auto screen = NVXMultPayViewController::create();
    screen->setPaymentOrder(order("commitTransaction", PaymentOrder::kMultiPayScreen, wallet));
    services->navigation->push(screen, false);
    RunLoop::main().advance(1);
    if (wallet) {
      ASSERT_TRUE(RunLoop::main().drainIoUntil(
          [&] { return screen->walletManager() && screen->walletManager()->isShowInitAmount(); },
          platform::testing::kHangGuard));
      ASSERT_TRUE(screen->walletPayHeader()->tap());
      screen->passwordTextField()->setText("135790");
    } else {
      swipeResult();
      typePin(*screen, standin::fixture::kCardPin);
    }
    ASSERT_TRUE(screen->doneButton()->tap());
    waitForCommit(*screen);
  }

  // The commits the stand-in processed: the wallet's are kept apart.
  size_t commitsProcessed(bool wallet) {
    auto lock = server->lock();
    return wallet ? server->feature<standin::MultiPayState>().commits.size()
                  : server->feature<standin::PayState>().commits.size();
  }
  size_t commitCalls() {
    size_t calls = 0;
    for (const auto& v : server->verdicts()) calls += v.method == "commitTransaction" || v.method == "commitRemitTransaction";
    return calls;
  }

  std::shared_ptr<UnjudgedGateScreen> gate;
};

TEST_F(UnjudgedCommitTest, EveryCommitRoadShowsOnlyTheTimeOutPageForAReplyThatCannotBeJudged) {
  struct Road {
    const char* name;
    std::function<void()> pay;
    const char* method;
    bool wallet;
  };
  const Road roads[] = {
      {"card pay screen", [this] { payOnTheSwipeScreen(); }, "commitTransaction", false},
      {"after a fee inquiry", [this] { payAfterAFeeInquiry(); }, "commitRemitTransaction", false},
      {"multi-pay by card", [this] { payOnTheMultiPayScreen(false); }, "commitTransaction", false},
      {"multi-pay from the wallet", [this] { payOnTheMultiPayScreen(true); }, "commitTransaction", true},
  };
  struct Answer {
    const char* name;
    MainApiStandin::Scripted script;
  };
  const Answer answers[] = {
      {"HTTP 500", MainApiStandin::Scripted::htmlErrorPage(500).processingFirst()},
      {"HTTP 503", MainApiStandin::Scripted::htmlErrorPage(503).processingFirst()},
      {"HTTP 504", MainApiStandin::Scripted::httpStatus(504).processingFirst()},
      {"200, JSON but not the envelope", MainApiStandin::Scripted::rawBody(R"({"result":"ok"})").processingFirst()},
      {"200, not JSON", MainApiStandin::Scripted::badJson().processingFirst()},
      {"200, an empty body", MainApiStandin::Scripted::rawBody("").processingFirst()},
      {"0000 whose data is a list", MainApiStandin::Scripted::success(Json::array({1, 2})).processingFirst()},
      {"0000 whose data is a number", MainApiStandin::Scripted::success(Json(7)).processingFirst()},
      {"connection lost after sending", MainApiStandin::Scripted::dropAfterProcessing()},
      // A redirect the client does not follow: the server had the whole commit.
      {"307 to another host", MainApiStandin::Scripted::redirect(307, "https://elsewhere.invalid/commit").processingFirst()},
      {"301 to plain HTTP", MainApiStandin::Scripted::redirect(301, "http://127.0.0.1/commit").processingFirst()},
  };
  for (const auto& road : roads) {
    for (const auto& answer : answers) {
      SCOPED_TRACE(std::string(road.name) + " / " + answer.name);
      server->script(road.method, answer.script, 1);
      const size_t callsBefore = commitCalls();
      const size_t processedBefore = commitsProcessed(road.wallet);
      ASSERT_NO_FATAL_FAILURE(road.pay());
      auto top = services->navigation->topViewController();
      ASSERT_TRUE(top);
      EXPECT_EQ(top->className(), SwipeTimeOutViewController::kClassName);
      if (auto page = std::dynamic_pointer_cast<SwipeTimeOutViewController>(top)) {
        EXPECT_EQ(page->billNumber(), "Q2026");
        EXPECT_EQ(page->amount(), "5.00");
      }
      EXPECT_EQ(platform::ui::AlertView::top(), nullptr);
      // Time passes on the page: nothing goes out again by itself.
      RunLoop::main().advance(70);
      EXPECT_EQ(commitsProcessed(road.wallet), processedBefore + 1);
      EXPECT_EQ(commitCalls(), callsBefore + 1);
      platform::ui::AlertView::dismissAll();
      services->navigation->popTo(*gate, false);
      RunLoop::main().advance(2);
    }
  }
}

TEST_F(UnjudgedCommitTest, ACommitWhoseRecordCannotBeWrittenIsNeverSentAndSaysThePaymentWasNotStarted) {
  struct Road {
    const char* name;
    std::function<void()> pay;
    bool wallet;
  };
  const Road roads[] = {
      {"card pay screen", [this] { payOnTheSwipeScreen(); }, false},
      {"after a fee inquiry", [this] { payAfterAFeeInquiry(); }, false},
      {"multi-pay by card", [this] { payOnTheMultiPayScreen(false); }, false},
      {"multi-pay from the wallet", [this] { payOnTheMultiPayScreen(true); }, true},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    platform::testing::UnwritableFolder journal(CommitJournal::folder());
    ASSERT_TRUE(journal);
    const size_t callsBefore = commitCalls();
    const size_t processedBefore = commitsProcessed(road.wallet);
    ASSERT_NO_FATAL_FAILURE(road.pay());
    EXPECT_EQ(commitCalls(), callsBefore);
    EXPECT_EQ(commitsProcessed(road.wallet), processedBefore);
    auto alert = platform::ui::AlertView::top();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), platform::Strings::localized("PaymentNotStarted"));
    // Nothing failed at the server and nothing is in doubt: no failure page, no time-out page.
    auto top = services->navigation->topViewController();
    ASSERT_TRUE(top);
    EXPECT_NE(top->className(), SwipeTimeOutViewController::kClassName);
    EXPECT_FALSE(std::dynamic_pointer_cast<SwiperCommitFailViewController>(top));
    EXPECT_NE(top.get(), gate.get());
    platform::ui::AlertView::dismissAll();
    services->navigation->popTo(*gate, false);
    RunLoop::main().advance(2);
  }
  // With the folder writable again the same road pays.
  const size_t processedBefore = commitsProcessed(false);
  ASSERT_NO_FATAL_FAILURE(payOnTheSwipeScreen());
  EXPECT_EQ(commitsProcessed(false), processedBefore + 1);
}

}  // namespace
}  // namespace nvx
