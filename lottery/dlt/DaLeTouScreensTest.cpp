// The super lotto from the hall to a placed order, against the lottery stand-in, with a recording
// multi-pay screen that hands back the payment fields as the real one does.
#include <gtest/gtest.h>

#include <algorithm>

#include "lottery/core/BuyTicketViewController.h"
#include "lottery/core/ColorBallBuyTableCell.h"
#include "lottery/core/HelpsView.h"
#include "lottery/core/LotteryOrderTimeOut.h"
#include "lottery/ssq/ColorBallScreens.h"
#include "lottery/ssq/testing/TwoZoneScreenFixture.h"
#include "lottery/dlt/DaLeTouBuyController.h"
#include "lottery/dlt/DaLeTouScreens.h"
#include "lottery/dlt/DaLeTouViewController.h"
#include "platform/device/Accelerometer.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Random.h"
#include "platform/media/SystemSounds.h"

namespace nvx::lottery::dlt {
namespace {

using Fault = standin::ScriptedAnswer;

std::vector<std::string> daLeTouFirstBalls(int n) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) out.push_back((i < 10 ? "0" : "") + std::to_string(i));
  return out;
}

// Counts come from the exact 64-bit count: C(f, 5) x C(b, 2); a pick over 10,000 bets is
// refused whatever a bet costs.
TEST(DaLeTouBetsTest, CountsPricesAndRefusals) {
  struct Case {
    int front, back;
    int64_t count;
    int64_t yuan, yuanWithAddOn;
    const char* type;  // "" when refused
    const char* refusal;
  } cases[] = {
      {5, 2, 1, 2, 3, "01", ""},
      {6, 3, 18, 36, 54, "02", ""},
      {15, 3, 9009, 18018, 27027, "02", ""},
      {16, 3, 13104, 26208, 39312, "", "单注金额不能超过2万元"},
      {20, 2, 15504, 31008, 46512, "", "单注金额不能超过2万元"},
      {35, 12, 21425712, 42851424, 64277136, "", "单注金额不能超过2万元"},
      {4, 12, 0, 0, 0, "", "前区至少选择5个"},
      {35, 1, 0, 0, 0, "", "后区至少选择2个"},
  };
  for (const auto& c : cases) {
    const std::string at = std::to_string(c.front) + "+" + std::to_string(c.back);
    EXPECT_EQ(ssq::twoZoneBetCount(kDaLeTouGame, c.front, c.back), c.count) << at;
    const std::string head = "摇晃手机 ，帮你机选一注！您选择了" + std::to_string(c.count) + "注,共";
    EXPECT_EQ(ssq::twoZoneCountLine(kDaLeTouGame, c.front, c.back, 2), head + std::to_string(c.yuan) + "元") << at;
    EXPECT_EQ(ssq::twoZoneCountLine(kDaLeTouGame, c.front, c.back, 3), head + std::to_string(c.yuanWithAddOn) + "元") << at;
    const auto confirmed = ssq::confirmTwoZone(kDaLeTouGame, daLeTouFirstBalls(c.front), daLeTouFirstBalls(c.back));
    if (*c.type == 0) {
      EXPECT_FALSE(confirmed.pick) << at;
      EXPECT_EQ(confirmed.refusal, c.refusal) << at;
      continue;
    }
    ASSERT_TRUE(confirmed.pick) << at << ": " << confirmed.refusal;
    EXPECT_EQ(confirmed.pick->type, c.type) << at;
    EXPECT_EQ(confirmed.pick->count, c.count) << at;
  }
}

class DaLeTouScreensTest
    : public lottery::testing::TwoZoneScreenFixture<DaLeTouViewController, DaLeTouBuyController, 3> {
 protected:
  void SetUp() override {
    TwoZoneScreenFixture::SetUp();
    dlt::registerScreens();
  }
  void chaseCount(const std::string& text) {
    server->script([&](standin::LotteryStandin::Script& s) { s.daLeTouChaseText = text; });
  }
  const std::string& line(const DaLeTouViewController& screen) const { return screen.betCountStr()->text(); }
};

