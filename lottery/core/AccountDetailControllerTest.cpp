// The account statement against the lottery stand-in: pages, a refresh that replaces, the
// movement type texts, what a refused or unanswered page leaves, the pull's header and the
// screen's tiled background.
#include "lottery/core/AccountDetailController.h"

#include <gtest/gtest.h>

#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/RefreshTableHeaderView.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "platform/foundation/Calendar.h"
#include "platform/ui/PatternColorView.h"

namespace nvx::lottery {
namespace {

using Fault = standin::ScriptedAnswer;

class AccountDetailControllerTest : public testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    zone_ = platform::calendar::timeZone();
    ASSERT_TRUE(platform::calendar::setTimeZone("UTC"));
    StaticVariable::shared().setUid("70001");
  }
  void TearDown() override {
    platform::calendar::setTimeZone(zone_);
    LotteryScreenFixture::TearDown();
  }
  std::shared_ptr<AccountDetailController> open() {
    auto statement = std::dynamic_pointer_cast<AccountDetailController>(
        ScreenRegistry::shared().create(AccountDetailController::kClassName));
    EXPECT_TRUE(statement);
    if (!statement) return nullptr;
    host->navigation->push(statement, false);
    platform::RunLoop::main().advance(0.2);
    EXPECT_TRUE(answered(1200, 1));
    return statement;
  }
  std::shared_ptr<AccountDetailCell> row(AccountDetailController& statement, size_t index) {
    return std::dynamic_pointer_cast<AccountDetailCell>(statement.tableView()->visibleCells().at(index));
  }
  std::string zone_;
};

TEST_F(AccountDetailControllerTest, PagesThenNoMoreAndARefreshReplacesTheRows) {
  auto statement = open();
  ASSERT_TRUE(statement);
  EXPECT_EQ(statement->title(), "帐户明细");
  const auto first = server->messages(1200).at(0);
  EXPECT_EQ(first.fields, (std::vector<std::string>{"70001", "999", "0", "15", "1"}));
  EXPECT_TRUE(first.digestOk);
  EXPECT_EQ(statement->allArray().size(), 15u);
  EXPECT_EQ(statement->allPage(), 2);
  tap("查看更多...");
  ASSERT_TRUE(answered(1200, 2));
  EXPECT_EQ(server->messages(1200)[1].fields[4], "2");
  EXPECT_EQ(statement->allArray().size(), 18u);
  EXPECT_EQ(statement->currentPage(), 2);
  tap("查看更多...");
  EXPECT_EQ(alertText(), "已经没有更多了...");
  platform::ui::AlertView::dismissAll();
  EXPECT_EQ(server->messages(1200).size(), 2u);

  // A pull past 65 points asks for page 1 and, on its reply, replaces every row.
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullDown).isOk());
  ASSERT_TRUE(answered(1200, 3));
  EXPECT_EQ(server->messages(1200)[2].fields[4], "1");
  EXPECT_EQ(statement->allArray().size(), 15u);
  EXPECT_EQ(statement->currentPage(), 1);

  // A refused or unanswered refresh leaves the rows as they were.
  for (Fault fault : {Fault::error("3000", "请求被拒绝"), Fault::empty()}) {
    server->setFault(1200, fault);
    statement->loadData(true);
    settle();
    EXPECT_EQ(alertText(), fault == Fault::error("3000", "请求被拒绝") ? "请求被拒绝" : "连接超时");
    platform::ui::AlertView::dismissAll();
    EXPECT_EQ(statement->allArray().size(), 15u);
    EXPECT_EQ(statement->currentPage(), 1);
  }
}

// While a page is on its way a second "查看更多..." asks for nothing, so the page comes once and
// the one after it is not skipped; a pull takes over from it, so its late page is never added to
// a list that starts again at page 1.
TEST_F(AccountDetailControllerTest, APageOnItsWayIsAskedForOnce) {
  server->script([](auto& s) {
    s.statementRows.clear();
    for (int i = 0; i < 40; ++i) s.statementRows.push_back({"86400999", "000", std::to_string(i) + ".00", "m", "D", "1"});
  });
  const struct {
    const char* name;
    bool pull;  // a pull while the page is on its way, else a second tap
    size_t rows;
    int currentPage;
  } cases[] = {{"a second tap", false, 30u, 2}, {"a pull", true, 15u, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto statement = open();
    ASSERT_TRUE(statement);
    if (c.pull) {
      tap("查看更多...");
      ASSERT_TRUE(answered(1200, server->messages(1200).size()));
      ASSERT_EQ(statement->currentPage(), 2);
    }
    const size_t asked = server->messages(1200).size();
    server->setFault(1200, Fault::heldReply());
    statement->loadMore();
    ASSERT_TRUE(await([&] { return server->messages(1200).size() == asked + 1; }));
    server->setFault(1200, Fault::normal());
    if (c.pull) {
      // Page 1 comes back first; the page asked for before it comes late.
      ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullDown).isOk());
      ASSERT_TRUE(await([&] { return server->messages(1200).size() == asked + 2; }));
      EXPECT_EQ(server->messages(1200).back().fields[4], "1");
      settle();
    } else {
      statement->loadMore();
    }
    server->http().releaseHeld();
    settle();
    EXPECT_EQ(server->messages(1200).size(), asked + (c.pull ? 2 : 1));
    EXPECT_EQ(statement->allArray().size(), c.rows);
    EXPECT_EQ(statement->currentPage(), c.currentPage);
    for (size_t i = 0; i < std::min(c.rows, statement->allArray().size()); ++i) {
      EXPECT_EQ(statement->allArray()[i].changeAmount, std::to_string(i) + ".00") << "row " << i;
    }
    EXPECT_EQ(alertText(), "<none>");
    host->navigation->popToRoot(false);
    settle();
  }
}

