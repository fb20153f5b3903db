// The withdrawal records against the lottery stand-in, the rows both record lists share, and the
// top-up menu, records and detail.
#include "lottery/core/TakeMoneyRecord.h"

#include <gtest/gtest.h>

#include "lottery/core/ChargeViewController.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/RefreshTableHeaderView.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "platform/foundation/Calendar.h"

namespace nvx::lottery {
namespace {

using Fault = standin::ScriptedAnswer;
using WithdrawalRecord = standin::LotteryStandin::WithdrawalRecord;

// Record i is stamped i seconds after the first, and each time ends in 999 milliseconds so that
// rounding would show. Amounts count from 1.00 but memos from 备注0, so a memo names the record's
// index in the list.
std::vector<WithdrawalRecord> withdrawals(size_t count) {
  std::vector<WithdrawalRecord> out;
  for (size_t i = 0; i < count; ++i) {
    out.push_back({std::to_string(86400999 + 1000 * i), "5", std::to_string(i + 1) + ".00", "招商银行", "备注" + std::to_string(i)});
  }
  return out;
}

// Adds what a record list needs to the lottery screen: a user id for the request, and UTC so that
// the dates in the rows do not depend on the machine.
class TakeMoneyRecordTest : public testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    // The zone is shared by the whole process, so it is kept here and TearDown puts it back for
    // later tests.
    zone_ = platform::calendar::timeZone();
    ASSERT_TRUE(platform::calendar::setTimeZone("UTC"));
    StaticVariable::shared().setUid("70001");
  }
  void TearDown() override {
    platform::calendar::setTimeZone(zone_);
    LotteryScreenFixture::TearDown();
  }
  // The list pushed on a stack of its own in the window, as the withdrawal menu pushes it.
  std::shared_ptr<TakeMoneyRecord> open(size_t firstReplies = 1) {
    // Made by name through the registry, so the class must be registered under kClassName;
    // otherwise there is no list and the caller's ASSERT ends the test.
    auto list = std::dynamic_pointer_cast<TakeMoneyRecord>(ScreenRegistry::shared().create(TakeMoneyRecord::kClassName));
    EXPECT_TRUE(list);
    if (!list) return nullptr;
    host->navigation->push(list, false);
    // Zero skips the wait, for a test that holds the first reply back.
    if (firstReplies) {
      EXPECT_TRUE(answered(1202, firstReplies));
    }
    return list;
  }
  takeMoneyRecordcell& row(TakeMoneyRecord& list, int index) {
    // The index counts visible cells, and at() throws beyond them. The cell is kept in cells_
    // because cellForRow makes new cells on a reload, which could otherwise leave the returned
    // reference dangling.
    cells_.push_back(std::dynamic_pointer_cast<takeMoneyRecordcell>(list.tableView()->visibleCells().at(static_cast<size_t>(index))));
    return *cells_.back();
  }
  // The list's last row, "查看更多...".
  void tapLast(platform::ui::TableView& table) {
    auto status = inspector().tapCell(table, {0, table.numberOfRows(0) - 1});
    ASSERT_TRUE(status.isOk()) << status.message();
  }
  std::vector<std::shared_ptr<takeMoneyRecordcell>> cells_;
  std::string zone_;
};

TEST_F(TakeMoneyRecordTest, PagesOfFifteenThenNoMoreAndAPullAsksForTheSamePage) {
  // 17 records make one full page of 15 and a second of 2.
  server->script([](auto& s) { s.withdrawalRecords = withdrawals(17); });
  auto list = open();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "提款记录");
  auto first = server->messages(1202).at(0);
  EXPECT_EQ(first.fields, (std::vector<std::string>{"70001", "0", "15", "1"}));
  EXPECT_TRUE(first.digestOk);
  ASSERT_EQ(list->tableView()->numberOfRows(0), 16);
  auto& top = row(*list, 0);
  EXPECT_EQ(top.riQiLabel()->text(), "1970-01-02 00:00:00") << "milliseconds dropped, not rounded";
  EXPECT_EQ(top.moneyE()->text(), "1.00");
  EXPECT_EQ(top.jiangJinLabel()->text(), "账户提款");
  EXPECT_EQ(top.stateLabel()->text(), "备注0");
  // Row 15 comes after records 0 to 14, so it is the load-more row, which withdrawals write on the
  // amount caption.
  auto& more = row(*list, 15);
  EXPECT_EQ(more.money()->text(), "查看更多...");
  EXPECT_TRUE(more.riQiLabel()->isHidden());

  tapLast(*list->tableView());
  ASSERT_TRUE(answered(1202, 2));
  EXPECT_EQ(server->messages(1202)[1].fields[3], "2");
  // 15 × (2 − 1) + 2 records, plus the load-more row.
  EXPECT_EQ(list->tableView()->numberOfRows(0), 18);
  EXPECT_EQ(row(*list, 16).stateLabel()->text(), "备注16");
  // Page 2 of 2 is in hand, so this tap ends in the alert and the message count below stays at 2.
  tapLast(*list->tableView());
  EXPECT_EQ(alertText(), "已经没有更多了...");
  platform::ui::AlertView::dismissAll();
  EXPECT_EQ(server->messages(1202).size(), 2u);

  // A pull asks for the page in hand again, whose records take the place of their earlier copy.
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullDown).isOk());
  ASSERT_TRUE(answered(1202, 3));
  EXPECT_EQ(server->messages(1202)[2].fields[3], "2");
  // The reply's two records replace the old two behind the first 15; appending alone would give
  // 19.
  EXPECT_EQ(list->records().size(), 17u);
  EXPECT_EQ(list->tableView()->numberOfRows(0), 18);
}

