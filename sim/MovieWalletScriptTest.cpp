// The movie demo paid from the wallet instead of by card, as a new user would: the wallet is
// activated on the way (pay password 123456) and its first payment buys the tickets, which then
// head 我的影票.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "client/ClientMain.h"
#include "platform/foundation/Sandbox.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"
#include "sim/testing/BundledScript.h"
#include "sim/testing/ClientOnStandinsTest.h"
#include "standin/mainapi/MultiPayRoutes.h"

namespace nvx::sim {
namespace {

class MovieWalletScriptTest : public ClientOnStandinsTest {};

TEST_F(MovieWalletScriptTest, TheFirstWalletPaymentAfterTheActivationBuysTheTickets) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  // The bundled demo's road to the multi-pay screen, then the wallet instead of the card.
  std::ifstream demo(bundledScriptsFolder() / "movie.txt");
  ASSERT_TRUE(demo);
  std::string line;
  bool atPayScreen = false;
  while (!atPayScreen && std::getline(demo, line)) {
    ASSERT_TRUE(simulator.perform(line)) << line << "\n" << out.str();
    atPayScreen = line == "link 确认支付";
  }
  ASSERT_TRUE(atPayScreen);
  for (const char* step : {"wait 5", "tap 钱包支付", "wait 3", "tap 确认付款", "wait 2", "alert 激活钱包", "wait 2",
                           "type 支付密码 = 123456", "tap 确定", "wait 4", "tap 确认付款", "wait 5", "show",
                           "tap 返回首页", "wait 3", "tap #10233", "wait 2", "tap 电影票", "wait 3", "tap image:yp_ticket_my.png", "wait 3", "show"}) {
    ASSERT_TRUE(simulator.perform(step)) << step << "\n" << out.str();
  }
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  const std::string log = out.str();
  const size_t receipt = log.rfind("> show", log.rfind("> show") - 1);
  const std::string paid = log.substr(receipt, log.rfind("> show") - receipt);
  EXPECT_NE(paid.find("\"影票购买成功\""), std::string::npos) << paid;
  EXPECT_NE(paid.find("\"钱包支付\""), std::string::npos) << paid;
  EXPECT_EQ(log.find("账户错误"), std::string::npos) << log;
  // The new order heads the list, its seats and total as bought, before the older one.
  const std::string tickets = log.substr(log.rfind("> show"));
  const size_t bought = tickets.find("\"座位：1号厅 5排6座 5排7座\"");
  ASSERT_NE(bought, std::string::npos) << tickets;
  EXPECT_LT(bought, tickets.find("\"座位：1号厅 5排6座\"")) << tickets;
  EXPECT_NE(tickets.find("\"￥ 70.00     支付成功\""), std::string::npos) << tickets;
  auto& api = standins.mainApi();
  auto lock = api.lock();
  const auto& wallet = api.feature<standin::MultiPayState>();
  ASSERT_EQ(wallet.commits.size(), 1u);
  EXPECT_EQ(wallet.commits[0].pan, wallet.walletPan);
  EXPECT_EQ(wallet.commits[0].amountFen, 7000);
  EXPECT_EQ(log.find("\"123456\""), std::string::npos) << "the pay password never shows";
}

}  // namespace
}  // namespace nvx::sim
