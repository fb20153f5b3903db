// The 3D and pick-3 bet list from the picking screen to a placed order, against the lottery
// stand-in (which checks every order it takes: each row read for the order's play), with a
// recording multi-pay screen that hands back the payment fields as the real one does.
#include <gtest/gtest.h>

#include "lottery/core/BuyTicketViewController.h"
#include "lottery/core/LotteryOrderTimeOut.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "lottery/core/testing/RecordingLotteryPayScreen.h"
#include "lottery/threed/ThreeDBuyController.h"
#include "lottery/threed/ThreeDBuyTableCell.h"
#include "lottery/threed/ThreeDScreens.h"
#include "lottery/threed/ThreeDViewController.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Log.h"

namespace nvx::lottery::threed {
namespace {

using Fault = standin::ScriptedAnswer;
using PayScreen = lottery::testing::RecordingLotteryPayScreen;

constexpr int kThreeDStyle = 6;
constexpr int kPickThreeStyle = 5;

class ThreeDBuyControllerTest : public lottery::testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    threed::registerScreens();
    PayScreen::registerInto(payScreens);
  }
  std::shared_ptr<ThreeDViewController> openPicker(int style = kThreeDStyle) {
    root = enter();
    EXPECT_TRUE(answered(1505, 1));
    EXPECT_TRUE(answered(1301, 1));
    const size_t asked = server->messages(1336).size();
    if (root) root->buyTicketController()->pushLotteryViewControllerWithLotteryStyle(style);
    EXPECT_TRUE(answered(1336, asked + 1));
    settle();
    return std::dynamic_pointer_cast<ThreeDViewController>(top());
  }
  // The play's segment, digits tapped per place (one place for the group plays), 确认: the list.
  std::shared_ptr<ThreeDBuyController> addRow(ThreeDViewController& screen, const char* segment,
                                              std::initializer_list<std::initializer_list<int>> places) {
    if (top().get() != &screen) {
      tap("增加普通投注");
      settle();
    }
    EXPECT_TRUE(inspector().tapSegment(segment).isOk());
    int place = 0;
    for (const auto& digits : places) {
      for (int d : digits) EXPECT_TRUE(inspector().tapControl(*screen.ball(place, d)).isOk()) << place << "/" << d;
      ++place;
    }
    // The bottom bar's zones are clear buttons over their captions: the screen's actions.
    screen.add();
    settle();
    return std::dynamic_pointer_cast<ThreeDBuyController>(top());
  }
  void setMultipleAndChase(ThreeDBuyController& list, int multiple, int chase) {
    list.popPicker();
    ASSERT_TRUE(inspector().pick(*list.picker(), 0, multiple - 1).isOk());
    ASSERT_TRUE(inspector().pick(*list.picker(), 1, chase).isOk());
    settle();
    tap("确定");
    settle();
  }
  // "确认购买" up to the paid hand-back, the login and (unless the login fails) the order's reply;
  // again: the list's last order is in doubt, and the user confirms the same bets once more.
  void buyAndPay(const std::string& series = "000001", bool loginPasses = true, bool again = false) {
    const size_t logins = server->messages(1505).size();
    const size_t orders = server->messages(1524).size();
    buyButton();
    settle();
    if (again) {
      ASSERT_TRUE(inspector().answerAlert(BetListController::kRepeatOrderButton).isOk()) << alertText();
      settle();
    }
    ASSERT_FALSE(payScreens.empty()) << alertText();
    ASSERT_EQ(top(), payScreens.back()) << alertText();
    payScreens.back()->pay(series);
    ASSERT_TRUE(answered(1505, logins + 1));
    if (loginPasses) answered(1524, orders + 1);
    settle();
  }
  // "确认购买": the clear zone of the bottom bar that holds the caption.
  void buyButton() {
    auto caption = inspector().byText("确认购买");
    auto zone = caption ? std::dynamic_pointer_cast<platform::ui::Control>(caption->superview()) : nullptr;
    ASSERT_TRUE(zone) << inspector().render();
    ASSERT_TRUE(inspector().tapControl(*zone).isOk());
  }
  std::string cellText(ThreeDBuyController& list, int row) {
    auto cell = std::dynamic_pointer_cast<ThreeDBuyTableCell>(list.tableView()->cellForRow({0, row}));
    if (!cell) return "<none>";
    return cell->numbersLabel()->text() + " " + cell->playLabel()->text() + " " + cell->zhuShuLabel()->text();
  }
  bool overlayShown() const { return inspector().first<LoadingView>() != nullptr; }

