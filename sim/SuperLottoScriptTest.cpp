// The super lotto as a new user plays it, through the simulator against every stand-in: the
// hall's super-lotto row, six front and three back numbers with the additional bet, the bet list,
// the real multi-pay screen paying from the wallet, the list's login and the order, which the
// lottery stand-in checks whole (bets, play, amount at 3 yuan a bet, period, the payment's MAC).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "client/ClientMain.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Inspector.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"
#include "sim/testing/ClientOnStandinsTest.h"
#include "sim/testing/LotteryHallScript.h"

namespace nvx::sim {
namespace {

// After the hall (sim/testing/LotteryHallScript.h), its second row, the super lotto.
constexpr const char* kSuperLottoScript = R"(tap #1 #1
wait 2
tap 01 #1
tap #1 #1
tap #2 #1
tap #3 #1
tap #4 #1
tap #5 #1
tap 01 #2
tap #1 #2
tap #2 #2
tap 追加投注
show
tap 确认
wait 2
show
tap 确认购买
wait 3
show
tap 确认付款
wait 3
show
)";

class SuperLottoScriptTest : public ClientOnStandinsTest {};

TEST_F(SuperLottoScriptTest, SixAndThreeWithTheAdditionalBetArePaidAndOrdered) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  simulator.setStopOnFailure(true);
  std::vector<std::string> shown;  // the screens on top, presented ones too
  std::istringstream script(std::string(kWalletThenLotteryHall) + kSuperLottoScript);
  for (std::string line; std::getline(script, line);) {
    if (!simulator.perform(line)) break;
    auto top = platform::ui::Inspector().topScreen();
    if (top && (shown.empty() || shown.back() != top->className())) shown.push_back(top->className());
  }
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  const std::vector<std::string> lottery(std::find(shown.begin(), shown.end(), "TabBarController"), shown.end());
  EXPECT_EQ(lottery, (std::vector<std::string>{"TabBarController", "DaLeTouViewController", "DaLeTouBuyController",
                                                "NVXMultPayViewController", "TabBarController"}))
      << ::testing::PrintToString(shown);
  const std::string log = out.str();
  EXPECT_NE(log.find("您选择了18注,共54元"), std::string::npos) << log;

  auto sent = standins.lottery().messages(1524);
  ASSERT_EQ(sent.size(), 1u) << log;
  EXPECT_EQ(sent[0].fields[1], "113");
  EXPECT_EQ(sent[0].fields[2], "02");
  EXPECT_EQ(sent[0].fields[3], "01,02,03,04,05,06#01,02,03-02-18");
  EXPECT_EQ(sent[0].fields[4], "54");
  auto orders = standins.lottery().betOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].verdict, "ok");
  EXPECT_EQ(orders[0].result, 1);
  EXPECT_EQ(standins.lottery().messages(1505).size(), 2u);
  EXPECT_NE(log.find("https://"), std::string::npos);
  EXPECT_NE(log.find("/360/iosWeb?go=buy&uid=70001"), std::string::npos) << log;
  // The payment's PIN block and MAC never show.
  EXPECT_EQ(log.find(sent[0].fields[9]), std::string::npos);
}

}  // namespace
}  // namespace nvx::sim