TEST_F(DaLeTouScreensTest, PickingWithTheAdditionalBetMakesARowOfTheBetList) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), "超级大乐透");
  EXPECT_EQ(server->messages(1336).back().fields[0], "113");
  EXPECT_EQ(screen->zhuiQiShu(), 11);
  EXPECT_EQ(screen->redBall()->text(), "已选择前区号码0个,至少选择5个");
  tapBalls(*screen, {35, 3, 22, 7}, {12});
  screen->addRedBlue();
  EXPECT_EQ(alertText(), "前区至少选择5个");
  platform::ui::AlertView::dismissAll();
  tapBalls(*screen, {18}, {});
  screen->addRedBlue();
  EXPECT_EQ(alertText(), "后区至少选择2个");
  platform::ui::AlertView::dismissAll();
  tapBalls(*screen, {}, {1});
  EXPECT_EQ(screen->blueBall()->text(), "已选择后区号码2个,至少选择2个");
  EXPECT_EQ(line(*screen), "摇晃手机 ，帮你机选一注！您选择了1注,共2元");
  tap("追加投注");
  EXPECT_TRUE(screen->additionalBet());
  EXPECT_EQ(line(*screen), "摇晃手机 ，帮你机选一注！您选择了1注,共3元");
  // A sixth front and a third back number: 6 x 3 bets at 3 yuan.
  tapBalls(*screen, {9}, {5});
  EXPECT_EQ(line(*screen), "摇晃手机 ，帮你机选一注！您选择了18注,共54元");
  ASSERT_TRUE(inspector().tapControl(*screen->_addBtn()).isOk());
  EXPECT_EQ(line(*screen), "摇晃手机 ，帮你机选一注！您选择了18注,共36元");
  tapBalls(*screen, {9}, {5});
  ASSERT_TRUE(inspector().tapControl(*screen->_addBtn()).isOk());
  screen->addRedBlue();
  settle();

  auto list = std::dynamic_pointer_cast<DaLeTouBuyController>(top());
  ASSERT_TRUE(list) << top()->className();
  EXPECT_EQ(list, screen->_daLeTouBuyController());
  EXPECT_EQ(list->title(), "大乐透投注列表");
  const auto& bets = *screen->bets();
  ASSERT_EQ(bets.size(), 1u);
  EXPECT_EQ(bets.red_array[0], "03,07,18,22,35");
  EXPECT_EQ(bets.blue_array[0], "01,12");
  EXPECT_EQ(bets.zhuShu_array[0], "1");
  EXPECT_EQ(bets.betType_Array[0], "01");
  EXPECT_EQ(list->oneBetMoney(), 3);
  EXPECT_EQ(list->moneyLabel2()->text(), "共3元");
  auto row = std::dynamic_pointer_cast<DaLeTouBuyTableCell>(list->tableView()->cellForRow({0, 0}));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->reuseIdentifier(), "DaLeTouTableCell");
  // The selection was reset; the additional bet stays as it was.
  EXPECT_TRUE(screen->number_array().empty());
  EXPECT_EQ(screen->redBall()->text(), "已选择前区号码0个,至少选择5个");
  EXPECT_EQ(line(*screen), "摇晃手机 ，帮你机选一注！您选择了0注,共0元");
  EXPECT_TRUE(screen->additionalBet());

  // Back in the picker without the additional bet, the list reads 2 yuan when it shows again.
  list->popTo();
  settle();
  tap("追加投注");
  addBet(*screen, {1, 2, 3, 4, 5, 6}, {1, 2});
  EXPECT_EQ(list->oneBetMoney(), 2);
  EXPECT_EQ(list->moneyLabel()->text(), "共7注,");
  EXPECT_EQ(list->moneyLabel2()->text(), "共14元");
}

