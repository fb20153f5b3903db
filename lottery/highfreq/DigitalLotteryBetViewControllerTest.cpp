// The number-game bet list over a picking screen's entries, to a placed order against the lottery
// stand-in (which reads every high-frequency entry for the order's play), with a recording
// multi-pay screen that hands back the payment fields as the real one does.
#include <gtest/gtest.h>

#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryModel.h"
#include "lottery/core/LotteryOrderTimeOut.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "lottery/core/testing/RecordingLotteryPayScreen.h"
#include "lottery/highfreq/DigitalLotteryBetCell.h"
#include "lottery/highfreq/DigitalLotteryBetViewController.h"
#include "lottery/highfreq/HighFreqScreens.h"
#include "lottery/highfreq/KGBetPickerView.h"
#include "lottery/core/BetMenu.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/ModalOverlay.h"

namespace nvx::lottery::highfreq {
namespace {

using Fault = standin::ScriptedAnswer;
using PayScreen = lottery::testing::RecordingLotteryPayScreen;

// The picking screen's side: what the list asked of it.
class RecordingPicker : public DigitalLotteryBetDelegate {
 public:
  explicit RecordingPicker(std::shared_ptr<std::vector<std::string>> entries) : entries_(std::move(entries)) {}
  void editLotteryWithIndex(int32_t index) override { edited.push_back(index); }
  void addRandomLottery() override { entries_->insert(entries_->begin(), "7#8-01-1"); }
  std::vector<int32_t> edited;

 private:
  std::shared_ptr<std::vector<std::string>> entries_;
};

class DigitalLotteryBetViewControllerTest : public lottery::testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    highfreq::registerScreens();
    PayScreen::registerInto(payScreens);
    // The hall's fixed periods: the stand-in sells "006" period 88, whatever its clock says.
    server->script([](standin::LotteryStandin::Script& s) { s.fixedPeriods = true; });
  }
  // Logged in, the list opened by class name over the given entries.
  std::shared_ptr<DigitalLotteryBetViewController> openList(std::vector<std::string> rows, int32_t play = 2,
                                                            int32_t style = 8) {
    root = enter();
    EXPECT_TRUE(answered(1505, 1));
    EXPECT_TRUE(answered(1301, 1));
    *entries = std::move(rows);
    auto list = std::dynamic_pointer_cast<DigitalLotteryBetViewController>(
        ScreenRegistry::shared().create(DigitalLotteryBetViewController::kClassName));
    EXPECT_TRUE(list);
    if (!list) return nullptr;
    list->setLotteryBetArray(entries);
    list->setDelegate(picker);
    list->setStyle(style);
    list->setSubStateIndex(play);
    host->navigation->push(list, false);
    settle();
    return list;
  }
  // The session's high-frequency game with the period the stand-in sells ("006" is not one of
  // the hall's games, so nothing else gives it one).
  static void giveHighFreqPeriod(const std::string& period) {
    auto& games = StaticVariable::shared().lotteryArray();
    ASSERT_FALSE(games.empty());
    games.back()->setLotteryStyle(8);
    games.back()->setCurrentPeriod(period);
  }
  // The multiple-and-chase sheet over the application, opened by the list's button of that name.
  std::shared_ptr<KGBetPickerView> openSheet(std::string_view button = "倍数") {
    tap(button);
    settle();
    auto sheet = platform::ui::Inspector().first<KGBetPickerView>();
    EXPECT_TRUE(sheet) << platform::ui::Inspector().render();
    return sheet;
  }
  void setMultipleAndChase(DigitalLotteryBetViewController& list, int multiple, int chase) {
    ASSERT_TRUE(openSheet());
    platform::ui::Inspector onTop;
    ASSERT_TRUE(onTop.pick(0, multiple - 1).isOk()) << onTop.render();
    ASSERT_TRUE(onTop.pick(1, chase).isOk()) << onTop.render();
    ASSERT_TRUE(onTop.tap("确定").isOk()) << onTop.render();
    settle();
    EXPECT_FALSE(platform::ui::ModalOverlay::shared().isShown());
    EXPECT_EQ(list.field()->text(), std::to_string(multiple) + "倍");
    EXPECT_EQ(list.fieldZhui()->text(), std::to_string(chase) + "期");
  }
  void buyButton() { bottomButton("确认购买"); }
  void bottomButton(std::string_view text) {
    tap(text);
    settle();
  }
  void TearDown() override {
    platform::ui::ModalOverlay::shared().hide(false);
    LotteryScreenFixture::TearDown();
  }
  // again: the list's last order is in doubt, and the user confirms the same bets once more.
  void buyAndPay(const std::string& series, bool again = false) {
    const size_t orders = server->messages(1524).size();
    buyButton();
    if (again) {
      ASSERT_TRUE(inspector().answerAlert(BetListController::kRepeatOrderButton).isOk()) << alertText();
      settle();
    }
    ASSERT_FALSE(payScreens.empty()) << alertText();
    ASSERT_EQ(top(), payScreens.back()) << alertText();
    payScreens.back()->pay(series);
    ASSERT_TRUE(answered(1524, orders + 1));
    settle();
  }
  std::string cellText(DigitalLotteryBetViewController& list, int row) {
    auto cell = std::dynamic_pointer_cast<DigitalLotteryBetCell>(list.tableView()->cellForRow({0, row}));
    if (!cell) return "<none>";
    return cell->redLabel()->text() + " " + cell->blueLabel()->text() + " " + cell->zhuShuLabel()->text();
  }

