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
#include "platform/ui/AlertView.h"

namespace nvx::lottery::ssq {
namespace {

using Fault = standin::ScriptedAnswer;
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
  // "确认购买" and the payment, up to the order held by the server (held with that fault); when the
  // list's last order is in doubt, the user confirms that the same bets are to be bought again.
  void payIntoAHeldOrder(ColorBallBuyController& list, bool again = false, Fault held = Fault::heldReply()) {
    server->setFault(1524, held);
    const size_t logins = server->messages(1505).size();
    const size_t pays = payScreens.size();
    list.addRedBlue();
    settle();
    if (again) {
      ASSERT_EQ(alertText(), BetListController::kRepeatOrderTitle);
      ASSERT_TRUE(inspector().answerAlert(BetListController::kRepeatOrderButton).isOk());
      settle();
    }
    ASSERT_EQ(payScreens.size(), pays + 1);
    ASSERT_EQ(top(), payScreens.back()) << alertText();
    payScreens.back()->pay("000001");
    ASSERT_TRUE(answered(1505, logins + 1));
    ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  }
  // No file of the client holds the payment's signed fields (the recording pay screen's MAC and
  // random).
  static void expectNoPaymentSecretInAnyFile() { expectNoFileHolds({"0A1B2C3D", "00112233445566AA"}); }
  // The picked bet of one double-colour ball line from the screen, bought and paid while the server drops its order's
  // reply: the order is in doubt and its page is on top. The list, or nothing when a step failed.
  std::shared_ptr<ColorBallBuyController> listWithAnOrderInDoubt(ColorBallViewController& screen) {
    auto list = addBet(screen, {1, 2, 3, 4, 5, 6}, {7});
    if (!list) return nullptr;
    server->setFault(1524, Fault::dropAfterProcessing());
    buyAndPay(*list, "000001");
    if (!std::dynamic_pointer_cast<LotteryOrderTimeOut>(top())) {
      ADD_FAILURE() << "no time-out page: " << top()->className();
      return nullptr;
    }
    return list;
  }
  // "确认购买" as a user taps it: the words over the list's bottom bar, whose clear area takes the
  // touch.
  void tapBuy() {
    auto words = inspector().byText("确认购买");
    ASSERT_TRUE(words) << inspector().render();
    const platform::ui::Rect frame = words->frameInWindow();
    auto tapped = inspector().tapAt({frame.x + frame.width / 2, frame.y + frame.height / 2});
    ASSERT_TRUE(tapped.isOk()) << tapped.message();
    settle();
  }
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
  EXPECT_FALSE(lottery::testing::anyOrderTrace());
  EXPECT_FALSE(lotteryOrderPageAtNextStart());
  EXPECT_EQ(server->betOrders().size(), 1u);
}

// An order whose reply cannot be judged shows its page in the run that sent it, and once the user
// has left that page the next start says nothing more: one order, one page. A list that goes while the server holds its order
// sees no reply: the next start shows the page, once.
TEST_F(ColorBallOrderJournalTest, OneOrderOnePageWhetherTheRunSawTheUnknownReplyOrNot) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = listWithAnOrderInDoubt(*screen);
  ASSERT_TRUE(list);
  ASSERT_EQ(server->betOrders().size(), 1u);
  EXPECT_EQ(server->betOrders()[0].verdict, "ok");
  EXPECT_TRUE(lottery::testing::anyOrderTrace()) << "its page is up: a run that ended now shows it again";
  // The user leaves it by its own 返回.
  ASSERT_TRUE(inspector().tap(LotteryOrderTimeOut::kBackButton).isOk()) << inspector().render();
  settle();
  EXPECT_FALSE(lotteryOrderPageAtNextStart()) << "its page was left";

  ASSERT_NO_FATAL_FAILURE(payIntoAHeldOrder(*list, true));
  const std::string heldPeriod = list->makeBetDic().issue;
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
  expectNoPaymentSecretInAnyFile();

  // The user buys again in the same run, and that order is placed: the order nobody saw the
  // reply of keeps its own record.
  const size_t logins = server->messages(1505).size();
  root = enter();
  ASSERT_TRUE(root);
  ASSERT_TRUE(answered(1505, logins + 1));
  screen = openPicker();
  ASSERT_TRUE(screen);
  list = addBet(*screen, {2, 3, 4, 5, 6, 7}, {8});
  ASSERT_TRUE(list);
  server->setFault(1524, Fault::normal());
  buyAndPay(*list, "000003");
  ASSERT_TRUE(await([&] { return !platform::UrlOpener::shared().opened().empty(); }));
  settle();
  ASSERT_EQ(server->betOrders().size(), 3u);
  auto named = lottery::testing::lotteryOrderPageOrdersAtNextStart();
  ASSERT_TRUE(named) << "the server took an order nobody saw the reply of";
  ASSERT_EQ(named->size(), 1u);
  EXPECT_EQ((*named)[0].lotteryId, "001");
  EXPECT_EQ((*named)[0].period, heldPeriod);
  EXPECT_EQ((*named)[0].totalYuan, 2);
  EXPECT_FALSE(lotteryOrderPageAtNextStart()) << "once";
}

