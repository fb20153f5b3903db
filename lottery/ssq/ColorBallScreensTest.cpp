// The double-colour ball from the hall to a placed order, against the lottery stand-in (which
// checks every order it takes), with a recording multi-pay screen that hands back the payment
// fields as the real one does.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/shell/LotteryPayScreen.h"
#include "lottery/core/BuyTicketViewController.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/UserHomeViewController.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "lottery/core/testing/RecordingLotteryPayScreen.h"
#include "lottery/ssq/testing/TwoZoneScreenFixture.h"
#include "lottery/ssq/ColorBallBuyController.h"
#include "lottery/core/LotteryOrderTimeOut.h"
#include "lottery/ssq/ColorBallScreens.h"
#include "lottery/ssq/ColorBallViewController.h"
#include "platform/device/UrlOpener.h"
#include "lottery/core/ColorBallBuyTableCell.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Random.h"
#include "platform/media/SystemSounds.h"

namespace nvx::lottery::ssq {
namespace {

using Fault = standin::ScriptedAnswer;

class ColorBallScreensTest
    : public lottery::testing::TwoZoneScreenFixture<ColorBallViewController, ColorBallBuyController, 1> {
 protected:
  void SetUp() override {
    TwoZoneScreenFixture::SetUp();
    ssq::registerScreens();
  }
  void chaseCount(const std::string& text) {
    server->script([&](standin::LotteryStandin::Script& s) { s.colorBallChaseText = text; });
  }
  std::string header(const platform::ui::Label& label) const { return label.text(); }
};

TEST_F(ColorBallScreensTest, PickingCountsAndConfirmsInAscendingOrder) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->zhuiQiShu(), 11);
  tapBalls(*screen, {25, 3, 12, 30, 7, 18}, {});
  EXPECT_EQ(screen->number_array(), (std::vector<std::string>{"25", "03", "12", "30", "07", "18"}));
  EXPECT_EQ(screen->redBall()->text(), "已选择红球6个,至少选择6个");
  EXPECT_EQ(screen->betCountStr()->text(), "摇晃手机 ，帮你机选一注！您选择了0注,共0元");
  screen->addRedBlue();
  EXPECT_EQ(alertText(), "篮球至少选择1个");
  platform::ui::AlertView::dismissAll();
  // Two taps on a ball leave it as it was.
  tapBalls(*screen, {9, 9}, {5});
  EXPECT_EQ(screen->betCountStr()->text(), "摇晃手机 ，帮你机选一注！您选择了1注,共2元");
  screen->addRedBlue();
  settle();
  auto list = std::dynamic_pointer_cast<ColorBallBuyController>(top());
  ASSERT_TRUE(list);
  ASSERT_EQ(screen->bets()->size(), 1u);
  EXPECT_EQ(screen->bets()->red_array[0], "03,07,12,18,25,30");
  EXPECT_EQ(screen->bets()->blue_array[0], "05");
  EXPECT_EQ(screen->bets()->zhuShu_array[0], "1");
  EXPECT_EQ(screen->bets()->betType_Array[0], "01");
  // The selection was reset when the list came.
  EXPECT_TRUE(screen->number_array().empty());
  EXPECT_EQ(screen->redBall()->text(), "已选择红球0个,至少选择6个");
}

TEST_F(ColorBallScreensTest, ChasePeriodsReplies) {
  struct Case {
    const char* text;
    Fault fault;
    int32_t zhuiQiShu;
    const char* alert;
  } cases[] = {{"12", Fault::normal(), 13, "<none>"},
               {"x", Fault::normal(), 1, "<none>"},
               {"-3", Fault::normal(), 1, "<none>"},
               {"99999999999", Fault::normal(), 1, "<none>"},
               {"12", Fault::error("3000", "请求被拒绝"), 0, "登录已超时"},
               {"12", Fault::empty(), 0, "连接超时"},
               {"12", Fault::cut(), 0, "连接超时"}};
  root = enter();
  ASSERT_TRUE(answered(1505, 1));
  ASSERT_TRUE(answered(1301, 1));
  for (const auto& c : cases) {
    chaseCount(c.text);
    server->setFault(1336, c.fault);
    const size_t asked = server->messages(1336).size();
    root->buyTicketController()->pushLotteryViewControllerWithLotteryStyle(1);
    ASSERT_TRUE(answered(1336, asked + 1));
    settle();
    auto screen = std::dynamic_pointer_cast<ColorBallViewController>(top());
    ASSERT_TRUE(screen) << c.text;
    EXPECT_EQ(screen->zhuiQiShu(), c.zhuiQiShu) << c.text;
    EXPECT_EQ(alertText(), c.alert) << c.text;
    platform::ui::AlertView::dismissAll();
    screen->cancelOne();
    settle();
  }
}

