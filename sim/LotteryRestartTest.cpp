// A run that ends while the lottery server holds the reply of a bet it has taken, and the next run
// on the same phone, through the simulator against every stand-in: the first run (a process of its
// own) pays a double-colour ball bet from the wallet and ends, without a word, once the server has
// read the order and before its reply leaves, as a killed phone ends. The lottery server keeps what
// it read in its memory file (NVX_STANDIN_LOTTERY_MEMORY). The next run, on the same home folder and
// memory file, shows the page of the order in doubt first, and its "投注记录" lists the bet.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "client/ClientMain.h"
#include "lottery/core/LotteryOrderJournal.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/HangGuard.h"
#include "platform/testing/Testing.h"
#include "platform/ui/Inspector.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"
#include "sim/testing/LotteryHallScript.h"

namespace nvx::sim {
namespace {

// What the first run is told by its parent: the home folder to run on. The memory file comes in
// NVX_STANDIN_LOTTERY_MEMORY, as the simulator reads it.
constexpr const char* kFirstRunHome = "NVX_SIM_FIRST_RUN_HOME";
constexpr const char* kMemoryVariable = "NVX_STANDIN_LOTTERY_MEMORY";

// After the hall (sim/testing/LotteryHallScript.h), the double-colour ball: six red balls and
// one blue, one bet of 2 yuan, up to the wallet's "确认付款".
constexpr const char* kBetScript = R"(tap image:Buy0.png
wait 2
tap 01 #1
tap #1 #1
tap #2 #1
tap #3 #1
tap #4 #1
tap #5 #1
tap 01 #2
tap 确认
wait 2
tap 确认购买
wait 3
)";

// Runs the lines of a script; false at the first that fails (the simulator's output says which).
bool runScript(Simulator& simulator, const std::string& script) {
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    if (!simulator.perform(line)) return false;
  }
  return simulator.failures() == 0;
}

// The first run, started by the test below in a process of its own: the bet, up to the order the
// server has read and keeps the reply of; then the process ends at once, nothing settled, nothing
// of the client's judged or removed.
TEST(LotteryRestartFirstRun, BetsAndEndsWhileTheServerHoldsTheReply) {
  const char* home = std::getenv(kFirstRunHome);
  if (!home || !*home) GTEST_SKIP() << "run by LotteryRestartTest";
  platform::Sandbox::init(home);
  SimStandins standins;
  ASSERT_TRUE(standins.start().isOk());
  startClient(platform::Sandbox::root());
  // The server takes the order and writes it to its memory, then holds the reply past the run's end.
  standins.lottery().setFault(1524, standin::ScriptedAnswer::slow(std::chrono::minutes(10)).processingFirst());
  std::ostringstream out;
  Simulator simulator(out, &standins);
  simulator.setStopOnFailure(true);
  ASSERT_TRUE(runScript(simulator, std::string(kWalletThenLotteryHall) + kBetScript)) << out.str();
  // Paid, the list's login and the order; the client's time stands still from here, so that
  // nothing of the client's own (its request's time-out) judges the order before the run ends.
  ASSERT_TRUE(platform::ui::Inspector().tap("确认付款").isOk()) << out.str();
  ASSERT_TRUE(platform::RunLoop::main().drainIoUntil([&] { return standins.lottery().betOrders().size() == 1; },
                                                     platform::testing::kHangGuard))
      << out.str();
  ASSERT_EQ(lottery::LotteryOrderJournal::leftBehind().size(), 1u) << "the order's record is on disk";
  std::_Exit(0);
}

class LotteryRestartTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::setenv(kMemoryVariable, memory_.string().c_str(), 1), 0); }
  void TearDown() override {
    ::unsetenv(kMemoryVariable);
    platform::fs::removeTree(memoryFolder_);
  }

  platform::Path memoryFolder_ = platform::Sandbox::makeTempRoot("nvx-lottery-memory-");
  platform::Path memory_ = memoryFolder_ / "orders.json";
};

TEST_F(LotteryRestartTest, AfterARunEndedDuringAHeldBetThePageComesFirstAndTheRecordsListTheBet) {
  ASSERT_EQ(platform::testing::runThisTestProgram("LotteryRestartFirstRun.*",
                                                  {{kFirstRunHome, platform::Sandbox::root().string()}}),
            0);
  ASSERT_TRUE(platform::fs::exists(memory_)) << "the server kept the order it read";

  SimStandins standins;
  ASSERT_TRUE(standins.start().isOk());
  const auto kept = standins.lottery().betOrders();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].verdict, "ok");
  startClient(platform::Sandbox::root());
  std::ostringstream out;
  Simulator simulator(out, &standins);
  simulator.setStopOnFailure(true);
  ASSERT_TRUE(runScript(simulator, "wait 3\nshow\n")) << out.str();
  auto top = platform::ui::Inspector().topScreen();
  ASSERT_TRUE(top) << out.str();
  EXPECT_EQ(top->className(), "LotteryOrderTimeOut") << out.str();
  const std::string page = platform::ui::Inspector().render();
  for (const std::string& shown : {std::string("交易超时"), std::string("彩种：双色球"), "期次：" + kept[0].period,
                                   std::string("金额：2元")}) {
    EXPECT_NE(page.find(shown), std::string::npos) << shown << " is not shown:\n" << page;
  }

  // The records need the lottery's login, which needs the host's: a new run is logged out.
  ASSERT_TRUE(runScript(simulator,
                        "tap 投注记录\nwait 1\ntype 手机号码 = 13800000000\ntype 登录密码 = Test1234\ntap 登录\nwait 3\nshow\n"))
      << out.str();
  top = platform::ui::Inspector().topScreen();
  ASSERT_TRUE(top) << out.str();
  EXPECT_EQ(top->className(), "BuyRememberViewController") << out.str();
  const std::string records = platform::ui::Inspector().render();
  // The bet of the run that ended, as the server took it: its period, then its amount.
  const auto row = records.find(kept[0].period + "期");
  ASSERT_NE(row, std::string::npos) << records;
  EXPECT_NE(records.find("¥2.00", row), std::string::npos) << records;
  EXPECT_EQ(standins.lottery().betOrders().size(), 1u) << "nothing was ordered again";
  standins.stop();
}

}  // namespace
}  // namespace nvx::sim
