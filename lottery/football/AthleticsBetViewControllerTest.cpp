// The football bet list from its rows to a placed order, against the lottery stand-in (which
// counts every order's bets again and checks its payment), with a recording multi-pay screen that
// hands back the payment fields as the real one does.
#include <gtest/gtest.h>

#include "lottery/core/BetListController.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryOrderJournal.h"
#include "lottery/core/LotteryOrderTimeOut.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/core/XieYiWebViewController.h"
#include "lottery/core/testing/LotteryOrderTraces.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "lottery/core/testing/RecordingLotteryPayScreen.h"
#include "lottery/football/AthleticsBetCell.h"
#include "lottery/football/AthleticsBetViewController.h"
#include "lottery/football/FootBallModel.h"
#include "lottery/football/FootballScreens.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/Image.h"
#include "platform/ui/ModalOverlay.h"

namespace nvx::lottery::football {
namespace {

using Fault = standin::ScriptedAnswer;
using lottery::testing::RecordingLotteryPayScreen;
using lottery::testing::expectOrderTrace;
using lottery::testing::lotteryOrderPageAtNextStart;

// A match of a day, chosen with these outcomes: 胜/平/负 flags for play 0, the choice texts else.
std::shared_ptr<FootBallModel> footbetMatch(int32_t play, const std::string& day, const std::string& number,
                                            const std::string& choices) {
  auto match = std::make_shared<FootBallModel>(day, number, "英超", std::nullopt, "主队" + number, "客队" + number,
                                               "2013-11-05 19:00");
  match->setStyle(play);
  if (play == FootBallModel::kWinOrFail) {
    match->setDataWithcurrentSP("1.5#3.2#4.1", "1.5#3.2#4.1", std::string("-1"), "", "", "");
    match->setSelectWin(choices.find("胜") != std::string::npos);
    match->setSelectDraw(choices.find("平") != std::string::npos);
    match->setSelectFail(choices.find("负") != std::string::npos);
  } else if (!choices.empty()) {
    match->setSelectString(choices);
  }
  return match;
}

class AthleticsBetViewControllerTest : public lottery::testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    football::registerScreens();
    RecordingLotteryPayScreen::registerInto(payScreens);
  }
  void TearDown() override {
    platform::ui::ModalOverlay::shared().hide(false);
    LotteryScreenFixture::TearDown();
  }
  // The lottery entered, then the list opened over a selection screen as that screen opens it.
  std::shared_ptr<AthleticsBetViewController> openList(int32_t play,
                                                       const std::vector<std::shared_ptr<FootBallModel>>& matches) {
    if (!root) {
      root = enter();
      EXPECT_TRUE(answered(1505, 1));
      EXPECT_TRUE(answered(1301, 1));
    }
    auto selection = std::make_shared<lottery::testing::NamedLotteryTestScreen>("WinViewController");
    host->navigation->presentModal(lotteryNavigation(selection), false);
    auto list = std::dynamic_pointer_cast<AthleticsBetViewController>(
        ScreenRegistry::shared().create(AthleticsBetViewController::kClassName));
    EXPECT_TRUE(list);
    if (!list) return nullptr;
    list->setStyle(11);
    list->setPlayType(play);
    list->initBetAgainstInfoArray(matches);
    selection->navigationController()->push(list, false);
    settle();
    return list;
  }
  // Rows of 2, 1 and 3 outcomes on two days, and a match not chosen.
  std::shared_ptr<AthleticsBetViewController> openTwoOneThree() {
    return openList(0, {footbetMatch(0, "20131105", "001", "胜,平"), footbetMatch(0, "20131105", "002", ""),
                        footbetMatch(0, "20131105", "003", "负"), footbetMatch(0, "20131106", "004", "胜,平,负")});
  }
  std::shared_ptr<AthleticsBetCell> rowCell(AthleticsBetViewController& list, size_t r) {
    auto cells = list.lotteryBetTableView()->visibleCells();
    return r < cells.size() ? std::dynamic_pointer_cast<AthleticsBetCell>(cells[r]) : nullptr;
  }
  void tapPassType(AthleticsBetViewController& list, int i) {
    ASSERT_TRUE(inspector().tapControl(*list.chuanButtons()[static_cast<size_t>(i)]).isOk()) << i;
  }
  void tapBanker(AthleticsBetViewController& list, size_t r) {
    auto cell = rowCell(list, r);
    ASSERT_TRUE(cell) << r;
    ASSERT_TRUE(inspector().tapControl(*cell->danBtn()).isOk()) << r;
  }
  std::string markOf(const platform::ui::ImageView& view) const { return view.image() ? view.image()->name : "<none>"; }
  // "立即投注" up to the paid hand-back, the login and (unless the login fails) the order's reply;
  // again: the list's last order of the same bets is in doubt, and the user confirms the question.
  void buyAndPay(const std::string& series, bool loginPasses = true, bool again = false) {
    const size_t logins = server->messages(1505).size();
    const size_t orders = server->messages(1524).size();
    tap("立即投注");
    settle();
    if (again) {
      ASSERT_EQ(alertText(), BetListController::kRepeatOrderTitle);
      ASSERT_TRUE(inspector().answerAlert(BetListController::kRepeatOrderButton).isOk());
      settle();
    }
    ASSERT_FALSE(payScreens.empty());
    ASSERT_EQ(top(), payScreens.back()) << alertText();
    payScreens.back()->pay(series);
    EXPECT_TRUE(answered(1505, logins + 1));
    if (loginPasses) answered(1524, orders + 1);
    settle();
  }

