// A chase plan and its issues against the lottery stand-in: the plan's fields, the issue row's
// state, button and balls, the all-issues list with its cancel, and leaving while a request runs.
#include "lottery/schemes/CatchNumDetailViewController.h"

#include <gtest/gtest.h>

#include "lottery/schemes/AllSchemeViewController.h"
#include "lottery/schemes/CatchNumDetailSeeAllViewController.h"
#include "lottery/schemes/CatchNumViewController.h"
#include "lottery/schemes/SchemeCell.h"
#include "lottery/schemes/testing/ChaseScreenFixture.h"

namespace nvx::lottery::schemes {
namespace {

using Fault = standin::ScriptedAnswer;

// The helpers build on one another: plan() is openPlan() plus the wait for the first 1317 answer,
// and seeAll() and allIssues() tap on whatever screen is on top, so they need an open plan. The
// number given to answered() is the running total for that message, not a count since the last
// call; a test that has read the plan once waits for 2 next.
class CatchNumDetailViewControllerTest : public testing::ChaseScreenFixture {
 protected:
  // The list, then its first plan (or the row given); the plan's first answer not waited for.
  std::shared_ptr<CatchNumDetailViewController> openPlan(int row = 0) {
    list = open<CatchNumViewController>();
    // The list sends its first request 0.1 seconds after it loads, so the clock has to pass that
    // before a 1315 answer can be awaited.
    platform::RunLoop::main().advance(0.2);
    EXPECT_TRUE(answered(1315, 1));
    EXPECT_TRUE(inspector().tapCell(0, row).isOk());
    settle();
    // Null when the tap opened some other screen; the tests assert on the result before using it.
    return std::dynamic_pointer_cast<CatchNumDetailViewController>(top());
  }
  std::shared_ptr<CatchNumDetailViewController> plan(int row = 0) {
    auto detail = openPlan(row);
    EXPECT_TRUE(answered(1317, 1));
    return detail;
  }
  // One of the two "查看全部" by its tag.
  void seeAll(int tag) {
    // A tag of 0 or 1 does not single out the button, so the type and the title are checked as
    // well before the tap.
    for (const auto& view : inspector().findAll([](const platform::ui::View& v) { return v.tag() == 0 || v.tag() == 1; })) {
      auto* button = dynamic_cast<platform::ui::Button*>(view.get());
      if (button && button->title(platform::ui::ControlState::Normal) == "查看全部" && button->tag() == tag) {
        ASSERT_TRUE(inspector().tapControl(*button).isOk());
        settle();
        return;
      }
    }
    // A fatal failure here ends only this helper: the calling test runs on and fails again at its
    // next check of the top screen.
    FAIL() << "no 查看全部 of tag " << tag;
  }
  std::shared_ptr<CatchNumDetailSeeAllViewController> allIssues() {
    seeAll(CatchNumDetailViewController::kIssuesTag);
    return std::dynamic_pointer_cast<CatchNumDetailSeeAllViewController>(top());
  }
  // Gives null for a cell of another type, such as the one shown for a plan without issues. Tests
  // fetch the row again after each refresh, because a cell held from before need not show the
  // refilled lists.
  static std::shared_ptr<ZhuiHaoLieBiaoGongTongCell> issueRow(platform::ui::TableView& table, int row) {
    return std::dynamic_pointer_cast<ZhuiHaoLieBiaoGongTongCell>(table.cellForRow({0, row}));
  }
  // The row's cancel button tapped as a user taps it.
  void cancelRow(platform::ui::TableView& table, int row) {
    auto cell = issueRow(table, row);
    ASSERT_TRUE(cell);
    // Checked before the tap, so that a row without a cancel button is reported by its number.
    ASSERT_FALSE(cell->CXBtn()->isHidden()) << row;
    ASSERT_TRUE(inspector().tapControl(*cell->CXBtn()).isOk());
  }