// The order's record cannot be written (a file stands where the journal folder would be, which
// stops root too): nothing reaches the server, the user is told that the payment was not started
// and not made, and the list keeps its bets.
TEST_F(ColorBallOrderJournalTest, AnOrderWhoseRecordCannotBeWrittenIsNotSent) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {7});
  ASSERT_TRUE(list);
  ASSERT_TRUE(platform::fs::removeTree(LotteryOrderJournal::folder()));
  ASSERT_TRUE(platform::fs::writeAtomic(LotteryOrderJournal::folder(), "not a folder"));
  const size_t logins = server->messages(1505).size();
  list->addRedBlue();
  settle();
  ASSERT_FALSE(payScreens.empty());
  payScreens.back()->pay("000001");
  ASSERT_TRUE(answered(1505, logins + 1));
  settle();
  EXPECT_EQ(alertText(), LotteryOrderJournal::notStartedText());
  EXPECT_NE(alertText().find("未扣款"), std::string::npos) << alertText();
  EXPECT_TRUE(server->messages(1524).empty());
  EXPECT_TRUE(server->betOrders().empty());
  EXPECT_EQ(top(), list);
  EXPECT_EQ(list->t(), 1) << "the list keeps its bet";
  EXPECT_FALSE(list->orderInFlight());
  EXPECT_FALSE(list->orderInDoubt());
  platform::ui::AlertView::dismissAll();
  EXPECT_FALSE(lotteryOrderPageAtNextStart());
}

// Back from the time-out page the list says that its order is in doubt, and "确认购买" of the same
// bets asks first: cancel keeps the list and orders nothing, confirm pays and places a new order.
TEST_F(ColorBallOrderJournalTest, TheListAfterTheTimeOutPageAsksBeforeOrderingTheSameBetsAgain) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {7});
  ASSERT_TRUE(list);
  const std::string period = list->makeBetDic().issue;
  EXPECT_FALSE(inspector().byText(BetListController::kInDoubtNote)) << "no order yet";
  server->setFault(1524, Fault::dropAfterProcessing());
  buyAndPay(*list, "000001");
  auto page = std::dynamic_pointer_cast<LotteryOrderTimeOut>(top());
  ASSERT_TRUE(page) << top()->className();
  ASSERT_EQ(page->orders().size(), 1u);
  EXPECT_EQ(page->orders()[0].period, period);
  EXPECT_TRUE(inspector().byText("彩种：双色球")) << inspector().render();
  tap(LotteryOrderTimeOut::kBackButton);
  settle();
  ASSERT_EQ(top(), list);
  EXPECT_TRUE(list->orderInDoubt());
  EXPECT_TRUE(inspector().byText(BetListController::kInDoubtNote)) << inspector().render();

  const size_t pays = payScreens.size();
  ASSERT_NO_FATAL_FAILURE(tapBuy());
  ASSERT_EQ(alertText(), BetListController::kRepeatOrderTitle);
  ASSERT_TRUE(inspector().answerAlert("取消").isOk());
  settle();
  EXPECT_EQ(top(), list);
  EXPECT_EQ(payScreens.size(), pays) << "nothing to pay";
  EXPECT_EQ(server->messages(1524).size(), 1u);

  server->setFault(1524, Fault::normal());
  ASSERT_NO_FATAL_FAILURE(tapBuy());
  ASSERT_EQ(alertText(), BetListController::kRepeatOrderTitle);
  ASSERT_TRUE(inspector().answerAlert(BetListController::kRepeatOrderButton).isOk());
  settle();
  ASSERT_EQ(payScreens.size(), pays + 1);
  ASSERT_EQ(top(), payScreens.back());
  payScreens.back()->pay("000002");
  ASSERT_TRUE(answered(1524, 2));
  ASSERT_TRUE(await([&] { return !platform::UrlOpener::shared().opened().empty(); }));
  EXPECT_EQ(server->betOrders().size(), 2u);
}