// A next page that does not come leaves the rows and the page in hand: the next tap asks for that
// page again, and its records follow the first page's, none skipped.
TEST_F(TakeMoneyRecordTest, ANextPageThatDoesNotComeIsAskedForAgain) {
  server->script([](auto& s) { s.withdrawalRecords = withdrawals(17); });
  auto list = open();
  ASSERT_TRUE(list);
  // Set after the first page has come, and for one answer, so that the repeated tap below gets
  // real records.
  server->setFault(1202, Fault::error("3000", "请求被拒绝"), 1);
  tapLast(*list->tableView());
  ASSERT_TRUE(answered(1202, 2));
  settle();
  EXPECT_EQ(alertText(), "请求被拒绝");
  platform::ui::AlertView::dismissAll();
  // requestFinishedNew returned before touching the page, so the list still holds page 1 and its
  // 15 records.
  EXPECT_EQ(list->pageNum(), 1);
  ASSERT_EQ(list->tableView()->numberOfRows(0), 16);
  tapLast(*list->tableView());
  ASSERT_TRUE(answered(1202, 3));
  EXPECT_EQ(server->messages(1202)[2].fields[3], "2");
  EXPECT_EQ(list->pageNum(), 2);
  ASSERT_EQ(list->tableView()->numberOfRows(0), 18);
  EXPECT_EQ(row(*list, 15).stateLabel()->text(), "备注15");
  EXPECT_EQ(row(*list, 16).stateLabel()->text(), "备注16");
}

// A pull asks for the page in hand again; the next page's records then follow it, not a second
// copy of the page pulled.
TEST_F(TakeMoneyRecordTest, AfterAPullTheNextPageFollowsThePagePulled) {
  server->script([](auto& s) { s.withdrawalRecords = withdrawals(40); });
  auto list = open();
  ASSERT_TRUE(list);
  tapLast(*list->tableView());
  ASSERT_TRUE(answered(1202, 2));
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullDown).isOk());
  ASSERT_TRUE(answered(1202, 3));
  EXPECT_EQ(server->messages(1202)[2].fields[3], "2");
  // 30 records and the load-more row. The row count alone cannot reveal a doubled page, since
  // recordCount works from the page number; the memos below can.
  ASSERT_EQ(list->tableView()->numberOfRows(0), 31);
  tapLast(*list->tableView());
  ASSERT_TRUE(answered(1202, 4));
  EXPECT_EQ(server->messages(1202)[3].fields[3], "3");
  ASSERT_EQ(list->tableView()->numberOfRows(0), 41);
  // The first and last row of each page. Had the pull left its earlier copy of page 2 in place,
  // row 30 would read 备注15 instead of 备注30.
  for (int i : {0, 14, 15, 29, 30, 39}) {
    EXPECT_EQ(row(*list, i).stateLabel()->text(), "备注" + std::to_string(i)) << "row " << i;
  }
  tapLast(*list->tableView());
  EXPECT_EQ(alertText(), "已经没有更多了...");
}

