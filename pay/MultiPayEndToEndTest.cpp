// The multi-pay screen end to end against the main-API stand-in on loopback: a mobile recharge
// paid from the wallet with a red packet and the pay password (the stand-in checks the virtual
// terminal's MAC and PIN key, the pay type's fields and the series), and a donation paid by card
// through the simulated Wi-Fi reader box; and the pay password of a wallet activated from Done.
#include <gtest/gtest.h>

#include "app/ui/NVXBaseViewController.h"
#include "app/ui/testing/TestPictureBundle.h"
#include "app/ui/testing/TestScreenServices.h"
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
#include "platform/ui/Inspector.h"
#include "reader/testing/WexTestHarness.h"
#include "standin/MainApiStandin.h"
#include "standin/SimulatedWifiBox.h"
#include "standin/StandinFixture.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/WalletRoutes.h"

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
  // Nothing but the wallet's queries runs on the loop: waits for their replies in real time.
  static bool walletRead(NVXMultPayViewController& screen) {
    return RunLoop::main().drainIoUntil(
        [&] { return screen.walletManager() && screen.walletManager()->isShowInitAmount(); },
        platform::testing::kHangGuard);
  }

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
  ASSERT_TRUE(walletRead(*screen));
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
  ASSERT_TRUE(walletRead(*screen));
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


// Done on a wallet not yet activated: the activation, where the user gives a pay password, and
// back. The screen shows the wallet as it now is, and the next Done asks for the password exactly
// when the wallet asks for it; what the wallet asks for and does not get, it refuses.
TEST_F(MultiPayEndToEndTest, AfterAnActivationFromDoneThePayPasswordIsAskedAsTheWalletAsks) {
  ScreenRegistry::shared().add(NVXMultPayViewController::kActivationClassName, [] {
    return std::make_shared<testing::NamedTestScreen>(NVXMultPayViewController::kActivationClassName);
  });
  standin::publishWalletData(*server);
  services->navigation->push(gate, false);
  ASSERT_NO_FATAL_FAILURE(signInWallet(gate));
  User& user = User::currentUser();
  const struct {
    const char* name;
    bool asks;  // as the login said, and the wallet keeps
    const char* footer;
    int walletRows;
    bool withPin;
  } cases[] = {
      {"the asking switched off", false, "您已开启免输密码支付功能，可在密码管理中关闭", 2, false},
      {"the asking on", true, nullptr, 3, true},
  };
  size_t paid = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    user.setStatus(false);
    user.setHasPwd(false);
    user.setIsAsk(c.asks);
    {
      auto lock = server->lock();
      auto& wallet = server->feature<standin::WalletState>();
      wallet.payPassword.reset();
      wallet.asksPayPassword = c.asks;
    }
    storeCommit("M20013", "30.00");
    auto screen = open(/*wallet=*/true, 3000);
    ASSERT_TRUE(walletRead(*screen));
    ASSERT_TRUE(screen->walletPayHeader()->tap());
    ASSERT_TRUE(screen->doneButton()->tap());
    ASSERT_TRUE(AlertView::top());
    ASSERT_TRUE(platform::ui::Inspector().answerAlert("激活钱包").isOk());
    RunLoop::main().advance(1);
    ASSERT_EQ(topClass(), NVXMultPayViewController::kActivationClassName);
    // The activation: the wallet active, with the pay password the user gave.
    {
      auto lock = server->lock();
      server->feature<standin::WalletState>().payPassword = "135790";
    }
    user.setStatus(true);
    user.setHasPwd(true);
    services->navigation->popTo(*screen, false);
    RunLoop::main().advance(1);

    EXPECT_EQ(screen->tableView()->numberOfRows(0), c.walletRows) << "the rows the wallet now has are on screen";
    const std::string shown = inspector().render();
    EXPECT_EQ(shown.find("请在密码管理中设置支付密码"), std::string::npos) << shown;
    if (c.footer) {
      EXPECT_NE(shown.find(c.footer), std::string::npos) << shown;
    }
    if (c.asks) {
      ASSERT_TRUE(screen->doneButton()->tap());
      EXPECT_EQ(prompt(), "请输入正确的密码");
      screen->passwordTextField()->setText("135790");
    }
    ASSERT_TRUE(screen->doneButton()->tap());
    ASSERT_TRUE(pump([&] { return receipts.size() > paid || AlertView::top() != nullptr; }, 120.0)) << inspector().render();
    ASSERT_EQ(AlertView::top(), nullptr) << AlertView::top()->message();
    ++paid;
    auto lock = server->lock();
    const auto& commits = server->feature<standin::PayState>().commits;
    ASSERT_EQ(commits.size(), paid);
    EXPECT_EQ(commits.back().withPin, c.withPin);
  }
}

}  // namespace
}  // namespace nvx
