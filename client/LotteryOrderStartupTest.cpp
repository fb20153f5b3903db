// The client's start with the traces of lottery bet orders left behind by the last run: the
// lottery's own time-out page over the home screen, once, naming every such order, with its title
// and a way back although the home screen hides its bar, and without entering the lottery (its
// records button enters it); a trace that does not read is set aside and opens nothing.
#include <gtest/gtest.h>

#include "client/testing/StartupTestFixture.h"
#include "lottery/core/LotteryOrderJournal.h"
#include "lottery/core/LotteryOrderTimeOut.h"
#include "lottery/core/StaticVariable.h"
#include "pay/CommitJournal.h"
#include "pay/SwipeTimeOutViewController.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/NavigationController.h"

namespace nvx {
namespace {

using lottery::LotteryOrderJournal;
using lottery::LotteryOrderTimeOut;
using testing::StartupTest;

// The home screen hides the navigation bar whenever it shows, as the client's own does.
class BarHidingHomeScreen : public testing::TestHomeScreen {
 public:
  void viewWillAppear(bool animated) override {
    TestHomeScreen::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
  }
};

class LotteryOrderStartupTest : public StartupTest {
 protected:
  void restartWithBarHidingHome() {
    restartClient();
    ScreenRegistry::shared().add(HomeScreen::kClassName, [this] {
      auto home = std::make_shared<BarHidingHomeScreen>();
      homeScreen = home;
      return home;
    });
    launchAndStart();
    platform::RunLoop::main().advance(1);
  }
  std::string screen() const { return platform::ui::Inspector(delegate->window()).render(); }
  platform::Status tap(std::string_view title) const { return platform::ui::Inspector(delegate->window()).tap(title); }
};

TEST_F(LotteryOrderStartupTest, LotteryOrdersLeftInDoubtOpenOneTimeOutPageOnceAtTheNextStart) {
  // A run of this version before (its guide seen), which left two traces.
  launchAndStart();
  ASSERT_TRUE(LotteryOrderJournal::write({"200", "20131105", 36, "2026-12-13T03:00:00Z"}));
  ASSERT_TRUE(LotteryOrderJournal::write({"001", "2026144", 6, "2026-12-13T03:01:00Z"}));
  restartWithBarHidingHome();
  auto nav = delegate->navigationController();
  ASSERT_TRUE(nav);
  ASSERT_EQ(nav->stack().size(), 2u);
  EXPECT_EQ(nav->stack().front(), home());
  auto page = std::dynamic_pointer_cast<LotteryOrderTimeOut>(nav->topViewController());
  ASSERT_TRUE(page) << nav->topViewController()->className();
  EXPECT_EQ(page->orders().size(), 2u);
  const std::string shown = screen();
  for (const char* text : {LotteryOrderTimeOut::kTitle, LotteryOrderTimeOut::kBackButton, LotteryOrderTimeOut::kText,
                           "彩种：竞彩足球", "期次：20131105", "金额：36元", "彩种：双色球", "期次：2026144", "金额：6元"}) {
    EXPECT_NE(shown.find(text), std::string::npos) << text << " is not shown:\n" << shown;
  }
  EXPECT_FALSE(lottery::StaticVariable::shared().uid()) << "the page needs no lottery session";
  EXPECT_EQ(LotteryOrderJournal::leftBehind().size(), 2u) << "the traces stay until the page is left";

  // The run ends with the page up (killed): the next start shows it again.
  restartWithBarHidingHome();
  nav = delegate->navigationController();
  ASSERT_TRUE(nav);
  ASSERT_EQ(nav->stack().size(), 2u);
  page = std::dynamic_pointer_cast<LotteryOrderTimeOut>(nav->topViewController());
  ASSERT_TRUE(page) << nav->topViewController()->className();
  EXPECT_EQ(page->orders().size(), 2u);
  // 返回 leads home, whose bar is hidden again.
  auto back = tap(LotteryOrderTimeOut::kBackButton);
  ASSERT_TRUE(back.isOk()) << back.message() << screen();
  platform::RunLoop::main().advance(0.5);
  EXPECT_EQ(nav->stack().size(), 1u);
  EXPECT_TRUE(nav->isNavigationBarHidden());

  EXPECT_TRUE(LotteryOrderJournal::leftBehind().empty());
  restartWithBarHidingHome();
  ASSERT_TRUE(delegate->navigationController());
  EXPECT_EQ(delegate->navigationController()->stack().size(), 1u) << "once left, never again";

  // Its "投注记录" needs the lottery's session: the home screen enters the lottery first, whose
  // root opens the records after its login.
  ASSERT_TRUE(LotteryOrderJournal::write({"200", "20131106", 4, "2026-12-13T03:02:00Z"}));
  restartWithBarHidingHome();
  nav = delegate->navigationController();
  ASSERT_TRUE(nav);
  ASSERT_TRUE(std::dynamic_pointer_cast<LotteryOrderTimeOut>(nav->topViewController()));
  auto tapped = tap(LotteryOrderTimeOut::kRecordsButton);
  ASSERT_TRUE(tapped.isOk()) << tapped.message() << screen();
  platform::RunLoop::main().advance(0.5);
  EXPECT_EQ(home()->opened, std::vector<std::string>{"B00013"});
  EXPECT_EQ(nav->stack().size(), 1u);
  EXPECT_TRUE(lottery::StaticVariable::shared().betRecordsAfterLogin());

  EXPECT_TRUE(LotteryOrderJournal::leftBehind().empty()) << "its way to the records was taken";

  // A trace that does not read: no page, and it is kept aside.
  ASSERT_TRUE(platform::fs::writeAtomic(LotteryOrderJournal::legacyFile(), R"({"lottery":"200","period":)"));
  restartWithBarHidingHome();
  ASSERT_TRUE(delegate->navigationController());
  EXPECT_EQ(delegate->navigationController()->stack().size(), 1u);
  platform::Path aside = LotteryOrderJournal::legacyFile();
  aside += ".damaged";
  EXPECT_TRUE(platform::fs::exists(aside));
}

// A card payment and a bet order left in doubt, each with its page at start (the card's over the
// bet's): both come back after a run killed with them up, each goes only once it is left, and
// 返回首页 on the card's shows the bet's before it leads home.
TEST_F(LotteryOrderStartupTest, PagesOfPaymentsInDoubtComeBackAtEachStartUntilTheUserLeavesThem) {
  launchAndStart();
  ASSERT_TRUE(CommitJournal::write({"M20013", "120.50", "Q2026", "2026-12-13T03:00:00Z"}));
  ASSERT_TRUE(LotteryOrderJournal::write({"001", "2026144", 6, "2026-12-13T03:01:00Z"}));
  auto pagesAtStart = [&] {
    std::vector<std::string> classes;
    for (const auto& screen : delegate->navigationController()->stack()) classes.push_back(screen->className());
    return classes;
  };
  const std::vector<std::string> both = {HomeScreen::kClassName, LotteryOrderTimeOut::kClassName,
                                         SwipeTimeOutViewController::kClassName};
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    restartWithBarHidingHome();
    EXPECT_EQ(pagesAtStart(), both);
    EXPECT_EQ(CommitJournal::leftBehind().size(), 1u);
    EXPECT_EQ(LotteryOrderJournal::leftBehind().size(), 1u);
  }
  // The card payment's page is left by 返回首页: the bet's shows, and stays until it is left too.
  ASSERT_TRUE(tap(platform::Strings::localized("PO_Back")).isOk()) << screen();
  platform::RunLoop::main().advance(0.5);
  EXPECT_TRUE(CommitJournal::leftBehind().empty());
  EXPECT_EQ(LotteryOrderJournal::leftBehind().size(), 1u);
  EXPECT_EQ(pagesAtStart(), (std::vector<std::string>{HomeScreen::kClassName, LotteryOrderTimeOut::kClassName}));
  EXPECT_NE(screen().find("期次：2026144"), std::string::npos) << screen();
  restartWithBarHidingHome();
  EXPECT_EQ(pagesAtStart(), (std::vector<std::string>{HomeScreen::kClassName, LotteryOrderTimeOut::kClassName}));
  ASSERT_TRUE(tap(LotteryOrderTimeOut::kBackButton).isOk()) << screen();
  platform::RunLoop::main().advance(0.5);
  EXPECT_TRUE(LotteryOrderJournal::leftBehind().empty());
  restartWithBarHidingHome();
  EXPECT_EQ(pagesAtStart(), std::vector<std::string>{HomeScreen::kClassName});
}

}  // namespace
}  // namespace nvx