  std::shared_ptr<TabBarController> root;
  std::vector<std::shared_ptr<RecordingLotteryPayScreen>> payScreens;
};

TEST_F(AthleticsBetViewControllerTest, PassTypesAndBankersCountTheBets) {
  auto list = openTwoOneThree();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "竞彩足球投注列表");
  ASSERT_EQ(list->bets().size(), 3u);
  EXPECT_EQ(list->selectNumLable()->text(), "您共选择了3场比赛，定胆0场");
  EXPECT_EQ(list->betCountLabel()->text(), "您选择了0注，共0元");
  EXPECT_EQ(rowCell(*list, 0)->againstInfoLabel()->text(), "主队001 -1 客队001");
  EXPECT_EQ(rowCell(*list, 0)->betInfoLabel()->text(), "胜,平");
  // Three rows fill 2串1 and 3串1 only.
  ASSERT_EQ(list->chuanButtons().size(), 7u);
  EXPECT_FALSE(list->chuanButtons()[1]->isHidden());
  EXPECT_TRUE(list->chuanButtons()[2]->isHidden());
  EXPECT_TRUE(inspector().byText("3串1"));
  EXPECT_FALSE(inspector().byText("4串1"));

  // The mark takes the tap, not the words beside it.
  auto words = inspector().byText("2串1");
  ASSERT_TRUE(words);
  auto at = [](const platform::ui::View& view) {
    const auto f = view.frameInWindow();
    const auto w = view.window()->frame();
    return platform::ui::Point{w.x + f.midX(), w.y + f.midY()};
  };
  (void)inspector().tapAt(at(*words));
  EXPECT_FALSE(list->bets().passTypeChosen(0));
  ASSERT_TRUE(inspector().tapAt(at(*list->chuanImageArray()[0])).isOk());
  EXPECT_TRUE(list->bets().passTypeChosen(0));
  EXPECT_EQ(list->betCountLabel()->text(), "您选择了11注，共22元");
  EXPECT_EQ(markOf(*list->chuanImageArray()[0]), "jvq_radio_bg_s.png");
  tapPassType(*list, 1);
  EXPECT_EQ(list->betCountLabel()->text(), "您选择了17注，共34元");
  tapBanker(*list, 0);
  EXPECT_EQ(list->betCountLabel()->text(), "您选择了14注，共28元");
  EXPECT_EQ(list->selectNumLable()->text(), "您共选择了3场比赛，定胆1场");
  EXPECT_EQ(markOf(*rowCell(*list, 0)->danImageView()), "hongdan.png");
  EXPECT_EQ(markOf(*rowCell(*list, 1)->danImageView()), "huidan.png");

  // Two bankers lock 2串1: white mark, unchosen, taps ignored.
  tapBanker(*list, 2);
  EXPECT_EQ(markOf(*list->chuanImageArray()[0]), "check_box_white.png");
  EXPECT_FALSE(list->bets().passTypeChosen(0));
  tapPassType(*list, 0);
  EXPECT_FALSE(list->bets().passTypeChosen(0));
  EXPECT_EQ(list->betCountLabel()->text(), "您选择了6注，共12元");
  // One banker less: 2串1 is offered again, still unchosen.
  tapBanker(*list, 2);
  EXPECT_EQ(markOf(*list->chuanImageArray()[0]), "jvq_radio_bg_r.png");
  EXPECT_FALSE(list->bets().passTypeChosen(0));
  EXPECT_EQ(list->betCountLabel()->text(), "您选择了6注，共12元");
}