TEST_F(ColorBallScreensTest, ChangingABetReplacesItsEntryAndLeavingAsksOnlyWithBets) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  screen->deleteAll();
  EXPECT_EQ(alertText(), "您没有投注过");
  platform::ui::AlertView::dismissAll();
  auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {1});
  for (int i = 2; i <= 5; ++i) {
    list->popTo();
    settle();
    addBet(*screen, {1, 2, 3, 4, 5, 6}, {i});
  }
  ASSERT_EQ(screen->bets()->size(), 5u);
  // Row r shows entry n - 1 - r: the row 2 is entry 2 too in a list of five.
  ASSERT_TRUE(inspector().tapCell(*list->tableView(), {0, 2}).isOk());
  settle();
  ASSERT_EQ(top(), screen);
  EXPECT_EQ(screen->number_arrayBlue(), std::vector<std::string>{"03"});
  tapBalls(*screen, {7}, {3, 16});
  screen->addRedBlue();
  settle();
  ASSERT_EQ(screen->bets()->size(), 5u);
  EXPECT_EQ(screen->bets()->red_array[2], "01,02,03,04,05,06,07");
  EXPECT_EQ(screen->bets()->blue_array[2], "16");
  EXPECT_EQ(screen->bets()->zhuShu_array[2], "7");
  EXPECT_EQ(screen->bets()->betType_Array[2], "02");

  list->popTo();
  settle();
  screen->cancelOne();
  ASSERT_TRUE(platform::ui::AlertView::top());
  EXPECT_EQ(platform::ui::AlertView::top()->tag(), ColorBallViewController::kLeaveAlertTag);
  ASSERT_TRUE(inspector().answerAlert("取消").isOk());
  EXPECT_EQ(top(), screen);
  screen->cancelOne();
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_NE(top(), screen);
  EXPECT_FALSE(screen->isShakeListener());
}

TEST_F(ColorBallScreensTest, RandomPicksAndTheRandomSingleBet) {
  platform::Random::seed(7);
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  // "确定" on the unturned panel: six red balls, ascending.
  screen->popPicker();
  settle();
  screen->choice();
  EXPECT_EQ(screen->number_array().size(), 6u);
  EXPECT_TRUE(std::is_sorted(screen->number_array().begin(), screen->number_array().end()));
  // Eight random red with two blue chosen: 28 x 2 bets.
  tapBalls(*screen, {}, {2, 9});
  screen->popPicker();
  settle();
  ASSERT_TRUE(inspector().pick(*screen->picker(), 0, 2).isOk());
  screen->choice();
  EXPECT_EQ(screen->number_array().size(), 8u);
  EXPECT_EQ(screen->number_arrayBlue().size(), 2u);
  EXPECT_EQ(screen->betCountStr()->text(), "摇晃手机 ，帮你机选一注！您选择了56注,共112元");
  screen->choiceB();
  EXPECT_EQ(screen->number_arrayBlue().size(), 1u);

  screen->randomChoiceOne();
  settle();
  ASSERT_TRUE(std::dynamic_pointer_cast<ColorBallBuyController>(top()));
  ASSERT_EQ(screen->bets()->size(), 1u);
  EXPECT_EQ(screen->bets()->red_array[0].size(), 17u);
  EXPECT_EQ(screen->bets()->blue_array[0].size(), 2u);
  EXPECT_EQ(screen->bets()->zhuShu_array[0], "1");
  EXPECT_EQ(screen->bets()->betType_Array[0], "01");
  EXPECT_TRUE(screen->number_array().empty());
}

