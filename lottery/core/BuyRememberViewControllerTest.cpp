// The bet records against the lottery stand-in: pages, more, the rows' names, states and colours,
// the bet detail, and back.
#include "lottery/core/BuyRememberViewController.h"

#include <gtest/gtest.h>

#include "lottery/core/LotteryGameScreens.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/RefreshTableHeaderView.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "platform/ui/ImageView.h"

namespace nvx::lottery {
namespace {

using Fault = standin::ScriptedAnswer;

class RecordingDetailScreen : public testing::NamedLotteryTestScreen, public BettingDetailScreen {
 public:
  RecordingDetailScreen() : NamedLotteryTestScreen(BettingDetailScreen::kClassName) {}
  void setProgramsOrderId(const std::string& id) override { programId = id; }
  std::string programId;
};

class BuyRememberViewControllerTest : public testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    StaticVariable::shared().setUid("70001");
    ScreenRegistry::shared().add(BettingDetailScreen::kClassName, [this] {
      detail = std::make_shared<RecordingDetailScreen>();
      return detail;
    });
  }
  // The records presented modally over the host, as the account tab shows them, first page read.
  std::shared_ptr<BuyRememberViewController> present() {
    auto records = std::dynamic_pointer_cast<BuyRememberViewController>(
        ScreenRegistry::shared().create(BuyRememberViewController::kClassName));
    EXPECT_TRUE(records);
    if (!records) return nullptr;
    host->home->presentModal(lotteryNavigation(records), false);
    platform::RunLoop::main().advance(0.2);
    EXPECT_TRUE(answered(1314, 1));
    return records;
  }
  std::shared_ptr<BuyRememberTableCell> row(BuyRememberViewController& records, size_t index) {
    return std::dynamic_pointer_cast<BuyRememberTableCell>(records.tableView()->visibleCells().at(index));
  }

  std::shared_ptr<RecordingDetailScreen> detail;
};

TEST_F(BuyRememberViewControllerTest, PagesComeFifteenAtATimeUntilThereAreNoMore) {
  auto records = present();
  ASSERT_TRUE(records);
  EXPECT_EQ(records->title(), "投注记录");
  EXPECT_EQ(records->allArray().size(), 15u);
  EXPECT_EQ(records->currentPage(), 1);
  EXPECT_EQ(records->allPage(), 2);
  tap("查看更多...");
  ASSERT_TRUE(answered(1314, 2));
  EXPECT_EQ(records->allArray().size(), standin::LotteryStandin::defaultBetRecords().size());
  EXPECT_EQ(server->messages(1314)[1].fields[5], "2");
  tap("查看更多...");
  EXPECT_EQ(alertText(), "已经没有更多了...");
  platform::ui::AlertView::dismissAll();
  EXPECT_EQ(server->messages(1314).size(), 2u) << "no request on the last page";
  // A pull refreshes: page 1 again, the records replaced.
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullDown).isOk());
  ASSERT_TRUE(answered(1314, 3));
  EXPECT_EQ(server->messages(1314)[2].fields[5], "1");
  EXPECT_EQ(records->allArray().size(), 15u);
  EXPECT_EQ(records->currentPage(), 1);
}

// A pull shows the refresh header loading; the mark and the loading display go 3 s after the
// pull even while the page is still on its way, and the page's reply replaces the records then.
TEST_F(BuyRememberViewControllerTest, APullsLoadingHeaderGoesAfterThreeSeconds) {
  auto records = present();
  ASSERT_TRUE(records);
  auto header = inspector().first<RefreshTableHeaderView>();
  ASSERT_TRUE(header) << inspector().render();
  EXPECT_EQ(header->statusLabel()->text(), "下拉可以刷新...");
  server->setFault(1314, Fault::heldReply());
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullDown).isOk());
  ASSERT_TRUE(await([&] { return server->messages(1314).size() == 2; }));
  EXPECT_TRUE(records->reloading());
  EXPECT_EQ(header->statusLabel()->text(), "加载中...");
  platform::RunLoop::main().advance(3.0);
  EXPECT_FALSE(records->reloading());
  EXPECT_EQ(header->statusLabel()->text(), "下拉可以刷新...");
  EXPECT_EQ(records->tableView()->contentInset().top, 0);
  server->setFault(1314, Fault::normal());
  server->http().releaseHeld();
  ASSERT_TRUE(answered(1314, 2));
  settle();
  EXPECT_EQ(records->allArray().size(), 15u);
  EXPECT_EQ(header->statusLabel()->text(), "下拉可以刷新...");
}

