// The chase plans against the lottery stand-in: pages, the rows' texts, the pull's threshold,
// one load at a time, failures, and back while a page is on its way.
#include "lottery/schemes/CatchNumViewController.h"

#include <gtest/gtest.h>

#include "lottery/core/ChargeViewController.h"
#include "lottery/core/RefreshTableHeaderView.h"
#include "lottery/schemes/testing/ChaseScreenFixture.h"

namespace nvx::lottery::schemes {
namespace {

using Fault = standin::ScriptedAnswer;

// open() hands the screen over before its first page is answered, and present() goes on until that
// answer is in, so tests about the time before the first reply must use open().
class CatchNumViewControllerTest : public testing::ChaseScreenFixture {
 protected:
  std::shared_ptr<CatchNumViewController> open() { return ChaseScreenFixture::open<CatchNumViewController>(); }
  std::shared_ptr<CatchNumViewController> present() {
    auto list = open();
    platform::RunLoop::main().advance(0.2);
    // EXPECT_TRUE, because the ASSERT macros return without a value and do not compile in a
    // function that returns the list.
    EXPECT_TRUE(answered(1315, 1));
    return list;
  }
  // The index counts the visible cells, so it equals the row number only while the list stands at
  // its top; a cell of another class comes back as null.
  std::shared_ptr<ChargeDetailCell> row(CatchNumViewController& list, size_t index) {
    return std::dynamic_pointer_cast<ChargeDetailCell>(list.tableView()->visibleCells().at(index));
  }
  // A drag of the list that ends at this vertical offset.
  static void dragTo(CatchNumViewController& list, double y) {
    auto& table = *list.tableView();
    table.setContentOffset({0, y});
    if (table.didEndDragging) table.didEndDragging(table, false);
    // Back to the top, so that the next drag starts from the same place as the first.
    table.setContentOffset({0, 0});
  }
  // Field 5 of a request is the page asked for (field 4 is the page size); the index counts
  // requests from 0, so page(1) belongs to the second one.
  std::string page(size_t index) { return server->messages(1315).at(index).fields.at(5); }
};

TEST_F(CatchNumViewControllerTest, PagesComeFifteenAtATimeAndARefreshStartsOver) {
  auto list = present();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "我的追号");
  const auto first = server->messages(1315).at(0);
  EXPECT_EQ(first.fields, (std::vector<std::string>{"70001", "000", "0", "255", "15", "1", "0"}));
  EXPECT_TRUE(first.digestOk);
  EXPECT_EQ(list->allArray().size(), 15u);
  EXPECT_EQ(list->currentPage(), 1);
  EXPECT_EQ(list->allPage(), 2);
  tap("查看更多...");
  ASSERT_TRUE(answered(1315, 2));
  EXPECT_EQ(page(1), "2");
  EXPECT_EQ(list->allArray().size(), 18u);
  // Page 2 of 2 is already read, so this tap must end in the alert alone.
  tap("查看更多...");
  EXPECT_EQ(alertText(), "已经没有更多了...");
  platform::ui::AlertView::dismissAll();
  EXPECT_EQ(server->messages(1315).size(), 2u) << "no request past the last page";
  // The refresh must replace: appending would leave 18 + 15 = 33 rows, and a counter left at 2
  // would block the next load-more.
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullDown).isOk());
  ASSERT_TRUE(answered(1315, 3));
  EXPECT_EQ(page(2), "1");
  EXPECT_EQ(list->allArray().size(), 15u);
  EXPECT_EQ(list->currentPage(), 1);
  EXPECT_EQ(list->allArray().front().programId, "ZH1000");
}