TEST_F(ColorBallScreensTest, AShakePicksOnlyWhileThePickerListens) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto& accelerometer = platform::Accelerometer::shared();
  accelerometer.shake(4);
  settle();
  EXPECT_TRUE(screen->number_array().empty());
  platform::RunLoop::main().advance(3);
  accelerometer.shake(5);
  settle();
  EXPECT_EQ(screen->number_array().size(), 6u);
  EXPECT_EQ(screen->number_arrayBlue().size(), 1u);
  EXPECT_EQ(screen->betCountStr()->text(), "摇晃手机 ，帮你机选一注！您选择了1注,共2元");
  const auto played = platform::media::SystemSounds::shared().played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0], platform::media::SystemSounds::kVibration);

  // Behind the help page the picker still listens; behind its list it does not.
  screen->clear();
  screen->popToWanFa();
  settle();
  EXPECT_EQ(screen->zero(), ColorBallViewController::kHelpZero);
  ASSERT_TRUE(std::dynamic_pointer_cast<HelpsView>(top()));
  EXPECT_EQ(top()->title(), "双色球玩法");
  platform::RunLoop::main().advance(3);
  accelerometer.shake(5);
  settle();
  EXPECT_EQ(screen->number_array().size(), 6u);
  top()->navigationController()->pop(false);
  settle();
  screen->addRedBlue();
  settle();
  platform::RunLoop::main().advance(3);
  accelerometer.shake(5);
  settle();
  EXPECT_TRUE(screen->number_array().empty());
}

TEST_F(ColorBallScreensTest, TotalsCeilingAgreementAndLogin) {
  chaseCount("20");
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {1});
  ASSERT_TRUE(list);
  EXPECT_EQ(list->moneyLabel()->text(), "共1注,");
  EXPECT_EQ(list->moneyLabel2()->text(), "共2元");
  setMultipleAndChase(*list, 3, 2);
  EXPECT_EQ(list->moneyLabel2()->text(), "共18元");
  setMultipleAndChase(*list, 999, 9);
  EXPECT_EQ(list->moneyLabel2()->text(), "共19980元");
  list->addRedBlue();
  settle();
  ASSERT_EQ(payScreens.size(), 1u);
  EXPECT_EQ(payScreens[0]->payment.amountFen, 1998000);
  payScreens[0]->navigationController()->pop(false);
  settle();
  // Back from the payment the values stay; back from the picking screen they are reset.
  EXPECT_EQ(list->field()->text(), "999倍");
  setMultipleAndChase(*list, 999, 10);
  list->addRedBlue();
  EXPECT_EQ(alertText(), "投注金额不能超过2万元");
  platform::ui::AlertView::dismissAll();
  list->popTo();
  settle();
  addBet(*screen, {1, 2, 3, 4, 5, 6}, {2});
  EXPECT_EQ(list->field()->text(), "1倍");
  EXPECT_EQ(list->fieldZhui()->text(), "0期");

  // The agreement, unticked, stops the order; any reload ticks it again.
  list->gouxuan();
  list->addRedBlue();
  EXPECT_EQ(alertText(), "请确认是否同意用户服务协议");
  platform::ui::AlertView::dismissAll();
  list->tableView()->reloadData();
  EXPECT_TRUE(list->agreementTicked());
  // The link shows the agreement; its back button returns to the same list, rows and multiple kept.
  tap("《用户服务协议》");
  settle();
  ASSERT_EQ(top()->className(), "XieYiWebViewController");
  EXPECT_EQ(top()->title(), "《诺维萨用户服务协议》");
  tap("返回");
  settle();
  EXPECT_EQ(top(), list);
  EXPECT_EQ(list->field()->text(), "1倍");

  // Without a lottery login the user is told before the agreement is looked at.
  StaticVariable::shared().setUid(std::nullopt);
  list->gouxuan();
  list->addRedBlue();
  EXPECT_EQ(alertText(), "登录已超时");
  EXPECT_EQ(payScreens.size(), 1u);
}

// Emptied, the list has no agreement row: "确认购买" asks for the agreement (the box last shown
// ticks nothing), and without a lottery login says so first; nothing is paid either way.
TEST_F(ColorBallScreensTest, AnEmptiedListAsksForTheAgreementAndPaysNothing) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {1});
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->agreementTicked());
  list->deleteCell(0);
  EXPECT_EQ(list->tableView()->numberOfRows(0), 0);
  list->addRedBlue();
  EXPECT_EQ(alertText(), "请确认是否同意用户服务协议");
  platform::ui::AlertView::dismissAll();
  StaticVariable::shared().setUid(std::nullopt);
  list->addRedBlue();
  EXPECT_EQ(alertText(), "登录已超时");
  EXPECT_TRUE(payScreens.empty());
}

