// The older pick-3 screens against the older interface's stand-in, driven through the Inspector.
// Nothing in the client opens them: the tests present the picking screen by its class name, and
// fill its bet lists themselves (nothing in the client fills them either).
#include <gtest/gtest.h>

#include "lottery/core/LandedView.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "lottery/core/testing/OlderLotteryStandin.h"
#include "lottery/pick3/ArrangeThBuyController.h"
#include "lottery/pick3/ArrangeThrViewController.h"
#include "lottery/pick3/ArrangeThreeViews.h"
#include "lottery/pick3/ArrangeThreeOperations.h"
#include "lottery/pick3/PickThreeScreens.h"
#include <filesystem>
#include <functional>

#include "lottery/core/StaticVariable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Image.h"
#include "standin/LotteryOlderStandin.h"

namespace nvx::lottery::pick3 {
namespace {

using standin::LotteryOlderStandin;

class ArrangeThreeTest : public lottery::testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    pick3::registerScreens();
    older = lottery::testing::startOlderLotteryStandin();
    ASSERT_TRUE(older);
    auto& state = StaticVariable::shared();
    state.setUid(std::nullopt);
    state.setUserName(std::nullopt);
    state.setBuyMoney(std::nullopt);
  }
  void TearDown() override {
    if (older) older->stop();
    LotteryScreenFixture::TearDown();
  }
  // The picking screen, made by its class name and presented on its own stack; its issue query
  // answered unless told not to wait.
  std::shared_ptr<ArrangeThrViewController> openPicker(bool awaitIssue = true) {
    auto screen = std::dynamic_pointer_cast<ArrangeThrViewController>(
        ScreenRegistry::shared().create(ArrangeThrViewController::kClassName));
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    const size_t asked = older->issueQueries();
    host->home->presentModal(lotteryNavigation(screen), false);
    if (awaitIssue) {
      EXPECT_TRUE(await([&] { return older->issueQueries() > asked; }));
      settle();
    }
    return screen;
  }
  void tapBall(ArrangeThrViewController& screen, int row, int digit) {
    ASSERT_TRUE(inspector().tapControl(*screen.ballButton(row, digit)).isOk()) << row << "/" << digit;
  }
  static std::string pictureOf(const ArrangeThrViewController& screen, int row, int digit) {
    const auto& image = screen.ballPicture(row, digit)->image();
    return image ? image->name : "<none>";
  }
  // Three bets on the picking screen, as a bet list would hold them.
  static void fillBets(ArrangeThrViewController& screen) {
    screen._mutableArray() = {"1,2|3|4", "5|6|7", "8|9|0"};
    screen.zhushu_array() = {"2", "1", "1"};
    screen.pin_Array() = {"1,2|3|4", "5|6|7", "8|9|0"};
    screen.betType_Array() = {"02", "01", "01"};
  }
  // The bet list pushed over the picking screen, as the picking screen pushes it; its balance
  // ask, when it makes one, answered.
  std::shared_ptr<ArrangeThBuyController> openList(ArrangeThrViewController& screen) {
    auto list = ArrangeThBuyController::create();
    list->set_arrangeThrViewController(std::static_pointer_cast<ArrangeThrViewController>(screen.shared_from_this()));
    screen.navigationController()->push(list, false);
    settle();
    EXPECT_TRUE(await([&] { return !list->balanceAsked(); }));
    settle();
    return list;
  }
  // Logs in to the older interface through the picking screen's popup, as the user does.
  void logInOlder(const LotteryOlderStandin::Account& account) {
    const size_t before = older->logins().size();
    tap("选好了");
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    ASSERT_TRUE(inspector().type(*picker()->landedView()->useNameField(), account.name).isOk());
    ASSERT_TRUE(inspector().type(*picker()->landedView()->passwordField(), account.password).isOk());
    tap("登录");
    ASSERT_TRUE(await([&] { return older->logins().size() > before; }));
    settle();
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  }
  std::shared_ptr<ArrangeThrViewController> picker() {
    return std::dynamic_pointer_cast<ArrangeThrViewController>(top());
  }
  // Sends the list's composed order to the stand-in, as a connection with the list as its
  // delegate would, and lets the answer arrive.
  void sendOrder(ArrangeThBuyController& list) {
    const size_t before = older->orders().size();
    auto stub = MStubBase::create();
    stub->setDelegate(std::static_pointer_cast<ArrangeThBuyController>(list.shared_from_this()));
    stub->request(list.orderAddress());
    ASSERT_TRUE(await([&] { return older->orders().size() > before; }));
    ASSERT_TRUE(await([&] { return stub->hasDoneRequest(); }));
    settle();
  }

