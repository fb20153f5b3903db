#include "app/ui/HudExt.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/ui/NVXResponseErrorHandler.h"
#include "core/shell/AppServices.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace nvx {
namespace {

using platform::RunLoop;
using platform::ui::AlertView;
using platform::ui::Hud;

// The application delegate's part that the indicators use: its window and its "hud".
class DelegateServices : public AppServices {
 public:
  std::shared_ptr<platform::ui::Window> window() override { return window_; }
  std::shared_ptr<Hud> hud() override { return hud_; }
  void setHud(std::shared_ptr<Hud> hud) override { hud_ = std::move(hud); }

  std::shared_ptr<platform::ui::Window> window_ = platform::ui::Window::create();
  std::shared_ptr<Hud> hud_;
};

// SetUp makes new services with a new window for each test, so indicators left on one window do
// not count in the next test.
class HudExtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services_ = std::make_shared<DelegateServices>();
    services_->window_->makeKeyAndVisible();
    AppServices::install(services_);
  }
  std::vector<std::shared_ptr<Hud>> huds() const { return Hud::on(*services_->window_); }

  std::shared_ptr<DelegateServices> services_;
};

TEST_F(HudExtTest, PromptSits32PointsAboveTheCentreForTwoSeconds) {
  const std::string texts[] = {"好", std::string(400, 'x') + "很长的提示"};
  // A one-character text and one of more than 400 must stay equally long. Each round ends with an
  // empty window, so huds()[0] is the prompt just made.
  for (const auto& text : texts) {
    HudExt::prompt(text);
    ASSERT_EQ(huds().size(), 1u);
    auto hud = huds()[0];
    EXPECT_EQ(hud->mode(), Hud::Mode::Text);
    EXPECT_EQ(hud->label(), text);
    EXPECT_EQ(hud->yOffset(), -32);
    EXPECT_EQ(hud->frame(), services_->window_->bounds());
    // 1.999 s is just short of kPromptSeconds, and the further 0.001 s reaches 2.0.
    RunLoop::main().advance(1.999);
    EXPECT_EQ(huds().size(), 1u) << text.size();
    RunLoop::main().advance(0.001);
    EXPECT_TRUE(huds().empty()) << text.size();
  }
  // The prompt does not become the delegate's hud.
  EXPECT_EQ(services_->hud_, nullptr);
}

TEST_F(HudExtTest, PromptsWithFixedTexts) {
  const std::pair<void (*)(), const char*> cases[] = {
      {&HudExt::promptNetFailed, "网络连接失败，请检查网络后重试"},
      {&HudExt::promptDataError, "数据解析异常，请稍后重试"},
      {&HudExt::promptNoMoreData, "没有更多的数据了！"},
  };
  for (const auto& [prompt, text] : cases) {
    prompt();
    auto shown = platform::ui::Inspector().render();
    // The rendered line pins frame, text, mode and offset together, so a change to the inspector's
    // format also fails here.
    EXPECT_NE(shown.find("Hud (0,0,320,568) \"" + std::string(text) + "\" mode=text yOffset=-32"), std::string::npos)
        << shown;
    // Lets the prompt expire, so that the next one is rendered alone.
    RunLoop::main().advance(HudExt::kPromptSeconds);
  }
  // A positive offset moves the prompt below the centre.
  HudExt::prompt("下移", 40);
  EXPECT_EQ(huds().at(0)->yOffset(), 40);
}

TEST_F(HudExtTest, LabelledIndicatorComesLaterAndBecomesTheDelegatesHud) {
  HudExt::show("正在加载");
  // Even on the main thread the call only queues its block, so the window is still empty until the
  // loop runs.
  EXPECT_TRUE(huds().empty());
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(huds().size(), 1u);
  EXPECT_EQ(huds()[0]->label(), "正在加载");
  EXPECT_EQ(huds()[0]->mode(), Hud::Mode::Spinner);
  EXPECT_EQ(services_->hud_, huds()[0]);

  // From a worker thread as well; the newer one replaces the stored one.
  std::thread worker([] { HudExt::show("正在提交"); });
  // Joining first makes sure the block is queued before the loop runs; otherwise runUntilIdle
  // could return with nothing to do.
  worker.join();
  RunLoop::main().runUntilIdle();
  // The first indicator stays on the window: a second show replaces only the stored pointer.
  ASSERT_EQ(huds().size(), 2u);
  EXPECT_EQ(services_->hud_->label(), "正在提交");

  HudExt::hide();
  EXPECT_TRUE(huds().empty());
  EXPECT_NE(services_->hud_, nullptr);   // never cleared here
}