// Other bets are no repeat: they are bought without the question, and the note stays (the order
// before is still in doubt).
TEST_F(ColorBallOrderJournalTest, OtherBetsAfterAnOrderInDoubtAreBoughtWithoutTheQuestion) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = listWithAnOrderInDoubt(*screen);
  ASSERT_TRUE(list);
  tap(LotteryOrderTimeOut::kBackButton);
  settle();
  ASSERT_EQ(top(), list);
  list->randomChoiceOne();
  settle();
  const size_t pays = payScreens.size();
  ASSERT_NO_FATAL_FAILURE(tapBuy());
  EXPECT_EQ(alertText(), "<none>");
  EXPECT_EQ(payScreens.size(), pays + 1);
  EXPECT_TRUE(list->orderInDoubt());
}

// Leaving the list while the server holds its order ("您的投注将被清空" confirmed), and the game
// after it: the list's overlay goes with it, so the picking screen and the hall are not covered.
// The reply that comes later is judged and opens nothing over the hall: placed, its record goes
// and no purchase page opens; in doubt, no time-out page lands there and the record is kept for
// the next start's page, once.
TEST_F(ColorBallOrderJournalTest, LeavingTheListWhileItsOrderIsHeldTakesItsOverlayAndTheReplyOpensNothingThere) {
  struct Case {
    const char* name;
    Fault fault;
    bool inDoubt;
  };
  for (const Case& c : {Case{"placed", Fault::heldReply(), false},
                        Case{"in doubt", Fault::dropAfterProcessing().heldUntilReleased(), true}}) {
    SCOPED_TRACE(c.name);
    const size_t orders = server->betOrders().size();
    auto screen = openPicker();
    ASSERT_TRUE(screen);
    auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {7});
    ASSERT_TRUE(list);
    ASSERT_NO_FATAL_FAILURE(payIntoAHeldOrder(*list, false, c.fault));
    ASSERT_TRUE(inspector().byText("加载中...")) << "the order runs under the list's overlay";

    list->popT();
    ASSERT_EQ(alertText(), ColorBallBuyController::kLeaveQuestion);
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    settle();
    ASSERT_EQ(top(), screen);
    EXPECT_FALSE(inspector().byText("加载中...")) << inspector().render();
    screen->cancelOne();
    settle();
    const auto hall = top();
    ASSERT_NE(hall, screen);
    EXPECT_FALSE(inspector().byText("加载中...")) << inspector().render();

    server->http().releaseHeld();
    ASSERT_TRUE(await([&] { return server->betOrders().size() == orders + 1; }));
    settle();
    EXPECT_EQ(top(), hall) << "nothing opens over the hall";
    EXPECT_FALSE(std::dynamic_pointer_cast<LotteryOrderTimeOut>(top()));
    EXPECT_TRUE(platform::UrlOpener::shared().opened().empty()) << "no purchase page";
    EXPECT_TRUE(platform::ui::AlertView::visible().empty()) << alertText();
    EXPECT_FALSE(inspector().byText("加载中..."));
    EXPECT_FALSE(list->orderInFlight());
    if (c.inDoubt) {
      auto named = lottery::testing::lotteryOrderPageOrdersAtNextStart();
      ASSERT_TRUE(named) << "an order in doubt whose page nobody saw";
      EXPECT_EQ(named->size(), 1u);
    }
    EXPECT_FALSE(lotteryOrderPageAtNextStart()) << "once, or none for an order placed";
    EXPECT_FALSE(lottery::testing::anyOrderTrace());
    server->setFault(1524, Fault::normal());
  }
}

// Leaving the list while its login runs, before any order: the login stops, the payment goes, and
// nothing is ordered when the login's reply would have come.
TEST_F(ColorBallOrderJournalTest, LeavingTheListWhileItsLoginRunsOrdersNothing) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {7});
  ASSERT_TRUE(list);
  server->setFault(1505, Fault::heldReply());
  const size_t logins = server->messages(1505).size();
  list->addRedBlue();
  settle();
  ASSERT_FALSE(payScreens.empty());
  payScreens.back()->pay("000001");
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  ASSERT_TRUE(list->orderInFlight());
  list->popT();
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_FALSE(inspector().byText("加载中...")) << inspector().render();
  EXPECT_FALSE(list->orderInFlight());
  server->setFault(1505, Fault::normal());
  server->http().releaseHeld();
  ASSERT_TRUE(answered(1505, logins + 1));
  settle();
  EXPECT_TRUE(server->messages(1524).empty());
  EXPECT_TRUE(platform::ui::AlertView::visible().empty()) << alertText();
  EXPECT_FALSE(lottery::testing::anyOrderTrace());
}

}  // namespace
}  // namespace nvx::lottery::ssq