TEST_F(AthleticsBetViewControllerTest, EachPlayOffersItsPassTypesUpToTheRows) {
  struct Case {
    int32_t play;
    int rows;
    int offered;
  } cases[] = {{0, 2, 1}, {1, 6, 3}, {0, 8, 7}, {2, 8, 5}};
  for (const auto& c : cases) {
    std::vector<std::shared_ptr<FootBallModel>> matches;
    for (int r = 0; r < c.rows; ++r) matches.push_back(footbetMatch(c.play, "20131105", "00" + std::to_string(r), c.play == 0 ? "胜" : "1"));
    auto list = AthleticsBetViewController::create();
    list->setPlayType(c.play);
    list->initBetAgainstInfoArray(matches);
    (void)list->view();
    int shown = 0;
    for (const auto& button : list->chuanButtons()) shown += button->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, c.offered) << c.play << " " << c.rows;
  }
}

TEST_F(AthleticsBetViewControllerTest, BuyingChecksTheCeilingTheSessionTheAgreementAndAPassType) {
  // Four matches of one outcome: 2串1, 3串1 and 4串1 make 6 + 4 + 1 bets.
  auto list = openList(0, {footbetMatch(0, "20131105", "001", "胜"), footbetMatch(0, "20131105", "002", "平"),
                           footbetMatch(0, "20131105", "003", "负"), footbetMatch(0, "20131106", "004", "胜")});
  ASSERT_TRUE(list);
  // The multiple's sheet starts on 1倍 and takes 999倍.
  tap("倍数");
  platform::RunLoop::main().advance(0.5);
  ASSERT_TRUE(platform::ui::ModalOverlay::shared().isShown());
  ASSERT_TRUE(platform::ui::Inspector().pick(0, 998).isOk()) << platform::ui::Inspector().render();
  ASSERT_TRUE(platform::ui::Inspector().tap("确定").isOk());
  platform::RunLoop::main().advance(0.5);
  EXPECT_FALSE(platform::ui::ModalOverlay::shared().isShown());
  EXPECT_EQ(list->field()->text(), "999倍");
  EXPECT_EQ(list->datePickerRow(), 998);
  tap("立即投注");
  EXPECT_EQ(alertText(), "请选择过关串法");
  platform::ui::AlertView::dismissAll();
  for (int i : {0, 1, 2}) tapPassType(*list, i);
  EXPECT_EQ(list->betCountLabel()->text(), "您选择了11注，共21978元");
  tap("立即投注");
  EXPECT_EQ(alertText(), "投注金额不能超过2万元");
  platform::ui::AlertView::dismissAll();
  EXPECT_TRUE(payScreens.empty());

  // 10 bets at 999: 19,980 yuan passes once the agreement is ticked again.
  tapPassType(*list, 2);
  EXPECT_EQ(list->betCountLabel()->text(), "您选择了10注，共19980元");
  list->gouxuan();
  tap("立即投注");
  EXPECT_EQ(alertText(), "请确认是否同意用户服务协议");
  platform::ui::AlertView::dismissAll();
  list->gouxuan();
  // The agreement opens over the list and leaves it as it was.
  tap("《用户服务协议》");
  settle();
  ASSERT_EQ(top()->className(), XieYiWebViewController::kClassName);
  top()->dismissModal(false);
  settle();
  ASSERT_EQ(top(), list);
  tap("立即投注");
  settle();
  ASSERT_EQ(payScreens.size(), 1u);
  const auto& payment = payScreens[0]->payment;
  EXPECT_EQ(payment.amountFen, 1998000);
  EXPECT_EQ(payment.rows, (std::vector<std::pair<std::string, std::string>>{
                              {"彩种名称", "竞彩足球"}, {"期次", "20131105"}, {"注数", "10"}, {"倍投数", "999"}}));
  payScreens[0]->navigationController()->pop(false);
  settle();

  // Without a lottery user the session is lost.
  StaticVariable::shared().setUid(std::nullopt);
  tap("立即投注");
  EXPECT_EQ(alertText(), "登录已超时");
  EXPECT_EQ(platform::ui::AlertView::top()->tag(), kLeaveLotteryAlertTag);
  EXPECT_EQ(payScreens.size(), 1u);
}