  // Kept so that a test can tell, after leaving the plan, that this very list is on top again.
  std::shared_ptr<CatchNumViewController> list;
};

TEST_F(CatchNumDetailViewControllerTest, ThePlanShowsItsFieldsFirstBetAndFirstIssue) {
  auto detail = plan();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), "追号详情-双色球");
  // The plan is asked for by the number the tapped list row carried.
  EXPECT_EQ(server->messages(1317).at(0).fields, (std::vector<std::string>{"70001", "ZH1000", ""}));
  const std::pair<const char*, const char*> values[] = {
      {"发起人 :", "lottery-user"}, {"中奖总额 :", "5.00"},     {"中奖次数 :", "1"},      {"方案金额 :", "20.00"},
      {"玩法 :", "普通投注"},       {"注数 :", "2"},            {"倍数 :", "1"},          {"购买方式 :", "追号 "},
      {"方案编号 :", "ZH1000"},     {"下注时间 :", "2014-05-14 00:53"}, {"追号状态 :", "进行中"}, {"总奖金（税后）:", "5.00元"},
  };
  for (const auto& [caption, text] : values) EXPECT_EQ(detail->value(caption)->text(), text) << caption;
  EXPECT_EQ(detail->betCountLabel()->text(), " 2条");
  EXPECT_EQ(detail->issueCountLabel()->text(), "6条");
  EXPECT_EQ(detail->fangAnNeiRong(), (std::vector<std::string>{"01,02,03,04,05,06#07", "04,05,06,07,08,09#10"}));
  // The content row is the first bet; the views below it move by its height.
  const double h = SchemeCell::heightWithLotteryId("001", "01,02,03,04,05,06#07");
  EXPECT_EQ(detail->contentTable()->frame().height, h);
  // The table takes the exact height, while the positions below use only its whole part: a bet
  // 60.5 points high would put this table at y 454 and make the content 560 high.
  EXPECT_EQ(detail->chaseTable()->frame().y, 394 + static_cast<int>(h));
  EXPECT_EQ(detail->scrollView()->contentSize().height, 500 + static_cast<int>(h));
  EXPECT_TRUE(detail->scrollView()->isScrollEnabled());
  // Undrawn issues hold "-"; the first issue's row shows its balls, blue at x 160.
  EXPECT_EQ(detail->lists()->kaiJiangHaoMa, (std::vector<std::string>{"01,02,03,04,05,06#07", "-", "-", "-", "-", "-"}));
  auto row = issueRow(*detail->chaseTable(), 0);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->kaiJiangQiHaoLabel()->text(), "开奖号码(2024061期)");
  EXPECT_EQ(row->jiangJinLable()->text(), "奖金 ¥ 5.00");
  ASSERT_EQ(row->balls().size(), 7u);
  EXPECT_EQ(row->balls().back()->frame().x, 160);
  EXPECT_TRUE(row->CXBtn()->isHidden());
  // The bets' "查看全部" lists every bet of the content.
  seeAll(CatchNumDetailViewController::kBetsTag);
  auto bets = std::dynamic_pointer_cast<AllSchemeViewController>(top());
  ASSERT_TRUE(bets);
  EXPECT_EQ(bets->schemeArray(), detail->fangAnNeiRong());
}

