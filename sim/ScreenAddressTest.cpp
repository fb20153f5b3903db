// Every screen the client can show is drivable from the simulator: opened on a logged-in client
// against the stand-ins, each control a user could act on has a name a simulator action reaches it
// by (a text, a tag or a picture). A screen added later without one fails here.
#include <gtest/gtest.h>

#include <sstream>

#include "client/ClientMain.h"
#include "core/shell/AppServices.h"
#include "core/shell/ScreenRegistry.h"
#include "pay/PaymentOrder.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/Settle.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"
#include "sim/Addresses.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"
#include "sim/testing/ClientOnStandinsTest.h"
#include "standin/StandinFixture.h"

namespace nvx::sim {
namespace {

// The screen's first moments in steps of virtual time, what each step asked of the stand-ins
// answered before the next (a fixed real-time wait per step would cost every screen as much).
void letTheScreenSettle(double seconds) {
  auto& loop = platform::RunLoop::main();
  for (double t = 0; t < seconds; t += 0.1) {
    platform::testing::settleIo();
    loop.advance(0.1);
  }
  platform::testing::settleIo();
}

PaymentOrder sampleOrder() {
  PaymentOrder order(MainApiRequest::postForm("commitTransaction", Identity::Terminal).busid("M20013"));
  order.amountFen = 100;
  order.texts = PaymentTexts::card(std::string("账单号付款"), /*debitCard=*/false);
  return order;
}

class ScreenAddressTest : public ClientOnStandinsTest {};

TEST_F(ScreenAddressTest, EveryControlOfEveryRegisteredScreenHasASimulatorAddress) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::istringstream login(std::string("wait 3\nguide\ntap #10233\nwait 1\ntap 账单号付款\nwait 1\ntype 手机号码 = ") +
                           std::string(standin::fixture::kLoginName) + "\ntype 登录密码 = " +
                           std::string(standin::fixture::kPassword) + "\ntap 登录\nwait 3\n");
  ASSERT_EQ(simulator.run(login), 0) << out.str();
  auto nav = AppServices::current().navigationController();
  ASSERT_TRUE(nav);

  std::vector<std::string> unreachable;
  size_t opened = 0;
  for (const auto& name : ScreenRegistry::shared().names()) {
    platform::ui::AlertView::dismissAll();
    if (nav->presentedViewController()) nav->dismissModal(false);
    nav->popToRoot(false);
    letTheScreenSettle(0.2);
    auto screen = ScreenRegistry::shared().create(name);
    ASSERT_TRUE(screen) << name;
    // A pay screen is only ever reached with an order, which gives its texts.
    if (auto pay = std::dynamic_pointer_cast<PaymentOrderScreen>(screen)) pay->setPaymentOrder(sampleOrder());
    nav->push(screen, false);
    letTheScreenSettle(1.0);
    ++opened;
    platform::ui::Inspector inspector;
    for (const auto& view : inspector.findAll([](const platform::ui::View& v) { return isActionable(v); })) {
      if (!addressOf(*view, inspector)) unreachable.push_back(name + ": " + view->describe());
    }
  }
  platform::ui::AlertView::dismissAll();
  EXPECT_EQ(opened, ScreenRegistry::shared().names().size());
  std::string list;
  for (const auto& line : unreachable) list += "  " + line + "\n";
  EXPECT_TRUE(unreachable.empty()) << unreachable.size() << " controls no simulator action can name:\n" << list;
}

}  // namespace
}  // namespace nvx::sim