TEST_F(AthleticsBetViewControllerTest, APaidOrderIsCheckedAndOpensThePurchasePage) {
  auto list = openTwoOneThree();
  ASSERT_TRUE(list);
  tapPassType(*list, 0);
  tapPassType(*list, 1);
  tapBanker(*list, 0);
  list->confirmIndex(2);
  buyAndPay("000001");

  auto orders = server->messages(1524);
  ASSERT_EQ(orders.size(), 1u);
  const auto& f = orders[0].fields;
  EXPECT_EQ(f[1], "200");
  EXPECT_EQ(f[2], "01");
  EXPECT_EQ(f[3], "20131105001:3,1:1;20131105003:0:0;20131106004:3,1,0:0|2*1,3*1-00-14");
  EXPECT_EQ(f[4], "84");
  EXPECT_EQ(f[5], "0");
  EXPECT_EQ(f[6], "0");
  EXPECT_EQ(f[7], "3");
  EXPECT_EQ(f[8], "20131106");
  auto judged = server->betOrders();
  ASSERT_EQ(judged.size(), 1u);
  EXPECT_EQ(judged[0].verdict, "ok");
  // The football screens are gone; the purchase page opens over https for the session's user.
  EXPECT_EQ(top(), root);
  auto opened = platform::UrlOpener::shared().opened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
  EXPECT_NE(opened[0].find("/360/iosWeb?go=buy&uid=70001"), std::string::npos) << opened[0];
}

TEST_F(AthleticsBetViewControllerTest, ScoresAndGoalsOrderTheirPlayCodes) {
  struct Case {
    int32_t play;
    const char* first;
    const char* second;
    const char* code;
    const char* bets;
  } cases[] = {{1, "1:0,胜其他", "0:0,负其他", "04", "20131105001:10,90:0;20131106002:00,09:0|2*1-00-4"},
               {2, "0,7+", "3", "02", "20131105001:0,7:0;20131106002:3:0|2*1-00-2"}};
  int series = 0;
  for (const auto& c : cases) {
    auto list = openList(c.play, {footbetMatch(c.play, "20131105", "001", c.first),
                                  footbetMatch(c.play, "20131106", "002", c.second)});
    ASSERT_TRUE(list);
    EXPECT_EQ(rowCell(*list, 0)->againstInfoLabel()->text(), "主队001 vs 客队001");
    tapPassType(*list, 0);
    buyAndPay("00000" + std::to_string(++series));
    auto orders = server->messages(1524);
    ASSERT_FALSE(orders.empty());
    EXPECT_EQ(orders.back().fields[2], c.code);
    EXPECT_EQ(orders.back().fields[3], c.bets);
    EXPECT_EQ(server->betOrders().back().verdict, "ok") << c.code;
  }
}

TEST_F(AthleticsBetViewControllerTest, RefusedAndFailedOrders) {
  auto list = openTwoOneThree();
  ASSERT_TRUE(list);
  tapPassType(*list, 0);
  server->script([](standin::LotteryStandin::Script& s) { s.footballOrderResult = 0; });
  buyAndPay("000001");
  EXPECT_EQ(alertText(), "支付失败");
  platform::ui::AlertView::dismissAll();
  EXPECT_EQ(top(), list);

  // 3000: the lottery is left through the host's login.
  server->setFault(1524, Fault::error("3000", "请求被拒绝"));
  buyAndPay("000002");
  EXPECT_EQ(alertText(), "登录已超时");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_EQ(host->businessCodes, std::vector<std::string>{"B00013"});
  EXPECT_EQ(top(), host->home);
}