TEST_F(CatchNumDetailViewControllerTest, IssueRowsShowStateButtonOrBalls) {
  // The button needs all of these at once: a cancellable list, sale state "0", order state "-1" or
  // "0", and dispatch state "0". The cases change one of them at a time, so a "1" in dispatch or a
  // false cancellable is enough to hide it.
  struct Case {
    const char* name;
    const char* lotteryId;
    // Red numbers stand before the "#" and blue ones after it, split by commas. Game 108 differs:
    // in "1#2#3" the "#" itself separates three red balls. For 107 the part after "#" lays out no
    // ball.
    const char* drawn;
    const char* sale;
    // "4" and "6" mark a cancelled issue and win over the draw: its row shows the cancel text and
    // no balls, even when numbers are present.
    const char* order;
    const char* dispatch;
    bool cancellable;  // the all-issues list
    const char* status;
    bool button;
    // Red balls stand 23 points apart from x 20, or from x 30 for 108 and 002, so the fifth is at
    // 20 + 4 * 23 = 112. Blue ones start at a place of the game's own: 160 for 001, 137 for 113,
    // 182 for 004. An empty list means the row must have no balls.
    std::vector<double> ballXs;
  } cases[] = {
      {"on sale", "001", "_", "1", "0", "0", true, "在售", false, {}},
      {"not on sale, sent on", "001", "", "0", "-1", "1", true, "未开售", false, {}},
      {"not on sale, stored", "001", "", "0", "-1", "0", true, "未开售", true, {}},
      {"not on sale, waiting", "001", "", "0", "0", "0", true, "未开售", true, {}},
      {"in the plan's own row", "001", "", "0", "0", "0", false, "未开售", false, {}},
      {"cancelled by the user", "001", "", "0", "6", "0", true, "用户撤销", false, {}},
      {"drawn, cancelled by the system", "001", "01,02#03", "3", "4", "1", true, "系统取消", false, {}},
      {"drawn, cancelled by the user", "001", "01,02#03", "3", "6", "1", true, "用户撤销", false, {}},
      {"an unknown sale state", "001", "", "7", "0", "0", true, "", false, {}},
      {"double-colour ball", "001", "01,02,03,04,05,06#07", "3", "0", "1", true, "", false, {20, 43, 66, 89, 112, 135, 160}},
      {"super lotto", "113", "03,11,19,25,34#02,09", "3", "0", "1", true, "", false, {20, 43, 66, 89, 112, 137, 161}},
      {"seven lotto", "004", "01,02#05", "3", "0", "1", true, "", false, {20, 43, 182}},
      {"pick 3 without commas", "108", "1#2#3", "3", "0", "1", true, "", false, {30, 53, 76}},
      {"3D", "002", "3,8,1", "3", "0", "1", true, "", false, {30, 53, 76}},
      {"11-choose-5 all red", "107", "01,02#03", "3", "0", "1", true, "", false, {20, 43}},
  };
  for (const auto& c : cases) {
    ChaseIssueLists lists;
    // The issue is filled by position: plan number, issue number, drawn numbers, prize, sale,
    // order and dispatch state. All are text, so two values swapped here would still compile.
    lists.refill({{"P-1", "2024061", c.drawn, "0.00", c.sale, c.order, c.dispatch}});
    ZhuiHaoLieBiaoGongTongCell cell;
    // A row shown before for another issue keeps nothing of it.
    ChaseIssueLists before;
    before.refill({{"P-0", "2024060", "09,10,11,12,13,14#15", "1.00", "3", "0", "1"}});
    // This first issue lays out seven balls, so a showIssue that only added to what is there would
    // fail every case expecting fewer.
    cell.showIssue(before, 0, "001", c.cancellable);
    cell.showIssue(lists, 0, c.lotteryId, c.cancellable);
    EXPECT_EQ(cell.qiCiZhuangTaiLabel()->text(), c.status) << c.name;
    EXPECT_EQ(!cell.CXBtn()->isHidden(), c.button) << c.name;
    std::vector<double> xs;
    for (const auto& ball : cell.balls()) xs.push_back(ball->frame().x);
    EXPECT_EQ(xs, c.ballXs) << c.name;
  }
}

// A plain TEST without the fixture: titleOf is static and needs neither a screen nor the server.
TEST(CatchNumDetailSeeAllTitleTest, TheTitleNamesTheGameItKnows) {
  const std::pair<const char*, const char*> known[] = {
      {"001", "双色球全部详情"}, {"107", "11选5全部详情"}, {"004", "七乐彩全部详情"}, {"113", "大乐透全部详情"},
      {"108", "排列3全部详情"},  {"002", "福彩3D全部详情"}, {"109", "排列5全部详情"},
  };
  for (const auto& [id, title] : known) EXPECT_EQ(CatchNumDetailSeeAllViewController::titleOf(id), title) << id;
  // The plan list has a name for "006", but there is no title for it here; an unknown game gives
  // no value rather than a general title.
  EXPECT_FALSE(CatchNumDetailSeeAllViewController::titleOf("006"));
  EXPECT_FALSE(CatchNumDetailSeeAllViewController::titleOf(""));
}