  std::shared_ptr<TabBarController> root;
  std::shared_ptr<std::vector<std::string>> entries = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<RecordingPicker> picker = std::make_shared<RecordingPicker>(entries);
  std::vector<std::shared_ptr<PayScreen>> payScreens;
};

// Rows in the picking screen's order, totals of every multiple and chase, and the order the
// stand-in takes: the bets in list order, the total, chase, multiple and the current period.
TEST_F(DigitalLotteryBetViewControllerTest, TwoStarDirectOrderIsTakenAsSent) {
  auto list = openList({"1,2#3-02-2", "5#6-01-1"});
  ASSERT_TRUE(list);
  giveHighFreqPeriod("88");
  EXPECT_EQ(list->title(), "时时彩投注列表");
  EXPECT_EQ(cellText(*list, 0), "1 2｜3 二星直选 2注");
  EXPECT_EQ(cellText(*list, 1), "5｜6 二星直选 1注");
  setMultipleAndChase(*list, 3, 2);
  EXPECT_EQ(list->moneyLabel()->text(), "共9注,");
  EXPECT_EQ(list->moneyLabel2()->text(), "共54元");
  EXPECT_EQ(list->makeBetDic().lotteryName, "时时彩");
  EXPECT_EQ(list->makeBetDic().issue, "88");

  buyAndPay("000001");
  ASSERT_EQ(payScreens.size(), 1u);
  EXPECT_EQ(payScreens[0]->payment.amountFen, 5400);
  auto orders = server->messages(1524);
  ASSERT_EQ(orders.size(), 1u);
  const auto& f = orders[0].fields;
  ASSERT_EQ(f.size(), 10u);
  EXPECT_EQ(f[1], "006");
  EXPECT_EQ(f[2], "02");
  EXPECT_EQ(f[3], "1,2#3-02-2a5#6-01-1");
  EXPECT_EQ(f[4], "54");
  EXPECT_EQ(f[6], "2");
  EXPECT_EQ(f[7], "3");
  EXPECT_EQ(f[8], "88");
  ASSERT_EQ(server->betOrders().size(), 1u);
  EXPECT_EQ(server->betOrders()[0].verdict, "ok");
  auto opened = platform::UrlOpener::shared().opened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
}