  std::shared_ptr<TabBarController> root;
  std::vector<std::shared_ptr<PayScreen>> payScreens;
};

// The rows newest on top with the agreement row after them, a two-step delete, a row changed on
// the picking screen, and nothing at all (not even the agreement) once the last row is gone.
TEST_F(ThreeDBuyControllerTest, RowsNewestFirstTwoStepDeleteAndEditing) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addRow(*screen, "直 选", {{2, 1}, {3}, {4}});
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "3D投注列表");
  addRow(*screen, "直 选", {{5}, {6}, {7}});
  ASSERT_EQ(top(), list);
  EXPECT_EQ(list->tableView()->numberOfRows(0), 3);
  EXPECT_EQ(cellText(*list, 0), "5| 6| 7 直选 1注");
  EXPECT_EQ(cellText(*list, 1), "1,2| 3| 4 直选 2注");
  EXPECT_EQ(list->moneyLabel()->text(), "共3注,");
  EXPECT_EQ(list->moneyLabel2()->text(), "共6元");

  // A tap on the top row brings its digits back; 确认 replaces that row.
  ASSERT_TRUE(inspector().tapCell(*list->tableView(), {0, 0}).isOk());
  settle();
  ASSERT_EQ(top(), screen);
  EXPECT_EQ(screen->hundred_array(), std::vector<std::string>{"5"});
  ASSERT_TRUE(inspector().tapControl(*screen->ball(0, 8)).isOk());
  screen->add();
  settle();
  EXPECT_EQ(screen->bets().pin_Array, (std::vector<std::string>{"1,2| 3| 4", "5,8| 6| 7"}));
  EXPECT_EQ(cellText(*list, 0), "5,8| 6| 7 直选 2注");

  // The round control arms the row, a second tap disarms it; "删除" removes the armed row.
  auto cell = std::dynamic_pointer_cast<ThreeDBuyTableCell>(list->tableView()->cellForRow({0, 1}));
  ASSERT_TRUE(cell);
  ASSERT_TRUE(inspector().tapControl(*cell->btn()).isOk());
  EXPECT_FALSE(cell->btn1()->isHidden());
  ASSERT_TRUE(inspector().tapControl(*cell->btn()).isOk());
  EXPECT_TRUE(cell->btn1()->isHidden());
  ASSERT_TRUE(inspector().tapControl(*cell->btn()).isOk());
  ASSERT_TRUE(inspector().tapControl(*cell->btn1()).isOk());
  EXPECT_EQ(screen->bets().pin_Array, std::vector<std::string>{"5,8| 6| 7"});
  EXPECT_EQ(list->tableView()->numberOfRows(0), 2);
  list->deleteCell(0);
  EXPECT_EQ(list->tableView()->numberOfRows(0), 0);
  EXPECT_TRUE(inspector().byText("您尚未投注"));
  EXPECT_EQ(list->moneyLabel()->text(), "共0注,");
  EXPECT_EQ(list->moneyLabel2()->text(), "共0元");
  // With no rows there is nothing to buy, whatever the agreement box last showed.
  buyButton();
  EXPECT_EQ(alertText(), "您还没有投注");
  EXPECT_TRUE(payScreens.empty());
}

// Clearing asks (301) and goes back to the balls; back asks (101) and empties the rows; with no
// rows neither asks.
TEST_F(ThreeDBuyControllerTest, ClearingAndLeavingAskOnlyWithRows) {
  auto screen = openPicker(kPickThreeStyle);
  ASSERT_TRUE(screen);
  auto list = addRow(*screen, "组 三", {{1, 4}});
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "排列三投注列表");
  list->deleteAll();
  ASSERT_TRUE(platform::ui::AlertView::top());
  EXPECT_EQ(platform::ui::AlertView::top()->tag(), ThreeDBuyController::kClearAlertTag);
  EXPECT_EQ(alertText(), "您确定要清空投注列表么？");
  ASSERT_TRUE(inspector().answerAlert("取消").isOk());
  EXPECT_EQ(screen->bets().size(), 1u);
  list->deleteAll();
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_EQ(top(), screen);
  EXPECT_TRUE(screen->bets().empty());
  EXPECT_EQ(list->moneyLabel()->text(), "共0注");

  list = addRow(*screen, "组 三", {{1, 4}});
  list->popT();
  EXPECT_EQ(platform::ui::AlertView::top()->tag(), ThreeDBuyController::kBackAlertTag);
  EXPECT_EQ(alertText(), ThreeDBuyController::kLeaveQuestion);
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_EQ(top(), screen);
  EXPECT_TRUE(screen->bets().empty());
  EXPECT_FALSE(list->popBool());

  screen->deleteAll();
  EXPECT_EQ(alertText(), "您没有投注过");
  platform::ui::AlertView::dismissAll();
  list->deleteAll();
  EXPECT_EQ(alertText(), "投注列表无投注信息");
  platform::ui::AlertView::dismissAll();
  list->popT();
  EXPECT_EQ(platform::ui::AlertView::top(), nullptr);
}

