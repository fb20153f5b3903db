/*
 * Drives the application delegate through its two launch stages on the main run loop and checks
 * what each leaves behind. The fixture's launch() stops at the first stage, a window holding only
 * a splash. Advancing the loop by kSecondStageDelay, or calling launchAndStart() instead, brings
 * the navigation stack, the hub, the guide decision and the routing of launch options. Saved
 * defaults, screen metrics and the screen registry are process-wide, so a test sets those that a
 * stage reads before running that stage. The later tests cover links and reminders arriving
 * before, during and after the second stage.
 */
#include "client/NVXAppDelegate.h"
#include "pay/CheckoutVerification.h"

#include <gtest/gtest.h>

#include "app/ui/CustomNavigationConroller.h"
#include "app/ui/NVXContext.h"
#include "net/RequestHook.h"
#include "platform/foundation/Archive.h"
#include "client/testing/StartupTestFixture.h"
#include "lottery/core/StaticVariable.h"
#include "platform/device/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/Testing.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "reader/ReaderHost.h"

namespace nvx {
namespace {

namespace OrientationMask = platform::ui::OrientationMask;
using testing::StartupTest;

TEST_F(StartupTest, FirstStageShowsOnlyTheSplashInABlackKeyWindow) {
  launch();
  ASSERT_TRUE(delegate);
  EXPECT_EQ(NVXAppDelegate::shared(), delegate);
  // The cast selects the AppServices base inside the delegate. Its address can differ from the
  // delegate's own, so the comparison has to be made on the base pointer.
  EXPECT_EQ(&AppServices::current(), static_cast<AppServices*>(delegate.get()));

  auto window = delegate->window();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_TRUE(window->isVisible());
  ASSERT_TRUE(window->backgroundColor());
  EXPECT_EQ(*window->backgroundColor(), platform::ui::Color::black());
  EXPECT_EQ(window->frame(), (platform::ui::Rect{0, 0, 320, 568}));

  // ASSERT rather than EXPECT, because front() on an empty list is undefined.
  ASSERT_EQ(window->subviews().size(), 1u);
  auto splash = std::dynamic_pointer_cast<platform::ui::ImageView>(window->subviews().front());
  ASSERT_TRUE(splash);
  EXPECT_EQ(splash->tag(), 50785);
  EXPECT_EQ(splash->frame(), (platform::ui::Rect{0, 0, 320, 568}));
  ASSERT_TRUE(splash->image());
  // The 4-inch screen gets the tall splash.
  EXPECT_EQ(splash->image()->name, "app_splash-568h.png");
  EXPECT_EQ(splash->image()->size, (platform::ui::Size{320, 568}));

  // Nothing else exists before the second stage.
  EXPECT_FALSE(delegate->navigationController());
  EXPECT_FALSE(delegate->swiper());
  EXPECT_FALSE(delegate->home());
  EXPECT_FALSE(delegate->isAppLaunched());
  EXPECT_EQ(delegate->ksnState(), 0);
}

TEST_F(StartupTest, StartWiresTheClientBeforeTheFirstStage) {
  launch();
  EXPECT_TRUE(RequestHook::isInstalled());
  for (const char* name : {"ThemeEntity", "RetStatusEntity", "PageResultEntity", "ClientVersionEntity", "BankCardEntity"}) {
    EXPECT_TRUE(platform::isArchivableRegistered(name)) << name;
  }
  EXPECT_TRUE(ScreenRegistry::shared().has("SwiperInvalidViewController"));

  // The navigation controller exists only once the second stage has run, so the push below needs
  // this advance first.
  platform::RunLoop::main().advance(NVXAppDelegate::kSecondStageDelay);
  // Screen tracking: the screen whose view loaded last.
  auto other = std::make_shared<testing::OtherScreen>();
  delegate->navigationController()->push(other, false);
  EXPECT_EQ(NVXContext::sharedContext().visibleViewController(), other);
  // The navigation bars' look.
  auto bar = delegate->navigationController()->navigationBar();
  // The bar's background is expected as its first subview. An empty bar gives a null pointer here,
  // which the assertion below reports instead of front() being called on nothing.
  auto background = std::dynamic_pointer_cast<platform::ui::ImageView>(bar->subviews().empty() ? nullptr : bar->subviews().front());
  ASSERT_TRUE(background && background->image());
  EXPECT_EQ(background->image()->name, "top_bg.png");
}

TEST_F(StartupTest, ShortScreenGetsThePlainSplash) {
  // Both metrics change before launch() because the first stage already picks the splash image and
  // sizes it. The frame expected below follows the bounds, 320 x 480, not the 640 x 960 pixel
  // mode.
  platform::Device::screen().bounds = {320, 480};
  platform::Device::screen().currentMode = platform::ScreenSize{640, 960};
  launch();
  auto splash = std::dynamic_pointer_cast<platform::ui::ImageView>(
      delegate->window()->viewWithTag(NVXAppDelegate::kSplashTag));
  ASSERT_TRUE(splash && splash->image());
  EXPECT_EQ(splash->image()->name, "app_splash.png");
  EXPECT_EQ(splash->frame(), (platform::ui::Rect{0, 0, 320, 480}));
}

TEST_F(StartupTest, UpsideDownOnlyOnTallScreensWithoutTheGuide) {
  struct Case {
    // An empty mode stands for a screen that reports no current mode; that case must stay upright.
    std::optional<platform::ScreenSize> mode;
    bool wizard;
    int mask;
  };
  const int upright = OrientationMask::Portrait;
  const int both = OrientationMask::Portrait | OrientationMask::PortraitUpsideDown;
  const Case cases[] = {
      {platform::ScreenSize{640, 1136}, false, both},
      {platform::ScreenSize{640, 1136}, true, upright},
      {platform::ScreenSize{640, 960}, false, upright},
      // Only the pixel mode counts here, though the screens also turn on a 320 x 568 mode.
      {platform::ScreenSize{320, 568}, false, upright},
      {platform::ScreenSize{1136, 640}, false, upright},
      {std::nullopt, false, upright},
  };
  // Pins the numeric masks: Portrait is 2 and PortraitUpsideDown adds 4, so 2 | 4 gives 6.
  EXPECT_EQ(upright, 2);
  EXPECT_EQ(both, 6);
  launch();
  auto& app = platform::ui::Application::shared();
  // One launch serves all the cases, so the mask has to be worked out anew on each query from the
  // current mode and the guide flag, not remembered from startup.
  for (const auto& c : cases) {
    platform::Device::screen().currentMode = c.mode;
    delegate->setIsShowWizard(c.wizard);
    EXPECT_EQ(app.supportedInterfaceOrientations(*delegate->window()), c.mask) << "wizard=" << c.wizard;
  }
}

TEST_F(StartupTest, SecondStageTwoSecondsLaterBuildsTheHomeRootTheGuideAndTheHub) {
  auto& defaults = platform::UserDefaults::standard();
  auto& app = platform::ui::Application::shared();
  auto& loop = platform::RunLoop::main();
  // A badge other than zero beforehand, so that the zero expected after the second stage proves it
  // was cleared.
  app.setApplicationIconBadgeNumber(5);
  launch();

  ASSERT_TRUE(delegate->secondStageTimer());
  // Together with the 0.001 step below this brackets the delay: at 1.999 s the timer is still
  // pending, at 2.000 s it has fired and is gone.
  loop.advance(1.999);
  EXPECT_TRUE(delegate->secondStageTimer()) << "second stage ran early";
  EXPECT_FALSE(delegate->navigationController());
  EXPECT_FALSE(defaults.contains(NVXAppDelegate::kIsRestartKey));
  loop.advance(0.001);
  EXPECT_FALSE(delegate->secondStageTimer()) << "second stage did not run at 2.0 s";

  EXPECT_EQ(defaults.string("isRestart"), "1");
  // One navigation stack, rooted at the home screen, as the window's root.
  auto nav = std::dynamic_pointer_cast<CustomNavigationConroller>(delegate->navigationController());
  ASSERT_TRUE(nav);
  ASSERT_EQ(nav->stack().size(), 1u);
  EXPECT_EQ(nav->stack().front(), home());
  EXPECT_EQ(delegate->home(), home());
  EXPECT_EQ(delegate->window()->rootViewController(), nav);
  EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
  // The first run of this version shows the guide, which records the version.
  EXPECT_TRUE(delegate->isShowWizard());
  EXPECT_EQ(defaults.string("start_help_page"), "3.1.5");
  // The hub, with this delegate as its receiver.
  ASSERT_TRUE(delegate->swiper());
  // The hub's receiver is held weakly, so it is locked before comparing, and the delegate is cast
  // to the receiver interface to compare the same base pointer.
  EXPECT_EQ(delegate->swiper()->delegate().lock().get(),
            static_cast<reader::CSwiperControllerDelegate*>(delegate.get()));
  EXPECT_EQ(feature<reader::ReaderHost>()->swiper(), delegate->swiper());
  EXPECT_EQ(app.registeredNotificationTypes(), 7);
  EXPECT_EQ(defaults.string("nvx_client_version"), "3.1.5");
  EXPECT_TRUE(delegate->isAppLaunched());
  // The activation record of a new version goes to the statistics server at once.
  EXPECT_TRUE(await([&] { return !statisticsRequests("insertStaticesInfo").empty(); }));
  // A missing infoStr becomes an empty string, on which substr(0, 5) is still valid, so the check
  // fails cleanly instead of throwing.
  EXPECT_EQ(statisticsRequests("insertStaticesInfo").front().formValue("infoStr").value_or("").substr(0, 5), "0010,");

  // The splash covers the home screen until 0.5 s after the home screen first shows.
  EXPECT_TRUE(delegate->window()->viewWithTag(NVXAppDelegate::kSplashTag));
  loop.advance(0.499);
  EXPECT_TRUE(delegate->window()->viewWithTag(NVXAppDelegate::kSplashTag));
  loop.advance(0.001);
  EXPECT_FALSE(delegate->window()->viewWithTag(NVXAppDelegate::kSplashTag));
}

TEST_F(StartupTest, WithoutAHomeScreenTheSplashStaysAndTheRestRuns) {
  // Registers a factory that yields null under the home screen's class name, so the second stage
  // asks for a home screen and gets none.
  ScreenRegistry::shared().add(HomeScreen::kClassName, [] { return nullptr; });
  // Opened before the launch so that it catches the message logged during the second stage.
  platform::log::Capture log;
  launchAndStart();
  EXPECT_FALSE(delegate->navigationController());
  // The splash is taken down only after the home screen has shown, which never happens here.
  EXPECT_TRUE(delegate->window()->viewWithTag(NVXAppDelegate::kSplashTag));
  EXPECT_TRUE(log.contains("no home screen"));
  EXPECT_TRUE(delegate->swiper());
  EXPECT_TRUE(delegate->isAppLaunched());
}

// With "3.1.5" running, only "3.1" is compared: a stored "3.1.0" matches and is no big update,
// while "3.0.9" differs. A stored value shorter than three characters, such as "3" or the empty
// string, cannot match and counts as a big update.
TEST(NVXAppDelegateRules, GuideVersionComparesTheFirstThreeCharacters) {
  struct Case {
    std::optional<std::string> stored;
    bool bigUpdate;
  };
  // The short version is "3.1.5".
  const Case cases[] = {
      {std::nullopt, true}, {"3.1.0", false}, {"3.1.5", false}, {"3.1", false},
      {"3.2.0", true},      {"3.0.9", true},  {"3", true},       {"", true},
  };
  auto& defaults = platform::UserDefaults::standard();
  for (const auto& c : cases) {
    if (c.stored) {
      defaults.set("start_help_page", *c.stored);
    } else {
      // The defaults outlive each round of the loop, so a missing value has to be removed
      // explicitly or the previous case's value would be read.
      defaults.remove("start_help_page");
    }
    EXPECT_EQ(NVXAppDelegate::isBigUpdate(), c.bigUpdate) << c.stored.value_or("(missing)");
  }
}

TEST_F(StartupTest, GuideOnlyForANewVersionPrefix) {
  platform::UserDefaults::standard().set("start_help_page", "3.1.0");
  launchAndStart();
  EXPECT_FALSE(delegate->isShowWizard());
  // A matching prefix leaves the record alone: it stays "3.1.0" and is not raised to "3.1.5".
  EXPECT_EQ(platform::UserDefaults::standard().string("start_help_page"), "3.1.0");
}

TEST_F(StartupTest, GuideForAnOlderVersionPrefix) {
  platform::UserDefaults::standard().set("start_help_page", "3.0.9");
  launchAndStart();
  EXPECT_TRUE(delegate->isShowWizard());
  EXPECT_EQ(platform::UserDefaults::standard().string("start_help_page"), "3.1.5");
}

// A URL from another app before the second stage: only the lottery rule may take it; the second
// stage routes the launch URL; the client opened by another app shows no guide, and neither does
// a later normal start of the same version.
TEST_F(StartupTest, UrlBeforeTheSecondStageIsRoutedFromTheLaunchOptions) {
  // The fields are separated by semicolons; the second one, O42, is what the checkout later
  // reports as its order id.
  const std::string url = "merchant://M001;O42;12.00;ABCDEF;9;shopapp;1234";
  platform::ui::LaunchOptions options;
  options.url = url;
  platform::log::Capture log;
  launch(options);
  // Refused here, yet isSYT() is already set. The checkout appears only when the second stage
  // routes the same URL from the launch options, and the flag is cleared by then.
  EXPECT_FALSE(platform::ui::LifecycleDriver::openURL(url));
  EXPECT_TRUE(delegate->isSYT());
  EXPECT_FALSE(delegate->checkout());

  platform::RunLoop::main().advance(NVXAppDelegate::kSecondStageDelay);
  ASSERT_TRUE(delegate->checkout()) << "the launch URL was not routed";
  EXPECT_EQ(delegate->checkout()->checkoutData().orderId, "O42");
  EXPECT_FALSE(delegate->isShowWizard());
  EXPECT_FALSE(delegate->isSYT());
  // The version is recorded even though the guide was skipped. The restart below relies on this
  // record being kept, otherwise the guide would show then.
  EXPECT_EQ(platform::UserDefaults::standard().string("start_help_page"), "3.1.5");

  restartClient();
  launchAndStart();
  EXPECT_FALSE(delegate->isShowWizard());
}

TEST_F(StartupTest, LotteryLinksAreTakenBeforeAndAfterTheSecondStage) {
  launch();
  EXPECT_TRUE(platform::ui::LifecycleDriver::openURL("nvx://lotteryTicket?page=2"));
  EXPECT_TRUE(lottery::StaticVariable::shared().shuaxin());

  platform::RunLoop::main().advance(NVXAppDelegate::kSecondStageDelay);
  // Reset so that the next link has to set the flag again by itself.
  lottery::StaticVariable::shared().setShuaxin(false);
  EXPECT_TRUE(platform::ui::LifecycleDriver::openURL("nvx://lotteryTicket?page=3"));
  EXPECT_TRUE(lottery::StaticVariable::shared().shuaxin());
  // Only the link opened after the second stage reaches the home screen; page=2, taken before that
  // screen existed, is not replayed to it.
  EXPECT_EQ(home()->ticketLinks, std::vector<std::string>{"nvx://lotteryTicket?page=3"});

  // Another screen in front: taken, but the home screen is not asked.
  delegate->navigationController()->push(std::make_shared<testing::OtherScreen>(), false);
  EXPECT_TRUE(platform::ui::LifecycleDriver::openURL("nvx://lotteryTicket?page=1"));
  EXPECT_EQ(home()->ticketLinks.size(), 1u);

  // Sharing the nvx scheme is not enough; a link that is not for the lottery is refused.
  EXPECT_FALSE(platform::ui::LifecycleDriver::openURL("nvx://pay?message=abc"));
}

TEST_F(StartupTest, LocalReminderAtLaunchAndWhileRunning) {
  platform::ui::LaunchOptions options;
  options.localNotificationUserInfo =
      platform::Json{{"CategoryClock", "还款提醒"}, {"CustomContentClock", "信用卡今天到期"}, {"ActivityClock", "1"}};
  launch(options);
  EXPECT_FALSE(platform::ui::AlertView::top()) << "the reminder came before the second stage";
  platform::RunLoop::main().advance(NVXAppDelegate::kSecondStageDelay);
  auto alert = platform::ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "还款提醒");
  EXPECT_EQ(alert->message(), "信用卡今天到期");
  ASSERT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "知道了");
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  // Dismissed so that the next top() returns the second reminder and not this one.
  ASSERT_TRUE(inspector.answerAlert("知道了").isOk());

  // In the background the user opens it; no message text: no message.
  platform::ui::LifecycleDriver::enterBackground();
  // Without CustomContentClock the alert still appears under its title, with an empty message.
  platform::ui::LifecycleDriver::localNotification(platform::Json{{"CategoryClock", "账单提醒"}});
  alert = platform::ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "账单提醒");
  EXPECT_EQ(alert->message(), "");
}

}  // namespace
}  // namespace nvx
