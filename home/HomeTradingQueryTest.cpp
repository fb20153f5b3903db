// The trade history as the home screen's trade tab.
#include <gtest/gtest.h>

#include "home/HomeTabBarViewController.h"
#include "home/HomeTradingQueryViewController.h"
#include "home/RelationBuidToCrtUtil.h"
#include "home/testing/HomePagesFixture.h"
#include "platform/ui/BarButtonItem.h"
#include "records/RecordsScreens.h"
#include "records/SearchTradingQueryViewController.h"

namespace nvx {
namespace {

class HomeTradingQueryTest : public testing::HomePagesFixture {
 protected:
  // The base set-up goes first because the later steps work on what the fixture holds, such as its
  // server. The home screen is up and the login done before a test body starts.
  void SetUp() override {
    HomePagesFixture::SetUp();
    records::registerScreens();
    showHome();
    logIn();
    server->addSession("13800000000", "token-1");
  }
};

TEST_F(HomeTradingQueryTest, TheTradeTabCarriesTheBottomBarAndItsOwnTitleAndFilterClosesTheMorePopup) {
  // The class name is taken from the business map, so the test also proves that B00007 leads to
  // this screen: the cast fails for another class.
  const auto code = RelationBuidToCrtUtil::classForCode(RelationBuidToCrtUtil::setBusinessMap(), "B00007");
  auto screen = std::dynamic_pointer_cast<HomeTradingQueryViewController>(ScreenRegistry::shared().create(code));
  ASSERT_TRUE(screen) << code;
  services->navigation->push(screen, false);
  ASSERT_TRUE(pump([&] { return screen->list()->tradingRecordArray().size() == 10; }));

  ASSERT_TRUE(screen->bottomBar());
  EXPECT_TRUE(screen->bottomBar()->buttonWithTag(HomeBottomTabBar::kMobileBankTag)->isSelected());
  EXPECT_EQ(screen->title(), "");
  auto left = screen->navigationItem().leftBarButtonItem();
  ASSERT_TRUE(left);
  auto label = std::dynamic_pointer_cast<platform::ui::Label>(left->customView());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "  交易查询");
  // The 58 is written out instead of using kHeight, so a changed bar height fails here.
  EXPECT_EQ(screen->tradingRecordTableView()->frame().height, screen->view()->bounds().height - 58);

  auto controller = HomeTabBarViewController::sharedTabBarController();
  auto pop = controller->tipPopviewView();
  // The test opens the pop-up directly, without the bar's button, so it has to put it on a view
  // itself.
  services->navigation->view()->addSubview(pop);
  pop->animatedPopup();
  // The clock is moved by hand to let the pop-up's animation pass before its state is read.
  platform::RunLoop::main().advance(0.5);
  ASSERT_TRUE(pop->isPopuped());
  screen->gotoSearchTradingRecordView();
  platform::RunLoop::main().advance(1);
  EXPECT_FALSE(pop->isPopuped());
  EXPECT_TRUE(std::dynamic_pointer_cast<SearchTradingQueryViewController>(services->navigation->topViewController()));
}

}  // namespace
}  // namespace nvx