// Two direct rows, multiple 5, chase 2: the order lists the rows oldest first and costs 90 yuan.
// The stand-in takes it; the game closes and the purchase page opens over https.
TEST_F(ThreeDBuyControllerTest, TheOrderIsByteExactAndOpensThePurchasePage) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addRow(*screen, "直 选", {{1, 2}, {3}, {4}});
  addRow(*screen, "直 选", {{5}, {6}, {7}});
  setMultipleAndChase(*list, 5, 2);
  list->chooseBox();
  EXPECT_EQ(list->moneyLabel2()->text(), "共90元");
  const LotteryOrderSummary summary = list->makeBetDic();
  EXPECT_EQ(summary.lotteryName, "福彩3D");
  EXPECT_EQ(summary.betNumSum, 3);
  EXPECT_EQ(summary.pursue, 2);
  EXPECT_EQ(summary.multiple, "5");
  EXPECT_EQ(summary.totalYuan, 90);
  buyAndPay();

  ASSERT_EQ(payScreens.size(), 1u);
  EXPECT_EQ(payScreens[0]->payment.amountFen, 9000);
  auto logins = server->messages(1505);
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins[1].fields, logins[0].fields);
  auto orders = server->messages(1524);
  ASSERT_EQ(orders.size(), 1u);
  const auto& f = orders[0].fields;
  ASSERT_EQ(f.size(), 10u);
  EXPECT_EQ(f[1], "002");
  EXPECT_EQ(f[2], "01");
  EXPECT_EQ(f[3], "1,2#3#4-02-2a5#6#7-01-1");
  EXPECT_EQ(f[4], "90");
  EXPECT_EQ(f[5], "1");
  EXPECT_EQ(f[6], "2");
  EXPECT_EQ(f[7], "5");
  EXPECT_EQ(f[8], screen->caiQiShu().value_or("-"));
  auto judged = server->betOrders();
  ASSERT_EQ(judged.size(), 1u);
  EXPECT_EQ(judged[0].verdict, "ok");
  EXPECT_EQ(top(), root);
  auto opened = platform::UrlOpener::shared().opened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
  EXPECT_NE(opened[0].find("/360/iosWeb?go=buy&uid=70001"), std::string::npos) << opened[0];
}

// Each play's code in each game, as the stand-in reads the rows for it.
TEST_F(ThreeDBuyControllerTest, PlayCodesPerGame) {
  struct Case {
    int style;
    const char* segment;
    std::initializer_list<std::initializer_list<int>> digits;
    const char* lotteryId;
    const char* play;
    const char* bets;
  } cases[] = {{kThreeDStyle, "组 三", {{2, 7}}, "002", "02", "2,7-02-2"},
               {kThreeDStyle, "组 六", {{1, 3, 5, 9}}, "002", "03", "1,3,5,9-02-4"},
               {kPickThreeStyle, "直 选", {{0}, {0}, {9}}, "108", "01", "0#0#9-01-1"},
               {kPickThreeStyle, "组 三", {{2, 7}}, "108", "03", "2,7-02-2"},
               {kPickThreeStyle, "组 六", {{0, 1, 2}}, "108", "04", "0,1,2-01-1"}};
  int series = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lotteryId) + " " + c.segment);
    auto screen = openPicker(c.style);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(addRow(*screen, c.segment, c.digits));
    buyAndPay("00000" + std::to_string(++series));
    auto orders = server->messages(1524);
    ASSERT_FALSE(orders.empty());
    EXPECT_EQ(orders.back().fields.at(1), c.lotteryId);
    EXPECT_EQ(orders.back().fields.at(2), c.play);
    EXPECT_EQ(orders.back().fields.at(3), c.bets);
    ASSERT_FALSE(server->betOrders().empty());
    EXPECT_EQ(server->betOrders().back().verdict, "ok");
    host->navigation->popToRoot(false);
    settle();
  }
}

