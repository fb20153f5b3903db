// The client's start with the trace of a lottery bet order left behind by the last run: the
// lottery's own time-out page over the home screen, once, without entering the lottery (its
// records button enters it); a trace that does not read is set aside and opens nothing.
#include <gtest/gtest.h>

#include "client/testing/StartupTestFixture.h"
#include "lottery/core/LotteryOrderJournal.h"
#include "lottery/core/LotteryOrderTimeOut.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/NavigationController.h"

namespace nvx {
namespace {

using lottery::LotteryOrderJournal;
using lottery::LotteryOrderTimeOut;
using testing::StartupTest;

TEST_F(StartupTest, ALotteryOrderLeftInDoubtOpensTheLotteryTimeOutPageOnceAtTheNextStart) {
  // A run of this version before (its guide seen), which left the trace.
  launchAndStart();
  ASSERT_TRUE(LotteryOrderJournal::write({"200", "20131105", 36, "2026-12-13T03:00:00Z"}));
  restartClient();
  launchAndStart();
  platform::RunLoop::main().advance(1);
  auto nav = delegate->navigationController();
  ASSERT_TRUE(nav);
  ASSERT_EQ(nav->stack().size(), 2u);
  EXPECT_EQ(nav->stack().front(), home());
  ASSERT_TRUE(std::dynamic_pointer_cast<LotteryOrderTimeOut>(nav->topViewController()))
      << nav->topViewController()->className();
  EXPECT_TRUE(platform::ui::Inspector(delegate->window()).containingText(LotteryOrderTimeOut::kText));
  EXPECT_FALSE(lottery::StaticVariable::shared().uid()) << "the page needs no lottery session";
  EXPECT_FALSE(platform::fs::exists(LotteryOrderJournal::file()));
  // Its "投注记录" needs the lottery's session: the home screen enters the lottery first.
  auto tapped = platform::ui::Inspector(delegate->window()).tap(LotteryOrderTimeOut::kRecordsButton);
  ASSERT_TRUE(tapped.isOk()) << tapped.message() << platform::ui::Inspector(delegate->window()).render();
  platform::RunLoop::main().advance(0.5);
  EXPECT_EQ(home()->opened, std::vector<std::string>{"B00013"});
  EXPECT_EQ(nav->stack().size(), 1u);

  restartClient();
  launchAndStart();
  ASSERT_TRUE(delegate->navigationController());
  EXPECT_EQ(delegate->navigationController()->stack().size(), 1u) << "once";

  // A trace that does not read: no page, and it is kept aside.
  ASSERT_TRUE(platform::fs::writeAtomic(LotteryOrderJournal::file(), R"({"lottery":"200","period":)"));
  restartClient();
  launchAndStart();
  ASSERT_TRUE(delegate->navigationController());
  EXPECT_EQ(delegate->navigationController()->stack().size(), 1u);
  platform::Path aside = LotteryOrderJournal::file();
  aside += ".damaged";
  EXPECT_TRUE(platform::fs::exists(aside));
}

}  // namespace
}  // namespace nvx