// Before the chaseable periods are known (or when there are none) the chase column has one row.
TEST_F(ColorBallScreensTest, NoChasePeriodsGiveOneZeroRow) {
  server->setFault(1336, Fault::empty());
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  platform::ui::AlertView::dismissAll();
  EXPECT_EQ(screen->zhuiQiShu(), 0);
  auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {1});
  list->popPicker();
  settle();
  EXPECT_EQ(list->picker()->numberOfRows(1), 1);
  EXPECT_EQ(list->picker()->titleForRow(0, 1), "0期");
  tap("确定");
  EXPECT_EQ(list->fieldZhui()->text(), "0期");
  EXPECT_EQ(list->qi_Str(), "0");
}

TEST_F(ColorBallScreensTest, TheOrderIsByteExactAndOpensThePurchasePage) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {7});
  list->popTo();
  settle();
  // Seven red, two blue: 14 bets. The order lists the oldest bet first.
  addBet(*screen, {1, 2, 3, 4, 5, 6, 7}, {8, 9});
  list->deleteCell(0);
  list->randomChoiceOne();
  list->deleteCell(0);
  EXPECT_EQ(screen->bets()->size(), 1u);
  list->popTo();
  settle();
  addBet(*screen, {1, 2, 3, 4, 5, 6, 7}, {8, 9});
  setMultipleAndChase(*list, 2, 3);
  list->chooseBox();
  EXPECT_EQ(list->makeBetDic().totalYuan, 15 * 2 * 4 * 2);
  // An account whose cash covers the order.
  server->script([](standin::LotteryStandin::Script& s) { s.account.cash = "1000.00"; });
  buyAndPay(*list);

  auto logins = server->messages(1505);
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins[1].fields, logins[0].fields);
  auto orders = server->messages(1524);
  ASSERT_EQ(orders.size(), 1u);
  const auto& f = orders[0].fields;
  EXPECT_EQ(f[3], "01,02,03,04,05,06#07-01-1a01,02,03,04,05,06,07#08,09-02-14");
  EXPECT_EQ(f[4], "240");
  EXPECT_EQ(f[5], "1");
  EXPECT_EQ(f[6], "3");
  EXPECT_EQ(f[7], "2");
  auto judged = server->betOrders();
  ASSERT_EQ(judged.size(), 1u);
  EXPECT_EQ(judged[0].verdict, "ok");
  EXPECT_EQ(judged[0].result, 1);
  // The game screens are gone; the purchase page opens over https for the session's user.
  EXPECT_EQ(top(), root);
  auto opened = platform::UrlOpener::shared().opened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
  EXPECT_NE(opened[0].find("/360/iosWeb?go=buy&uid=70001"), std::string::npos) << opened[0];
}

// A bet paid from the wallet moves the account's money: 我的彩票 shows the balance after it by
// itself the next time it shows, as after a top-up, without 刷新. So does an order whose reply
// was lost after the server took it.
TEST_F(ColorBallScreensTest, TheAccountShowsTheBalanceAfterABetWithoutARefreshTap) {
  struct Case {
    const char* name;
    Fault fault;
    const char* before;
    const char* after;
  } cases[] = {{"placed", Fault::normal(), "¥ 120.50", "¥ 118.50"},
               {"reply lost", Fault::dropAfterProcessing(), "¥ 118.50", "¥ 116.50"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!root) {
      root = enter();
      ASSERT_TRUE(answered(1505, 1));
      ASSERT_TRUE(answered(1301, 1));
    }
    // The account shown once: its balance read, nothing more asked of it.
    ASSERT_TRUE(inspector().tapControl(*root->tabButton(2)).isOk());
    ASSERT_TRUE(answered(1505, server->messages(1505).size()));
    settle();
    auto account = std::dynamic_pointer_cast<UserHomeViewController>(root->itemArray()[2]->topViewController());
    ASSERT_TRUE(account);
    EXPECT_EQ(account->balanceBuyMoney()->text(), c.before);
    ASSERT_TRUE(inspector().tapControl(*root->tabButton(0)).isOk());
    settle();

    auto screen = openPicker();
    ASSERT_TRUE(screen);
    auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {7});
    server->setFault(1524, c.fault);
    buyAndPay(*list, std::string("00000") + (c.fault == Fault::normal() ? "1" : "2"));
    server->setFault(1524, Fault::normal());
    if (top() != root) {
      top()->dismissModal(false);   // the time-out page over the game
      settle();
    }
    ASSERT_EQ(top(), root);
    const size_t logins = server->messages(1505).size();
    ASSERT_TRUE(inspector().tapControl(*root->tabButton(2)).isOk());
    ASSERT_TRUE(answered(1505, logins + 1)) << "the account logs in again by itself";
    settle();
    EXPECT_EQ(account->balanceBuyMoney()->text(), c.after);
    ASSERT_TRUE(inspector().tapControl(*root->tabButton(0)).isOk());
    settle();
  }
}

