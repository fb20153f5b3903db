// Test-only: what the tests of the bet orders' trace (lottery/core/LotteryOrderJournal.h) ask: the
// trace of the order on its way, the next start of the client as the lottery's side of
// LotteryEntry makes it, and whether any file of the client holds a text it must not.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/shell/FeatureRegistry.h"
#include "core/shell/LotteryEntry.h"
#include "lottery/core/LotteryOrderJournal.h"
#include "lottery/core/LotteryOrderTimeOut.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery::testing {

// The trace on disk now names this game, period and total.
inline void expectOrderTrace(const std::string& lotteryId, const std::string& period, int64_t totalYuan) {
  auto record = LotteryOrderJournal::leftBehind();
  ASSERT_TRUE(record) << "the server holds an order the client has no trace of";
  EXPECT_EQ(record->lotteryId, lotteryId);
  EXPECT_EQ(record->period, period);
  EXPECT_EQ(record->totalYuan, totalYuan);
}

// The next start of the client on a new stack over a plain home screen: whether the lottery's
// time-out page opened for a trace left behind (it is then on top).
inline bool lotteryOrderPageAtNextStart() {
  auto navigation = platform::ui::NavigationController::create(std::make_shared<NamedLotteryTestScreen>("HomeViewController"));
  const bool shown = feature<LotteryEntry>()->showOrderLeftBehind(*navigation);
  EXPECT_EQ(shown, std::dynamic_pointer_cast<LotteryOrderTimeOut>(navigation->topViewController()) != nullptr);
  return shown;
}

// No file below the client's data folder holds any of these texts.
inline void expectNoFileHolds(const std::vector<std::string>& secrets) {
  const platform::Path root = platform::Sandbox::root();
  for (const auto& name : platform::fs::list(root, true)) {
    if (platform::fs::isDirectory(root / name)) continue;
    const std::string text = platform::fs::read(root / name).value_or("");
    for (const auto& secret : secrets) EXPECT_EQ(text.find(secret), std::string::npos) << name << " holds " << secret;
  }
}

}  // namespace nvx::lottery::testing