TEST_F(BuyRememberViewControllerTest, RowsNameTheirGamesStatesAndWins) {
  auto records = present();
  ASSERT_TRUE(records);
  tap("查看更多...");
  ASSERT_TRUE(answered(1314, 2));
  const auto& all = records->allArray();
  for (size_t i = 0; i < all.size(); ++i) {
    auto cell = row(*records, i);
    const auto& id = all[i].lotteryId;
    EXPECT_EQ(cell->nameLabel()->text(), BuyRememberTableCell::lotteryName(id)) << id;
    EXPECT_EQ(cell->nameLabel()->font().size, id == "402" ? 13 : 14) << id;
    // Only the won bet is red.
    const bool red = cell->stateLabel()->textColor() == platform::ui::Color::rgb255(255, 0, 0);
    EXPECT_EQ(red, all[i].state == "1") << id;
    // The row lies on "Buy0.png" stretched around its corners to the row's panel (the picture is
    // taller than the panel), as the account statement's rows do.
    auto panel = std::dynamic_pointer_cast<platform::ui::ImageView>(cell->contentView()->subviews().front());
    ASSERT_TRUE(panel && panel->image()) << id;
    EXPECT_EQ(panel->image()->name, "Buy0.png");
    EXPECT_EQ(panel->frame(), (platform::ui::Rect{8, 2, 304, 60}));
    EXPECT_EQ(panel->image()->capInsets.left, 10) << id;
    EXPECT_EQ(panel->image()->capInsets.top, 10) << id;
  }
  EXPECT_EQ(row(*records, 0)->stateLabel()->text(), "已中奖");
  EXPECT_EQ(row(*records, 0)->bonusLabel()->text(), "¥1000.00");
  EXPECT_EQ(all[1].state, "7");
  EXPECT_EQ(row(*records, 1)->stateLabel()->text(), "") << "an unknown state shows no text";
  EXPECT_EQ(all[3].buyType, 2) << "a buy type other than 0 is read and the rest follows";
  EXPECT_EQ(all.back().lotteryId, "999");
  EXPECT_EQ(row(*records, all.size() - 1)->nameLabel()->text(), "...");
  EXPECT_EQ(BuyRememberTableCell::lotteryName("107"), "11选5");
}

TEST_F(BuyRememberViewControllerTest, OnlyGamesWithADetailOpenIt) {
  auto records = present();
  ASSERT_TRUE(records);
  tap("查看更多...");
  ASSERT_TRUE(answered(1314, 2));
  const auto& all = records->allArray();
  auto indexOf = [&](const std::string& id) {
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i].lotteryId == id) return static_cast<int>(i);
    }
    return -1;
  };
  ASSERT_TRUE(inspector().tapCell(0, indexOf("107")).isOk());
  EXPECT_EQ(alertText(), "未开通彩种暂不支持查看详情");
  platform::ui::AlertView::dismissAll();
  EXPECT_FALSE(detail);
  ASSERT_TRUE(inspector().tapCell(0, indexOf("201")).isOk());
  settle();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->programId, all[static_cast<size_t>(indexOf("201"))].programId);
  EXPECT_EQ(top(), detail);
  detail->navigationController()->pop(false);
  settle();
  EXPECT_EQ(top(), records);
}

TEST_F(BuyRememberViewControllerTest, FailuresChangeNothing) {
  auto records = present();
  ASSERT_TRUE(records);
  struct Case {
    Fault fault;
    const char* alert;
  } cases[] = {{Fault::error("3000", "请求被拒绝"), "请求被拒绝"},
               {Fault::empty(), "连接超时"},
               {Fault::cut(), "连接超时"},
               {Fault::httpStatus(504), "连接超时"}};
  size_t sent = 1;
  for (const auto& c : cases) {
    server->setFault(1314, c.fault);
    tap("查看更多...");
    ASSERT_TRUE(answered(1314, ++sent));
    EXPECT_EQ(alertText(), c.alert);
    platform::ui::AlertView::dismissAll();
    EXPECT_EQ(records->allArray().size(), 15u);
    EXPECT_EQ(records->currentPage(), 1);
  }
}

// Back cancels the request on its way: a reply the server let go later reaches nobody.
TEST_F(BuyRememberViewControllerTest, BackCancelsMarksTheAccountAndCloses) {
  auto records = present();
  ASSERT_TRUE(records);
  StaticVariable::shared().setShuaxin(false);
  server->setFault(1314, Fault::heldReply());
  tap("查看更多...");
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  tap("返回");
  settle();
  EXPECT_TRUE(StaticVariable::shared().shuaxin());
  EXPECT_EQ(top(), host->home);
  std::weak_ptr<BuyRememberViewController> weak = records;
  records.reset();
  settle();
  EXPECT_TRUE(weak.expired());
  server->http().releaseHeld();
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 0; }));
  settle();
  EXPECT_EQ(platform::ui::AlertView::top(), nullptr);
}

// A page on its way is asked for once: a second tap waits for it, and a pull takes over from it so
// that the late page does not land on page 1. Either way no record comes twice.
TEST_F(BuyRememberViewControllerTest, APageOnItsWayIsAskedForOnce) {
  const auto all = standin::LotteryStandin::defaultBetRecords();
  const struct {
    const char* name;
    bool pull;  // a pull while the page is on its way, else a second tap
    size_t rows;
    int currentPage;
  } cases[] = {{"a second tap", false, all.size(), 2}, {"a pull", true, 15u, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto records = present();
    ASSERT_TRUE(records);
    const size_t asked = server->messages(1314).size();
    server->setFault(1314, Fault::heldReply());
    tap("查看更多...");
    ASSERT_TRUE(await([&] { return server->messages(1314).size() == asked + 1; }));
    server->setFault(1314, Fault::normal());
    if (c.pull) {
      ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullDown).isOk());
      ASSERT_TRUE(await([&] { return server->messages(1314).size() == asked + 2; }));
      EXPECT_EQ(server->messages(1314).back().fields[5], "1");
      settle();
    } else {
      records->loadMore();
    }
    server->http().releaseHeld();
    settle();
    EXPECT_EQ(server->messages(1314).size(), asked + (c.pull ? 2 : 1));
    EXPECT_EQ(records->allArray().size(), c.rows);
    EXPECT_EQ(records->currentPage(), c.currentPage);
    for (size_t i = 0; i < std::min(c.rows, records->allArray().size()); ++i) {
      EXPECT_EQ(records->allArray()[i].programId, all[i].programId) << "row " << i;
    }
    EXPECT_EQ(alertText(), "<none>");
    platform::ui::AlertView::dismissAll();
    host->home->dismissModal(false);
    settle();
  }
}

}  // namespace
}  // namespace nvx::lottery