TEST_F(HudExtTest, SpinnerShowsAtOnce) {
  auto spinner = HudExt::show();
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(huds(), std::vector<std::shared_ptr<Hud>>{spinner});
  // Unlike the labelled form, a plain spinner is handed to the caller and not stored.
  EXPECT_EQ(services_->hud_, nullptr);
}

class SomeScreen : public platform::ui::ViewController {
 public:
  std::string className() const override { return "SomeScreen"; }
};

TEST_F(HudExtTest, SpinnerForAScreenGoesWithTheScreen) {
  auto screen = std::make_shared<SomeScreen>();
  auto other = HudExt::show();
  auto own = HudExt::showFor(*screen);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(huds(), (std::vector<std::shared_ptr<Hud>>{other, own}));
  // This drops the last reference to the screen. The test still holds the spinner itself, so its
  // leaving the window comes from the screen's release and not from its own.
  screen.reset();
  EXPECT_EQ(huds(), std::vector<std::shared_ptr<Hud>>{other});
}

// Counts its calls, so that a test can tell one performance from none or several.
struct Finisher {
  void finish() { ++finished; }
  int finished = 0;
};

TEST_F(HudExtTest, DelayedActionHidesEveryIndicatorThenPerforms) {
  auto target = std::make_shared<Finisher>();
  HudExt::show();   // an indicator of someone else's goes as well
  HudExt::show("支付成功", 1.5, target, &Finisher::finish);
  // Runs the queued block, which shows the indicator and starts the 1.5 s delay. The time below
  // counts from here: nothing has happened at 1.499 s, and 0.001 s more performs the action.
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(huds().size(), 2u);
  RunLoop::main().advance(1.499);
  EXPECT_EQ(target->finished, 0);
  EXPECT_EQ(huds().size(), 2u);
  RunLoop::main().advance(0.001);
  EXPECT_EQ(target->finished, 1);
  EXPECT_TRUE(huds().empty());
}

TEST_F(HudExtTest, DelayedActionWithoutTargetStillHides) {
  auto gone = std::make_shared<Finisher>();
  // Two ways to have no target: none was given, or it was released before the delay ended.
  HudExt::show("a", 1.0, {}, &Finisher::finish);
  HudExt::show("b", 1.0, gone, &Finisher::finish);
  gone.reset();   // the screen went away meanwhile
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(huds().size(), 2u);
  RunLoop::main().advance(1.0);
  EXPECT_TRUE(huds().empty());
}

// The re-login alert, raised by whichever request first met the expired login, holds back nothing:
// another request's failure, answered meanwhile, is still told.
TEST_F(HudExtTest, AlertsHoldBackScreenPromptsUnlessAllCarryTheFriendlyTagOrAreTheReloginAlert) {
  EXPECT_FALSE(HudExt::isAlertHoldingPrompts());
  auto friendly = AlertView::create("", "提示", "知道了");
  friendly->setTag(HudExt::kPromptFriendlyAlertTag);
  friendly->show();
  EXPECT_FALSE(HudExt::isAlertHoldingPrompts());
  auto relogin = AlertView::create("登录失效", "您的登录已失效，请重新登录", std::nullopt, {"重新登录"});
  relogin->setTag(NVXResponseErrorHandler::kReloginAlertTag);
  relogin->show();
  EXPECT_FALSE(HudExt::isAlertHoldingPrompts());
  auto other = AlertView::create("", "余额不足", "知道了");
  other->show();
  EXPECT_TRUE(HudExt::isAlertHoldingPrompts());
  // Taking the friendly alert down changes nothing while the ordinary one is up. It also leaves a
  // single alert with the button that answerAlert looks for next.
  friendly->dismissWithClickedButtonIndex(0, false);
  EXPECT_TRUE(HudExt::isAlertHoldingPrompts());
  ASSERT_TRUE(platform::ui::Inspector().answerAlert("知道了").isOk());
  EXPECT_FALSE(HudExt::isAlertHoldingPrompts());
  // AlertView::visible() takes no window, so an alert left up could still be found by a later
  // test.
  relogin->dismissWithClickedButtonIndex(0, false);
}

TEST(HudExtWithoutWindow, ShowsNothing) {
  HudExt::prompt("x");
  HudExt::show("y");
  EXPECT_EQ(HudExt::show(), nullptr);
  EXPECT_EQ(HudExt::showFor(*std::make_shared<SomeScreen>()), nullptr);
  HudExt::hide();
  // The labelled show was only queued above. Running the loop lets it look for a window, find none
  // and return before it stores a hud.
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(AppServices::current().hud(), nullptr);
}

}  // namespace
}  // namespace nvx
