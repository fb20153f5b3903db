/*
 * Runs a whole payment against the test server and checks it from both sides. It seeds a packet
 * and a signed-in user, opens the payment screen, picks the packet on the pushed screen, returns
 * and submits. Waits on screen state separate the steps that depend on replies, and the closing
 * checks read what the server recorded.
 */
#include <gtest/gtest.h>

#include "pay/NVXMultPayViewController.h"
#include "pay/PayTableHeaderView.h"
#include "platform/testing/HangGuard.h"
#include "wallet/ChooseRedPageViewController.h"
#include "wallet/testing/WalletScreenFixture.h"

namespace nvx {
namespace {

using platform::RunLoop;

// A phone recharge paid on the multi-pay screen from the wallet with a red packet chosen on the
// wallet's own choice screen, authorised by the pay password: the server takes 20.00 from the
// balance and the 10.00 packet.
class MultiPayRedPacketTest : public testing::WalletScreenFixture {};

TEST_F(MultiPayRedPacketTest, AWalletPaymentWithARedPacketChosenOnTheChoiceScreen) {
  {
    // The lock covers just this block, so it is free again before the screen starts calling the
    // server.
    auto lock = server->lock();
    server->feature<standin::MultiPayState>().redPackets = {{"GIFT00000401AB", 1000, "话费红包", 1, true, ""}};
  }
  User& user = User::currentUser();
  user.setStatus(true);
  user.setHasPwd(true);
  user.setIsAsk(true);
  user.setPan("6288000000000001");
  user.setGiftno("6288000000000099");
  signInVirtual();

  auto screen = NVXMultPayViewController::create();
  screen->setPaymentOrder(walletPhoneRechargeOrder());
  services->navigation->push(screen, false);
  RunLoop::main().advance(1);
  ASSERT_TRUE(RunLoop::main().drainIoUntil(
      [&] { return screen->walletManager() && screen->walletManager()->isShowInitAmount(); },
      platform::testing::kHangGuard))
      << callLog();
  ASSERT_TRUE(screen->walletManager()->hasRedPackets());
  ASSERT_TRUE(screen->walletPayHeader()->tap());
  settle(1);
  inspector().render();

  // The red-packet row opens the choice with the payment's packets and amount.
  ASSERT_TRUE(inspector().tapCell(0, 1).isOk()) << inspector().render();
  auto chooser = awaitTop<ChooseRedPageViewController>();
  ASSERT_TRUE(chooser);
  // The count may come in later than the screen itself, so the packet's check is tapped only after
  // this wait.
  ASSERT_TRUE(await([&] {
    settle(0);
    return chooser->validMaxCount() == 2;
  }));
  ASSERT_TRUE(inspector().tapTag(ChooseRedPageViewController::kCheckTagBase).isOk()) << inspector().render();
  tapBack(*chooser);
  settle(1);
  ASSERT_EQ(top(), screen);
  EXPECT_EQ(screen->walletManager()->selectedRedPacketsAmount(), 1000);
  EXPECT_EQ(screen->walletManager()->giftIds(), "GIFT00000401AB");

  screen->passwordTextField()->setText("135790");
  ASSERT_TRUE(screen->doneButton()->tap());
  // The commit runs asynchronously; the verdict is read only after it has ended.
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return !screen->isCommitRunning(); }, platform::testing::kHangGuard));
  RunLoop::main().advance(1);

  auto verdict = server->lastVerdict("commitTransaction");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->retCode, "0000") << callLog();
  EXPECT_EQ(verdict->pinOk, true);
  auto lock = server->lock();
  const auto& state = server->feature<standin::MultiPayState>();
  // Has to stop the test when it fails, as commits[0] is read next.
  ASSERT_EQ(state.commits.size(), 1u);
  EXPECT_EQ(state.commits[0].type, "XH");
  EXPECT_EQ(state.commits[0].famountFen, 1000);
  // The balance starts at 10000 fen and loses 2000, leaving 8000; the packet's 1000 is recorded
  // separately in famountFen.
  EXPECT_EQ(state.balanceFen, 10000 - 2000);
  EXPECT_EQ(receipts.size(), 1u);
}

}  // namespace
}  // namespace nvx