TEST_F(DigitalLotteryBetViewControllerTest, BigSmallOddEvenIsShownAsAttributesAndSentWithCommas) {
  auto list = openList({"1#3-01-1"}, 0);
  ASSERT_TRUE(list);
  giveHighFreqPeriod("88");
  EXPECT_EQ(cellText(*list, 0), "大｜单 大小单双 1注");
  buyAndPay("000001");
  auto orders = server->messages(1524);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].fields[2], "30");
  EXPECT_EQ(orders[0].fields[3], "1,3-01-1");
  ASSERT_EQ(server->betOrders().size(), 1u);
  EXPECT_EQ(server->betOrders()[0].verdict, "ok");
  // The shared entries keep the picking screen's form.
  EXPECT_EQ(*entries, std::vector<std::string>{"1#3-01-1"});
}

// 20,000 yuan is the most an order may cost; the picker offers 1 to 999 times and 0 to 99 periods.
TEST_F(DigitalLotteryBetViewControllerTest, TheCeilingAndThePickersRange) {
  auto list = openList({"1-01-1"}, 1);
  ASSERT_TRUE(list);
  auto sheet = openSheet();
  ASSERT_TRUE(sheet);
  auto& wheels = *sheet->pickerView();
  EXPECT_EQ(wheels.numberOfRows(0), 999);
  EXPECT_EQ(wheels.numberOfRows(1), 100);
  EXPECT_EQ(sheet->titleForRow(wheels, 0, 0), "1倍");
  EXPECT_EQ(sheet->titleForRow(wheels, 998, 0), "999倍");
  EXPECT_EQ(sheet->titleForRow(wheels, 0, 1), "0期");
  EXPECT_EQ(sheet->titleForRow(wheels, 99, 1), "99期");
  ASSERT_TRUE(platform::ui::Inspector().tap("取消").isOk());
  settle();
  struct Case {
    std::vector<std::string> rows;
    int multiple, chase;
    int64_t total;
    bool passes;
  } cases[] = {
      {{"1-01-1"}, 999, 9, 19980, true},
      {{"1-01-1"}, 999, 10, 21978, false},
      {{"0,1,2,3,4-02-5"}, 100, 19, 20000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    *entries = c.rows;
    setMultipleAndChase(*list, c.multiple, c.chase);
    EXPECT_EQ(list->totalYuan(), c.total);
    buyButton();
    if (c.passes) {
      // Past the ceiling the next check is the period this game has none of.
      EXPECT_EQ(alertText(), BetListController::kNoPeriod);
    } else {
      EXPECT_EQ(alertText(), BetListController::kOverCeiling);
    }
    platform::ui::AlertView::dismissAll();
    EXPECT_TRUE(payScreens.empty());
  }
}

// The multiple and chase are asked on the wheel sheet that slides up over the whole application,
// from "倍数" and "追号" alike, on the multiple and chase as they stand; "取消" changes nothing,
// "确定" shows and counts the choice. Under the totals is the lottery's bet bar in its list style.
TEST_F(DigitalLotteryBetViewControllerTest, MultipleAndChaseOnTheSheetAndTheBetBarBelow) {
  auto list = openList({"1,2#3-02-2"});
  ASSERT_TRUE(list);
  EXPECT_FALSE(list->picker()) << "no panel of the list's own";
  auto bars = inspector().byKind("BetMenu");
  ASSERT_EQ(bars.size(), 1u);
  auto bar = std::dynamic_pointer_cast<BetMenu>(bars[0]);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->style(), 1);
  ASSERT_EQ(bar->buttons().size(), 2u);
  EXPECT_EQ(bar->buttons()[0]->currentTitle(), "清空列表");
  EXPECT_EQ(bar->buttons()[0]->frame().x, 15);
  EXPECT_EQ(bar->buttons()[1]->currentTitle(), "确认购买");
  EXPECT_EQ(bar->buttons()[1]->frame().x, 180);

  setMultipleAndChase(*list, 5, 3);
  EXPECT_EQ(list->moneyLabel()->text(), "共10注,");
  EXPECT_EQ(list->moneyLabel2()->text(), "共80元");

  for (std::string_view button : {"倍数", "追号"}) {
    SCOPED_TRACE(button);
    auto sheet = openSheet(button);
    ASSERT_TRUE(sheet);
    auto& overlay = platform::ui::ModalOverlay::shared();
    ASSERT_TRUE(overlay.isShown());
    EXPECT_TRUE(overlay.showPicker());
    EXPECT_EQ(overlay.containerView()->frame().y, overlay.window()->frame().height - 260 - 22);
    EXPECT_EQ(sheet->titleLabel()->text(), "倍数追号设置");
    platform::ui::Inspector onTop;
    EXPECT_TRUE(onTop.byText("倍投"));
    EXPECT_EQ(sheet->pickerView()->selectedRow(0), 4);
    EXPECT_EQ(sheet->pickerView()->selectedRow(1), 3);
    ASSERT_TRUE(onTop.pick(0, 8).isOk());
    ASSERT_TRUE(onTop.tap("取消").isOk());
    settle();
    EXPECT_FALSE(overlay.isShown());
    EXPECT_EQ(list->field()->text(), "5倍");
    EXPECT_EQ(list->moneyLabel2()->text(), "共80元");
  }

  // A sheet confirmed untouched reports what it was opened on.
  ASSERT_TRUE(openSheet("追号"));
  ASSERT_TRUE(platform::ui::Inspector().tap("确定").isOk());
  settle();
  EXPECT_EQ(list->field()->text(), "5倍");
  EXPECT_EQ(list->fieldZhui()->text(), "3期");
}

