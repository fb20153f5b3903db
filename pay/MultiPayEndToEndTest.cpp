// The multi-pay screen end to end against the main-API stand-in on loopback: a mobile recharge
// paid from the wallet with a red packet and the pay password (the stand-in checks the virtual
// terminal's MAC and PIN key, the pay type's fields and the series), and a donation paid by card
// through the simulated Wi-Fi reader box.
#include <gtest/gtest.h>

#include "app/ui/NVXBaseViewController.h"
#include "app/ui/testing/TestPictureBundle.h"
#include "core/session/User.h"
#include "core/shell/ScreenRegistry.h"
#include "net/MainApiRequest.h"
#include "net/NetService.h"
#include "net/RequestHook.h"
#include "net/ServerConfig.h"
#include "net/TerminalManager.h"
#include "pay/NVXMultPayViewController.h"
#include "pay/PaymentOrder.h"
#include "pay/testing/PayStandinTest.h"
#include "standin/testing/RequestShapesTesting.h"
#include "pay/testing/PayTestSupport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/NetConfig.h"
#include "platform/testing/HangGuard.h"
#include "platform/ui/AlertView.h"
#include "reader/testing/WexTestHarness.h"
#include "standin/MainApiStandin.h"
#include "standin/SimulatedWifiBox.h"
#include "standin/StandinFixture.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/PayRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using platform::RunLoop;
using platform::ui::AlertView;
using standin::MainApiStandin;
using testing::PayTestServices;
using testing::RecordingResultScreen;

class GateScreen : public NVXBaseViewController {
 public:
  std::string className() const override { return "MobileRechargeViewController"; }
};

class MultiPayEndToEndTest : public testing::PayStandinTest {
 protected:
  // Its orders are of the test's own making (a business's number on a made-up order), to the pay
  // screen's handling: no shape is judged.
  standin::RequestShapesTesting::Unjudged unjudged_;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startStandin(false));
    User& user = User::currentUser();
    user.setPsamNo(standin::fixture::kVirtualTermid);
    gate = std::make_shared<GateScreen>();
  }

  void storeCommit(const std::string& busid, const std::string& amount) {
    commit = MainApiRequest::postForm("commitTransaction", Identity::Profile)
                 .busid(busid)
                 .field("billno", "13800000000")
                 .field("amount", amount);
  }
  std::shared_ptr<NVXMultPayViewController> open(bool wallet, int64_t fen) {
    auto screen = NVXMultPayViewController::create();
    PaymentOrder order(commit.value_or(MainApiRequest::postForm("commitTransaction", Identity::None)));
    order.amountFen = fen;
    order.summary = {TransactionInfoLabelSource::sourceWithLeftValue("支付金额", fen)};
    order.texts = {"支付", std::nullopt, "请刷卡", "请输入密码", std::nullopt, "确认支付"};
    order.traits = wallet ? testing::walletBusiness() : testing::cardBusiness();
    order.payScreen = PaymentOrder::kMultiPayScreen;
    screen->setPaymentOrder(std::move(order));
    services->navigation->push(screen, false);
    RunLoop::main().advance(1);
    return screen;
  }
  void done(NVXMultPayViewController& screen) {
    ASSERT_TRUE(screen.doneButton()->tap());
    ASSERT_TRUE(pump([&] { return !screen.isCommitRunning(); }, 120.0) ||
                RunLoop::main().drainIoUntil([&] { return !screen.isCommitRunning(); }, platform::testing::kHangGuard));
    RunLoop::main().advance(1);
  }
  std::string topClass() const { return services->navigation->topViewController()->className(); }

  std::shared_ptr<GateScreen> gate;
  std::optional<MainApiRequest> commit;
};

TEST_F(MultiPayEndToEndTest, AMobileRechargePaidFromTheWalletWithARedPacketAndThePayPassword) {
  {
    auto lock = server->lock();
    server->feature<standin::MultiPayState>().redPackets = {{"g1", 1000}};
  }
  standin::publishWalletData(*server);
  User& user = User::currentUser();
  services->navigation->push(gate, false);
  ASSERT_NO_FATAL_FAILURE(signInWallet(gate));
  storeCommit("M20013", "30.00");

  auto screen = open(/*wallet=*/true, 3000);
  // Nothing but the requests runs on the loop here: wait for their replies in real time.
  ASSERT_TRUE(RunLoop::main().drainIoUntil(
      [&] { return screen->walletManager() && screen->walletManager()->isShowInitAmount(); },
      platform::testing::kHangGuard));
  EXPECT_TRUE(screen->walletManager()->hasRedPackets());
  EXPECT_EQ(user.amount(), "100.00");
  ASSERT_TRUE(screen->walletPayHeader()->tap());
  screen->choosenRedPacket(1000, {"g1"});
  screen->passwordTextField()->setText("135790");
  done(*screen);

  auto verdict = server->lastVerdict("commitTransaction");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->macOk, true);
  EXPECT_EQ(verdict->pinOk, true);
  EXPECT_EQ(verdict->retCode, "0000");
  {
    auto lock = server->lock();
    const auto& state = server->feature<standin::MultiPayState>();
    ASSERT_EQ(state.commits.size(), 1u);
    EXPECT_EQ(state.commits[0].type, "XH");
    EXPECT_EQ(state.commits[0].termid, standin::fixture::kVirtualTermid);
    EXPECT_EQ(state.commits[0].amountFen, 3000);
    EXPECT_EQ(state.commits[0].famountFen, 1000);
    EXPECT_EQ(state.balanceFen, 8000);
  }
  const auto sent = server->http().lastRequest();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->body.find("wallet="), std::string::npos);
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(topClass(), PayResultScreen::kReceiptClassName);
  EXPECT_EQ(receipts[0]->transactionData["paytype"], "XH");
  EXPECT_EQ(receipts[0]->transactionData["famount"], "10.00");
  EXPECT_EQ(receipts[0]->transactionBusId, "M20013");
}