// The lottery's refresh header sits above the rows, as high as the list. A pull beyond 65 points
// asks for the page in hand again; the header shows "加载中..." for 3 seconds whatever the reply,
// then rests with the time of the update.
TEST_F(TakeMoneyRecordTest, APullShowsTheRefreshHeaderForThreeSeconds) {
  auto list = open();
  ASSERT_TRUE(list);
  auto& table = *list->tableView();
  // Looked up on the screen rather than taken from the list, so this also shows that the header is
  // really in place.
  auto header = inspector().first<RefreshTableHeaderView>();
  ASSERT_TRUE(header) << inspector().render();
  EXPECT_EQ(header, list->refreshHeaderView());
  EXPECT_EQ(header->superview().get(), &table);
  // As tall as the table's 322 points and ending at y 0, it stays out of sight until the list is
  // pulled down.
  EXPECT_EQ(header->frame(), (platform::ui::Rect{0, -322, list->view()->frame().width, 322}));
  EXPECT_EQ(header->statusLabel()->text(), "下拉可以刷新...");
  EXPECT_EQ(header->lastUpdatedLabel()->text(), lastUpdatedNow());

  platform::RunLoop::main().advance(120);  // the header's time moves on with the update
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullDown).isOk());
  ASSERT_TRUE(answered(1202, 2));
  EXPECT_EQ(header->statusLabel()->text(), "加载中...") << "the reply does not end the header's display";
  EXPECT_TRUE(list->reloading());
  EXPECT_EQ(table.contentOffset().y, -RefreshTableHeaderView::kLoadingInset);
  // Moves the run loop's clock to the end of the 3-second timer set by
  // refreshTableHeaderDidTriggerRefresh, which clears reloading_ and lets the header go back.
  platform::RunLoop::main().advance(3);
  EXPECT_FALSE(list->reloading());
  EXPECT_EQ(header->statusLabel()->text(), "下拉可以刷新...");
  EXPECT_EQ(table.contentOffset().y, 0);
  EXPECT_EQ(header->lastUpdatedLabel()->text(), lastUpdatedNow());
}

// An empty page leaves recordCount at 0 without a special case, and numberOfRows still adds its
// one row.
TEST_F(TakeMoneyRecordTest, NoRecordsShowOnlyTheLoadMoreRow) {
  server->script([](auto& s) { s.withdrawalRecords.clear(); });
  auto list = open();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->tableView()->numberOfRows(0), 1);
  tapLast(*list->tableView());
  EXPECT_EQ(alertText(), "已经没有更多了...");
  EXPECT_EQ(server->messages(1202).size(), 1u);
}

TEST_F(TakeMoneyRecordTest, BackWaitsForTheReplyAndFailuresKeepTheList) {
  server->setFault(1202, Fault::heldReply());
  // Waits for no answer, since the first reply is held back.
  auto list = open(0);
  ASSERT_TRUE(list);
  ASSERT_TRUE(await([&] { return server->messages(1202).size() == 1; }));
  EXPECT_TRUE(list->loading());
  EXPECT_FALSE(list->backButton()->isUserInteractionEnabled());
  // Called directly, past the switched-off button, to test cancelOne's own check of loading().
  list->cancelOne();
  EXPECT_EQ(top(), list) << "back is off while the page is asked for";
  server->http().releaseHeld();
  settle();
  EXPECT_FALSE(list->loading());
  EXPECT_TRUE(list->backButton()->isUserInteractionEnabled());
  EXPECT_EQ(list->records().size(), 3u);

  struct Case {
    Fault fault;
    const char* alert;
  };
  // A refusal shows the server's own words, while an empty and a cut reply both read as a timeout.
  // Each failure follows a good page, which must survive it: the same three records, page 1 and a
  // working back button.
  for (const Case& c : {Case{Fault::error("3000", "请求被拒绝"), "请求被拒绝"}, Case{Fault::empty(), "连接超时"},
                        Case{Fault::cut(), "连接超时"}}) {
    server->setFault(1202, c.fault);
    ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullDown).isOk());
    settle();
    EXPECT_EQ(alertText(), c.alert);
    platform::ui::AlertView::dismissAll();
    EXPECT_EQ(list->records().size(), 3u);
    EXPECT_EQ(list->pageNum(), 1);
    EXPECT_TRUE(list->backButton()->isUserInteractionEnabled());
  }
  list->cancelOne();
  settle();
  EXPECT_NE(top(), list);
}

TEST(RecordDetailCellTest, UnfilledRowsShowTheirPlaceholders) {
  RecordDetailCell topUp;
  takeMoneyRecordcell withdrawal;
  for (RecordDetailCell* cell : {static_cast<RecordDetailCell*>(&topUp), static_cast<RecordDetailCell*>(&withdrawal)}) {
    EXPECT_EQ(cell->riQiLabel()->text(), "2012-04-06 13:25:39");
    EXPECT_EQ(cell->moneyE()->text(), "2.00");
    EXPECT_EQ(cell->stateLabel()->text(), "投注支付");
    EXPECT_EQ(cell->money()->text(), "金额");
  }
  EXPECT_EQ(topUp.jiangJinLabel()->text(), "彩票购买");
  EXPECT_EQ(withdrawal.jiangJinLabel()->text(), "帐户提款");
}