// Without a current period there is nothing to buy into: refused before the payment, every style.
TEST_F(DigitalLotteryBetViewControllerTest, NoPeriodIsRefusedBeforeThePayScreen) {
  for (int32_t style : {0, 4, 7, 8}) {
    SCOPED_TRACE(style);
    auto list = openList({"1-01-1"}, 0, style);
    ASSERT_TRUE(list);
    buyButton();
    EXPECT_EQ(alertText(), "获取当前期次失败，请刷新后重试");
    platform::ui::AlertView::dismissAll();
    EXPECT_TRUE(payScreens.empty());
    EXPECT_TRUE(server->messages(1524).empty());
    host->navigation->popToRoot(false);
    settle();
  }
}

// A tapped row goes back to the picking screen by its index in the shared list; a random entry is
// the picking screen's; "删除" and a swipe remove the right entry.
TEST_F(DigitalLotteryBetViewControllerTest, EditingRandomAndDeleteWorkOnTheSharedEntries) {
  auto list = openList({"1#2-01-1", "3#4-01-1", "5#6-01-1"});
  ASSERT_TRUE(list);
  auto cell = std::dynamic_pointer_cast<DigitalLotteryBetCell>(list->tableView()->cellForRow({0, 0}));
  ASSERT_TRUE(cell);
  ASSERT_TRUE(inspector().tapControl(*cell->btn()).isOk());
  ASSERT_TRUE(inspector().tapControl(*cell->btn1()).isOk());
  EXPECT_EQ(*entries, (std::vector<std::string>{"3#4-01-1", "5#6-01-1"}));
  EXPECT_EQ(cellText(*list, 1), "5｜6 二星直选 1注");

  tap("增加机选号码");
  EXPECT_EQ(entries->front(), "7#8-01-1");
  EXPECT_EQ(list->moneyLabel()->text(), "共3注,");

  // A swipe deletes the row it crossed, and the totals follow.
  EXPECT_TRUE(list->tableView()->swipeToDelete({0, 1}));
  EXPECT_EQ(*entries, (std::vector<std::string>{"7#8-01-1", "5#6-01-1"}));
  EXPECT_EQ(list->moneyLabel()->text(), "共2注,");
  EXPECT_EQ(cellText(*list, 1), "5｜6 二星直选 1注");

  ASSERT_TRUE(inspector().tapCell(*list->tableView(), {0, 1}).isOk());
  settle();
  EXPECT_EQ(picker->edited, std::vector<int32_t>{1});
  EXPECT_NE(top(), list);
}