// The rows keep their play when the picking screen shows another: a random row added from the
// list is of the rows' play, and the order carries the rows' play code.
TEST_F(ThreeDBuyControllerTest, TheOrderFollowsTheRowsPlayNotThePickersPlay) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addRow(*screen, "组 三", {{2, 7}});
  tap("增加普通投注");
  settle();
  ASSERT_TRUE(inspector().tapSegment("组 六").isOk());
  screen->deleteAll();
  settle();
  ASSERT_EQ(top(), list);
  tap("增加机选号码");
  EXPECT_EQ(screen->bets()._mutableArray, (std::vector<std::string>{"组三", "组三"}));
  EXPECT_EQ(list->moneyLabel()->text(), "共4注,");
  buyAndPay();
  auto orders = server->betOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].play, "02");
  EXPECT_EQ(orders[0].verdict, "ok");
}

// A row chosen on the list comes back in its own play, whatever play the picking screen showed:
// 确认 changes that row and keeps the others.
TEST_F(ThreeDBuyControllerTest, ARowIsChangedInItsOwnPlay) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addRow(*screen, "组 三", {{2, 7}});
  addRow(*screen, "组 三", {{1, 4}});
  tap("增加普通投注");
  settle();
  ASSERT_TRUE(inspector().tapSegment("组 六").isOk());
  screen->deleteAll();
  settle();
  ASSERT_EQ(top(), list);
  ASSERT_TRUE(inspector().tapCell(*list->tableView(), {0, 1}).isOk());
  settle();
  ASSERT_EQ(top(), screen);
  EXPECT_EQ(screen->zuThree(), kGroupThree);
  EXPECT_EQ(screen->segment()->selectedSegmentIndex(), 1);
  EXPECT_EQ(screen->hundred_array(), (std::vector<std::string>{"2", "7"}));
  ASSERT_TRUE(inspector().tapControl(*screen->ball(0, 9)).isOk());
  screen->add();
  settle();
  EXPECT_EQ(screen->bets().pin_Array, (std::vector<std::string>{"2,7,9", "1,4"}));
  EXPECT_EQ(screen->bets()._mutableArray, (std::vector<std::string>{"组三", "组三"}));
}

// 100 bets x 100 cost exactly 20,000 yuan and go to payment; x 101 are refused.
TEST_F(ThreeDBuyControllerTest, TheCeilingIsTheExactProduct) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addRow(*screen, "直 选", {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0}});
  ASSERT_TRUE(list);
  EXPECT_EQ(list->t(), 100);
  setMultipleAndChase(*list, 101, 0);
  buyButton();
  EXPECT_EQ(alertText(), "投注金额不能超过2万元");
  platform::ui::AlertView::dismissAll();
  EXPECT_TRUE(payScreens.empty());
  setMultipleAndChase(*list, 100, 0);
  buyButton();
  settle();
  ASSERT_EQ(payScreens.size(), 1u);
  EXPECT_EQ(payScreens[0]->payment.amountFen, 2000000);
  // Back from the payment the multiple stays (the order is sent with it).
  payScreens[0]->navigationController()->pop(false);
  settle();
  EXPECT_EQ(list->field()->text(), "100倍");
  EXPECT_EQ(list->bei_Str(), "100");
}

// The checks of "确认购买" in their order; the agreement box is ticked again on every reload; the
// agreement page and the picking screen bring back "1倍" and "0期".
TEST_F(ThreeDBuyControllerTest, ChecksAgreementAndTheSettingsReset) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addRow(*screen, "直 选", {{1}, {2}, {3}});
  setMultipleAndChase(*list, 5, 3);
  EXPECT_EQ(list->fieldZhui()->text(), "3期");
  ASSERT_TRUE(list->agreementTicked());
  tap("《用户服务协议》");
  settle();
  ASSERT_EQ(top()->className(), "XieYiWebViewController");
  EXPECT_EQ(top()->title(), "《诺维萨用户服务协议》");
  tap("返回");
  settle();
  EXPECT_EQ(top(), list);
  EXPECT_EQ(list->field()->text(), "1倍");
  EXPECT_EQ(list->fieldZhui()->text(), "0期");
  EXPECT_EQ(list->qi_Str(), "0");

  list->gouxuan();
  buyButton();
  ASSERT_TRUE(platform::ui::AlertView::top());
  EXPECT_EQ(platform::ui::AlertView::top()->title(), "");
  EXPECT_EQ(platform::ui::AlertView::top()->message(), "请确认是否同意用户服务协议");
  platform::ui::AlertView::dismissAll();
  list->tableView()->reloadData();
  EXPECT_TRUE(list->agreementTicked());

  // Without a lottery login the user is told first, and leaves through the host's login.
  list->gouxuan();
  StaticVariable::shared().setUid(std::nullopt);
  buyButton();
  EXPECT_EQ(alertText(), "登录已超时");
  EXPECT_EQ(platform::ui::AlertView::top()->tag(), 999);
  EXPECT_TRUE(payScreens.empty());
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_EQ(host->businessCodes, std::vector<std::string>{"B00013"});
  EXPECT_EQ(top(), host->home);
}