  std::unique_ptr<LotteryOlderStandin> older;
};

TEST_F(ArrangeThreeTest, BallsToggleAndOnlyDirectResetsTheSelection) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  EXPECT_EQ(top()->title(), "排列3");
  EXPECT_EQ(screen->qiHaoID(), "2026338");
  EXPECT_EQ(screen->zuThree(), ArrangeThrViewController::kFresh);
  // Ten balls on one line a row: ball 9 of the tens at 28 x 9 + 12.
  EXPECT_EQ(screen->ballButton(1, 9)->frame(), (platform::ui::Rect{264, 30, 27, 27}));

  // The same ball twice: the row's list is unchanged and the ball grey again.
  tapBall(*screen, 0, 7);
  tapBall(*screen, 0, 7);
  EXPECT_TRUE(screen->digits(0).empty());
  EXPECT_EQ(pictureOf(*screen, 0, 7), "gray_ball.png");
  EXPECT_EQ(screen->zuThree(), ArrangeThrViewController::kTapped);

  tapBall(*screen, 0, 7);
  tapBall(*screen, 0, 1);
  tapBall(*screen, 1, 7);
  tapBall(*screen, 2, 4);
  EXPECT_EQ(screen->digits(0), (std::vector<std::string>{"7", "1"}));
  EXPECT_EQ(screen->digits(1), std::vector<std::string>{"7"});
  EXPECT_EQ(pictureOf(*screen, 1, 7), "red_ball.png");
  EXPECT_TRUE(screen->isSelected(2, 4));

  // 组三 and 组六 change nothing.
  for (const char* play : {"组三", "组六"}) {
    ASSERT_TRUE(inspector().tapSegment(play).isOk());
    settle();
    EXPECT_EQ(screen->digits(0).size(), 2u) << play;
    EXPECT_EQ(screen->zuThree(), ArrangeThrViewController::kTapped) << play;
  }
  // 直选 empties every row and greys every ball; a tap after it starts again.
  ASSERT_TRUE(inspector().tapSegment("直选").isOk());
  settle();
  for (int row = 0; row < 3; ++row) {
    EXPECT_TRUE(screen->digits(row).empty()) << row;
    for (int digit = 0; digit < 10; ++digit) {
      EXPECT_FALSE(screen->isSelected(row, digit));
      EXPECT_EQ(pictureOf(*screen, row, digit), "gray_ball.png");
    }
  }
  EXPECT_EQ(screen->zuThree(), ArrangeThrViewController::kFresh);
  EXPECT_EQ(screen->headingTitle()->text(), "至少选择一注号码");
  tapBall(*screen, 0, 7);
  EXPECT_EQ(screen->digits(0), std::vector<std::string>{"7"});

  // The selection check needs a digit in each row.
  EXPECT_FALSE(screen->betting());
  EXPECT_EQ(alertText(), "选择格式不正确");
  EXPECT_EQ(platform::ui::AlertView::top()->tag(), 10);
  platform::ui::AlertView::dismissAll();
  tapBall(*screen, 1, 0);
  tapBall(*screen, 2, 0);
  EXPECT_TRUE(screen->betting());

  // Back leaves the presentation.
  tap("返回");
  settle();
  EXPECT_EQ(top(), host->home);
}

