// The bundled pay-password script, as `scripts/demo pay-password` runs it: the whole client
// against the stand-ins, from the More menu's password screen to the wallet's records.
#include <gtest/gtest.h>

#include <sstream>

#include "client/ClientMain.h"
#include "platform/foundation/Sandbox.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"
#include "sim/testing/BundledScript.h"
#include "sim/testing/ClientOnStandinsTest.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/WalletRoutes.h"

namespace nvx::sim {
namespace {

class PayPasswordScriptTest : public ClientOnStandinsTest {};

TEST_F(PayPasswordScriptTest, TheBundledScriptSetsThePasswordSwitchesItAndShowsTheRecords) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, "pay-password.txt", passed));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  auto& api = standins.mainApi();
  {
    auto lock = api.lock();
    const auto& wallet = api.feature<standin::WalletState>();
    EXPECT_EQ(wallet.payPassword, "123456");
    EXPECT_EQ(wallet.switches, 2);
    EXPECT_FALSE(wallet.asksPayPassword);
    ASSERT_EQ(wallet.records.size(), 1u);
    EXPECT_EQ(wallet.records[0].category, "A");
  }
  const std::string log = out.str();
  EXPECT_NE(log.find("您已开启开关，支付时无需输入支付密码。"), std::string::npos) << log;
  // The last screen is the filtered list with its dates and the recharge.
  const std::string last = log.substr(log.rfind("> show"));
  EXPECT_NE(last.find("时间段    "), std::string::npos) << last;
  EXPECT_NE(last.find("+100.00元"), std::string::npos) << last;
  EXPECT_EQ(log.find("\"123456\""), std::string::npos) << "the PIN and the pay password never show";
}

}  // namespace
}  // namespace nvx::sim