// A changed row is replaced in place; "机选" always appends, also while a row is being changed; the
// count panels refill only their own zone.
TEST_F(DaLeTouScreensTest, ChangingARowRandomBetsAndCountPanels) {
  platform::Random::seed(78);
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addBet(*screen, {1, 2, 3, 4, 5}, {1, 2});
  ASSERT_TRUE(list);
  list->popTo();
  settle();
  addBet(*screen, {6, 7, 8, 9, 10}, {3, 4});
  // The top row is the newest: entry 1.
  ASSERT_TRUE(inspector().tapCell(*list->tableView(), {0, 0}).isOk());
  settle();
  ASSERT_EQ(top(), screen);
  EXPECT_EQ(screen->number_array(), (std::vector<std::string>{"06", "07", "08", "09", "10"}));
  EXPECT_EQ(screen->number_arrayBlue(), (std::vector<std::string>{"03", "04"}));
  screen->randomChoiceOne();
  settle();
  ASSERT_EQ(top(), list);
  ASSERT_EQ(screen->bets()->size(), 3u);
  EXPECT_EQ(screen->bets()->red_array[1], "06,07,08,09,10");
  EXPECT_EQ(screen->bets()->red_array[2].size(), 14u);
  EXPECT_EQ(screen->bets()->blue_array[2].size(), 5u);
  EXPECT_EQ(screen->bets()->betType_Array[2], "01");
  ASSERT_TRUE(inspector().tapCell(*list->tableView(), {0, 1}).isOk());
  settle();
  tapBalls(*screen, {11}, {5});
  screen->addRedBlue();
  settle();
  ASSERT_EQ(screen->bets()->size(), 3u);
  EXPECT_EQ(screen->bets()->red_array[1], "06,07,08,09,10,11");
  EXPECT_EQ(screen->bets()->blue_array[1], "03,04,05");
  EXPECT_EQ(screen->bets()->zhuShu_array[1], "18");
  EXPECT_EQ(screen->bets()->betType_Array[1], "02");
  EXPECT_EQ(screen->bets()->red_array[0], "01,02,03,04,05");

  // 20 + 2 is refused; a random fill of 5 front numbers keeps the back zone and passes.
  list->popTo();
  settle();
  tapBalls(*screen, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, {7, 9});
  screen->addRedBlue();
  EXPECT_EQ(alertText(), "单注金额不能超过2万元");
  platform::ui::AlertView::dismissAll();
  EXPECT_EQ(screen->picker()->numberOfRows(0), 14);
  EXPECT_EQ(screen->picker()->titleForRow(13, 0), "18");
  EXPECT_EQ(screen->pickerBlue()->numberOfRows(0), 11);
  EXPECT_EQ(screen->pickerBlue()->titleForRow(0, 0), "2");
  tap("机选前区");
  settle();
  screen->choice();
  EXPECT_EQ(screen->number_array().size(), 5u);
  EXPECT_EQ(screen->number_arrayBlue(), (std::vector<std::string>{"07", "09"}));
  EXPECT_EQ(line(*screen), "摇晃手机 ，帮你机选一注！您选择了1注,共2元");
  // The back panel at its last row: all twelve.
  tap("机选后区");
  settle();
  ASSERT_TRUE(inspector().pick(*screen->pickerBlue(), 0, 10).isOk());
  screen->choiceB();
  EXPECT_EQ(screen->number_arrayBlue().size(), 12u);
  EXPECT_EQ(screen->number_array().size(), 5u);
  EXPECT_EQ(line(*screen), "摇晃手机 ，帮你机选一注！您选择了66注,共132元");
}

// Five strong samples inside one 2.0-s window make a 5 + 2 pick with a vibration and the click;
// four late in a window and one early in the next make none; the list on top hears nothing.
TEST_F(DaLeTouScreensTest, ShakeWindowAndListener) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto& accelerometer = platform::Accelerometer::shared();
  auto& clock = platform::RunLoop::main();
  accelerometer.accelerate(0, 0, -1);  // a resting phone opens the window
  clock.advance(1.5);
  for (int i = 0; i < 4; ++i) accelerometer.accelerate(0, 1.6, -1);
  clock.advance(0.6);
  accelerometer.accelerate(0, 0, -2.1);
  EXPECT_TRUE(screen->number_array().empty());
  EXPECT_TRUE(platform::media::SystemSounds::shared().played().empty());
  // Thresholds are strict: 1.5 g and 2.0 g do not count.
  clock.advance(3);
  for (int i = 0; i < 5; ++i) accelerometer.accelerate(1.5, -1.5, 2.0);
  EXPECT_TRUE(screen->number_array().empty());
  clock.advance(3);
  for (int i = 0; i < 4; ++i) accelerometer.accelerate(-1.6, 0, -1);
  clock.advance(1.9);
  accelerometer.accelerate(0, 0, 2.1);
  EXPECT_EQ(screen->number_array().size(), 5u);
  EXPECT_EQ(screen->number_arrayBlue().size(), 2u);
  EXPECT_EQ(line(*screen), "摇晃手机 ，帮你机选一注！您选择了1注,共2元");
  const auto played = platform::media::SystemSounds::shared().played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0], platform::media::SystemSounds::kVibration);
  EXPECT_NE(played[1].find("click"), std::string::npos) << played[1];

  screen->addRedBlue();
  settle();
  ASSERT_TRUE(std::dynamic_pointer_cast<DaLeTouBuyController>(top()));
  EXPECT_FALSE(screen->isShakeListener());
  clock.advance(3);
  accelerometer.shake(5);
  settle();
  EXPECT_TRUE(screen->number_array().empty());
}