TEST_F(ColorBallScreensTest, OneSingleBetChasedSendsItsSettings) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {7});
  setMultipleAndChase(*list, 2, 3);
  list->chooseBox();
  buyAndPay(*list);
  auto orders = server->messages(1524);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].fields[4], "16");
  EXPECT_EQ(orders[0].fields[5], "1");
  EXPECT_EQ(orders[0].fields[6], "3");
  EXPECT_EQ(orders[0].fields[7], "2");
}

TEST_F(ColorBallScreensTest, RefusedAndFailedOrders) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {7});
  server->script([](standin::LotteryStandin::Script& s) { s.colorBallOrderResult = 0; });
  buyAndPay(*list, "000001");
  EXPECT_EQ(alertText(), "订单失败");
  platform::ui::AlertView::dismissAll();
  EXPECT_EQ(top(), list);

  // 3000: the lottery is left through the host's login.
  server->setFault(1524, Fault::error("3000", "请求被拒绝"));
  buyAndPay(*list, "000002");
  EXPECT_EQ(alertText(), "登录已超时");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_EQ(host->businessCodes, std::vector<std::string>{"B00013"});
  EXPECT_EQ(top(), host->home);
}

// A drop after the server processed the order: the money may be gone. Only the time-out page
// shows, nothing is sent again, and a new order needs a new payment.
TEST_F(ColorBallScreensTest, AnOrderOfUnknownOutcomeIsNeverShownFailedNorResent) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {7});
  bool inDoubt = false;
  int payment = 0;
  for (Fault fault : {Fault::dropAfterProcessing(), Fault::httpStatus(504), Fault::httpStatus(500), Fault::cut(),
                      Fault::lyingLength()}) {
    SCOPED_TRACE(fault);
    server->setFault(1524, fault);
    const size_t before = server->messages(1524).size();
    // After the first, the same bets again only once the user confirms the question.
    buyAndPay(*list, "00000" + std::to_string(++payment), inDoubt);
    inDoubt = true;
    EXPECT_EQ(server->messages(1524).size(), before + 1);
    EXPECT_EQ(alertText(), "<none>");
    ASSERT_TRUE(std::dynamic_pointer_cast<LotteryOrderTimeOut>(top())) << top()->className();
    EXPECT_TRUE(inspector().byText(LotteryOrderTimeOut::kRecordsButton));
    // The hand-back went with that order: nothing more is sent.
    list->buy();
    settle();
    EXPECT_EQ(server->messages(1524).size(), before + 1);
    top()->navigationController()->pop(false);
    settle();
  }
  // The drop came after processing: the server holds that one order.
  ASSERT_GE(server->betOrders().size(), 1u);
  EXPECT_EQ(server->betOrders()[0].verdict, "ok");
}

// The newest bet is the top row: a tap on the top row changes the newest entry.
TEST_F(ColorBallScreensTest, TheNewestBetIsOnTop) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {1});
  list->popTo();
  settle();
  addBet(*screen, {1, 2, 3, 4, 5, 6}, {2});
  auto top = std::dynamic_pointer_cast<ColorBallBuyTableCell>(list->tableView()->cellForRow({0, 0}));
  ASSERT_TRUE(top);
  EXPECT_EQ(top->blueLabel()->text(), "02");
  EXPECT_EQ(top->zhuShuLabel()->text(), "1注");
  // The agreement row follows the bets.
  EXPECT_EQ(list->tableView()->numberOfRows(0), 3);
  ASSERT_TRUE(inspector().tapCell(*list->tableView(), {0, 0}).isOk());
  settle();
  EXPECT_EQ(screen->number_arrayBlue(), std::vector<std::string>{"02"});
  tapBalls(*screen, {}, {2, 16});
  screen->addRedBlue();
  settle();
  EXPECT_EQ(screen->bets()->blue_array, (std::vector<std::string>{"01", "16"}));
  // Deleting the only bets leaves no rows at all, the agreement row too.
  list->deleteCell(0);
  list->deleteCell(0);
  EXPECT_EQ(list->tableView()->numberOfRows(0), 0);
  EXPECT_EQ(list->moneyLabel()->text(), "共0注,");
  EXPECT_EQ(list->moneyLabel2()->text(), "共0元");
}

