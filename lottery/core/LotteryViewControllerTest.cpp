/*
 * Drives the draw-results screen against a scripted server, from entering the lottery to leaving
 * it. Each case starts with openDraws, which returns once the first 1302 is answered, then applies
 * rows, scripts the next answer or moves the list, and compares alerts, period lines and ball
 * texts. The counts given to the waits are totals of 1302 messages, so a further request raises
 * the expected number by one. Delays pass by advancing the main run loop, which lets the 0.4 and 3
 * second steps be checked without real waiting.
 */
#include "lottery/core/LotteryViewController.h"

#include <gtest/gtest.h>

#include "lottery/core/LotteryOperations.h"
#include "lottery/core/testing/LotteryScreenFixture.h"

namespace nvx::lottery {
namespace {

using Draw = standin::LotteryStandin::DrawRow;
using Texts = std::vector<std::string>;

class LotteryViewControllerTest : public testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    // Comes first, because the script below already needs the fixture's server.
    LotteryScreenFixture::SetUp();
    // The fixed draws these cases read, whatever the server's clock says.
    server->script([](standin::LotteryStandin::Script& s) { s.drawRows = standin::LotteryStandin::defaultDrawRows(); });
  }
  // The lottery entered and its second tab shown: its 1302 answered.
  std::shared_ptr<LotteryViewController> openDraws(size_t replies = 1) {
    root = enter();
    EXPECT_TRUE(answered(1505, 1));
    // Pages count from 0, so page=1 is the tab read below as itemArray()[1].
    root->handleUrlForTicket("nvx://lotteryTicket?page=1");
    EXPECT_TRUE(answered(1302, replies));
    // A missing tab gives null here and a screen of another class gives null from the cast; the
    // ASSERT_TRUE after each call ends the case on either.
    if (!root || !root->itemArray()[1]) return nullptr;
    return std::dynamic_pointer_cast<LotteryViewController>(root->itemArray()[1]->topViewController());
  }
  // Changes later answers only: panels keep their texts until another 1302 is answered, so call it
  // before the request that should see the rows.
  void draws(std::vector<Draw> rows) {
    server->script([&](standin::LotteryStandin::Script& s) { s.drawRows = std::move(rows); });
  }
  // A strong pointer to the tab bar and thereby its screens; a case that checks that the screen is
  // freed has to reset it.
  std::shared_ptr<TabBarController> root;
};

TEST_F(LotteryViewControllerTest, FourPanelsShowTheirGamesLastRowWinning) {
  auto draws = openDraws();
  ASSERT_TRUE(draws);
  EXPECT_EQ(draws->title(), "开奖公告");
  const auto request = server->messages(1302).front();
  EXPECT_TRUE(request.digestOk);
  EXPECT_EQ(request.error, "");
  EXPECT_EQ(request.fields, (std::vector<std::string>{"000"}));
  EXPECT_EQ(LotteryOperations::drawResultsRequest().value().size(), 35u);
  // The default rows: two of "001" (the second wins) and one of a game without a panel.
  EXPECT_EQ(draws->periodLabel("001")->text(), "第2013063期");
  EXPECT_EQ(draws->ballTexts("001"), (Texts{"05", "09", "14", "22", "27", "31", "12"}));
  EXPECT_EQ(draws->ballTexts("113"), (Texts{"03", "11", "19", "25", "34", "02", "09"}));
  EXPECT_EQ(draws->ballTexts("002"), (Texts{"3", "8", "1"}));
  EXPECT_EQ(draws->periodLabel("108")->text(), "第13165期");
  EXPECT_EQ(draws->ballTexts("108"), (Texts{"9", "0", "4"}));
  EXPECT_EQ(alertText(), "<none>");
}