TEST_F(CatchNumDetailViewControllerTest, AnUnknownChaseStateZeroIssuesAndSeeAllBeforeAnAnswer) {
  auto plans = standin::lottery::defaultChasePlans();
  plans[0].chaseState = "5";
  plans[0].issues.clear();
  book().setPlans(plans);
  // Set before the screen opens, since the plan is requested on loading. openPlan() is used
  // instead of plan(), which would wait for an answer that is being held.
  server->setFault(1317, Fault::heldReply());
  auto detail = openPlan();
  ASSERT_TRUE(detail);
  // Waits for the request to reach the server, so the taps below fall between the question and its
  // answer.
  ASSERT_TRUE(await([&] { return server->messages(1317).size() == 1; }));
  EXPECT_FALSE(detail->scrollView()->isScrollEnabled());
  seeAll(CatchNumDetailViewController::kIssuesTag);
  seeAll(CatchNumDetailViewController::kBetsTag);
  EXPECT_EQ(top(), detail) << "nothing opens before the plan is read";
  server->setFault(1317, Fault::normal());
  server->http().releaseHeld();
  // The colour seed has no value until the first answer is shown, which makes it the sign that the
  // plan has been read.
  ASSERT_TRUE(await([&] { return detail->whichColorSeed().has_value(); }));
  settle();
  EXPECT_EQ(detail->value("追号状态 :")->text(), "") << "a state code without a text leaves the value";
  EXPECT_EQ(detail->issueCountLabel()->text(), "0条");
  // The plan's table reports one row whatever the plan holds, so with no issues this call must
  // give some other cell and not read entry 0 of empty lists.
  auto blank = detail->chaseTable()->cellForRow({0, 0});
  ASSERT_TRUE(blank);
  EXPECT_FALSE(std::dynamic_pointer_cast<ZhuiHaoLieBiaoGongTongCell>(blank));
}

TEST_F(CatchNumDetailViewControllerTest, FailuresAlertAndKeepThePlan) {
  auto detail = plan();
  ASSERT_TRUE(detail);
  struct Case {
    Fault fault;
    const char* message;
  } cases[] = {{Fault::error("3000", "请求被拒绝"), "请求被拒绝"},
               {Fault::empty(), "连接超时,请检查网络"},
               {Fault::cut(), "连接超时,请检查网络"}};
  // Starts at 1 for the answer plan() has already awaited; the three cases then wait for totals 2,
  // 3 and 4 on the same screen.
  size_t sent = 1;
  for (const auto& c : cases) {
    server->setFault(1317, c.fault);
    detail->loadData();
    ASSERT_TRUE(answered(1317, ++sent));
    auto alert = platform::ui::AlertView::top();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), c.message);
    // Closed within the loop, or the next case could find this alert on top and pass on it.
    platform::ui::AlertView::dismissAll();
    EXPECT_EQ(detail->value("方案编号 :")->text(), "ZH1000");
    // Refilling starts by emptying the lists, so a failed reply must never get that far.
    EXPECT_EQ(detail->lists()->size(), 6u);
  }
}

