// Test-only: a business's bill paid from the wallet on the real multi-pay screen, as its user pays
// it: a wallet opened with no pay password asked, the wallet's way chosen once the screen has read
// the wallet, and Done.
#pragma once
#include <gtest/gtest.h>

#include "core/session/User.h"
#include "core/shell/ScreenRegistry.h"
#include "pay/NVXMultPayViewController.h"
#include "pay/PaymentOrder.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/HangGuard.h"

namespace nvx::testing {

// The real multi-pay screen opens the orders, and the session's user has a wallet (the stand-in's
// accounts) that asks no pay password.
inline void openWalletWithoutPassword() {
  ScreenRegistry::shared().add(PaymentOrder::kMultiPayScreen, [] { return NVXMultPayViewController::create(); });
  User& user = User::currentUser();
  user.setStatus(true);
  user.setHasPwd(false);
  user.setIsAsk(false);
  user.setPan("6288000000000001");
  user.setGiftno("6288000000000099");
}

// The open multi-pay screen, once it has read the wallet, paid from the wallet; returns when the
// commit's reply has come. shownFen: what the screen must show to pay. Callers wrap it in
// ASSERT_NO_FATAL_FAILURE.
inline void payFromWallet(NVXMultPayViewController& multi, int64_t shownFen) {
  auto& loop = platform::RunLoop::main();
  ASSERT_TRUE(loop.drainIoUntil([&] { return multi.walletManager() && multi.walletManager()->isShowInitAmount(); },
                                platform::testing::kHangGuard));
  EXPECT_EQ(multi.payAmount(), shownFen) << "what the screen shows to pay";
  ASSERT_TRUE(multi.walletPayHeader()->tap());
  loop.runUntilIdle();
  loop.advance(1);
  ASSERT_TRUE(multi.doneButton()->tap());
  ASSERT_TRUE(loop.drainIoUntil([&] { return !multi.isCommitRunning(); }, platform::testing::kHangGuard));
  loop.runUntilIdle();
}

}  // namespace nvx::testing