// Feeds applyRow directly, without a request. "01,02,03,04,05#06" splits into two halves, but the
// first has five parts where "001" needs six, so only the period line changes.
TEST_F(LotteryViewControllerTest, NumbersOfTheWrongShapeChangeOnlyThePeriod) {
  auto panels = openDraws();
  ASSERT_TRUE(panels);
  const Texts before = panels->ballTexts("001");
  struct Case {
    Draw row;
    const char* panel;
  } cases[] = {
      {{"001", "1", "", "01,02,03,04,05#06"}, "001"},        // five red
      {{"001", "2", "", "01,02,03,04,05,06,07"}, "001"},     // no "#"
      {{"001", "3", "", "01,02,03,04,05,06#07#08"}, "001"},  // two "#"
      {{"113", "4", "", "01,02,03,04,05#06"}, "113"},        // one back number
      {{"002", "5", "", "1,2"}, "002"},
      {{"108", "6", "", ""}, "108"},
  };
  for (const auto& c : cases) {
    // Read again for each case, so the comparison covers this row alone; the check after the loop
    // covers the "001" rows together.
    const Texts balls = panels->ballTexts(c.panel);
    panels->applyRow({c.row.id, c.row.period, c.row.numbers});
    EXPECT_EQ(panels->periodLabel(c.panel)->text(), "第" + c.row.period + "期");
    EXPECT_EQ(panels->ballTexts(c.panel), balls) << c.row.numbers;
  }
  EXPECT_EQ(panels->ballTexts("001"), before);
}

TEST_F(LotteryViewControllerTest, NoRowsOrOtherGamesLeaveTheLoadingLines) {
  // None of these ids has a panel. "1,2,3" would fit a three-ball game, yet applyRow drops the row
  // by its id before looking at the numbers.
  draws({{"004", "1", "", "1,2,3"}, {"110", "2", "", "1"}, {"006", "3", "", "1,2,3,4,5"}});
  auto panels = openDraws();
  ASSERT_TRUE(panels);
  for (const char* id : {"001", "113", "002", "108"}) {
    EXPECT_EQ(panels->periodLabel(id)->text(), "载入中...");
    for (const auto& ball : panels->ballTexts(id)) EXPECT_EQ(ball, "");
  }
  // An empty list is still a good reply: there is nothing to apply and no alert.
  draws({});
  ASSERT_TRUE(inspector().tap("刷新").isOk());
  // The button sends its request only after 0.4 seconds, so the clock has to pass that point
  // before the wait.
  platform::RunLoop::main().advance(0.5);
  ASSERT_TRUE(answered(1302, 2));
  EXPECT_EQ(panels->periodLabel("001")->text(), "载入中...");
  EXPECT_EQ(alertText(), "<none>");
}

// Whatever is not a draw list (refused, empty, cut, lying, an error page, not UTF-8) says
// "连接超时" and the panels keep what they showed.
TEST_F(LotteryViewControllerTest, AnyFailureSaysConnectionTimeOutAndKeepsThePanels) {
  auto panels = openDraws();
  ASSERT_TRUE(panels);
  const Texts shown = panels->ballTexts("113");
  using Fault = standin::ScriptedAnswer;
  // Total of 1302 messages, the first from openDraws: the six faults wait for 2 to 7 and the last
  // list for 8.
  size_t sent = 1;
  for (Fault fault : {Fault::error("3000", "请求被拒绝"), Fault::empty(), Fault::cut(), Fault::lyingLength(),
                      Fault::httpStatus(500), Fault::dropAfterProcessing()}) {
    server->setFault(1302, fault);
    panels->loadData();
    ASSERT_TRUE(answered(1302, ++sent));
    settle();
    EXPECT_EQ(alertText(), "连接超时") << fault;
    // Answered before the next fault, so that the next alert text read can only come from its own
    // request.
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    EXPECT_EQ(panels->ballTexts("113"), shown);
  }
  server->setFault(1302, Fault::normal());
  // The first row is well formed and only the second one's period is not UTF-8. That "113" keeps
  // its balls shows the list is refused as a whole, not row by row.
  draws({{"113", "9", "", "01,02,03,04,05#06,07"}, {"001", "\xff\xfe", "", "01,02,03,04,05,06#07"}});
  panels->loadData();
  ASSERT_TRUE(answered(1302, ++sent));
  EXPECT_EQ(alertText(), "连接超时");
  EXPECT_EQ(panels->ballTexts("113"), shown);
}