// 我的追号 -> a plan -> 查看全部 -> 撤销: the issue shows "用户撤销" once the plan read again says so.
TEST_F(CatchNumDetailViewControllerTest, CancellingAnIssueReadsThePlanAgain) {
  auto detail = plan();
  ASSERT_TRUE(detail);
  auto all = allIssues();
  ASSERT_TRUE(all);
  EXPECT_EQ(all->title(), "双色球全部详情");
  auto& table = *all->seeAllTableView();
  // Each issue takes 80 points, as the four-issue table of 320 shows; six would need 480 and are
  // held at 380.
  EXPECT_EQ(table.frame().height, 380) << "six issues, capped";
  ASSERT_EQ(table.numberOfRows(0), 6);
  std::vector<int> withButton;
  for (int i = 0; i < 6; ++i) {
    if (!issueRow(table, i)->CXBtn()->isHidden()) withButton.push_back(i);
  }
  EXPECT_EQ(withButton, (std::vector<int>{3, 4}));
  EXPECT_EQ(issueRow(table, 5)->qiCiZhuangTaiLabel()->text(), "系统取消");

  cancelRow(table, 3);
  EXPECT_FALSE(inspector().byKind("LoadingView").empty()) << "the window's overlay while the cancel runs";
  ASSERT_TRUE(answered(1335, 1));
  // A cancel names the issue's own plan number, not the chase plan's. Rows count from 0, so row 3
  // is "ZH1000-4".
  EXPECT_EQ(server->messages(1335).at(0).fields, (std::vector<std::string>{"70001", "ZH1000-4"}));
  // Nothing in the test asks for this second reading: the all-issues screen requests it through
  // its delegate after the cancel's answer.
  ASSERT_TRUE(answered(1317, 2));
  EXPECT_EQ(alertText(), "撤销成功");
  EXPECT_EQ(platform::ui::AlertView::top()->tag(), CatchNumDetailSeeAllViewController::kCancelledAlertTag);
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  EXPECT_TRUE(inspector().byKind("LoadingView").empty());
  EXPECT_TRUE(detail->refreshing());
  // The row comes from the same table as before the cancel, which shows the refilled lists without
  // the screen being opened again.
  EXPECT_EQ(issueRow(table, 3)->qiCiZhuangTaiLabel()->text(), "用户撤销");
  EXPECT_TRUE(issueRow(table, 3)->CXBtn()->isHidden());

  // The server no longer lets the next issue go: "撤销失败", and the plan read again hides its button.
  auto plans = book().plans();
  // Changed on the server alone. The screen has not read the plan since, so row 4 still offers its
  // button and the tap can go through to be turned down.
  plans[0].issues[4].dispatchState = "1";
  book().setPlans(plans);
  cancelRow(table, 4);
  ASSERT_TRUE(answered(1335, 2));
  ASSERT_TRUE(answered(1317, 3));
  EXPECT_EQ(platform::ui::AlertView::top()->message(), "撤销失败");
  platform::ui::AlertView::dismissAll();
  EXPECT_TRUE(issueRow(table, 4)->CXBtn()->isHidden());
  // A cancel the server turns down is booked too, with "1001" as its result.
  EXPECT_EQ(book().cancels().back().result, "1001");
}

// A refused cancel leaves the plan as read. A cancel whose answer was lost after the server made
// it is told as a time-out, and the plan is read again: the issue shows "用户撤销" and offers no
// second cancel.
TEST_F(CatchNumDetailViewControllerTest, ARefusedCancelKeepsThePlanAndALostAnswerReadsItAgain) {
  auto detail = plan();
  ASSERT_TRUE(detail);
  auto all = allIssues();
  ASSERT_TRUE(all);
  auto& table = *all->seeAllTableView();
  server->setFault(1335, Fault::error("3000", "请求被拒绝"));
  cancelRow(table, 3);
  ASSERT_TRUE(answered(1335, 1));
  EXPECT_EQ(platform::ui::AlertView::top()->message(), "请求被拒绝");
  platform::ui::AlertView::dismissAll();
  EXPECT_TRUE(inspector().byKind("LoadingView").empty());
  // A clear refusal changes nothing on the server, so the count stays at the one reading made on
  // opening.
  EXPECT_EQ(server->messages(1317).size(), 1u);
  EXPECT_FALSE(issueRow(table, 3)->CXBtn()->isHidden());

  server->setFault(1335, Fault::dropAfterProcessing());
  cancelRow(table, 3);
  ASSERT_TRUE(answered(1335, 2));
  ASSERT_TRUE(answered(1317, 2)) << "the plan is read again";
  EXPECT_EQ(platform::ui::AlertView::top()->message(), "连接超时,请检查网络");
  platform::ui::AlertView::dismissAll();
  EXPECT_TRUE(inspector().byKind("LoadingView").empty());
  EXPECT_EQ(issueRow(table, 3)->qiCiZhuangTaiLabel()->text(), "用户撤销");
  EXPECT_TRUE(issueRow(table, 3)->CXBtn()->isHidden());
  // Two cancels were sent but one is booked: the scripted error never reached the book, while the
  // dropped answer came after the booking.
  EXPECT_EQ(book().cancels().size(), 1u);
}