TEST_F(AccountDetailControllerTest, RowsShowTheMovementTypeTimeAmountAndMemo) {
  server->script([](auto& s) {
    s.statementRows = {{"86400999", "000", "100.00", "充值", "D1", "1"},
                       {"86401000", "004", "2.00", "未知", "D2", "1"},
                       {"0", "102", "-2.00", "手续费", "D3", "1"}};
  });
  auto statement = open();
  ASSERT_TRUE(statement);
  ASSERT_EQ(statement->tableView()->visibleCells().size(), 3u);
  auto top = row(*statement, 0);
  EXPECT_EQ(top->riQiLabel()->text(), "1970-01-02 00:00:00");
  EXPECT_EQ(top->moneyE()->text(), "100.00");
  EXPECT_EQ(top->jiangJinLabel()->text(), "帐户充值");
  EXPECT_EQ(top->stateLabel()->text(), "充值");
  EXPECT_EQ(row(*statement, 1)->jiangJinLabel()->text(), "004") << "a code the table lacks is shown as it came";
  EXPECT_EQ(row(*statement, 2)->jiangJinLabel()->text(), "提款手续费");
  tap("查看更多...");
  EXPECT_EQ(alertText(), "已经没有更多了...") << "one page only";
}

// The lottery's refresh header sits above the rows, as high as the list: what a pull does and
// when the list was last brought up to date. Let go beyond 65 points, the list rests 60 points
// down under "加载中..." until the page's reply, or the lack of one, arrives.
TEST_F(AccountDetailControllerTest, APullShowsTheRefreshHeaderUntilItsReplyArrives) {
  auto statement = open();
  ASSERT_TRUE(statement);
  auto& table = *statement->tableView();
  auto header = inspector().first<RefreshTableHeaderView>();
  ASSERT_TRUE(header) << inspector().render();
  EXPECT_EQ(header->superview().get(), &table);
  const double height = table.frame().height;
  EXPECT_EQ(header->frame(), (platform::ui::Rect{0, -height, statement->view()->frame().width, height}));
  EXPECT_EQ(header->lastUpdatedLabel()->text(), lastUpdatedNow());
  EXPECT_EQ(header->statusLabel()->text(), "下拉可以刷新...");

  const struct {
    Fault fault;
    const char* alert;
  } pulls[] = {{Fault::heldReply(), "<none>"}, {Fault::empty(), "连接超时"}};
  for (const auto& pull : pulls) {
    SCOPED_TRACE(pull.alert);
    platform::RunLoop::main().advance(120);   // the header's time moves on with the update
    server->setFault(1200, pull.fault);
    const size_t asked = server->messages(1200).size();
    ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullDown).isOk());
    if (pull.fault == Fault::heldReply()) {
      ASSERT_TRUE(await([&] { return server->messages(1200).size() == asked + 1; }));
      EXPECT_EQ(header->statusLabel()->text(), "加载中...");
      EXPECT_TRUE(statement->reloading());
      EXPECT_EQ(table.contentOffset().y, -RefreshTableHeaderView::kLoadingInset);
      server->setFault(1200, Fault::normal());
      server->http().releaseHeld();
    }
    ASSERT_TRUE(answered(1200, asked + 1));
    settle();
    EXPECT_EQ(alertText(), pull.alert);
    platform::ui::AlertView::dismissAll();
    EXPECT_FALSE(statement->reloading());
    EXPECT_EQ(header->statusLabel()->text(), "下拉可以刷新...");
    EXPECT_EQ(header->lastUpdatedLabel()->text(), lastUpdatedNow());
    EXPECT_EQ(table.contentInset().top, 0);
    EXPECT_EQ(table.contentOffset().y, 0);
    EXPECT_EQ(statement->allArray().size(), 15u);
  }
}

// The lottery's blue picture repeats over the whole screen behind everything on it, at its own
// size: never stretched to the screen.
TEST_F(AccountDetailControllerTest, TheBackgroundIsTheLotteryPictureTiled) {
  auto statement = open();
  ASSERT_TRUE(statement);
  const auto& root = *statement->view();
  auto background = std::dynamic_pointer_cast<platform::ui::PatternColorView>(root.subviews().front());
  ASSERT_TRUE(background) << root.subviews().front()->describe();
  ASSERT_TRUE(background->pattern());
  EXPECT_EQ(background->pattern()->name, "background_blue_640.png");
  // From the corner, at least as large as the screen's view (made before the bars took their share).
  const platform::ui::Rect frame = background->frame();
  EXPECT_EQ(frame.x, 0);
  EXPECT_EQ(frame.y, 0);
  EXPECT_GE(frame.width, root.frame().width);
  EXPECT_GE(frame.height, root.frame().height);
  EXPECT_FALSE(background->isUserInteractionEnabled());
}

TEST_F(AccountDetailControllerTest, BackCancelsThePageUnderWayAndReturnsToTheFirstScreen) {
  server->setFault(1200, Fault::heldReply());
  auto statement = std::dynamic_pointer_cast<AccountDetailController>(
      ScreenRegistry::shared().create(AccountDetailController::kClassName));
  ASSERT_TRUE(statement);
  host->navigation->push(statement, false);
  platform::RunLoop::main().advance(0.2);
  ASSERT_TRUE(await([&] { return server->messages(1200).size() == 1; }));
  statement->cancel();
  server->http().releaseHeld();
  settle();
  EXPECT_EQ(host->navigation->stack().size(), 1u);
  EXPECT_TRUE(statement->allArray().empty()) << "the held page reached nobody";
  EXPECT_EQ(alertText(), "<none>");
}

}  // namespace
}  // namespace nvx::lottery
