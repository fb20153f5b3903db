// The account statement against the lottery stand-in: pages, a refresh that replaces, the
// movement type texts and what a refused or unanswered page leaves.
#include "lottery/core/AccountDetailController.h"

#include <gtest/gtest.h>

#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "platform/foundation/Calendar.h"

namespace nvx::lottery {
namespace {

using Fault = standin::LotteryStandin::Fault;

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
  for (Fault fault : {Fault::Refused, Fault::Empty}) {
    server->setFault(1200, fault);
    statement->loadData(true);
    settle();
    EXPECT_EQ(alertText(), fault == Fault::Refused ? "请求被拒绝" : "连接超时");
    platform::ui::AlertView::dismissAll();
    EXPECT_EQ(statement->allArray().size(), 15u);
    EXPECT_EQ(statement->currentPage(), 1);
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

TEST_F(AccountDetailControllerTest, BackCancelsThePageUnderWayAndReturnsToTheFirstScreen) {
  server->setFault(1200, Fault::Held);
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