// Before the chaseable periods are known (or when the query failed) the chase column has the one
// row "0期".
TEST_F(ThreeDBuyControllerTest, NoChasePeriodsOfferZeroAlone) {
  server->setFault(1336, Fault::empty());
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  platform::ui::AlertView::dismissAll();
  EXPECT_EQ(screen->zhuiQiShu(), 0);
  auto list = addRow(*screen, "直 选", {{1}, {2}, {3}});
  list->popPicker();
  settle();
  EXPECT_EQ(list->picker()->numberOfRows(1), 1);
  EXPECT_EQ(list->picker()->titleForRow(0, 1), "0期");
  tap("确定");
  EXPECT_EQ(list->fieldZhui()->text(), "0期");
  EXPECT_EQ(list->qi_Str(), "0");
}

TEST_F(ThreeDBuyControllerTest, RefusedOrdersAndFailedLogins) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addRow(*screen, "直 选", {{1}, {2}, {3}});
  struct Case {
    int code;
    Fault fault;
    const char* alert;
  } cases[] = {{1505, Fault::empty(), "连接超时"},
               {1505, Fault::cut(), "连接超时"},
               {1505, Fault::httpStatus(500), "连接超时"}};
  int series = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alert);
    server->setFault(c.code, c.fault);
    buyAndPay("00000" + std::to_string(++series), false);
    EXPECT_EQ(alertText(), c.alert);
    platform::ui::AlertView::dismissAll();
    EXPECT_FALSE(overlayShown());
    // Nothing was ordered, and the payment is not kept for another order.
    list->buy();
    settle();
    EXPECT_TRUE(server->messages(1524).empty());
    server->setFault(c.code, Fault::normal());
  }

  server->script([](standin::LotteryStandin::Script& s) { s.threeDOrderResult = 0; });
  buyAndPay("000010");
  EXPECT_EQ(alertText(), "订单失败");
  platform::ui::AlertView::dismissAll();
  EXPECT_EQ(top(), list);
  EXPECT_EQ(screen->bets().size(), 1u);

  // 3000 on the order: the lottery is left through the host's login.
  server->setFault(1524, Fault::error("3000", "请求被拒绝"));
  buyAndPay("000011");
  EXPECT_EQ(alertText(), "登录已超时");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_EQ(host->businessCodes, std::vector<std::string>{"B00013"});
  EXPECT_EQ(top(), host->home);
}

// A second hand-back while the first one's login runs is no second order.
TEST_F(ThreeDBuyControllerTest, OneHandBackMakesOneOrder) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(addRow(*screen, "直 选", {{1}, {2}, {3}}));
  server->setFault(1505, Fault::heldReply());
  buyButton();
  settle();
  ASSERT_EQ(payScreens.size(), 1u);
  payScreens[0]->pay("000001");
  ASSERT_TRUE(await([&] { return server->messages(1505).size() == 2; }));
  payScreens[0]->pay("000002");
  settle();
  server->setFault(1505, Fault::normal());
  server->http().releaseHeld();
  ASSERT_TRUE(answered(1524, 1));
  settle();
  EXPECT_EQ(server->messages(1505).size(), 2u);
  EXPECT_EQ(server->messages(1524).size(), 1u);
  ASSERT_EQ(server->betOrders().size(), 1u);
  EXPECT_EQ(server->betOrders()[0].series, "000001");
  EXPECT_EQ(platform::UrlOpener::shared().opened().size(), 1u);
}