TEST_F(MultiPayEndToEndTest, ADonationPaidByCardThroughTheSimulatedReader) {
  ASSERT_NO_FATAL_FAILURE(passReaderGate(gate));
  storeCommit("M20015", "12.00");

  auto screen = open(/*wallet=*/false, 1200);
  swipeCard(*screen);
  typePin(*screen, standin::fixture::kCardPin);
  done(*screen);

  auto verdict = server->lastVerdict("commitTransaction");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->macOk, true);
  EXPECT_EQ(verdict->pinOk, true);
  EXPECT_EQ(verdict->retCode, "0000");
  {
    auto lock = server->lock();
    const auto& commits = server->feature<standin::PayState>().commits;
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].termid, kBoxKsn);
    EXPECT_EQ(commits[0].amountFen, 1200);
  }
  const auto sent = server->http().lastRequest();
  ASSERT_TRUE(sent);
  EXPECT_NE(sent->body.find("otrack=" + standin::fixture::encryptedTracksHex("0007")), std::string::npos);
  EXPECT_NE(sent->body.find("wallet=&"), std::string::npos);
  EXPECT_EQ(topClass(), PayResultScreen::kReceiptClassName);
}

// The commit meets an expired login: the re-login alert, the login, back on the pay screen with
// the swipe and the PIN. Done signs the reader's terminal in again (the new login came without
// its key) and pays on, the one commit of the order accepted; nothing blames the reader.
TEST_F(MultiPayEndToEndTest, AfterARenewedLoginACardPaymentPaysOnWithAFreshReaderKey) {
  recordLogins();
  ASSERT_NO_FATAL_FAILURE(passReaderGate(gate));
  storeCommit("M20015", "12.00");
  auto screen = open(/*wallet=*/false, 1200);
  ASSERT_NO_FATAL_FAILURE(commitMeetsExpiredLogin(*screen));
  EXPECT_EQ(prompt(), swipe::kLoginRenewed);
  EXPECT_EQ(screen->passwordTextField()->text().size(), 6u);
  settle(3);

  ASSERT_NO_FATAL_FAILURE(doneUntilReceipt(*screen));
  auto verdict = server->lastVerdict("commitTransaction");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->pinOk, true);
  EXPECT_EQ(verdict->retCode, "0000");
  auto lock = server->lock();
  EXPECT_EQ(server->feature<standin::PayState>().commits.size(), 1u);
}

// The wallet's commit meets an expired login: the login takes the wallet's virtual-terminal keys
// with it, as it takes the reader's. Back on the screen the user is told the login was renewed;
// Done signs the virtual terminal in again and pays on with the typed pay password, the order's
// one commit; nothing blames the reader.
TEST_F(MultiPayEndToEndTest, AfterARenewedLoginAWalletPaymentPaysOnWithFreshTerminalKeys) {
  recordLogins();
  standin::publishWalletData(*server);
  services->navigation->push(gate, false);
  ASSERT_NO_FATAL_FAILURE(signInWallet(gate));
  storeCommit("M20013", "30.00");
  auto screen = open(/*wallet=*/true, 3000);
  ASSERT_TRUE(RunLoop::main().drainIoUntil(
      [&] { return screen->walletManager() && screen->walletManager()->isShowInitAmount(); },
      platform::testing::kHangGuard));
  ASSERT_TRUE(screen->walletPayHeader()->tap());
  screen->passwordTextField()->setText("135790");
  server->script("commitTransaction", MainApiStandin::Scripted::tokenExpired("1023"), 1);
  ASSERT_TRUE(screen->doneButton()->tap());
  ASSERT_TRUE(pump([&] { return !screen->isCommitRunning() && AlertView::top() != nullptr; }, 120.0));
  ASSERT_NO_FATAL_FAILURE(logInAgain(std::string(standin::ScriptedAnswer::kTokenExpiredText)));
  // The login's reply gives the wallet's accounts and balance back (its terminal keys it does not).
  User::currentUser().setPan("6288000000000001");
  User::currentUser().setGiftno("6288000000000099");
  User::currentUser().setAmount("100.00");
  ASSERT_EQ(top(), screen);
  ASSERT_FALSE(User::currentUser().vpsamPIK());
  EXPECT_EQ(prompt(), swipe::kLoginRenewed);
  EXPECT_EQ(screen->passwordTextField()->text().size(), 6u);
  settle(3);

  ASSERT_NO_FATAL_FAILURE(doneUntilReceipt(*screen));
  auto verdict = server->lastVerdict("commitTransaction");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->macOk, true);
  EXPECT_EQ(verdict->pinOk, true);
  EXPECT_EQ(verdict->retCode, "0000");
  auto lock = server->lock();
  const auto& state = server->feature<standin::MultiPayState>();
  ASSERT_EQ(state.commits.size(), 1u);
  EXPECT_EQ(state.commits[0].amountFen, 3000);
  EXPECT_EQ(state.balanceFen, 7000);
}

}  // namespace
}  // namespace nvx
