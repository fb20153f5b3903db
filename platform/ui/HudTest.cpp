#include "platform/ui/Hud.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

TEST(Hud, HidesAfterItsDelayOfRunLoopTime) {
  auto window = Window::create();
  window->makeKeyAndVisible();
  auto hud = Hud::showOn(*window, true);
  hud->setMode(Hud::Mode::Text);
  hud->setLabel("没有更多的数据了！");
  hud->setYOffset(-32);
  hud->hide(true, 2.0);
  hud.reset();
  ASSERT_EQ(Hud::on(*window).size(), 1u);
  RunLoop::main().advance(1.999);
  EXPECT_EQ(Hud::on(*window).size(), 1u);
  RunLoop::main().advance(0.001);
  EXPECT_TRUE(Hud::on(*window).empty());
}

// A prompt that comes and goes between two looks at the screen is heard as it goes, with its words;
// a spinner, and a prompt on a view no one sees, are not.
TEST(Hud, TellsItsHookOfEachPromptItShowedAsItGoes) {
  auto heard = std::make_shared<std::vector<std::string>>();
  Hud::addTextShownHook([heard](const Hud& hud) { heard->push_back(hud.label() + "|" + hud.detail()); });
  auto window = Window::create();
  window->makeKeyAndVisible();
  auto hidden = View::create({0, 0, 100, 100});
  hidden->setHidden(true);
  window->addSubview(hidden);
  const auto prompt = [](View& on, std::string label, std::string detail) {
    auto hud = Hud::showOn(on, true);
    hud->setMode(Hud::Mode::Text);
    hud->setLabel(std::move(label));
    hud->setDetail(std::move(detail));
    hud->hide(true, 1.0);
  };
  prompt(*window, "下单成功", "");
  prompt(*hidden, "看不见", "");
  Hud::showOn(*window, true);   // a spinner
  RunLoop::main().advance(0.5);
  prompt(*window, "交易超时", "请勿重复付款");
  EXPECT_TRUE(heard->empty());
  RunLoop::main().advance(2.0);
  Hud::hideAll(*window, false);
  EXPECT_EQ(*heard, (std::vector<std::string>{"下单成功|", "交易超时|请勿重复付款"}));
}

TEST(Hud, CoversTheViewItIsShownOnUntilHidden) {
  auto window = Window::create();
  window->makeKeyAndVisible();
  auto b = Button::create({0, 100, 100, 44});
  b->setTitle("Pay");
  window->addSubview(b);
  auto spinner = Hud::showOn(*window, true);
  EXPECT_EQ(spinner->frame(), window->bounds());
  Hud::showOn(*window, false);
  EXPECT_FALSE(Inspector().tap("Pay").isOk());
  EXPECT_EQ(Hud::hideAll(*window, true), 2);
  EXPECT_FALSE(spinner->isShown());
  EXPECT_TRUE(Inspector().tap("Pay").isOk());
  EXPECT_EQ(Hud::hideAll(*window, true), 0);
}

class HudScreen : public ViewController {
 public:
  std::string className() const override { return "HudScreen"; }
};

// Spinners sit on the window, on the navigation view and on a screen's own view, below other
// views; a prompt sits among them. Only the spinners go, at every depth.
TEST(Hud, HidesTheSpinnersOfAWholeTreeButNotItsPrompts) {
  auto window = Window::create();
  window->makeKeyAndVisible();
  auto screen = std::make_shared<HudScreen>();
  auto navigation = NavigationController::create(screen);
  window->setRootViewController(navigation);
  auto panel = View::create({0, 0, 100, 100});
  screen->view()->addSubview(panel);
  const std::shared_ptr<Hud> spinners[] = {Hud::showOn(*window, true), Hud::showOn(*navigation->view(), true),
                                           Hud::showOn(*screen->view(), true), Hud::showOn(*panel, true)};
  auto prompt = Hud::showOn(*navigation->view(), true);
  prompt->setMode(Hud::Mode::Text);
  prompt->hide(true, 2.0);
  EXPECT_EQ(Hud::within(*window).size(), 5u);
  EXPECT_EQ(Hud::within(*panel).size(), 1u);

  EXPECT_EQ(Hud::hideSpinnersWithin(*window, true), 4);
  for (const auto& spinner : spinners) EXPECT_FALSE(spinner->isShown());
  EXPECT_EQ(Hud::within(*window), std::vector<std::shared_ptr<Hud>>{prompt});
  RunLoop::main().advance(2.0);
  EXPECT_TRUE(Hud::within(*window).empty());
  EXPECT_EQ(Hud::hideSpinnersWithin(*window, true), 0);
}

// A spinner a screen put on its navigation view goes with the screen, even when the reply that
// would have hidden it no longer finds the screen; another screen's spinner, a spinner hidden
// before, and one without an owner are not touched.
TEST(Hud, ASpinnerGoesWithTheScreenThatPutItUp) {
  auto window = Window::create();
  window->makeKeyAndVisible();
  auto root = std::make_shared<HudScreen>();
  auto navigation = NavigationController::create(root);
  window->setRootViewController(navigation);
  auto leaving = std::make_shared<HudScreen>();
  navigation->push(leaving, false);

  auto own = Hud::showOn(*navigation->view(), true, *leaving);
  auto onWindow = Hud::showOn(*window, true, *leaving);
  auto hiddenBefore = Hud::showOn(*navigation->view(), true, *leaving);
  hiddenBefore->hide(false);
  auto rootsOwn = Hud::showOn(*navigation->view(), true, *root);
  auto ownerless = Hud::showOn(*navigation->view(), true);

  navigation->pop(false);
  EXPECT_TRUE(own->isShown()) << "still held, its reply may still come";
  leaving.reset();
  EXPECT_FALSE(own->isShown());
  EXPECT_FALSE(onWindow->isShown());
  EXPECT_FALSE(hiddenBefore->isShown());
  EXPECT_EQ(Hud::on(*navigation->view()), (std::vector<std::shared_ptr<Hud>>{rootsOwn, ownerless}));

  // A screen released on a worker thread: its spinner goes on the main loop.
  auto worker = std::make_shared<HudScreen>();
  navigation->push(worker, false);
  auto workers = Hud::showOn(*navigation->view(), true, *worker);
  navigation->pop(false);
  std::thread([last = std::move(worker)]() mutable { last.reset(); }).join();
  EXPECT_TRUE(workers->isShown());
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(workers->isShown());
  EXPECT_TRUE(rootsOwn->isShown());
}

TEST(Animation, ChangesAtOnceCompletionAfterTheDuration) {
  auto v = View::create({0, 0, 10, 10});
  int done = 0;
  animate(0.25, [&] { v->setAlpha(0); }, [&](bool finished) { done += finished ? 1 : 100; });
  EXPECT_EQ(v->alpha(), 0);
  RunLoop::main().advance(0.249);
  EXPECT_EQ(done, 0);
  RunLoop::main().advance(0.001);
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace platform::ui