TEST_F(ArrangeThreeTest, LoginIsAskedFirstAndTheListOnlyOnceOneWasLeft) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  tap("返回投注详情");
  EXPECT_EQ(alertText(), "您还没有投注过");
  platform::ui::AlertView::dismissAll();

  for (const char* button : {"选好了", "随机一注"}) {
    tap(button);
    ASSERT_EQ(alertText(), "请先登录再投注") << button;
    EXPECT_EQ(platform::ui::AlertView::top()->tag(), ArrangeThrViewController::kLoginAlertTag);
    ASSERT_TRUE(inspector().answerAlert("取消").isOk());
    EXPECT_TRUE(screen->landedView()->isHidden()) << button;
  }
  tap("选好了");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  EXPECT_FALSE(screen->landedView()->isHidden());
  // Closed and asked again: the whole popup shows, its panel included.
  screen->landedView()->closeAll();
  tap("随机一注");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  EXPECT_FALSE(screen->landedView()->isHidden());
  EXPECT_FALSE(screen->landedView()->signView()->isHidden());

  // The popup logs in to the older interface; then both buttons do nothing.
  const LotteryOlderStandin::Account account;
  ASSERT_TRUE(inspector().type(*screen->landedView()->useNameField(), account.name).isOk());
  ASSERT_TRUE(inspector().type(*screen->landedView()->passwordField(), account.password).isOk());
  tap("登录");
  ASSERT_TRUE(await([&] { return older->logins().size() == 1; }));
  settle();
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  EXPECT_TRUE(screen->landedView()->isHidden());
  EXPECT_EQ(StaticVariable::shared().uid(), account.uid);
  tap("选好了");
  tap("随机一注");
  EXPECT_EQ(platform::ui::AlertView::top(), nullptr);

  // A list left through its back button is what "返回投注详情" shows from then on.
  fillBets(*screen);
  auto list = openList(*screen);
  EXPECT_EQ(older->logins().size(), 2u);
  EXPECT_EQ(list->cardMoneyLabel()->text(), "购彩金余额:" + account.vmoney + "元");
  tap("继续投注");
  settle();
  EXPECT_EQ(top(), screen);
  EXPECT_TRUE(list->popBool());
  EXPECT_EQ(screen->_arrangeThBuyController(), list);
  tap("返回投注详情");
  settle();
  auto shown = std::dynamic_pointer_cast<ArrangeThBuyController>(top());
  ASSERT_TRUE(shown);
  EXPECT_NE(shown, list);
  EXPECT_EQ(shown->table()->numberOfRows(0), 3);
}

TEST_F(ArrangeThreeTest, IssueFailuresAndAScreenClosedBeforeItsReply) {
  using Answer = LotteryOlderStandin::IssueAnswer;
  const struct {
    const char* name;
    Answer answer;
    const char* alert;
  } cases[] = {
      {"502", Answer::ServerError, "连接超时"},
      {"not XML", Answer::NotXml, "<none>"},
      {"no issueid", Answer::NoIssue, "<none>"},
  };
  for (const auto& c : cases) {
    older->setIssueAnswer(c.answer);
    auto screen = openPicker();
    ASSERT_TRUE(screen);
    EXPECT_EQ(alertText(), c.alert) << c.name;
    EXPECT_EQ(screen->qiHaoID(), "") << c.name;
    platform::ui::AlertView::dismissAll();
    host->home->dismissModal(false);
    settle();
  }
  // Closed at once: whatever follows reaches nobody.
  older->setIssueAnswer(Answer::ServerError);
  auto screen = openPicker(false);
  ASSERT_TRUE(screen);
  tap("返回");
  settle();
  settle();
  EXPECT_EQ(alertText(), "<none>");
  EXPECT_EQ(top(), host->home);
}