// The login passes but the order finds no server: nothing was ordered, so the list says so and
// stays, without the time-out page, and the payment went with that order.
TEST_F(ThreeDBuyControllerTest, AnOrderNeverSentIsToldAndTheListStays) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addRow(*screen, "直 选", {{1}, {2}, {3}});
  ASSERT_TRUE(list);
  server->setFault(1505, Fault::heldReply());
  buyButton();
  settle();
  ASSERT_EQ(payScreens.size(), 1u);
  payScreens[0]->pay("000001");
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  server->setFault(1505, Fault::normal());
  {
    lottery::testing::NoLotteryServer nobody;  // the login's reply still comes; the order finds nobody
    server->http().releaseHeld();
    settle();
    EXPECT_EQ(alertText(), "连接超时");
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(top(), list);
  }
  platform::ui::AlertView::dismissAll();
  EXPECT_TRUE(server->messages(1524).empty());
  list->buy();
  settle();
  EXPECT_TRUE(server->messages(1524).empty()) << "the payment is not kept for another order";
  EXPECT_EQ(screen->bets().size(), 1u);
}

// 3000 on the login before the order: no order, and the lottery is left through the host's login.
TEST_F(ThreeDBuyControllerTest, ARefusedLoginSendsNoOrder) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(addRow(*screen, "直 选", {{1}, {2}, {3}}));
  server->setFault(1505, Fault::error("3000", "请求被拒绝"));
  buyAndPay("000001", false);
  EXPECT_EQ(alertText(), "登录已超时");
  EXPECT_FALSE(overlayShown());
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_EQ(host->businessCodes, std::vector<std::string>{"B00013"});
  EXPECT_TRUE(server->messages(1524).empty());
}

// An order whose outcome is unknown may have taken the money: only the time-out page, pointing to
// the bet records; never "订单失败", never sent again.
TEST_F(ThreeDBuyControllerTest, AnOrderOfUnknownOutcomeIsNeverShownFailedNorResent) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  auto list = addRow(*screen, "直 选", {{1}, {2}, {3}});
  platform::log::Capture log;
  platform::log::setMinimumLevel(platform::log::Level::Debug);
  int series = 0;
  for (Fault fault : {Fault::dropAfterProcessing(), Fault::httpStatus(504), Fault::httpStatus(502), Fault::cut(),
                      Fault::lyingLength()}) {
    SCOPED_TRACE(fault);
    server->setFault(1524, fault);
    const size_t before = server->messages(1524).size();
    // After the first, the same bets again only once the user confirms the question.
    const bool again = series > 0;
    buyAndPay("00000" + std::to_string(++series), true, again);
    EXPECT_EQ(server->messages(1524).size(), before + 1);
    EXPECT_EQ(alertText(), "<none>");
    ASSERT_TRUE(std::dynamic_pointer_cast<LotteryOrderTimeOut>(top())) << top()->className();
    EXPECT_TRUE(inspector().byText(LotteryOrderTimeOut::kRecordsButton));
    EXPECT_FALSE(overlayShown());
    list->buy();
    settle();
    EXPECT_EQ(server->messages(1524).size(), before + 1);
    top()->navigationController()->pop(false);
    settle();
  }
  // The drop came after the server took the order: it holds that one, judged good.
  ASSERT_FALSE(server->betOrders().empty());
  EXPECT_EQ(server->betOrders()[0].verdict, "ok");
  EXPECT_TRUE(platform::UrlOpener::shared().opened().empty());
  EXPECT_FALSE(log.contains("0A1B2C3D"));
}

// The game closed while the order runs: the overlay goes with the list, and the reply, released
// later, reaches nobody.
TEST_F(ThreeDBuyControllerTest, AListClosedWhileItsOrderRunsRemovesTheOverlay) {
  server->setFault(1524, Fault::heldReply());
  {
    auto screen = openPicker();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(addRow(*screen, "直 选", {{1}, {2}, {3}}));
    buyButton();
    settle();
    ASSERT_EQ(top(), payScreens.back());
    payScreens.back()->pay("000001");
    ASSERT_TRUE(answered(1505, 2));
    ASSERT_TRUE(await([&] { return server->messages(1524).size() == 1; }));
    settle();
    EXPECT_TRUE(overlayShown());
    root->dismissModal(false);
    payScreens.clear();
  }
  settle();
  EXPECT_FALSE(overlayShown());
  server->http().releaseHeld();
  settle();
  EXPECT_EQ(platform::ui::AlertView::top(), nullptr);
  EXPECT_TRUE(platform::UrlOpener::shared().opened().empty());
}

}  // namespace
}  // namespace nvx::lottery::threed
