/*
 * Checks the agreement row of the bet lists and the page its link leads to. The row test
 * configures one cell twice and counts taps; the page tests go through openFromList(), which
 * presents the page over a list and waits for its HTML to load, once with the real bundle and once
 * with an empty one.
 */
#include "lottery/core/XieYiWebViewController.h"

#include <gtest/gtest.h>

#include "lottery/core/ColorBallTongYiCell.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"

namespace nvx::lottery {
namespace {

using platform::ui::Rect;

class XieYiWebViewControllerTest : public testing::LotteryScreenFixture {
 protected:
  // A bet list on the host's stack with the page opened from it, its page read.
  std::shared_ptr<XieYiWebViewController> openFromList() {
    list = std::make_shared<testing::NamedLotteryTestScreen>("ThreeDBuyController");
    host->navigation->push(list, false);
    auto page = XieYiWebViewController::present(*list);
    page->setThreeBuy(list);
    settle();
    // Loading runs on after the screen transition has ended, so the page's text and title can be
    // relied on only after this wait.
    await([&] { return !page->myWebView()->isLoading(); });
    platform::RunLoop::main().runUntilIdle();
    return page;
  }
  // The page holds its list weakly; this member keeps the list alive, so threeBuy() can still
  // return it.
  std::shared_ptr<testing::NamedLotteryTestScreen> list;
};

TEST_F(XieYiWebViewControllerTest, TheRowIsTickedAgainOnEveryConfiguration) {
  auto cell = ColorBallTongYiCell::create();
  EXPECT_EQ(cell->reuseIdentifier(), "ColorBallTongYiCell");
  EXPECT_EQ(cell->gxbtn()->frame(), (Rect{0, 10, 17, 17}));
  EXPECT_EQ(cell->xybtn()->frame(), (Rect{110, 10, 150, 17}));
  EXPECT_EQ(cell->tongyilbl()->text(),
            "我已同意并阅读                             ，本平台彩票服务由岚峰阁网络科技有限公司提供");
  EXPECT_EQ(cell->tongyilbl2()->text(), "本平台彩票服务由岚峰阁网络科技有限公司提供");

  int flips = 0, opened = 0;
  std::shared_ptr<platform::ui::Button> box;
  auto owner = std::make_shared<testing::NamedLotteryTestScreen>("ColorBallBuyController");
  auto configure = [&] {
    // The flip handler captures box by reference because the button is known only once configure()
    // has returned; it runs on a later tap, when box is set.
    box = cell->configure(owner.get(), [&] { ++flips; box->setSelected(!box->isSelected()); }, [&] { ++opened; });
  };
  configure();
  // The list finds the box and the link by their tags.
  EXPECT_EQ(box, cell->contentView()->viewWithTag(103));
  EXPECT_TRUE(box->isSelected());
  EXPECT_EQ(cell->xybtn()->currentTitle(), "《用户服务协议》");
  box->sendActions(platform::ui::ControlEvent::TouchUpInside);
  EXPECT_FALSE(box->isSelected());
  box->sendActions(platform::ui::ControlEvent::TouchUpInside);
  EXPECT_TRUE(box->isSelected());
  box->sendActions(platform::ui::ControlEvent::TouchUpInside);
  // Configured again (a reload, a reused row): ticked, and one tap is still one flip.
  configure();
  EXPECT_TRUE(box->isSelected());
  box->sendActions(platform::ui::ControlEvent::TouchUpInside);
  // Three taps before the second configuration and one after it make 4. Had the first handler
  // stayed attached, the last tap would have run both and given 5.
  EXPECT_EQ(flips, 4);
  cell->xybtn()->sendActions(platform::ui::ControlEvent::TouchUpInside);
  EXPECT_EQ(opened, 1);
}

TEST_F(XieYiWebViewControllerTest, ThePageShowsTheAgreementAndBackReturnsToTheSameList) {
  auto page = openFromList();
  EXPECT_EQ(top(), page);
  EXPECT_EQ(page->title(), "《诺维萨用户服务协议》");
  EXPECT_EQ(page->threeBuy(), list);
  EXPECT_EQ(page->myWebView()->frame(), (Rect{0, 0, 320, 524}));   // the fixture's screen is 640 x 1136
  // The page is loaded as a string, so its address is the bundle folder passed as base, not the
  // path of the HTML file.
  EXPECT_EQ(page->myWebView()->pageUrl(), "file://" + platform::Bundle::main().root().string() + "/");
  EXPECT_EQ(page->myWebView()->pageTitle(), "诺维萨用户服务协议");
  EXPECT_NE(page->myWebView()->pageText().find("岚峰阁网络科技有限公司"), std::string::npos);
  ASSERT_TRUE(inspector().tap("返回").isOk()) << inspector().render();
  settle();
  EXPECT_EQ(top(), list);
  EXPECT_FALSE(list->presentedViewController());
}

TEST_F(XieYiWebViewControllerTest, WithoutTheAgreementFileThePageIsEmpty) {
  const platform::Path saved = platform::Sandbox::bundle();
  const platform::Path empty = platform::Sandbox::makeTempRoot("nvx-noagreement");
  // The bundle is swapped before the page opens because viewDidLoad() reads the file. It is
  // restored straight afterwards, ahead of the checks, so the empty folder can be removed and
  // later tests find the real resources.
  platform::Sandbox::setBundle(empty);
  auto page = openFromList();
  platform::Sandbox::setBundle(saved);
  platform::fs::removeTree(empty);
  EXPECT_EQ(top(), page);
  // The title comes from a constant and not from the file, so it is there even when the page is
  // blank.
  EXPECT_EQ(page->title(), "《诺维萨用户服务协议》");
  EXPECT_EQ(page->myWebView()->pageText(), "");
  EXPECT_EQ(platform::ui::AlertView::top(), nullptr);
}

}  // namespace
}  // namespace nvx::lottery