TEST_F(ArrangeThreeTest, TheListCountsDeletesAndClears) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  fillBets(*screen);
  auto list = openList(*screen);
  EXPECT_EQ(list->title(), "投注详情信息");
  EXPECT_EQ(list->moneyLabel()->text(), "共4注,投注金额8元");
  // No older login: no balance to show, and nothing was asked.
  EXPECT_EQ(list->cardMoneyLabel()->text(), "购彩金余额:--元");
  EXPECT_TRUE(older->logins().empty());
  auto first = std::dynamic_pointer_cast<ArrangeThBuyTableCell>(list->table()->cellForRow({0, 0}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->nameLabel()->text(), "1,2|3|4");
  EXPECT_EQ(first->zhuShuLabel()->text(), "2注");

  ASSERT_TRUE(list->table()->swipeToDelete({0, 0}));
  EXPECT_EQ(screen->_mutableArray(), (std::vector<std::string>{"5|6|7", "8|9|0"}));
  EXPECT_EQ(screen->pin_Array().size(), 2u);
  EXPECT_EQ(screen->betType_Array(), (std::vector<std::string>{"01", "01"}));
  EXPECT_EQ(list->moneyLabel()->text(), "共2注,投注金额4元");

  ASSERT_TRUE(inspector().tapSegment("清空列表").isOk());
  EXPECT_TRUE(screen->_mutableArray().empty() && screen->zhushu_array().empty() && screen->pin_Array().empty() &&
              screen->betType_Array().empty());
  EXPECT_EQ(list->moneyLabel()->text(), "共0注,投注金额0元");
  EXPECT_EQ(list->table()->numberOfRows(0), 0);

  // An empty list offers the purchase at 0 yuan, and "确定" then finds no bet.
  ASSERT_TRUE(inspector().tapSegment("立即购买").isOk());
  EXPECT_EQ(platform::ui::AlertView::top()->message(), "您选择了1倍,您将要支付购彩金额0元,请认真核实");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  EXPECT_EQ(alertText(), "您还没有投注");
  EXPECT_EQ(list->orderAddress(), "");
}

TEST_F(ArrangeThreeTest, OnlyAMultipleOfOneToFiftyIsOffered) {
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  fillBets(*screen);
  auto list = openList(*screen);
  for (const char* typed : {"", "0", "51", "abc", "1.5", "-1", "+5", "100", "5a"}) {
    list->multipleField()->setText(typed);
    ASSERT_TRUE(inspector().tapSegment("立即购买").isOk()) << typed;
    EXPECT_EQ(alertText(), ArrangeThBuyController::kMultipleRefused) << typed;
    platform::ui::AlertView::dismissAll();
  }
  const struct {
    const char* typed;
    const char* message;
  } offered[] = {{"1", "您选择了1倍,您将要支付购彩金额8元,请认真核实"},
                 {"50", "您选择了50倍,您将要支付购彩金额400元,请认真核实"}};
  for (const auto& c : offered) {
    list->multipleField()->setText(c.typed);
    ASSERT_TRUE(inspector().tapSegment("立即购买").isOk()) << c.typed;
    auto alert = platform::ui::AlertView::top();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示!");
    EXPECT_EQ(alert->message(), c.message);
    // "取消" composes nothing, and the same choice can be made again.
    ASSERT_TRUE(inspector().answerAlert("取消").isOk());
  }
  EXPECT_EQ(list->orderAddress(), "");
}

