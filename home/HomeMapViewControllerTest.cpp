#include "home/HomeMapViewController.h"

#include <gtest/gtest.h>

#include "platform/device/Device.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "records/testing/OutletTestFixture.h"

namespace nvx {
namespace {

using HomeMapViewControllerTest = testing::OutletTestFixture;

TEST_F(HomeMapViewControllerTest, TheMapEndsAboveTheLifeTabAndItsTitleJoinsTheBarWhileShown) {
  platform::Device::screen().bounds = {320, 480};
  platform::LocationSimulator::fix({39.9, 116.4});
  auto screen = HomeMapViewController::create();
  services->navigation->push(screen, false);
  ASSERT_TRUE(pump([&] { return screen->toolbarView() != nullptr; }, 5));
  EXPECT_EQ(screen->mapView()->frame().height, 358);
  EXPECT_EQ(screen->toolbarView()->frame().y, 308);
  ASSERT_TRUE(screen->bottomBar());
  EXPECT_EQ(screen->bottomBar()->selectedIndex(), HomeBottomTabBar::kLifeTag);
  EXPECT_TRUE(screen->navigationItem().hidesBackButton());
  EXPECT_FALSE(screen->navigationItem().leftBarButtonItem());
  EXPECT_FALSE(screen->navigationItem().titleView());
  auto bar = services->navigation->navigationBar();
  ASSERT_TRUE(screen->cityTitleView());
  EXPECT_EQ(screen->cityTitleView()->superview(), bar);
  EXPECT_TRUE(inspector().byText("网点地图-北京"));

  services->navigation->push(std::make_shared<testing::NamedTestScreen>("Next"), false);
  platform::RunLoop::main().advance(1);
  EXPECT_FALSE(screen->cityTitleView()->superview());
}

}  // namespace
}  // namespace nvx