// The login before the order fails: nothing is ordered and the payment goes with that login; an
// empty reply and a refused password are only told, a refusal (3000) leaves the lottery through
// the host's login.
TEST_F(AthleticsBetViewControllerTest, AFailedLoginBeforeTheOrderOrdersNothing) {
  auto list = openTwoOneThree();
  ASSERT_TRUE(list);
  tapPassType(*list, 0);
  struct Case {
    const char* name;
    Fault fault;
    int loginResult;
    const char* alert;
  };
  int series = 0;
  for (const Case& c : {Case{"empty reply", Fault::empty(), -1, "连接超时"},
                        Case{"reply cut short", Fault::cut(), -1, "连接超时"},
                        Case{"password refused", Fault::normal(), 0, "用户名或密码错误"},
                        Case{"3000", Fault::error("3000", "请求被拒绝"), -1, "登录已超时"}}) {
    SCOPED_TRACE(c.name);
    server->setFault(1505, c.fault);
    server->script([&](standin::LotteryStandin::Script& s) { s.loginResult = c.loginResult; });
    buyAndPay("00000" + std::to_string(++series), false);
    EXPECT_EQ(alertText(), c.alert);
    EXPECT_FALSE(inspector().containingText("加载中"));
    EXPECT_FALSE(list->orderInFlight());
    list->loadData();
    settle();
    EXPECT_TRUE(server->messages(1524).empty());
    if (c.fault == Fault::error("3000", "请求被拒绝")) break;
    platform::ui::AlertView::dismissAll();
    EXPECT_EQ(top(), list);
  }
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_EQ(host->businessCodes, std::vector<std::string>{"B00013"});
  EXPECT_EQ(top(), host->home);
}

// The login passes but the order finds no server: nothing was ordered, so only the network is
// blamed, without the time-out page.
TEST_F(AthleticsBetViewControllerTest, AnOrderNeverSentIsToldAndTheListStays) {
  auto list = openTwoOneThree();
  ASSERT_TRUE(list);
  tapPassType(*list, 0);
  server->setFault(1505, Fault::heldReply());
  tap("立即投注");
  settle();
  ASSERT_EQ(payScreens.size(), 1u);
  payScreens[0]->pay("000001");
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  server->setFault(1505, Fault::normal());
  {
    lottery::testing::NoLotteryServer nobody;
    server->http().releaseHeld();
    settle();
    EXPECT_EQ(alertText(), AthleticsBetViewController::kNetworkError);
    EXPECT_FALSE(inspector().containingText("加载中"));
    EXPECT_EQ(top(), list);
  }
  EXPECT_TRUE(server->messages(1524).empty());
}

// An order that went out and got no reply that can be judged may have been placed and paid: only
// the time-out page shows, never "支付失败", and nothing is sent again.
TEST_F(AthleticsBetViewControllerTest, AnOrderOfUnknownOutcomeIsNeverShownFailedNorResent) {
  auto list = openTwoOneThree();
  ASSERT_TRUE(list);
  tapPassType(*list, 0);
  int series = 0;
  for (Fault fault : {Fault::dropAfterProcessing(), Fault::empty(), Fault::httpStatus(504), Fault::httpStatus(500),
                      Fault::cut(), Fault::lyingLength()}) {
    server->setFault(1524, fault);
    const size_t before = server->messages(1524).size();
    ++series;
    buyAndPay("00000" + std::to_string(series), true, series > 1);
    EXPECT_EQ(server->messages(1524).size(), before + 1);
    EXPECT_EQ(alertText(), "<none>") << fault;
    ASSERT_TRUE(std::dynamic_pointer_cast<LotteryOrderTimeOut>(top())) << top()->className();
    // The hand-back went with that order: nothing more is sent.
    list->loadData();
    settle();
    EXPECT_EQ(server->messages(1524).size(), before + 1);
    top()->navigationController()->pop(false);
    settle();
  }
  // The drop came after processing: the server holds that one order.
  ASSERT_GE(server->betOrders().size(), 1u);
  EXPECT_EQ(server->betOrders()[0].verdict, "ok");
}

