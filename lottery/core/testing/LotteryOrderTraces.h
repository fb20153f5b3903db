// Test-only: what the tests of the bet orders' trace (lottery/core/LotteryOrderJournal.h) ask: the
// trace of the order on its way, the next start of the client as the lottery's side of
// LotteryEntry makes it, and whether any file of the client holds a text it must not.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/shell/FeatureRegistry.h"
#include "core/shell/LotteryEntry.h"
#include "lottery/core/LotteryOrderJournal.h"
#include "lottery/core/LotteryOrderTimeOut.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace nvx::lottery::testing {

// The newest trace on disk names this game, period and total.
inline void expectOrderTrace(const std::string& lotteryId, const std::string& period, int64_t totalYuan) {
  auto traces = LotteryOrderJournal::leftBehind();
  ASSERT_FALSE(traces.empty()) << "the server holds an order the client has no trace of";
  const auto& record = traces.back().record;
  EXPECT_EQ(record.lotteryId, lotteryId);
  EXPECT_EQ(record.period, period);
  EXPECT_EQ(record.totalYuan, totalYuan);
}

// Whether any trace of a bet order is on disk.
inline bool anyOrderTrace() { return !LotteryOrderJournal::leftBehind().empty(); }

// The traces that did not read and were set aside.
inline std::vector<std::string> setAsideOrderTraces() {
  std::vector<std::string> aside;
  for (const auto& name : platform::fs::list(LotteryOrderJournal::folder())) {
    if (name.starts_with("lotteryorder") && name.ends_with(".damaged")) aside.push_back(name);
  }
  return aside;
}

// The next start of the client on a new stack over a plain home screen, on screen: the orders the
// lottery's time-out page named for the traces left behind, or nothing when no page opened. The
// user then leaves the page by its 返回 once it has been up (which takes the traces away) unless
// leave is false: the run ends with the page up.
inline std::optional<std::vector<LotteryOrderJournal::Record>> lotteryOrderPageOrdersAtNextStart(bool leave = true) {
  auto window = platform::ui::Window::create();
  auto navigation = platform::ui::NavigationController::create(std::make_shared<NamedLotteryTestScreen>("HomeViewController"));
  window->setRootViewController(navigation);
  window->makeKeyAndVisible();
  const bool shown = feature<LotteryEntry>()->showOrderLeftBehind(*navigation);
  auto page = std::dynamic_pointer_cast<LotteryOrderTimeOut>(navigation->topViewController());
  EXPECT_EQ(shown, page != nullptr);
  if (!page) return std::nullopt;
  EXPECT_FALSE(page->orders().empty()) << "a page at start names its orders";
  auto orders = page->orders();
  if (leave) {
    // The user backs out of it by its own 返回.
    platform::RunLoop::main().runUntilIdle();
    platform::ui::Inspector inspector(window);
    EXPECT_TRUE(inspector.tap(LotteryOrderTimeOut::kBackButton).isOk()) << inspector.render();
    platform::RunLoop::main().advance(1);
  }
  return orders;
}

// Whether the next start opened the lottery's time-out page.
inline bool lotteryOrderPageAtNextStart() { return lotteryOrderPageOrdersAtNextStart().has_value(); }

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
