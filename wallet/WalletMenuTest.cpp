// The wallet's side menu: its four entries reported by row, and the unread-notice badge on the
// messages row, asked of the server with the newest notice seen.
#include <gtest/gtest.h>

#include "platform/device/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/Settle.h"
#include "standin/mainapi/HomeRoutes.h"
#include "wallet/NVXMenuViewController.h"
#include "wallet/testing/WalletScreenFixture.h"

namespace nvx {
namespace {

using Scripted = standin::MainApiStandin::Scripted;

class RecordingMenuDelegate : public NVXMenuViewControllerDelegate {
 public:
  void selectIndex(int row) override { rows.push_back(row); }
  std::vector<int> rows;
};

class WalletMenuTest : public testing::WalletScreenFixture {
 protected:
  void setNotices(std::vector<int64_t> ids) {
    auto lock = server->lock();
    server->feature<standin::HomeState>().noticeIds = std::move(ids);
  }
  std::shared_ptr<NVXMenuViewController> openMenu() {
    auto menu = NVXMenuViewController::create();
    menu->setDelegate(delegate);
    show(menu);
    EXPECT_TRUE(await([&] {
      settle(0);
      return calls("getTotalMsg") > 0 && !server->verdicts().empty() && server->verdicts().back().method == "getTotalMsg";
    }));
    // The server has answered; the reply may still be on its way to the client.
    EXPECT_TRUE(platform::testing::settleIo());
    settle(0.5);
    return menu;
  }
  std::shared_ptr<MenuCell> messagesRow(NVXMenuViewController& menu) {
    return std::dynamic_pointer_cast<MenuCell>(menu.menuTable()->cellForRow({0, NVXMenuViewController::kMessagesRow}));
  }
  std::shared_ptr<RecordingMenuDelegate> delegate = std::make_shared<RecordingMenuDelegate>();
};

TEST_F(WalletMenuTest, TheFourEntriesReportTheirRow) {
  setNotices({});
  auto menu = openMenu();
  EXPECT_EQ(menu->titleArr(), (std::vector<std::string>{"首页", "消息", "交易查询", "更多"}));
  ASSERT_EQ(menu->menuTable()->numberOfRows(0), 4);
  for (int row = 0; row < 4; ++row) {
    auto cell = std::dynamic_pointer_cast<MenuCell>(menu->menuTable()->cellForRow({0, row}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLb()->text(), menu->titleArr()[static_cast<size_t>(row)]);
  }
  ASSERT_TRUE(inspector().tapCellWithText("交易查询").isOk()) << inspector().render();
  ASSERT_TRUE(inspector().tapCellWithText("首页").isOk());
  menu->gotoview();
  EXPECT_EQ(delegate->rows, (std::vector<int>{2, 0, 1}));
}

// The menu is laid out for the side of the screen it slides from: 320 wide and the screen's height
// under the status bar, its table as high.
TEST_F(WalletMenuTest, TheMenuIsLaidOutThreeHundredTwentyWideAndTheScreenHighUnderTheStatusBar) {
  setNotices({});
  auto menu = openMenu();
  EXPECT_EQ(menu->menuTable()->frame(),
            (platform::ui::Rect{0, 0, 320, platform::Device::screen().bounds.height - 20}));
}

TEST_F(WalletMenuTest, TheBadgeShowsOnlyAPositiveCountAndAFailureLeavesItAsItWas) {
  setNotices({5, 6, 7});
  auto menu = openMenu();
  // No notice seen yet: "-1" is stored and asked with.
  EXPECT_EQ(platform::UserDefaults::standard().string(NVXMenuViewController::kMessageNumKey), "-1");
  EXPECT_NE(server->http().requests().back().query.find("maxMsgId=-1"), std::string::npos);
  auto row = messagesRow(*menu);
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->messageNum()->isHidden());
  EXPECT_EQ(row->badgeText(), "3");

  // A failed count keeps the badge; a count of 0 hides it; a new count replaces the number.
  server->script("getTotalMsg", Scripted::error("9999", "失败"), 1);
  menu->getUnReadMsg();
  ASSERT_TRUE(await([&] {
    settle(0);
    return calls("getTotalMsg") == 2;
  }));
  EXPECT_TRUE(platform::testing::settleIo());
  settle(0.5);
  EXPECT_FALSE(row->messageNum()->isHidden());
  EXPECT_EQ(row->badgeText(), "3");
  menu->updateMessage(0);
  EXPECT_TRUE(row->messageNum()->isHidden());
  menu->updateMessage(-2);
  EXPECT_TRUE(row->messageNum()->isHidden());
  menu->updateMessage(12);
  EXPECT_FALSE(row->messageNum()->isHidden());
  EXPECT_EQ(row->badgeText(), "12");
  EXPECT_EQ(row->messageNum()->subviews().size(), 1u);
}

}  // namespace
}  // namespace nvx