// The limit itself does not count as a pull: -65 asks nothing, -65.5 does.
TEST_F(LotteryViewControllerTest, OnlyAPullBeyondSixtyFivePointsAsksAgain) {
  auto panels = openDraws();
  ASSERT_TRUE(panels);
  auto& list = *panels->scrollView();
  list.setContentOffset({0, -65});
  list.didEndDragging(list, true);
  settle();
  EXPECT_EQ(server->messages(1302).size(), 1u);
  list.setContentOffset({0, -65.5});
  list.didEndDragging(list, true);
  ASSERT_TRUE(answered(1302, 2));
  EXPECT_TRUE(panels->isReloading());
  platform::RunLoop::main().advance(3.0);
  EXPECT_FALSE(panels->isReloading());
}

// The header above the panels says what a pull does and when the draws were brought up to date;
// "刷新" drives it as a pull would: drawn down, then its 3-second loading, then back at rest.
TEST_F(LotteryViewControllerTest, TheRefreshHeaderShowsThePullAndTheLastUpdate) {
  auto panels = openDraws();
  ASSERT_TRUE(panels);
  auto header = panels->refreshHeaderView();
  ASSERT_TRUE(header);
  auto& list = *panels->scrollView();
  const double height = list.frame().height;
  EXPECT_EQ(header->superview().get(), &list);
  // As tall as the list and right above its content, so it shows only while the offset is
  // negative.
  EXPECT_EQ(header->frame(), (platform::ui::Rect{0, -height, panels->view()->frame().width, height}));
  EXPECT_EQ(header->statusLabel()->text(), "下拉可以刷新...");
  EXPECT_EQ(header->lastUpdatedLabel()->text(), lastUpdatedNow());
  EXPECT_NE(inspector().render().find("\"下拉可以刷新...\""), std::string::npos);

  // Moves the clock on, so that the last check of the update line expects a later time than the
  // first.
  platform::RunLoop::main().advance(120);
  ASSERT_TRUE(inspector().tap("刷新").isOk());
  // The header has changed already, before the 0.4 seconds are over, because the offset alone
  // drives this text.
  EXPECT_EQ(header->statusLabel()->text(), "松开即可刷新...");
  platform::RunLoop::main().advance(0.4);
  ASSERT_TRUE(answered(1302, 2));
  EXPECT_EQ(header->statusLabel()->text(), "加载中...");
  EXPECT_TRUE(panels->isReloading());
  EXPECT_LT(list.contentOffset().y, 0) << "the header stays in view while it loads";
  platform::RunLoop::main().advance(3.0);
  EXPECT_FALSE(panels->isReloading());
  EXPECT_EQ(header->statusLabel()->text(), "下拉可以刷新...");
  EXPECT_EQ(header->lastUpdatedLabel()->text(), lastUpdatedNow());
  EXPECT_EQ(list.contentOffset().y, 0);
  EXPECT_EQ(list.contentInset().top, 0);
}

TEST_F(LotteryViewControllerTest, BackLeavesTheLotteryAndALateReplyReachesNobody) {
  auto panels = openDraws();
  ASSERT_TRUE(panels);
  server->setFault(1302, standin::ScriptedAnswer::heldReply());
  panels->loadData();
  // Waits for the request to arrive, not for an answer, since the answer is held until
  // releaseHeld.
  ASSERT_TRUE(await([&] { return server->messages(1302).size() == 2; }));
  ASSERT_TRUE(inspector().tap("返回").isOk());
  settle();
  EXPECT_EQ(top(), host->home);
  EXPECT_FALSE(StaticVariable::shared().uid());
  // Watches without owning. The case's own strong pointers go next, so whatever still kept the
  // screen alive would show in expired().
  const std::weak_ptr<LotteryViewController> gone = panels;
  panels.reset();
  root.reset();
  settle();
  EXPECT_TRUE(gone.expired()) << "the screen outlived the lottery";
  server->http().releaseHeld();
  settle();
  EXPECT_EQ(alertText(), "<none>");
}

}  // namespace
}  // namespace nvx::lottery