TEST_F(CatchNumViewControllerTest, RowsShowTheGameAmountsStateAndTheSecondOfCreation) {
  // The second plan made on the hour, the third of a game and in a state the list does not know.
  auto plans = standin::lottery::defaultChasePlans();
  // 1,704,070,800 seconds is 01:00:00 UTC on 2024-01-01, shown as 09:00:00 in the UTC+8 zone that
  // the expected texts are written for; the zero minutes and seconds check the padding.
  plans[1].createTime = "1704070800000";
  plans[2].lotteryId = "999";
  plans[2].state = "5";
  // The book is changed before the screen opens, because the first page is read on opening.
  book().setPlans(plans);
  auto list = present();
  ASSERT_TRUE(list);
  struct Case {
    size_t row;
    const char* name;
    const char* chased;
    const char* total;
    const char* state;
  } cases[] = {
      {0, "双色球", "￥6.00", "￥20.00", "在追(3/10)"},
      {1, "大乐透", "￥20.00", "￥20.00", "已经追完"},
      {2, "彩种", "￥6.00", "￥20.00", "未知状态"},  // game "999", state "5"
      {3, "排列3", "￥6.00", "￥20.00", "在追(3/10)"},
  };
  for (const auto& c : cases) {
    auto cell = row(*list, c.row);
    ASSERT_TRUE(cell) << c.row;
    EXPECT_EQ(cell->nameLabel()->text(), c.name) << c.row;
    EXPECT_EQ(cell->moneyE()->text(), c.chased) << c.row;
    EXPECT_EQ(cell->jiangJinLabel()->text(), c.total) << c.row;
    EXPECT_EQ(cell->stateLabel()->text(), c.state) << c.row;
  }
  // 1,400,000,000,999 ms: the second 1,400,000,000 (16:53:20 UTC), not rounded up.
  EXPECT_EQ(row(*list, 0)->showTime()->text(), "2014-05-14 00:53:20");
  EXPECT_EQ(row(*list, 1)->showTime()->text(), "2024-01-01 09:00:00");
  // The names go by the list's own table, first match.
  EXPECT_EQ(CatchNumRow::nameOf("300"), "胜负彩");
  // An id must match as a whole: "0011" only begins with "001" and gets the fallback name.
  EXPECT_EQ(CatchNumRow::nameOf("0011"), "彩种");
}

TEST_F(CatchNumViewControllerTest, OnlyAPullPastItsThresholdRefreshes) {
  auto list = present();
  ASSERT_TRUE(list);
  dragTo(*list, -65);
  // Gives a wrongly sent request time to reach the server; counting at once could pass without
  // proving anything.
  settle();
  EXPECT_EQ(server->messages(1315).size(), 1u) << "exactly -65 does not load";
  EXPECT_FALSE(list->isLoading());
  // The limit is strict, so half a point beyond -65 is enough to start the load.
  dragTo(*list, -65.5);
  EXPECT_TRUE(list->reloading());
  // The refresh header shows the load until its reply.
  auto header = inspector().first<RefreshTableHeaderView>();
  ASSERT_TRUE(header) << inspector().render();
  EXPECT_EQ(header->statusLabel()->text(), "加载中...");
  ASSERT_TRUE(answered(1315, 2));
  EXPECT_EQ(page(1), "1");
  EXPECT_FALSE(list->reloading());
  EXPECT_EQ(header->statusLabel()->text(), "下拉可以刷新...");
}

// A pull while the next page is on its way asks for nothing: the one reply is taken as the
// next page it is, and the rows are never duplicated.
TEST_F(CatchNumViewControllerTest, APullDuringLoadMoreWaitsForThePageOnItsWay) {
  auto list = present();
  ASSERT_TRUE(list);
  // The server records the request but keeps its answer back, which holds the load open for as
  // long as the test needs.
  server->setFault(1315, Fault::heldReply());
  tap("查看更多...");
  // Waits until the load-more has really arrived, so that the pull and the second tap fall inside
  // the running load.
  ASSERT_TRUE(await([&] { return server->messages(1315).size() == 2; }));
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullDown).isOk());
  tap("查看更多...");
  settle();
  EXPECT_EQ(server->messages(1315).size(), 2u) << "no second load while one runs";
  // Set back before the release, so that the refresh at the end gets an ordinary answer.
  server->setFault(1315, Fault::normal());
  server->http().releaseHeld();
  ASSERT_TRUE(await([&] { return !list->isLoading(); }));
  settle();
  // 15 + 3 = 18: the held reply is appended. Taken as a refresh because of the pull, it would have
  // replaced the 15 rows with its 3.
  EXPECT_EQ(list->allArray().size(), 18u);
  EXPECT_EQ(list->currentPage(), 2);
  // The pull that asked for nothing must not leave the list marked as reloading, or the header
  // would keep showing a load.
  EXPECT_FALSE(list->reloading());
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullDown).isOk());
  ASSERT_TRUE(answered(1315, 3));
  EXPECT_EQ(list->allArray().size(), 15u);
}