// Back from the time-out page, "立即投注" of the same bets asks first: 取消 keeps the list and orders
// nothing, 再次购买 pays and orders anew. Other bets (another pass type) are no repeat.
TEST_F(AthleticsBetViewControllerTest, AfterAnOrderInDoubtTheSameBetsAreOrderedAgainOnlyWhenTheUserSaysSo) {
  auto list = openTwoOneThree();
  ASSERT_TRUE(list);
  tapPassType(*list, 0);
  EXPECT_FALSE(list->orderInDoubt());
  server->setFault(1524, Fault::dropAfterProcessing());
  buyAndPay("000001");
  ASSERT_TRUE(std::dynamic_pointer_cast<LotteryOrderTimeOut>(top())) << top()->className();
  tap(LotteryOrderTimeOut::kBackButton);
  settle();
  ASSERT_EQ(top(), list);
  EXPECT_TRUE(list->orderInDoubt());

  server->setFault(1524, Fault::normal());
  const size_t pays = payScreens.size();
  tap("立即投注");
  settle();
  ASSERT_EQ(alertText(), BetListController::kRepeatOrderTitle);
  ASSERT_TRUE(inspector().answerAlert("取消").isOk());
  settle();
  EXPECT_EQ(top(), list);
  EXPECT_EQ(payScreens.size(), pays) << "nothing to pay";
  EXPECT_EQ(server->messages(1524).size(), 1u);

  buyAndPay("000002", true, true);
  ASSERT_TRUE(await([&] { return !platform::UrlOpener::shared().opened().empty(); }));
  EXPECT_EQ(server->betOrders().size(), 2u);

  // Other bets on a list whose order is in doubt: bought without the question.
  list = openTwoOneThree();
  ASSERT_TRUE(list);
  tapPassType(*list, 0);
  server->setFault(1524, Fault::empty());
  buyAndPay("000003");
  tap(LotteryOrderTimeOut::kBackButton);
  settle();
  ASSERT_EQ(top(), list);
  tapPassType(*list, 1);
  server->setFault(1524, Fault::normal());
  buyAndPay("000004");
  EXPECT_EQ(server->messages(1524).size(), 4u);
}

// The list left while its order runs: the request is cancelled, the overlay goes, and the reply
// released later reaches nobody.
TEST_F(AthleticsBetViewControllerTest, AListLeftWhileItsOrderRunsLeavesNothingBehind) {
  auto list = openTwoOneThree();
  ASSERT_TRUE(list);
  tapPassType(*list, 0);
  server->setFault(1524, Fault::heldReply());
  tap("立即投注");
  settle();
  ASSERT_EQ(payScreens.size(), 1u);
  payScreens[0]->pay("000001");
  ASSERT_TRUE(answered(1505, 2));
  ASSERT_TRUE(await([&] { return server->messages(1524).size() == 1; }));
  EXPECT_TRUE(inspector().containingText("加载中"));
  EXPECT_TRUE(list->orderInFlight());
  // A second hand-back while the order is on its way orders nothing more.
  list->confirmWithDictionary({{"series", "000002"}});
  settle();
  EXPECT_EQ(server->messages(1505).size(), 2u);
  EXPECT_EQ(server->messages(1524).size(), 1u);
  std::weak_ptr<AthleticsBetViewController> gone = list;
  tap("返回修改");
  list.reset();
  settle();
  EXPECT_TRUE(gone.expired());
  EXPECT_FALSE(inspector().containingText("加载中"));
  server->http().releaseHeld();
  settle();
  EXPECT_EQ(alertText(), "<none>");
  EXPECT_TRUE(platform::UrlOpener::shared().opened().empty());
}

