/*
 * Drives the lottery's help tab through its real screens. The fixture's helper enters the lottery
 * and follows a ticket URL to the tab at index 3; the tests then tap rows and the back button by
 * their text and read the navigation stack, with a settle() after each tap so that the transition
 * is over first.
 */
#include "lottery/core/MoreTwoViewController.h"

#include <gtest/gtest.h>

#include "lottery/core/testing/LotteryScreenFixture.h"
#include "platform/device/Device.h"

namespace nvx::lottery {
namespace {

class MoreTwoViewControllerTest : public testing::LotteryScreenFixture {
 protected:
  // Null when that tab is absent or its top controller has another type, so a test asserts on the
  // result before using it. The root stays in the fixture for later looks at the same stack.
  std::shared_ptr<MoreTwoViewController> openHelpTab() {
    root = enter();
    EXPECT_TRUE(answered(1505, 1));
    root->handleUrlForTicket("nvx://lotteryTicket?page=3");
    settle();
    if (!root || !root->itemArray()[3]) return nullptr;
    return std::dynamic_pointer_cast<MoreTwoViewController>(root->itemArray()[3]->topViewController());
  }
  std::shared_ptr<TabBarController> root;
};

TEST_F(MoreTwoViewControllerTest, TenHelpRowsEachOpeningItsPage) {
  auto tab = openHelpTab();
  ASSERT_TRUE(tab);
  EXPECT_EQ(tab->title(), "帮助");
  EXPECT_EQ(tab->tableView()->frame().height, 458);
  EXPECT_EQ(tab->numberOfRows(*tab->tableView(), 0), 10);
  ASSERT_TRUE(inspector().tapCellWithText("兑奖").isOk()) << inspector().render();
  settle();
  auto help = std::dynamic_pointer_cast<HelpsView>(root->itemArray()[3]->topViewController());
  ASSERT_TRUE(help);
  EXPECT_EQ(help->_moreViewController(), tab);
  EXPECT_EQ(tab->zero(), 3);
  EXPECT_EQ(help->title(), "兑奖帮助");
  ASSERT_TRUE(await([&] { return !help->myWebView()->isLoading(); }));
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(help->myWebView()->pageUrl(), server->baseAddress() + "/360/duijiang.html");
  ASSERT_TRUE(inspector().tap("返回").isOk());
  settle();
  ASSERT_TRUE(inspector().tapCellWithText("时时彩玩法帮助").isOk());
  settle();
  // Until it is fetched again, help still holds the first page, which the back button has popped.
  help = std::dynamic_pointer_cast<HelpsView>(root->itemArray()[3]->topViewController());
  ASSERT_TRUE(help);
  EXPECT_EQ(help->title(), "时时彩玩法帮助");
  EXPECT_EQ(help->myWebView()->frame().height, 504);
}

TEST_F(MoreTwoViewControllerTest, OnASmallerScreenTheListIsShorterAndBackLeavesTheLottery) {
  // The screen is set before the lottery is entered, as the list's height follows from it: 370
  // here, 458 in the test above.
  platform::Device::screen().bounds = {320, 480};
  platform::Device::screen().currentMode = platform::ScreenSize{640, 960};
  auto tab = openHelpTab();
  ASSERT_TRUE(tab);
  EXPECT_EQ(tab->tableView()->frame().height, 370);
  // Checked first, so that the missing uid at the end shows that leaving cleared it.
  ASSERT_TRUE(StaticVariable::shared().uid());
  ASSERT_TRUE(inspector().tap("返回").isOk());
  settle();
  EXPECT_EQ(top(), host->home);
  EXPECT_FALSE(StaticVariable::shared().uid());
}

}  // namespace
}  // namespace nvx::lottery