TEST_F(ArrangeThreeTest, TheOrderArrivesWholeAndItsAnswersShow) {
  // Values holding the query's own characters: none may end a field or add one.
  older->setIssueId("2026/338&Mark=9");
  StaticVariable::shared().setUid(LotteryOlderStandin::Account().uid);
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->qiHaoID(), "2026/338&Mark=9");
  fillBets(*screen);
  auto list = openList(*screen);
  list->multipleField()->setText("5");
  ASSERT_TRUE(inspector().tapSegment("立即购买").isOk());
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  EXPECT_EQ(platform::ui::AlertView::top(), nullptr);
  ASSERT_FALSE(list->orderAddress().empty());
  EXPECT_EQ(list->orderAddress().rfind(older->baseUrl() + "/interface/WebSitAndMobile.ashx?uid=", 0), 0u);

  sendOrder(*list);
  ASSERT_EQ(older->orders().size(), 1u);
  const auto order = older->orders()[0];
  EXPECT_EQ(order.fields.size(), 10u);
  EXPECT_EQ(order.field("matches"), "1,2|3|4/5|6|7/8|9|0");
  EXPECT_EQ(order.field("BetType"), "02,01,01");
  EXPECT_EQ(order.field("Count"), "2,1,1");
  EXPECT_EQ(order.field("issueId"), "2026/338&Mark=9");
  EXPECT_EQ(order.field("Mark"), "2");
  EXPECT_TRUE(order.accepted);
  EXPECT_EQ(order.yuan, 40);
  EXPECT_EQ(list->money_str(), "True");
  EXPECT_EQ(list->solutionMoney(), "40");
  ASSERT_EQ(alertText(), "支付成功");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_EQ(top(), screen);
  EXPECT_TRUE(screen->_mutableArray().empty());

  // Refused: "支付未成功", which changes nothing.
  fillBets(*screen);
  list = openList(*screen);
  StaticVariable::shared().setUid("someone-else");
  list->buy();
  sendOrder(*list);
  EXPECT_FALSE(older->orders().back().accepted);
  ASSERT_EQ(alertText(), "支付未成功");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_EQ(top(), list);
  EXPECT_EQ(screen->_mutableArray().size(), 3u);

  // No answer at all.
  older->stop();
  auto stub = MStubBase::create();
  stub->setDelegate(list);
  stub->request(list->orderAddress());
  ASSERT_TRUE(await([&] { return stub->hasDoneRequest(); }));
  settle();
  auto alert = platform::ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "连接超时");
  EXPECT_EQ(alert->message(), "未能完成交易!!!");
}

// The list asks the server for the balance each time it loads, with the older login's name and
// password: after an order it shows what the server now holds, not what the login answered.
// The password lives in memory only: no log line and no file holds it, a re-login of the session
// keeps it, and leaving the lottery drops it with the login.
TEST_F(ArrangeThreeTest, TheListShowsTheBalanceTheServerHoldsAfterAnOrder) {
  platform::log::Capture log;
  platform::log::setMinimumLevel(platform::log::Level::Debug);
  const LotteryOlderStandin::Account account;
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  logInOlder(account);
  fillBets(*screen);
  auto list = openList(*screen);
  ASSERT_EQ(older->logins().size(), 2u);
  EXPECT_EQ(older->logins()[1].name, account.name);
  EXPECT_EQ(older->logins()[1].password, account.password);
  EXPECT_EQ(list->cardMoneyLabel()->text(), "购彩金余额:88.50元");

  list->multipleField()->setText("5");
  ASSERT_TRUE(inspector().tapSegment("立即购买").isOk());
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  sendOrder(*list);
  ASSERT_TRUE(older->orders().back().accepted);
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  ASSERT_EQ(older->balance(), "48.50");

  // The session logs in again meanwhile (the account tab does each time it shows, with a uid of
  // the lottery's own): the older login, and the balance asks, go on.
  StaticVariable::shared().setUid(std::string("L20001"));
  fillBets(*screen);
  list = openList(*screen);
  EXPECT_EQ(older->logins().size(), 3u);
  EXPECT_EQ(list->cardMoneyLabel()->text(), "购彩金余额:48.50元");

  // An order the balance does not cover is refused and takes nothing.
  list->multipleField()->setText("50");
  ASSERT_TRUE(inspector().tapSegment("立即购买").isOk());
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  sendOrder(*list);
  EXPECT_FALSE(older->orders().back().accepted);
  EXPECT_EQ(alertText(), "支付未成功");
  platform::ui::AlertView::dismissAll();
  EXPECT_EQ(older->balance(), "48.50");

  EXPECT_FALSE(log.contains(account.password));
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(platform::Sandbox::root(), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file()) {
      EXPECT_EQ(platform::fs::read(it->path()).value_or("").find(account.password), std::string::npos) << it->path();
    }
  }

  // Leaving the lottery ends the older login: the password goes with it, and a list asks nothing.
  backToHost(false);
  EXPECT_EQ(StaticVariable::shared().passwordName(), std::nullopt);
}