// The list's login before the order: whatever goes wrong with it, no order is sent and the
// payment fields are not kept for another.
TEST_F(ColorBallScreensTest, AFailedLoginSendsNoOrder) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {7});
  struct Case {
    Fault fault;
    const char* alert;
  } cases[] = {{Fault::empty(), "连接超时"}, {Fault::cut(), "连接超时"}, {Fault::httpStatus(500), "连接超时"},
               {Fault::dropAfterProcessing(), "连接超时"}};
  size_t logins = server->messages(1505).size();
  for (const auto& c : cases) {
    server->setFault(1505, c.fault);
    list->addRedBlue();
    settle();
    ASSERT_EQ(top(), payScreens.back());
    payScreens.back()->pay("000001");
    ASSERT_TRUE(answered(1505, ++logins));
    settle();
    EXPECT_EQ(alertText(), c.alert) << c.fault;
    platform::ui::AlertView::dismissAll();
    list->buy();
    settle();
    EXPECT_TRUE(server->messages(1524).empty()) << c.fault;
  }
}

// The uid behind the login's result byte is the one the order and the purchase page carry; the
// payment's PIN block and MAC are never logged.
TEST_F(ColorBallScreensTest, TheOrderCarriesTheLoginsSecondUidAndLogsNoPaymentSecret) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {7});
  server->script([](standin::LotteryStandin::Script& s) { s.account.secondUid = "70002"; });
  platform::log::Capture log;
  platform::log::setMinimumLevel(platform::log::Level::Debug);
  buyAndPay(*list);
  auto orders = server->betOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].uid, "70002");
  EXPECT_EQ(orders[0].verdict, "ok");
  auto opened = platform::UrlOpener::shared().opened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("uid=70002"), std::string::npos);
  EXPECT_FALSE(log.contains("0A1B2C3D"));
  EXPECT_FALSE(log.contains("pinkey"));
}

// A picking screen left before its periods' reply: the reply, released later, reaches nobody.
TEST_F(ColorBallScreensTest, ALateChaseReplyReachesNobody) {
  root = enter();
  ASSERT_TRUE(answered(1505, 1));
  ASSERT_TRUE(answered(1301, 1));
  server->setFault(1336, Fault::heldReply());
  root->buyTicketController()->pushLotteryViewControllerWithLotteryStyle(1);
  ASSERT_TRUE(await([&] { return server->messages(1336).size() == 1; }));
  settle();
  auto screen = std::dynamic_pointer_cast<ColorBallViewController>(top());
  ASSERT_TRUE(screen);
  EXPECT_TRUE(inspector().containingText("加载中"));
  screen->cancelOne();
  settle();
  server->http().releaseHeld();
  settle();
  EXPECT_EQ(screen->zhuiQiShu(), 0);
  EXPECT_EQ(alertText(), "<none>");
  EXPECT_FALSE(inspector().containingText("加载中"));
}

TEST_F(ColorBallScreensTest, NoCurrentPeriodIsRefusedBeforePayment) {
  root = enter();
  ASSERT_TRUE(answered(1505, 1));
  ASSERT_TRUE(answered(1301, 1));
  // The session lost the periods (a new hall list before its reply): the screen has none.
  StaticVariable::shared().setUpCurrentLottery();
  auto screen = ColorBallViewController::create();
  host->navigation->presentModal(lotteryNavigation(screen), false);
  ASSERT_TRUE(answered(1336, 1));
  settle();
  EXPECT_FALSE(screen->caiQiShu());
  auto list = addBet(*screen, {1, 2, 3, 4, 5, 6}, {7});
  ASSERT_TRUE(list);
  list->addRedBlue();
  settle();
  EXPECT_EQ(alertText(), ColorBallBuyController::kNoPeriod);
  EXPECT_TRUE(payScreens.empty());
  EXPECT_TRUE(server->messages(1524).empty());
}

}  // namespace
}  // namespace nvx::lottery::ssq