TEST(RecordDetailCellTest, TheLoadMoreRowReadsOnTheDateCaptionOfTopUpsAndTheAmountCaptionOfWithdrawals) {
  RecordDetailCell topUp;
  takeMoneyRecordcell withdrawal;
  topUp.showLoadMore();
  withdrawal.showLoadMore();
  struct Case {
    RecordDetailCell& row;
    std::shared_ptr<platform::ui::Label> line;
    // Font and colour are the caption's own: showLoadMoreIn changes the place, alignment and text,
    // not the style.
    platform::ui::Font font;
    platform::ui::Color colour;
  } cases[] = {
      {topUp, topUp.riQiLabel1(), platform::ui::Font::system(14), platform::ui::Color::rgb255(102, 102, 102)},
      {withdrawal, withdrawal.money(), platform::ui::Font::system(12), platform::ui::Color::rgb255(170, 170, 170)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row.kind());
    EXPECT_EQ(c.line->text(), "查看更多...");
    EXPECT_FALSE(c.line->isHidden());
    EXPECT_EQ(c.line->frame(), (platform::ui::Rect{0, 5, 320, 50}));
    EXPECT_EQ(c.line->textAlignment(), platform::ui::TextAlignment::Center);
    EXPECT_EQ(c.line->font(), c.font);
    EXPECT_EQ(c.line->textColor(), c.colour);
    for (const auto& label : {c.row.riQiLabel1(), c.row.riQiLabel(), c.row.money(), c.row.moneyE(), c.row.jiangJin(),
                              c.row.jiangJinLabel(), c.row.state(), c.row.stateLabel()}) {
      // Compared by pointer, so just the chosen one of the eight labels may stay visible.
      if (label != c.line) {
        EXPECT_TRUE(label->isHidden()) << label->text();
      }
    }
  }
}

TEST(ChargeDetailCellTest, TheChasePlanRowShowsItsCaptionsBeforeAnyValue) {
  ChargeDetailCell row;
  EXPECT_EQ(row.nameLabel()->text(), "双色球");
  EXPECT_EQ(row.money()->text(), "已追金额");
  EXPECT_EQ(row.jiangJin()->text(), "总金额");
  EXPECT_EQ(row.state()->text(), "追号状态");
  EXPECT_EQ(row.betTimeLabel()->text(), "下注时间:");
  EXPECT_TRUE(row.moneyE()->text().empty());
  EXPECT_EQ(row.moneyE()->textColor(), platform::ui::Color::rgb255(7, 86, 160));
}

// Takes over the record fixture for its time zone and tapLast, under a suite name of its own.
class ChargeRecordsTest : public TakeMoneyRecordTest {};

TEST_F(ChargeRecordsTest, TheMenuOpensRecordsThatOrderNothing) {
  auto menu = ChargeViewController::create();
  host->navigation->push(menu, false);
  settle();
  EXPECT_EQ(menu->title(), "账户充值");
  ASSERT_EQ(menu->numberOfRows(*std::make_shared<platform::ui::TableView>(), 0), 4);
  ASSERT_TRUE(inspector().tapCell(0, 2).isOk());
  settle();
  auto records = std::dynamic_pointer_cast<ChargeRecords>(top());
  ASSERT_TRUE(records);
  EXPECT_EQ(records->title(), "充值纪录");
  EXPECT_EQ(records->tableView()->numberOfRows(0), 1);
  tapLast(*records->tableView());
  EXPECT_EQ(alertText(), "已经没有更多了...");
  // Gives a request sent by mistake time to reach the server before the check that there was none.
  settle();
  // The list used to send a 500-yuan top-up order (1213) to learn nothing from it.
  EXPECT_TRUE(server->messages().empty());
}

TEST_F(ChargeRecordsTest, TheDetailShowsStateAndRemarkFromTheirOwnFields) {
  auto detail = ChargeRecordDetail::create();
  // The six values differ, so a swapped field would show. The remark is given before the order
  // number but shown after it, on the last line.
  detail->show({"86400999", "100.00", "支付宝", "成功", "首次充值", "T20120406"});
  const auto& lines = detail->lines();
  ASSERT_EQ(lines.size(), 7u);
  // Two spaces part the date from the time here, where the rows have one.
  EXPECT_EQ(lines[0]->text(), "交易时间：1970-01-02  00:00:00");
  EXPECT_EQ(lines[1]->text(), "充值金额：100.00");
  EXPECT_EQ(lines[2]->text(), "交易类型：账户充值");
  EXPECT_EQ(lines[3]->text(), "充值类型：支付宝");
  EXPECT_EQ(lines[4]->text(), "充值状态：成功");
  EXPECT_EQ(lines[5]->text(), "订单号：T20120406");
  EXPECT_EQ(lines[6]->text(), "备注：首次充值");
}

}  // namespace
}  // namespace nvx::lottery
