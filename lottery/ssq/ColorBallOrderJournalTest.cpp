// The double-colour ball's order leaves a trace until its reply is judged and its page shown, so
// that a run which ends while the lottery server may hold the order tells the user at the next
// start, once, and one that saw its reply says nothing more. (Every game's bet list orders
// through the same road of BetListController.)
#include <gtest/gtest.h>

#include "lottery/core/LotteryOrderJournal.h"
#include "lottery/core/LotteryOrderTimeOut.h"
#include "lottery/core/testing/LotteryOrderTraces.h"
#include "lottery/ssq/ColorBallBuyController.h"
#include "lottery/ssq/ColorBallScreens.h"
#include "lottery/ssq/ColorBallViewController.h"
#include "lottery/ssq/testing/TwoZoneScreenFixture.h"
#include "platform/device/UrlOpener.h"

namespace nvx::lottery::ssq {
namespace {

using Fault = standin::LotteryStandin::Fault;
using lottery::testing::expectNoFileHolds;
using lottery::testing::expectOrderTrace;
using lottery::testing::lotteryOrderPageAtNextStart;

class ColorBallOrderJournalTest
    : public lottery::testing::TwoZoneScreenFixture<ColorBallViewController, ColorBallBuyController, 1> {
 protected:
  void SetUp() override {
    TwoZoneScreenFixture::SetUp();
    ssq::registerScreens();
  }
  // "确认购买" and the payment, up to the order held by the server.
  void payIntoAHeldOrder(ColorBallBuyController& list) {
    server->setFault(1524, Fault::Held);
    const size_t logins = server->messages(1505).size();
    list.addRedBlue();
    settle();
    ASSERT_FALSE(payScreens.empty());
    payScreens.back()->pay("000001");
    ASSERT_TRUE(answered(1505, logins + 1));
    ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  }
  // No file of the client holds the payment's signed fields (the recording pay screen's MAC and
  // random).
  static void expectNoPaymentSecretInAnyFile() { expectNoFileHolds({"0A1B2C3D", "00112233445566AA"}); }
};

TEST_F(ColorBallOrderJournalTest, TheTraceLastsWhileTheServerHoldsTheOrderAndGoesWithItsPage) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {7});
  ASSERT_TRUE(list);
  setMultipleAndChase(*list, 3, 2);
  const std::string period = list->makeBetDic().issue;
  ASSERT_NO_FATAL_FAILURE(payIntoAHeldOrder(*list));
  ASSERT_NO_FATAL_FAILURE(expectOrderTrace("001", period, 2 * 3 * 3));
  expectNoPaymentSecretInAnyFile();

  server->http().releaseHeld();
  ASSERT_TRUE(await([&] { return !platform::UrlOpener::shared().opened().empty(); }));
  settle();
  EXPECT_EQ(top(), root) << "placed: the game screens are gone";
  EXPECT_FALSE(platform::fs::exists(LotteryOrderJournal::file()));
  EXPECT_FALSE(lotteryOrderPageAtNextStart());
  EXPECT_EQ(server->betOrders().size(), 1u);
}

// An order whose reply cannot be judged shows its page in the run that sent it, and the next
// start says nothing more: one order, one page. A list that goes while the server holds its order
// sees no reply: the next start shows the page, once.
TEST_F(ColorBallOrderJournalTest, OneOrderOnePageWhetherTheRunSawTheUnknownReplyOrNot) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {7});
  ASSERT_TRUE(list);
  server->setFault(1524, Fault::Drop);
  buyAndPay(*list, "000001");
  ASSERT_TRUE(std::dynamic_pointer_cast<LotteryOrderTimeOut>(top())) << top()->className();
  EXPECT_FALSE(lotteryOrderPageAtNextStart());
  ASSERT_EQ(server->betOrders().size(), 1u);
  EXPECT_EQ(server->betOrders()[0].verdict, "ok");
  top()->navigationController()->pop(false);
  settle();

  ASSERT_NO_FATAL_FAILURE(payIntoAHeldOrder(*list));
  // The lottery is left: the hall that keeps the game screens goes, and the list with them.
  std::weak_ptr<ColorBallBuyController> gone = list;
  list.reset();
  screen.reset();
  root->buyTicketController()->dismissModal(false);
  host->navigation->popToRoot(false);
  root.reset();
  settle();
  ASSERT_TRUE(gone.expired());
  server->http().releaseHeld();
  ASSERT_TRUE(await([&] { return server->betOrders().size() == 2; }));
  settle();
  EXPECT_TRUE(platform::UrlOpener::shared().opened().empty());
  EXPECT_TRUE(lotteryOrderPageAtNextStart()) << "the server took an order nobody saw the reply of";
  EXPECT_FALSE(lotteryOrderPageAtNextStart()) << "once";
  expectNoPaymentSecretInAnyFile();
}

}  // namespace
}  // namespace nvx::lottery::ssq