// The order leaves a trace until its reply is judged and its page shown: a run that ends while the
// server may hold the order tells the user at the next start, once; one that saw its reply, of
// whatever kind, says nothing more.
TEST_F(AthleticsBetViewControllerTest, AnOrderIsTracedUntilItsPageAndOneNobodySawTheReplyOfShowsAtTheNextStart) {
  auto list = openTwoOneThree();
  ASSERT_TRUE(list);
  tapPassType(*list, 0);
  // Held at the server: the trace names the game, the order's period (the last row's day) and the
  // total of 11 bets.
  server->setFault(1524, Fault::heldReply());
  buyAndPay("000001");
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  ASSERT_NO_FATAL_FAILURE(expectOrderTrace("200", "20131106", 22));
  server->http().releaseHeld();
  ASSERT_TRUE(await([&] { return !platform::UrlOpener::shared().opened().empty(); }));
  settle();
  EXPECT_FALSE(lottery::testing::anyOrderTrace());
  EXPECT_FALSE(lotteryOrderPageAtNextStart());

  // Refused ("支付失败"): judged, no trace. Of unknown outcome: the time-out page in this run, which
  // keeps the trace until it is left.
  server->setFault(1524, Fault::normal());
  list = openTwoOneThree();
  ASSERT_TRUE(list);
  tapPassType(*list, 0);
  server->script([](standin::LotteryStandin::Script& s) { s.footballOrderResult = 0; });
  buyAndPay("000002");
  EXPECT_EQ(alertText(), "支付失败");
  platform::ui::AlertView::dismissAll();
  EXPECT_FALSE(lotteryOrderPageAtNextStart());
  server->setFault(1524, Fault::dropAfterProcessing());
  buyAndPay("000003");
  ASSERT_TRUE(std::dynamic_pointer_cast<LotteryOrderTimeOut>(top())) << top()->className();
  EXPECT_TRUE(lottery::testing::anyOrderTrace()) << "its page is up: a run that ended now shows it again";
  // The user leaves it by its own 返回.
  ASSERT_TRUE(inspector().tap(LotteryOrderTimeOut::kBackButton).isOk()) << inspector().render();
  settle();
  EXPECT_FALSE(lotteryOrderPageAtNextStart()) << "one order, one page, once it is left";

  // The list goes while the server holds its order: no reply is seen, the next start tells, once.
  server->setFault(1524, Fault::heldReply());
  buyAndPay("000004", true, true);
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  std::weak_ptr<AthleticsBetViewController> gone = list;
  tap("返回修改");
  list.reset();
  settle();
  ASSERT_TRUE(gone.expired());
  server->http().releaseHeld();
  ASSERT_TRUE(await([&] { return server->betOrders().size() == 4; }));
  settle();
  EXPECT_TRUE(lotteryOrderPageAtNextStart());
  EXPECT_FALSE(lotteryOrderPageAtNextStart()) << "once";
  EXPECT_EQ(server->messages(1524).size(), 4u) << "one order a payment";
}

// The time-out page of an order in doubt names it with the number to ask about it with (its
// payment's serial), and the page of the next start names it alike, line for line.
TEST_F(AthleticsBetViewControllerTest, TheTimeOutPageNamesTheOrderAndItsSerialAsTheNextStartDoes) {
  auto list = openTwoOneThree();
  ASSERT_TRUE(list);
  tapPassType(*list, 0);
  server->setFault(1524, Fault::dropAfterProcessing());
  buyAndPay("000007");
  auto page = std::dynamic_pointer_cast<LotteryOrderTimeOut>(top());
  ASSERT_TRUE(page) << top()->className();
  ASSERT_EQ(page->orders().size(), 1u);
  const auto lines = LotteryOrderTimeOut::orderLines(page->orders()[0]);
  EXPECT_EQ(lines.back(), "交易查询号：000007");
  for (const auto& line : lines) EXPECT_TRUE(inspector().byText(line)) << line << "\n" << inspector().render();
  // The run ends with the page up.
  auto named = lottery::testing::lotteryOrderPageOrdersAtNextStart();
  ASSERT_TRUE(named);
  ASSERT_EQ(named->size(), 1u);
  EXPECT_EQ(LotteryOrderTimeOut::orderLines((*named)[0]), lines);
}

// An order whose trace cannot be written (a file where the journal folder would be, which stops
// root too) is not sent: the user reads that the payment was not started, not that the network
// failed.
TEST_F(AthleticsBetViewControllerTest, AnOrderWhoseTraceCannotBeWrittenIsNotSent) {
  auto list = openTwoOneThree();
  ASSERT_TRUE(list);
  tapPassType(*list, 0);
  ASSERT_TRUE(platform::fs::removeTree(lottery::LotteryOrderJournal::folder()));
  ASSERT_TRUE(platform::fs::writeAtomic(lottery::LotteryOrderJournal::folder(), "not a folder"));
  buyAndPay("000001", false);
  EXPECT_EQ(alertText(), lottery::LotteryOrderJournal::notStartedText());
  EXPECT_TRUE(server->messages(1524).empty());
  EXPECT_TRUE(server->betOrders().empty());
  EXPECT_EQ(top(), list);
}

}  // namespace
}  // namespace nvx::lottery::football
