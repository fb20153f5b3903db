/*
 * Makes the reader layer's requests first with an empty set of hooks and then with the bridge
 * installed, and checks what reaches the test window and navigation stack. Two stub screens each
 * implement one of the reader's interfaces, so both casts are tried on a match and on a mismatch.
 * The main run loop is advanced by hand to let the prompt expire and the screen changes finish.
 */
#include "app/ui/ReaderUiBridge.h"

#include <gtest/gtest.h>

#include "app/ui/HudExt.h"
#include "app/ui/testing/TestScreenServices.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Hud.h"
#include "reader/NextStepTarget.h"
#include "reader/ReaderUiHooks.h"
#include "reader/SwiperInvalidScreen.h"

namespace nvx {
namespace {

using reader::ReaderUiHooks;

// Implements only the chooser interface. The bodies are empty because the test asks what the
// screen is and never drives it.
class Chooser : public testing::NamedTestScreen, public reader::SwiperInvalidScreen {
 public:
  Chooser() : NamedTestScreen(kClassName) {}
  void setNextStepTarget(std::weak_ptr<platform::ui::ViewController>) override {}
  void setUnitArray(std::vector<Unit>) override {}
  void setTaviPresent(bool) override {}
  void onTaviConnected() override {}
  void onTaviDisConnected() override {}
};

// The counterpart with only the next-step interface; its name is the one className is expected to
// return.
class Carrier : public testing::NamedTestScreen, public reader::NextStepTarget {
 public:
  Carrier() : NamedTestScreen("PayScreen") {}
  void theNextStep() override {}
};

// Without the bridge the reader layer shows nothing and knows no screen; with it, what the
// reader asks reaches the application's window and stack.
TEST(ReaderUiBridgeTest, TheReaderLayersScreenRequestsReachTheApplication) {
  auto services = std::make_shared<testing::TestScreenServices>();
  testing::TestScreenServices::install(services);
  // The hooks are installed process-wide, so a set left by an earlier test is replaced with an
  // empty one.
  ReaderUiHooks::install({});
  auto chooser = std::make_shared<Chooser>();
  ReaderUiHooks::showPrompt("系统维护中");
  EXPECT_TRUE(platform::ui::Hud::on(*services->mainWindow).empty());
  EXPECT_EQ(ReaderUiHooks::chooser(chooser), nullptr);

  installReaderUiHooks();
  ReaderUiHooks::showPrompt("系统维护中");
  auto huds = platform::ui::Hud::on(*services->mainWindow);
  // Asserted rather than expected, since front() on an empty list would be undefined.
  ASSERT_EQ(huds.size(), 1u);
  EXPECT_EQ(huds.front()->label(), "系统维护中");
  EXPECT_EQ(huds.front()->mode(), platform::ui::Hud::Mode::Text);
  EXPECT_EQ(huds.front()->yOffset(), HudExt::kPromptYOffset);
  platform::RunLoop::main().advance(HudExt::kPromptSeconds + 0.5);
  EXPECT_TRUE(platform::ui::Hud::on(*services->mainWindow).empty());

  auto carrier = std::make_shared<Carrier>();
  EXPECT_EQ(ReaderUiHooks::chooser(chooser), chooser);
  EXPECT_EQ(ReaderUiHooks::chooser(carrier), nullptr);
  EXPECT_NE(ReaderUiHooks::nextStepTarget(carrier), nullptr);
  EXPECT_EQ(ReaderUiHooks::nextStepTarget(chooser), nullptr);

  EXPECT_EQ(ReaderUiHooks::navigation(carrier), nullptr);
  ReaderUiHooks::pushScreen(*services->navigation, carrier);
  // The bridge pushes with animation, so the loop runs on before the stack is read.
  platform::RunLoop::main().advance(1.0);
  EXPECT_EQ(ReaderUiHooks::navigation(carrier), services->navigation);
  EXPECT_EQ(ReaderUiHooks::className(carrier), "PayScreen");
  ReaderUiHooks::popScreen(*services->navigation);
  platform::RunLoop::main().advance(1.0);
  EXPECT_EQ(services->navigation->topViewController(), services->root);
}

}  // namespace
}  // namespace nvx