// The list's own questions: "清空列表" and the back button ask (in the message, under an empty
// title) with their own tags and say
// "您的投注列表为空" on an empty list; "取消" keeps the entries, "确定" empties the shared list
// (the picker sees none) and closes the list.
TEST_F(DigitalLotteryBetViewControllerTest, ClearAndBackAskWithTheListsOwnAlerts) {
  auto list = openList({});
  ASSERT_TRUE(list);
  bottomButton("清空列表");
  EXPECT_EQ(alertText(), "您的投注列表为空");
  platform::ui::AlertView::dismissAll();
  host->navigation->popToRoot(false);
  settle();

  struct Case {
    const char* name;
    bool clear;
    int tag;
    const char* question;
  };
  for (const Case& c : {Case{"clear", true, 2001, "您确定要清空投注列表么？"},
                        Case{"back", false, 1001, DigitalLotteryBetViewController::kLeaveQuestion}}) {
    SCOPED_TRACE(c.name);
    list = openList({"1#2-01-1", "3#4-01-1"});
    ASSERT_TRUE(list);
    for (int button : {0, 1}) {
      if (c.clear) {
        bottomButton("清空列表");
      } else {
        list->popT();
      }
      auto alert = platform::ui::AlertView::top();
      ASSERT_TRUE(alert);
      EXPECT_EQ(alert->tag(), c.tag);
      EXPECT_EQ(alert->title(), "");
      EXPECT_EQ(alert->message(), c.question);
      alert->dismissWithClickedButtonIndex(button, false);
      settle();
      if (button == 0) {
        EXPECT_EQ(entries->size(), 2u);
        EXPECT_EQ(top(), list);
      }
    }
    EXPECT_TRUE(entries->empty());
    EXPECT_NE(top(), list);
    host->navigation->popToRoot(false);
    settle();
  }
}

TEST_F(DigitalLotteryBetViewControllerTest, RefusedAndFailedOrders) {
  auto list = openList({"1#2-01-1"});
  ASSERT_TRUE(list);
  giveHighFreqPeriod("88");
  server->setFault(1524, Fault::error("3000", "请求被拒绝"));
  buyAndPay("000001");
  EXPECT_EQ(alertText(), "请求被拒绝");
  platform::ui::AlertView::dismissAll();
  EXPECT_EQ(top(), list);
  server->setFault(1524, Fault::normal());

  server->script([](standin::LotteryStandin::Script& s) { s.highFreqOrderResult = 0; });
  buyAndPay("000002");
  EXPECT_EQ(alertText(), "订单失败");
  platform::ui::AlertView::dismissAll();
  EXPECT_EQ(*entries, std::vector<std::string>{"1#2-01-1"});
  EXPECT_TRUE(platform::UrlOpener::shared().opened().empty());
}

// An order whose outcome is unknown may have taken the money: only the time-out page, never
// "订单失败", never sent again.
TEST_F(DigitalLotteryBetViewControllerTest, AnOrderOfUnknownOutcomeIsNeverShownFailedNorResent) {
  auto list = openList({"1#2-01-1"});
  ASSERT_TRUE(list);
  giveHighFreqPeriod("88");
  int series = 0;
  for (Fault fault : {Fault::dropAfterProcessing(), Fault::httpStatus(504), Fault::cut()}) {
    SCOPED_TRACE(fault);
    server->setFault(1524, fault);
    const size_t before = server->messages(1524).size();
    // After the first, the same bets again only once the user confirms the question.
    const bool again = series > 0;
    buyAndPay("00000" + std::to_string(++series), again);
    EXPECT_EQ(server->messages(1524).size(), before + 1);
    EXPECT_EQ(alertText(), "<none>");
    ASSERT_TRUE(std::dynamic_pointer_cast<LotteryOrderTimeOut>(top())) << top()->className();
    list->buy();
    settle();
    EXPECT_EQ(server->messages(1524).size(), before + 1);
    top()->navigationController()->pop(false);
    settle();
  }
  EXPECT_TRUE(platform::UrlOpener::shared().opened().empty());
}

}  // namespace
}  // namespace nvx::lottery::highfreq