// Each game counts its own shakes: four strong samples on the super lotto, then one on the
// double-colour ball inside the same 2-s window, make no shake; four more there do.
TEST_F(DaLeTouScreensTest, EachGameCountsItsOwnShakes) {
  ssq::registerScreens();
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto& accelerometer = platform::Accelerometer::shared();
  const auto shaken = platform::clock().now();
  accelerometer.shake(4);
  settle();
  EXPECT_TRUE(screen->number_array().empty());
  screen->cancelOne();  // no rows: it leaves at once
  settle();
  ASSERT_EQ(top(), root);
  const size_t asked = server->messages(1336).size();
  root->buyTicketController()->pushLotteryViewControllerWithLotteryStyle(1);
  ASSERT_TRUE(answered(1336, asked + 1));
  settle();
  auto colorBall = std::dynamic_pointer_cast<ssq::ColorBallViewController>(top());
  ASSERT_TRUE(colorBall && colorBall->className() == ssq::ColorBallViewController::kClassName);
  ASSERT_TRUE(colorBall->isShakeListener());
  ASSERT_LT(platform::toSecs(platform::clock().now() - shaken), 2.0) << "still inside the first window";
  accelerometer.accelerate(platform::Accelerometer::kShakeStrength, 0, 0);
  settle();
  EXPECT_TRUE(colorBall->number_array().empty());
  EXPECT_TRUE(platform::media::SystemSounds::shared().played().empty());
  accelerometer.shake(4);
  settle();
  EXPECT_EQ(colorBall->number_array().size(), 6u);
  EXPECT_EQ(colorBall->number_arrayBlue().size(), 1u);
}

TEST_F(DaLeTouScreensTest, HelpLeavingAndTheEmptyList) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  screen->deleteAll();
  EXPECT_EQ(alertText(), "您没有投注过");
  platform::ui::AlertView::dismissAll();
  tap("帮助");
  settle();
  EXPECT_EQ(screen->zero(), DaLeTouViewController::kHelpZero);
  ASSERT_TRUE(std::dynamic_pointer_cast<HelpsView>(top()));
  EXPECT_EQ(top()->title(), "超级大乐透玩法");
  top()->navigationController()->pop(false);
  settle();
  // Without rows the back button leaves at once.
  screen->cancelOne();
  settle();
  EXPECT_EQ(alertText(), "<none>");
  EXPECT_EQ(top(), root);
  EXPECT_FALSE(screen->isShakeListener());
}

TEST_F(DaLeTouScreensTest, TotalsFollowTheAdditionalBetAndTheCeiling) {
  chaseCount("5");
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  tap("追加投注");
  auto list = addBet(*screen, {1, 2, 3, 4, 5}, {1, 2});
  ASSERT_TRUE(list);
  for (int i = 3; i <= 6; ++i) {
    list->popTo();
    settle();
    addBet(*screen, {1, 2, 3, 4, 5}, {1, i});
  }
  EXPECT_EQ(list->moneyLabel()->text(), "共5注,");
  EXPECT_EQ(list->moneyLabel2()->text(), "共15元");
  setMultipleAndChase(*list, 2, 1);
  EXPECT_EQ(list->moneyLabel2()->text(), "共60元");
  EXPECT_EQ(list->makeBetDic().lotteryName, "大乐透");
  EXPECT_EQ(list->makeBetDic().totalYuan, 60);

  // With 6 + 2 (6 bets) and 5 + 3 (3 bets): 14 bets x 3 yuan x 476 = 19,992 passes, x 500 = 21,000 not.
  for (auto back : {std::vector<int>{1, 2}, std::vector<int>{1, 2, 3}}) {
    list->popTo();
    settle();
    tapBalls(*screen, {1, 2, 3, 4, 5}, {});
    if (back.size() == 2) tapBalls(*screen, {6}, {});
    for (int n : back) ASSERT_TRUE(inspector().tapControl(*screen->blueButton(n - 1)).isOk());
    screen->addRedBlue();
    settle();
  }
  EXPECT_EQ(list->moneyLabel()->text(), "共14注,");
  setMultipleAndChase(*list, 476, 0);
  EXPECT_EQ(list->moneyLabel2()->text(), "共19992元");
  setMultipleAndChase(*list, 500, 0);
  EXPECT_EQ(list->moneyLabel2()->text(), "共21000元");
  list->addRedBlue();
  EXPECT_EQ(alertText(), "投注金额不能超过2万元");
  EXPECT_TRUE(payScreens.empty());
}