// What the balance line shows when the ask fails, is refused, or cannot be made.
TEST_F(ArrangeThreeTest, ABalanceAskThatFailsLeavesTheLineUnfilled) {
  using Answer = LotteryOlderStandin::LoginAnswer;
  const LotteryOlderStandin::Account account;
  auto screen = openPicker();
  ASSERT_TRUE(screen);
  logInOlder(account);
  const struct {
    const char* name;
    std::function<void()> arrange;
    bool asked;
  } cases[] = {
      {"gateway error", [&] { older->script("GetLandInfor", standin::ScriptedAnswer::htmlErrorPage(504), 1); }, true},
      {"connection dropped", [&] { older->script("GetLandInfor", standin::ScriptedAnswer::dropConnection(), 1); }, true},
      {"refused: account frozen", [&] { older->setLoginAnswer(Answer::OtherMessage); }, true},
      {"not XML", [&] { older->setLoginAnswer(Answer::NotXml); }, true},
      {"no vmoney", [&] { older->setLoginAnswer(Answer::MissingElements); }, true},
      {"logged out", [&] { StaticVariable::shared().setUid(std::nullopt); }, false},
  };
  for (const auto& c : cases) {
    older->setLoginAnswer(Answer::Normal);
    const size_t verdicts = older->verdicts().count();
    c.arrange();
    auto list = ArrangeThBuyController::create();
    list->set_arrangeThrViewController(screen);
    screen->navigationController()->push(list, false);
    EXPECT_EQ(list->balanceAsked(), c.asked) << c.name;
    ASSERT_TRUE(await([&] { return !list->balanceAsked(); })) << c.name;
    settle();
    EXPECT_EQ(list->cardMoneyLabel()->text(), "购彩金余额:--元") << c.name;
    EXPECT_EQ(alertText(), "<none>") << c.name;
    EXPECT_EQ(older->verdicts().count(), verdicts + (c.asked ? 1 : 0)) << c.name;
    screen->navigationController()->pop(false);
    settle();
  }
}

TEST(ArrangeThreeOperations, OrderAddressEscapesEachValueAndReadersTakeBrokenXmlAsEmpty) {
  LotteryServerConfig::current().setOlderBase("https://older.test");
  EXPECT_EQ(ArrangeThreeOperations::orderAddress({.uid = "80001",
                                                  .multiple = "2",
                                                  .numbers = {"3|4|5"},
                                                  .betTypes = {"01"},
                                                  .counts = {"1"},
                                                  .issueId = "2026338"}),
            "https://older.test/interface/WebSitAndMobile.ashx?uid=80001&lotid=2&multiNum=2&matches=3%7C4%7C5"
            "&playid=0&pushCash=0&BetType=01&Count=1&issueId=2026338&Mark=2");
  EXPECT_EQ(ArrangeThreeOperations::orderAddress({.uid = "a&b", .multiple = "1=1", .numbers = {"1", "2"},
                                                  .betTypes = {"01", "02"}, .counts = {"1", "2"}, .issueId = "?#"}),
            "https://older.test/interface/WebSitAndMobile.ashx?uid=a%26b&lotid=2&multiNum=1%3D1&matches=1%2F2"
            "&playid=0&pushCash=0&BetType=01%2C02&Count=1%2C2&issueId=%3F%23&Mark=2");

  EXPECT_EQ(ArrangeThreeOperations::readIssueId("<r><issueid>2026338</issueid></r>"), "2026338");
  const struct {
    const char* text;
  } broken[] = {{""}, {"2026338"}, {"<r><issueid>1</r>"}, {"<r><x><issueid>1</issueid></x></r>"},
                {"<!DOCTYPE r [<!ENTITY i \"1\">]><r><issueid>&i;</issueid></r>"}};
  for (const auto& c : broken) EXPECT_EQ(ArrangeThreeOperations::readIssueId(c.text), "") << c.text;
  EXPECT_TRUE(ArrangeThreePayment::read(LotteryOlderStandin::orderReply("True", "4")).paid());
  EXPECT_FALSE(ArrangeThreePayment::read(LotteryOlderStandin::orderReply("true", "4")).paid());
  EXPECT_FALSE(ArrangeThreePayment::read("<r><success>True</success").paid());
}

}  // namespace
}  // namespace nvx::lottery::pick3
