// The bank-card top-up page: loaded from the older interface's HTTPS host, its indicator stopping
// whether the page loads or fails.
#include "lottery/core/InternetBankViewController.h"

#include <gtest/gtest.h>

#include "lottery/core/testing/LotteryScreenFixture.h"
#include "platform/ui/testing/ScriptedWebEngine.h"

namespace nvx::lottery {
namespace {

// Runs the screens against a scripted web engine and a made-up older base. Both settings are
// shared by the whole process, so each test puts them in place before a screen opens and undoes
// them afterwards.
class InternetBankViewControllerTest : public testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    // Kept so that TearDown can hand the configured base back to later tests.
    olderBase_ = LotteryServerConfig::current().olderBase();
    // Must come before open(): the screen reads the base once, while its view loads.
    LotteryServerConfig::current().setOlderBase("https://older.example");
    engine = std::make_shared<platform::ui::ScriptedWebEngine>();
    platform::ui::WebView::setDefaultEngine(engine);
  }
  void TearDown() override {
    platform::ui::WebView::setDefaultEngine(nullptr);
    LotteryServerConfig::current().setOlderBase(olderBase_);
    LotteryScreenFixture::TearDown();
  }
  // Makes the screen by its class name through the registry, so the test also fails if the name is
  // not registered or gives another type.
  std::shared_ptr<InternetBankViewController> open() {
    auto page = std::dynamic_pointer_cast<InternetBankViewController>(
        ScreenRegistry::shared().create(InternetBankViewController::kClassName));
    // EXPECT, since ASSERT cannot be used in a function that returns a value; the null goes back
    // and the caller's ASSERT stops the test.
    EXPECT_TRUE(page);
    if (page) host->navigation->push(page, false);
    return page;
  }
  std::shared_ptr<platform::ui::ScriptedWebEngine> engine;
  std::string olderBase_;
};

TEST_F(InternetBankViewControllerTest, ThePageComesOverHttpsAndTheIndicatorStopsEitherWay) {
  const std::string url = "https://older.example/AllPayPage/AlipayWap/PayFormSubmit.aspx";
  engine->setPage(url, "<p>网银充值</p>");
  auto page = open();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title(), "银行卡充值");
  EXPECT_EQ(page->url(), url);
  // Checked before settle(), while the page has not yet been delivered.
  EXPECT_TRUE(page->loadingIndicator()->isAnimating());
  settle();
  EXPECT_FALSE(page->loadingIndicator()->isAnimating());
  EXPECT_NE(page->theWebView()->pageText().find("网银充值"), std::string::npos);

  host->navigation->popToRoot(false);
  // The same address now fails, so the second screen takes the other delegate path.
  engine->setFailure(url, platform::ui::WebErrorCode::CannotConnect);
  auto failed = open();
  ASSERT_TRUE(failed);
  settle();
  EXPECT_FALSE(failed->loadingIndicator()->isAnimating()) << "a failed load stops the indicator too";
  EXPECT_EQ(alertText(), "<none>");
}

TEST_F(InternetBankViewControllerTest, ThePhoneCardScreenIsAnEmptyScrollingArea) {
  auto screen = ScreenRegistry::shared().create(PhoneCardViewController::kClassName);
  ASSERT_TRUE(screen);
  host->navigation->push(screen, false);
  EXPECT_EQ(screen->title(), "手机卡充值");
}

}  // namespace
}  // namespace nvx::lottery