// Only the server's own error gives the refusal text; an empty, cut or wrongly measured reply and
// an HTTP error all count as a timeout.
TEST_F(CatchNumViewControllerTest, FailuresAlertAndKeepTheRows) {
  auto list = present();
  ASSERT_TRUE(list);
  struct Case {
    Fault fault;
    const char* alert;
  } cases[] = {{Fault::error("3000", "请求被拒绝"), "请求被拒绝"},
               {Fault::empty(), "连接超时，请检查网络"},
               {Fault::cut(), "连接超时，请检查网络"},
               {Fault::lyingLength(), "连接超时，请检查网络"},
               {Fault::httpStatus(500), "连接超时，请检查网络"}};
  // present() has sent the first request, so the five taps bring the total to 2, 3, 4, 5 and 6.
  size_t sent = 1;
  for (const auto& c : cases) {
    server->setFault(1315, c.fault);
    tap("查看更多...");
    ASSERT_TRUE(answered(1315, ++sent));
    EXPECT_EQ(alertText(), c.alert);
    platform::ui::AlertView::dismissAll();
    EXPECT_EQ(list->allArray().size(), 15u);
    // The counter moves only on success. Had a failure raised it to 2, the next tap would report
    // the end of the list instead of asking for page 2 again.
    EXPECT_EQ(list->currentPage(), 1);
    EXPECT_FALSE(list->isLoading());
    EXPECT_TRUE(inspector().byKind("LoadingView").empty());
  }
}

TEST_F(CatchNumViewControllerTest, AnEmptyFirstPageAndLoadMoreBeforeAnyReply) {
  book().setPlans({});
  auto list = open();
  ASSERT_TRUE(list);
  // Before the first reply both counters are 0: there is nothing more.
  tap("查看更多...");
  EXPECT_EQ(alertText(), "已经没有更多了...");
  platform::ui::AlertView::dismissAll();
  platform::RunLoop::main().advance(0.2);
  ASSERT_TRUE(answered(1315, 1));
  EXPECT_TRUE(list->allArray().empty());
  // An empty answer still counts as page 1 read, which puts the current page above the page count
  // of 0.
  EXPECT_EQ(list->currentPage(), 1);
  EXPECT_EQ(list->allPage(), 0);
}

TEST_F(CatchNumViewControllerTest, BackWhileAPageIsOnItsWayLeavesNothingBehind) {
  server->setFault(1315, Fault::heldReply());
  std::weak_ptr<CatchNumViewController> weak;
  {
    auto list = open();
    ASSERT_TRUE(list);
    // The weak pointer outlives the block while the test's own strong one ends with it, so
    // afterwards only something left behind could keep the screen alive.
    weak = list;
    platform::RunLoop::main().advance(0.2);
    ASSERT_TRUE(await([&] { return server->messages(1315).size() == 1; }));
    EXPECT_FALSE(inspector().byKind("LoadingView").empty());
    list->backOne();
  }
  settle();
  // The answer arrives after the screen has closed; it must neither bring up an alert nor need the
  // screen.
  server->http().releaseHeld();
  settle();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(top(), host->home);
  EXPECT_EQ(alertText(), "<none>");
}

}  // namespace
}  // namespace nvx::lottery::schemes
