#include "lottery/core/HelpsView.h"

#include <gtest/gtest.h>

#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "platform/device/Device.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"

namespace nvx::lottery {
namespace {

struct FixedZeroOpener : HelpOpener {
  explicit FixedZeroOpener(int z) : value(z) {}
  int zero() const override { return value; }
  int value;
};

enum class Opener { None, ColorBall, Dlt, ThreeD, Win, More };

class HelpsViewTest : public testing::LotteryScreenFixture {
 protected:
  // A help screen told of its opener, pushed on the host's stack and its page loaded.
  std::shared_ptr<HelpsView> open(Opener opener, int zero, int helpIndex = 0) {
    auto help = HelpsView::create();
    auto given = std::make_shared<FixedZeroOpener>(zero);
    switch (opener) {
      case Opener::ColorBall: help->set_colorBallViewController(given); break;
      case Opener::Dlt: help->set_dltViewController(given); break;
      case Opener::ThreeD: help->set_threeDViewController(given); break;
      case Opener::Win: help->set_winViewController(given); break;
      case Opener::More: help->set_moreViewController(given); break;
      case Opener::None: break;
    }
    if (helpIndex != 0) help->setHelpIndex(helpIndex);
    host->navigation->push(help, true);
    settle();
    await([&] { return !help->myWebView()->isLoading(); });
    platform::RunLoop::main().runUntilIdle();
    return help;
  }
};

TEST_F(HelpsViewTest, TheFirstMatchingRowChoosesTitlePageAndHeight) {
  struct Case {
    Opener opener;
    int zero, helpIndex;
    std::string title, page;   // a resource file's name, or the server's path
    double height;             // on a 640 x 1136 screen
  } cases[] = {
      {Opener::ColorBall, 101, 0, "双色球玩法", "ssq_howto.html", 458},
      {Opener::Dlt, 102, 0, "超级大乐透玩法", "dlt_howto.html", 458},
      {Opener::ThreeD, 108, 0, "3D玩法帮助", "x3d_howto.html", 458},
      {Opener::ThreeD, 107, 0, "排列3玩法帮助", "pl3_howto.html", 458},
      {Opener::Win, 200, 200, "竞足玩法帮助", "jingzu.html", 504},
      {Opener::None, 0, 200, "竞足玩法帮助", "jingzu.html", 504},
      {Opener::None, 0, 106, "时时彩玩法帮助", "ssc_howto.html", 504},
      {Opener::More, 9, 0, "时时彩玩法帮助", "ssc_howto.html", 504},
      {Opener::More, 8, 0, "竞足玩法帮助", "jingzu.html", 454},
      {Opener::More, 4, 0, "双色球玩法帮助", "ssq_howto.html", 458},
      {Opener::More, 2, 0, "充值提款帮助", "/360/chongzhi.html", 458},
      {Opener::More, 0, 0, "代购帮助", "/360/daigou.html", 458},
      // No opener counts as zero 0: the purchase help of the server.
      {Opener::None, 0, 0, "代购帮助", "/360/daigou.html", 458},
      // An opener whose zero asks for nothing else also falls to the purchase help.
      {Opener::ColorBall, 5, 0, "代购帮助", "/360/daigou.html", 458},
      // A More row past the last: no title and no page.
      {Opener::More, 10, 0, "", "", 458},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title + " " + std::to_string(c.zero) + "/" + std::to_string(c.helpIndex));
    auto help = open(c.opener, c.zero, c.helpIndex);
    EXPECT_EQ(help->title(), c.title);
    auto web = help->myWebView();
    EXPECT_EQ(web->frame(), (platform::ui::Rect{0, 0, 320, c.height}));
    if (c.page.empty()) {
      EXPECT_FALSE(web->request());
    } else if (c.page.starts_with("/")) {
      EXPECT_EQ(web->pageUrl(), server->baseAddress() + c.page);
      EXPECT_EQ(web->pageTitle(), c.title);   // the server's page arrived
    } else {
      EXPECT_EQ(web->pageUrl(), "file://" + platform::Bundle::main().root().string() + "/");
      EXPECT_NE(web->pageText().find(c.title.substr(0, c.title.size() - 6)), std::string::npos) << web->pageText();
    }
    ASSERT_TRUE(inspector().tap("返回").isOk());
    settle();
    EXPECT_EQ(top(), host->home);
  }
}

TEST_F(HelpsViewTest, OnASmallerScreenThePageViewIsEightyEightLower) {
  platform::Device::screen().bounds = {320, 480};
  platform::Device::screen().currentMode = platform::ScreenSize{640, 960};
  EXPECT_EQ(open(Opener::More, 9, 0)->myWebView()->frame().height, 416);
  EXPECT_EQ(open(Opener::More, 8, 0)->myWebView()->frame().height, 366);
  EXPECT_EQ(open(Opener::ColorBall, 101)->myWebView()->frame().height, 370);
}

// The tall layout follows the screen's current mode of 640 x 1136 pixels, whatever its bounds and
// scale make.
TEST_F(HelpsViewTest, TheTallPageFollowsTheScreensCurrentMode) {
  struct Case {
    const char* name;
    platform::ScreenSize bounds;
    std::optional<platform::ScreenSize> mode;
    double height;
  } cases[] = {
      {"a tall mode", {320, 568}, platform::ScreenSize{640, 1136}, 458},
      {"a tall mode on smaller bounds", {320, 480}, platform::ScreenSize{640, 1136}, 458},
      {"tall bounds showing a smaller mode", {320, 568}, platform::ScreenSize{320, 568}, 370},
      {"tall bounds without a mode", {320, 568}, std::nullopt, 370},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Device::screen().bounds = c.bounds;
    platform::Device::screen().scale = 2;
    platform::Device::screen().currentMode = c.mode;
    EXPECT_EQ(open(Opener::ColorBall, 101)->myWebView()->frame().height, c.height);
    EXPECT_EQ(isTallScreen(), c.height == 458);
  }
}

TEST_F(HelpsViewTest, ATappedLinkOpensTheSystemBrowserAndThePageStays) {
  auto help = open(Opener::More, 1, 0);
  const std::string page = help->myWebView()->pageUrl();
  ASSERT_EQ(page, server->baseAddress() + "/360/account.html");
  EXPECT_FALSE(platform::ui::Application::shared().isNetworkActivityIndicatorVisible());
  ASSERT_TRUE(inspector().followLink("兑奖帮助").isOk()) << inspector().render();
  settle();
  EXPECT_EQ(platform::UrlOpener::shared().opened(), (std::vector<std::string>{server->baseAddress() + "/360/duijiang.html"}));
  EXPECT_EQ(help->myWebView()->pageUrl(), page);
  EXPECT_FALSE(help->myWebView()->isLoading());
  EXPECT_EQ(top(), help);
}

// A screen that goes while its page is on the way leaves no spinner in the status bar.
TEST_F(HelpsViewTest, LeavingBeforeThePageArrivesStopsTheNetworkSpinner) {
  // The page is kept back until the screen has gone: a fast reply could otherwise be in before the
  // first look.
  auto& http = server->http();
  http.route("GET", "/360/daigou.html", [&http](const standin::HttpStandin::Request&) {
    (void)http.holdUntilReleased();
    return standin::HttpStandin::Reply::text("<html><body>late</body></html>", 200);
  });
  auto help = HelpsView::create();
  host->navigation->push(help, false);
  platform::RunLoop::main().runUntilIdle();
  ASSERT_TRUE(help->myWebView()->isLoading());
  EXPECT_TRUE(platform::ui::Application::shared().isNetworkActivityIndicatorVisible());
  help->popTo();
  help.reset();
  http.releaseHeld();
  settle();
  EXPECT_FALSE(platform::ui::Application::shared().isNetworkActivityIndicatorVisible());
}

}  // namespace
}  // namespace nvx::lottery