// The additional bet orders play "02" at 3 yuan a bet; without it "01" at 2.
TEST_F(DaLeTouScreensTest, TheOrderCarriesTheGamePlayAndTotal) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  tap("追加投注");
  auto list = addBet(*screen, {35, 3, 22, 7, 18}, {12, 1});
  list->popTo();
  settle();
  addBet(*screen, {1, 2, 3, 4, 5, 6}, {1, 2, 3});
  setMultipleAndChase(*list, 2, 3);
  // An account whose cash covers the order.
  server->script([](standin::LotteryStandin::Script& s) { s.account.cash = "1000.00"; });
  buyAndPay(*list, "000001");
  ASSERT_EQ(payScreens.size(), 1u);
  EXPECT_EQ(payScreens[0]->payment.amountFen, 19 * 3 * 2 * 4 * 100);
  auto orders = server->messages(1524);
  ASSERT_EQ(orders.size(), 1u);
  const auto& f = orders[0].fields;
  EXPECT_EQ(f[1], "113");
  EXPECT_EQ(f[2], "02");
  EXPECT_EQ(f[3], "03,07,18,22,35#01,12-01-1a01,02,03,04,05,06#01,02,03-02-18");
  EXPECT_EQ(f[4], "456");
  EXPECT_EQ(f[6], "3");
  EXPECT_EQ(f[7], "2");
  // The stand-in took it at 3 yuan a bet.
  auto judged = server->betOrders();
  ASSERT_EQ(judged.size(), 1u);
  EXPECT_EQ(judged[0].verdict, "ok");
  EXPECT_EQ(judged[0].lotteryId, "113");
  EXPECT_EQ(top(), root);
  auto opened = platform::UrlOpener::shared().opened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];

  screen = openPicker();
  ASSERT_TRUE(screen);
  list = addBet(*screen, {1, 2, 3, 4, 5}, {1, 2});
  buyAndPay(*list, "000002");
  orders = server->messages(1524);
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(orders[1].fields[2], "01");
  EXPECT_EQ(orders[1].fields[4], "2");
  judged = server->betOrders();
  ASSERT_EQ(judged.size(), 2u);
  EXPECT_EQ(judged[1].verdict, "ok");
}

// 3000 on the order only says "请求被拒绝": the lottery is not left. An order the server answered
// with another result is "订单失败".
TEST_F(DaLeTouScreensTest, ARefusedOrderIsOnlyTold) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addBet(*screen, {1, 2, 3, 4, 5}, {1, 2});
  server->setFault(1524, Fault::error("3000", "请求被拒绝"));
  buyAndPay(*list, "000001");
  EXPECT_EQ(alertText(), "请求被拒绝");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_EQ(alertText(), "<none>");
  EXPECT_EQ(top(), list);
  EXPECT_TRUE(host->businessCodes.empty());
  EXPECT_TRUE(StaticVariable::shared().uid());

  // Another result than 1: "订单失败".
  server->setFault(1524, Fault::normal());
  server->script([](standin::LotteryStandin::Script& s) { s.daLeTouOrderResult = 0; });
  buyAndPay(*list, "000002");
  EXPECT_EQ(alertText(), "订单失败");
}

// An order whose outcome is unknown may have been paid: only the time-out page, never "订单失败",
// nothing sent again without a new payment.
TEST_F(DaLeTouScreensTest, AnOrderOfUnknownOutcomeIsNeverShownFailedNorResent) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addBet(*screen, {1, 2, 3, 4, 5}, {1, 2});
  int series = 1;
  for (Fault fault : {Fault::dropAfterProcessing(), Fault::httpStatus(504), Fault::cut()}) {
    server->setFault(1524, fault);
    const size_t before = server->messages(1524).size();
    // After the first, the same bets again only once the user confirms the question.
    const bool again = series > 1;
    buyAndPay(*list, "00000" + std::to_string(series++), again);
    EXPECT_EQ(server->messages(1524).size(), before + 1);
    EXPECT_EQ(alertText(), "<none>");
    ASSERT_TRUE(std::dynamic_pointer_cast<LotteryOrderTimeOut>(top())) << top()->className();
    list->buy();
    settle();
    EXPECT_EQ(server->messages(1524).size(), before + 1);
    top()->navigationController()->pop(false);
    settle();
  }
  // The drop came after processing: the server holds that order, taken.
  ASSERT_GE(server->betOrders().size(), 1u);
  EXPECT_EQ(server->betOrders()[0].verdict, "ok");
}

}  // namespace
}  // namespace nvx::lottery::dlt