// The rows follow the lists as the plan refills them, not the count the screen was opened with.
TEST_F(CatchNumDetailViewControllerTest, RowsFollowTheListsTheyShare) {
  auto detail = plan();
  ASSERT_TRUE(detail);
  auto all = allIssues();
  ASSERT_TRUE(all);
  EXPECT_EQ(all->zhuiHaoTiaoShu(), 6);
  auto plans = book().plans();
  plans[0].issues.resize(2);
  book().setPlans(plans);
  // Called directly, as the all-issues screen would call it, so the lists shrink while that screen
  // is open and no cancel is involved.
  detail->refreshCatchNumberData();
  ASSERT_TRUE(answered(1317, 2));
  auto& table = *all->seeAllTableView();
  EXPECT_EQ(table.numberOfRows(0), 2);
  // The row count alone would follow the lists even without a reload; the visible cells show that
  // the table was really reloaded.
  EXPECT_EQ(table.visibleCells().size(), 2u);
  EXPECT_EQ(all->zhuiHaoTiaoShu(), 6);
  // Four issues make a table 320 points high.
  plans[0].issues = standin::lottery::defaultChasePlans()[0].issues;
  // The full list is put back first, because growing the two remaining issues with resize(4) would
  // append blank ones.
  plans[0].issues.resize(4);
  book().setPlans(plans);
  // The all-issues screen is left and opened again so that its table is built for the new number
  // of issues.
  all->back();
  settle();
  detail->loadData();
  ASSERT_TRUE(answered(1317, 3));
  auto again = allIssues();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->seeAllTableView()->frame().height, 320);
}

TEST_F(CatchNumDetailViewControllerTest, LeavingWhileACancelRunsTakesTheOverlayAndReadsThePlan) {
  auto detail = plan();
  ASSERT_TRUE(detail);
  server->setFault(1335, Fault::heldReply());
  // The strong pointer lives only in the block below, so once it closes this one tells whether
  // anything else still holds the screen.
  std::weak_ptr<CatchNumDetailSeeAllViewController> weak;
  {
    auto all = allIssues();
    ASSERT_TRUE(all);
    weak = all;
    cancelRow(*all->seeAllTableView(), 3);
    // The cancel must have reached the server before the screen is left; otherwise the test could
    // end up with a cancel that was never sent.
    ASSERT_TRUE(await([&] { return server->messages(1335).size() == 1; }));
    // A second tap while the first cancel runs sends nothing.
    all->CheXiaoZhuiHao(4);
    all->back();
  }
  settle();
  EXPECT_TRUE(inspector().byKind("LoadingView").empty());
  ASSERT_TRUE(answered(1317, 2)) << "the plan is read again";
  // Let go only after the plan was read again, which proves that leaving triggers the reading and
  // not the cancel's late answer.
  server->http().releaseHeld();
  settle();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(server->messages(1335).size(), 1u);
  EXPECT_EQ(alertText(), "<none>");
  EXPECT_EQ(top(), detail);
  // The client gave that cancel up when it left: nothing of the client's waits for the server's
  // own work once the reply is let go, so the test waits for the booking itself.
  ASSERT_TRUE(await([&] { return !book().cancels().empty(); }));
  settle();
  EXPECT_EQ(book().cancels().size(), 1u) << "the one cancel sent reached the server once";
}

TEST_F(CatchNumDetailViewControllerTest, BackWhileThePlanLoadsHearsNothing) {
  server->setFault(1317, Fault::heldReply());
  // Watches whether the request still running keeps the screen alive after it was left.
  std::weak_ptr<CatchNumDetailViewController> weak;
  {
    auto detail = openPlan();
    ASSERT_TRUE(detail);
    weak = detail;
    ASSERT_TRUE(await([&] { return server->messages(1317).size() == 1; }));
    detail->back();
  }
  settle();
  server->http().releaseHeld();
  // Gives the released reply time to arrive; without this the checks for no alert and no overlay
  // would pass too early to mean anything.
  settle();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(top(), list);
  EXPECT_EQ(alertText(), "<none>");
  EXPECT_TRUE(inspector().byKind("LoadingView").empty());
}

}  // namespace
}  // namespace nvx::lottery::schemes
