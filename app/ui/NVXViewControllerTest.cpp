/*
 * Exercises the base screen through a test navigation stack, a main loop whose clock the tests
 * advance by hand, and an inspector that taps controls and answers alerts and sheets. The fixture
 * installs fresh services before a test and uninstalls them after it; the screens under test and
 * the assertions both go through that one services object. Timed behaviour is checked just before
 * and exactly at its deadline by advancing the loop, while work on other threads is held back by
 * promises and awaited in real time. Lifetime is checked with weak pointers once the stack and the
 * test have let go of a screen.
 */
#include "app/ui/NVXViewController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "core/shell/ScreenRegistry.h"
#include "core/session/User.h"
#include "app/ui/BusinessTypeScreen.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/NVXBaseViewController.h"
#include "app/ui/NVXTableViewController.h"
#include "app/ui/PublicServiceScreen.h"
#include "app/ui/testing/TestScreenServices.h"
#include "net/DataStatistics.h"
#include "app/ui/NVXResponseErrorHandler.h"
#include "net/DataStatisticsMap.h"
#include "net/NetUiHooks.h"
#include "net/StatisticsServerConfig.h"
#include "platform/device/AddressBook.h"
#include "platform/device/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/HangGuard.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toolbar.h"
#include "standin/ProbeStandin.h"

namespace nvx {
namespace {

using platform::RunLoop;
using platform::ui::AlertView;
using platform::ui::Hud;
using platform::ui::Inspector;
using testing::TestLoginScreen;
using testing::TestScreenServices;

// A base screen under any class name, as the screens that derive from it are; it reads the
// service and business types the statistics ask for, and keeps the numbers the picker gives.
class TestScreen : public NVXViewController, public PublicServiceScreen, public BusinessTypeScreen {
 public:
  // The one type value answers both the service type and the business type, so a table case can
  // drive either kind of lookup with a single number.
  explicit TestScreen(std::string name = NVXViewController::kClassName, int type = 0) : name_(std::move(name)), type_(type) {}
  std::string className() const override { return name_; }
  int serviceType() const override { return type_; }
  int businessType() const override { return type_; }
  void getPhoneNumberSuccess(const std::string& number) override { numbers.push_back(number); }

  // Grows by one entry per delivery, so comparing the whole vector also catches a number that is
  // delivered twice.
  std::vector<std::string> numbers;

 private:
  std::string name_;
  int type_;
};

class NVXViewControllerTest : public ::testing::Test {
 protected:
  // The services must be installed before a screen is built or pushed; a derived fixture therefore
  // calls this first in its own SetUp.
  void SetUp() override {
    services = std::make_shared<TestScreenServices>();
    testing::TestScreenServices::install(services);
  }
  // Clears the installed services so that the next test does not start with this one's window and
  // stack.
  void TearDown() override { AppServices::install(nullptr); }

  // Pushes a screen (not animated) and returns it.
  template <class T = TestScreen, class... A>
  std::shared_ptr<T> pushed(A&&... args) {
    // The caller gets a second owner beside the navigation stack. A test about release has to drop
    // that owner, or take the result straight into a weak pointer, before it can expect the screen
    // to go.
    auto screen = std::make_shared<T>(std::forward<A>(args)...);
    services->navigation->push(screen, false);
    return screen;
  }
  // Lets transitions and delayed work of the main loop end.
  static void settle(double seconds = 1.0) { RunLoop::main().advance(seconds); }

  std::vector<std::shared_ptr<Hud>> overlays() const { return Hud::on(*services->mainWindow); }
  // Counts spinner overlays apart from text prompts, since both kinds can lie on the main window
  // at the same moment.
  size_t spinners() const {
    size_t shown = 0;
    for (const auto& hud : overlays()) shown += hud->mode() == Hud::Mode::Spinner ? 1 : 0;
    return shown;
  }
  // Gives the text of the first overlay in text mode, or nullopt when there is none; spinners are
  // passed over, so a prompt is found under or over them.
  std::optional<std::string> promptShown() const {
    for (const auto& hud : overlays()) {
      if (hud->mode() == Hud::Mode::Text) return hud->label();
    }
    return std::nullopt;
  }

  std::shared_ptr<TestScreenServices> services;
};

// The back button of a screen's navigation item.
std::shared_ptr<platform::ui::Button> backButtonOf(platform::ui::ViewController& screen) {
  // Null when there is no left item or when its custom view is not a button. The set-up test
  // asserts the pointer; the other tests dereference it directly and so rely on that set-up.
  auto item = screen.navigationItem().leftBarButtonItem();
  return item ? std::dynamic_pointer_cast<platform::ui::Button>(item->customView()) : nullptr;
}

// --- set-up and appearance --------------------------------------------------------------------------

TEST_F(NVXViewControllerTest, SetUpGivesTheClientsBarBackButtonPageColourAndSize) {
  // The bar is hidden beforehand so that finding it visible after the push shows the screen
  // brought it back, not that it was there all along.
  services->navigation->setNavigationBarHidden(true);
  auto screen = std::make_shared<NVXViewController>();
  EXPECT_EQ(screen->className(), "NVXViewController");
  auto root = screen->view();
  // The page is 568 - 64 = 504 points high, and the size is already right before the screen is
  // pushed.
  EXPECT_EQ(root->frame(), (platform::ui::Rect{0, 0, 320, 568 - 64}));
  ASSERT_TRUE(root->backgroundColor());
  EXPECT_EQ(*root->backgroundColor(), (platform::ui::Color{247.0 / 255, 247.0 / 255, 247.0 / 255, 1}));
  // The hidden volume view lies off the screen.
  bool offScreen = false;
  for (const auto& v : root->subviews()) offScreen |= v->frame() == platform::ui::Rect{-500, -500, 1, 1};
  EXPECT_TRUE(offScreen);

  auto back = backButtonOf(*screen);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isExclusiveTouch());
  // The label is looked up by tag inside the button, so the tag has to stay on the label that
  // carries the text.
  auto label = std::dynamic_pointer_cast<platform::ui::Label>(back->viewWithTag(ButtonCreater::kBackLabelTag));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "返回");

  services->navigation->push(screen, false);
  EXPECT_TRUE(screen->navigationItem().hidesBackButton());
  EXPECT_FALSE(services->navigation->isNavigationBarHidden());
}

TEST_F(NVXViewControllerTest, BackButtonPopsUnlessAnExecutorTakesOver) {
  // Counts the calls the executor makes, which tells a tap that was taken over from a tap that did
  // nothing.
  struct Target {
    int backs = 0;
    void back() { ++backs; }
  };
  auto target = std::make_shared<Target>();
  auto first = pushed();
  auto second = pushed();
  second->setNavBackItemExecutor(CMExecutor::initWithTarget(target, &Target::back));
  ASSERT_TRUE(Inspector().tapControl(*backButtonOf(*second)).isOk());
  // Transitions need loop time to finish. Without this wait, a pop wrongly started by the tap
  // might not yet be visible in the stack.
  settle();
  EXPECT_EQ(target->backs, 1);
  EXPECT_EQ(services->navigation->topViewController(), second);

  // A null executor gives the button its default pop back; the count staying at 1 below shows that
  // the earlier target is no longer called.
  second->setNavBackItemExecutor(nullptr);
  ASSERT_TRUE(Inspector().tapControl(*backButtonOf(*second)).isOk());
  // Read before settling, because the flag describes the transition that the tap has just started.
  EXPECT_TRUE(services->navigation->lastTransitionAnimated());
  settle();
  EXPECT_EQ(services->navigation->topViewController(), first);
  EXPECT_EQ(target->backs, 1);
}

TEST_F(NVXViewControllerTest, TheScreenInFrontTakesTheReaderEventsWithoutBeingKeptAlive) {
  auto first = pushed();
  EXPECT_EQ(services->swiperListener(), std::static_pointer_cast<reader::CSwiperControllerDelegate>(first));
  // The shared pointer returned here is a temporary that dies with the statement, so from now on
  // the navigation stack is what keeps the second screen alive.
  std::weak_ptr<TestScreen> second = pushed();
  EXPECT_EQ(services->swiperListener(), std::static_pointer_cast<reader::CSwiperControllerDelegate>(second.lock()));

  services->navigation->pop(true);
  EXPECT_EQ(services->swiperListener(), std::static_pointer_cast<reader::CSwiperControllerDelegate>(first));  // on its viewWillAppear
  settle();
  EXPECT_TRUE(second.expired());

  // The listener reference alone keeps nothing alive; an event after the screen went goes nowhere.
  services->setSwiperListener(second);
  // Both events are sent while the listener is an already expired weak pointer. They must be
  // dropped without touching the screen that is gone, and the listener must then read as null.
  services->onTimeout();
  services->onGetKsnCompleted("ABCDEF0123456789");
  EXPECT_EQ(services->swiperListener(), nullptr);
}

TEST_F(NVXViewControllerTest, RotationFollowsTheScreenModeAndTheGuide) {
  using platform::ui::Orientation;
  // Upside-down is expected just for the modes 640x1136 and 320x568 with the guide off. A shorter
  // mode such as 640x960, a missing mode, or the guide being up refuses it; portrait is accepted
  // and landscape left refused in each row.
  struct Case {
    std::optional<platform::ScreenSize> mode;
    bool guide;
    bool upsideDown;
  };
  const Case cases[] = {
      {platform::ScreenSize{640, 1136}, false, true}, {platform::ScreenSize{320, 568}, false, true},
      {platform::ScreenSize{640, 1136}, true, false}, {platform::ScreenSize{640, 960}, false, false},
      {std::nullopt, false, false},
  };
  // One screen serves all the rows, so the answer has to be worked out from the current mode and
  // guide at each call and not remembered from an earlier one.
  TestScreen screen;
  for (const auto& c : cases) {
    platform::Device::screen().currentMode = c.mode;
    services->showWizard = c.guide;
    EXPECT_TRUE(screen.shouldAutorotateTo(Orientation::Portrait));
    EXPECT_EQ(screen.shouldAutorotateTo(Orientation::PortraitUpsideDown), c.upsideDown)
        << (c.mode ? c.mode->width : 0) << " guide " << c.guide;
    EXPECT_FALSE(screen.shouldAutorotateTo(Orientation::LandscapeLeft));
  }
}

// --- statistics -------------------------------------------------------------------------------------

TEST_F(NVXViewControllerTest, LoadingTheViewRecordsTheVisitAndSendsTheProbe) {
  standin::ProbeStandin probeServer;
  ASSERT_TRUE(probeServer.start().isOk());
  // Has to be set before the first view is loaded, because loading the view is what sends the
  // probe.
  StatisticsServerConfig::current().setProbeBase(probeServer.probeAddress());
  User::currentUser().setLoginName("13800000000");
  // The rows the businesses register when the client starts (home, transfers, a utility bill).
  DataStatisticsMap::registerRows("B00001", {{"BuyNuvexaViewController", "1"}});
  // A key is the class name, followed by the type where a type applies. SwipeViewController with
  // type 10 finds SwipeViewController10, whose row N11 under M50010 makes the step M50010_N11.
  DataStatisticsMap::registerRows("M50010", {{"TransferRemittanceViewController", "N1"},
                                             {"SwipeViewController10", "N11"},
                                             {"SwipeResultViewController10", "N13"},
                                             {"NVXMultPayViewController37", "4"}});
  DataStatisticsMap::registerRows("B00005", {{"PublicServiceViewController1", "1"}});

  // The step and the probe are independent results: a screen can record a step without sending a
  // probe, and the number in the probe differs from the one in the step, as with N11 and M50010_2.
  struct Case {
    std::string name;
    int type;
    std::string step;   // "" for none
    std::string probe;  // "" for none
  };
  const Case cases[] = {
      {"BuyNuvexaViewController", 0, "B00001_1", ""},
      {"TransferRemittanceViewController", 0, "M50010_N1", "M50010_1"},
      {"PublicServiceViewController", 1, "B00005_1", ""},
      {"PublicServiceViewController", 9, "", ""},
      {"SwipeViewController", 10, "M50010_N11", "M50010_2"},
      {"SwipeResultViewController", 10, "M50010_N13", "M50010_3"},
      {"NVXMultPayViewController", 37, "M50010_4", ""},
      {"NVXViewController", 0, "", ""},
  };
  // The number of probes expected so far. Each probing case waits until that many have arrived, so
  // the last probe on the server belongs to the case being checked.
  size_t probes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + std::to_string(c.type));
    auto screen = std::make_shared<TestScreen>(c.name, c.type);
    screen->view();
    // Type 9 has no registered row for the public service screen, so its step stays empty although
    // type 1 of the same class gets B00005_1.
    EXPECT_EQ(screen->stepIdentifier(), c.step);
    const std::string records = platform::fs::read(platform::Sandbox::caches() / "DataStatisticsFileTemp.txt").value_or("");
    if (!c.step.empty()) {
      // The commas on both sides make this a match on the whole field: the file gathers the
      // records of earlier cases, and M50010_N1 must not be found inside M50010_N11.
      EXPECT_NE(records.find("," + c.step + ",IOS00,"), std::string::npos) << records;
    }
    if (!c.probe.empty()) {
      ++probes;
      // The probe travels over real I/O, so the loop is drained until it arrives; the guard ends
      // the wait if it does not come.
      ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return probeServer.probes().size() == probes; },
                                               platform::testing::kHangGuard));
      ASSERT_TRUE(probeServer.probes().back().profile);
      EXPECT_EQ((*probeServer.probes().back().profile)["busid"], c.probe);
    }
  }
  // Three of the cases send a probe, so the total is 3; a larger number means a screen sent one it
  // should not have.
  EXPECT_EQ(probeServer.probes().size(), probes);

  // A screen that opts out records nothing.
  auto quiet = std::make_shared<TestScreen>("BuyNuvexaViewController");
  // Must be set before the view is loaded, since the recording happens then. The class name is one
  // that did record a step above, which leaves this flag as the only difference.
  quiet->setIsCancelStepRecord(true);
  // The file already holds the earlier cases' records, so its size before and after is compared
  // instead of expecting it to be empty.
  const size_t before = platform::fs::read(platform::Sandbox::caches() / "DataStatisticsFileTemp.txt").value_or("").size();
  quiet->view();
  EXPECT_EQ(quiet->stepIdentifier(), "");
  EXPECT_EQ(platform::fs::read(platform::Sandbox::caches() / "DataStatisticsFileTemp.txt").value_or("").size(), before);
  probeServer.stop();
}

// --- prompts --------------------------------------------------------------------------------------

TEST_F(NVXViewControllerTest, PromptsAreDroppedWhileAnAlertIsUpUnlessItIsPromptFriendly) {
  // The tag 987654 marks an alert as prompt-friendly. Every alert that is up must carry it for the
  // prompt to show; one with another tag, here 5 or 0, is enough to drop the prompt.
  struct Case {
    const char* name;
    std::vector<int> alertTags;
    bool shown;
  };
  const Case cases[] = {
      {"no alert", {}, true},
      {"an alert", {5}, false},
      {"only prompt-friendly alerts", {987654, 987654}, true},
      {"a prompt-friendly and another", {987654, 0}, false},
  };
  auto screen = pushed();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int tag : c.alertTags) {
      auto alert = AlertView::create("提示", "内容", std::string("确定"));
      alert->setTag(tag);
      alert->show();
    }
    screen->showPrompt("请稍候");
    EXPECT_EQ(promptShown().has_value(), c.shown);
    if (c.shown) {
      EXPECT_EQ(*promptShown(), "请稍候");
      EXPECT_EQ(overlays().back()->yOffset(), -32);
      // The default prompt lasts 1.4 seconds: still up at 1.39, gone at 1.39 + 0.01.
      RunLoop::main().advance(1.39);
      EXPECT_TRUE(promptShown());
      RunLoop::main().advance(0.01);
    }
    EXPECT_FALSE(promptShown());
    // Alerts left up would count in the next case and change its outcome, so they are cleared
    // after the checks.
    AlertView::dismissAll();
  }

  // An explicit duration replaces the default of 1.4 seconds, checked in the same way at 2.99 and
  // 3.00.
  screen->showPrompt("三秒", 3.0);
  RunLoop::main().advance(2.99);
  EXPECT_EQ(promptShown(), "三秒");
  RunLoop::main().advance(0.01);
  EXPECT_FALSE(promptShown());
}

TEST_F(NVXViewControllerTest, PromptFollowUpRunsOnceTwoSecondsLaterAndKeepsTheScreenUntilThen) {
  int follows = 0;
  // Declared outside the block so that it outlives the strong reference and can tell when the
  // screen is destroyed.
  std::weak_ptr<TestScreen> weak;
  {
    auto screen = pushed();
    weak = screen;
    screen->showPrompt("已提交", [&] {
      EXPECT_TRUE(RunLoop::main().isMainThread());
      ++follows;
    });
    // The pop takes away the stack's reference and the end of the block takes away the test's, so
    // the pending follow-up is what keeps the screen alive until the 2 second mark.
    services->navigation->pop(false);
  }
  RunLoop::main().advance(1.99);
  EXPECT_EQ(follows, 0);
  EXPECT_FALSE(weak.expired());
  RunLoop::main().advance(0.01);
  EXPECT_EQ(follows, 1);
  EXPECT_TRUE(weak.expired());
  // Five more seconds with the count still at 1 show that the follow-up does not repeat.
  RunLoop::main().advance(5);
  EXPECT_EQ(follows, 1);
}

// --- spinner ----------------------------------------------------------------------------------------

TEST_F(NVXViewControllerTest, SpinnerOutsideANavigationControllerRunsNeitherCallback) {
  // Built directly and not pushed, so it has a loaded view but no navigation controller to put the
  // spinner on.
  auto screen = std::make_shared<TestScreen>();
  screen->view();
  std::atomic<int> runs{0};
  // Both callbacks raise the same counter, so zero rules out the work and the completion together.
  // It is atomic because the work would run on another thread.
  screen->showSpinnerWhen([&] { ++runs; }, [&] { ++runs; });
  // The condition is never true, so the loop runs for the full second and gives a wrongly started
  // callback time to show up.
  RunLoop::main().runUntil([] { return false; }, platform::secs(1));
  EXPECT_EQ(runs.load(), 0);
  EXPECT_TRUE(overlays().empty());
}

TEST_F(NVXViewControllerTest, SpinnerRunsTheWorkOffTheMainThreadAndTheCompletionOnceOnIt) {
  auto screen = pushed();
  HudExt::prompt("旧的提示");
  // Holds the worker inside its work until the test fulfils it, which makes the state during the
  // work observable without depending on timing.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Starts as true so that reading false at the end proves the work ran and set it. This flag and
  // the next are atomic because the worker writes them; the completion's variables are plain since
  // it runs on the main thread.
  std::atomic<bool> workOnMain{true};
  std::atomic<bool> workDone{false};
  int completions = 0;
  bool completionOnMain = false;
  bool spinnerGoneAtCompletion = false;

  screen->showSpinnerWhen(
      [&, released] {
        workOnMain = RunLoop::main().isMainThread();
        platform::Thread::Idle idle;  // waits for the test, not for the clock
        released.wait();
        workDone = true;
      },
      [&] {
        ++completions;
        completionOnMain = RunLoop::main().isMainThread();
        // Sampled inside the completion to fix the order: the spinner is already down when the
        // completion starts, so a completion may show an overlay of its own.
        spinnerGoneAtCompletion = spinners() == 0;
      });
  // The spinner covers the window while the work runs; the old prompt goes on its own timer.
  EXPECT_EQ(spinners(), 1u);
  EXPECT_EQ(promptShown(), "旧的提示");

  // The screen is popped meanwhile: it stays alive for its completion, then goes.
  std::weak_ptr<TestScreen> weak = screen;
  services->navigation->pop(false);
  screen.reset();
  // Runs what is ready on the loop. The worker is still blocked, so the completion must not have
  // run, and the screen must be alive with neither the stack nor the test holding it.
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(weak.expired());
  EXPECT_EQ(completions, 0);

  release.set_value();
  // The worker wakes in real time and posts the completion.
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return completions > 0; }, platform::testing::kHangGuard));
  // Extra loop time after the first completion, so that a second one would be counted and the last
  // references to the screen can go.
  RunLoop::main().advance(1);
  EXPECT_TRUE(workDone);
  EXPECT_FALSE(workOnMain);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(completionOnMain);
  EXPECT_TRUE(spinnerGoneAtCompletion);
  EXPECT_TRUE(weak.expired());
}

// Each spinner is its work's own: a request's and two screens' spinners are up together, and each
// end takes down only its own, whatever the order; while any is up the screen's back is refused.
TEST_F(NVXViewControllerTest, ASpinnerGoesWithItsOwnWorkAndLeavesTheOthersUp) {
  auto first = pushed();
  auto second = pushed();
  settle();
  // One promise per worker lets the test choose the order in which the spinners end.
  std::promise<void> releaseFirst;
  std::promise<void> releaseSecond;
  // The returned closure keeps its own copy of the shared future, so it can outlive this call and
  // be waited on from the worker thread.
  auto waitFor = [](std::shared_future<void> released) {
    return [released] {
      platform::Thread::Idle idle;  // waits for the test, not for the clock
      released.wait();
    };
  };
  int firstDone = 0;
  int secondDone = 0;
  first->showSpinnerWhen(waitFor(releaseFirst.get_future().share()), [&] { ++firstDone; });
  // The returned handle names this one spinner and has to be passed back to take it down; the
  // request's spinner is tied to no screen.
  const auto request = NetUiHooks::showSpinner();
  second->showSpinnerWhen(waitFor(releaseSecond.get_future().share()), [&] { ++secondDone; });
  settle();
  // Three spinners at once, two from screens and one from the request: a new one neither replaces
  // nor joins those already up.
  ASSERT_EQ(spinners(), 3u);

  releaseFirst.set_value();
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return firstDone > 0; }, platform::testing::kHangGuard));
  settle();
  EXPECT_EQ(spinners(), 2u) << "the request's and the second screen's stay";
  // The first screen's work has ended but two spinners remain, so the tap must still fail. Ending
  // one piece of work does not uncover the window for the others.
  EXPECT_FALSE(Inspector().tapControl(*backButtonOf(*second)).isOk()) << "the window is covered";
  settle();
  EXPECT_EQ(services->navigation->topViewController(), second);

  NetUiHooks::hideSpinner(request);
  settle();
  EXPECT_EQ(spinners(), 1u) << "the second screen's stays";
  EXPECT_EQ(secondDone, 0);

  releaseSecond.set_value();
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return secondDone > 0; }, platform::testing::kHangGuard));
  settle();
  EXPECT_EQ(spinners(), 0u);
  EXPECT_EQ(firstDone, 1);
  EXPECT_EQ(secondDone, 1);
  // The same tap that was refused earlier succeeds now that the last spinner is down, which ties
  // the refusal to the spinners and not to the button.
  const auto back = Inspector().tapControl(*backButtonOf(*second));
  ASSERT_TRUE(back.isOk()) << back.message();
  settle();
  EXPECT_EQ(services->navigation->topViewController(), first);
}

// --- contact picker -------------------------------------------------------------------------------

TEST_F(NVXViewControllerTest, PhoneNumbersAContactOffers) {
  using Phones = std::vector<platform::LabeledValue>;
  using Offered = std::vector<std::pair<std::string, std::string>>;
  // Each offered pair holds the text shown to the user first and the bare number to hand over
  // second; they differ only when the phone has a label.
  struct Case {
    const char* name;
    Phones phones;
    Offered offered;
  };
  const Case cases[] = {
      {"+86 with spaces and dashes", {{"", "+86 138-0013 8000"}}, {{"13800138000", "13800138000"}}},
      {"86 without plus, brackets", {{"", "(86)13900139000"}}, {{"13900139000", "13900139000"}}},
      {"labelled",
       {{platform::PhoneLabel::Mobile, "138 0013 8000"}, {"工作", "139-0013-9000"}},
       {{"13800138000（手机）", "13800138000"}, {"13900139000（工作）", "13900139000"}}},
      {"not mobile numbers", {{platform::PhoneLabel::Home, "010-8888 6666"}, {"", "1380013800"}, {"", "23800138000"}}, {}},
      {"86 inside stays", {{"", "13886000000"}}, {{"13886000000", "13886000000"}}},
  };
  // Spaces, dashes, brackets and a leading 86 or +86 are removed before the number is judged. What
  // is left must look like 13800138000: ten digits, or eleven starting with 2 or 0, are refused,
  // and an 86 further in, as in 13886000000, is kept.
  for (const auto& c : cases) {
    platform::Person person;
    person.phones = c.phones;
    EXPECT_EQ(NVXViewController::candidatePhoneNumbersOf(person), c.offered) << c.name;
  }
}

class ContactPickerTest : public NVXViewControllerTest {
 protected:
  void SetUp() override {
    NVXViewControllerTest::SetUp();
    auto& book = platform::AddressBook::shared();
    // The authorization and the people have to be in place before the screen asks for a number,
    // because the picker is opened on this address book.
    book.setAuthorizationStatus(platform::AddressBookAuthorization::Authorized);
    // The tests choose people by index in the order added here: 0 has one mobile number, 1 has two
    // among three phones, and 2 has none.
    book.addPerson(platform::Person{0, "一", "张", {{"", "+86 138-0013 8000"}}});
    book.addPerson(platform::Person{0, "二", "李",
                                    {{platform::PhoneLabel::Mobile, "13800138000"},
                                     {platform::PhoneLabel::Home, "010-66668888"},
                                     {platform::PhoneLabel::IPhone, "139 0013 9000"}}});
    book.addPerson(platform::Person{0, "三", "王", {{platform::PhoneLabel::Home, "010-66668888"}}});
    screen = pushed();
    screen->getPhoneNumberFromAddressBook();
    settle();
    picker = std::dynamic_pointer_cast<platform::ui::ContactPicker>(services->navigation->presentedViewController());
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the picker
    // without checking it again.
    ASSERT_TRUE(picker);
  }
  bool pickerShown() const { return services->navigation->presentedViewController() != nullptr; }

  std::shared_ptr<TestScreen> screen;
  // Held here as well as by the presentation, so its state can still be read after it has been
  // dismissed.
  std::shared_ptr<platform::ui::ContactPicker> picker;
};

TEST_F(ContactPickerTest, AContactWithOneMobileNumberGivesItAtOnce) {
  EXPECT_EQ(picker->peoplePickerDelegate(), std::static_pointer_cast<platform::ui::ContactPickerDelegate>(screen));
  ASSERT_TRUE(picker->choosePerson(0));
  // The number arrives stripped of +86, space and dash, and before the loop has run: delivery does
  // not wait for the picker to close.
  EXPECT_EQ(screen->numbers, std::vector<std::string>{"13800138000"});
  EXPECT_TRUE(platform::ui::ActionSheet::visible().empty());
  settle();
  EXPECT_FALSE(pickerShown());
  // The picker never went on to the person's details.
  EXPECT_EQ(picker->stack().size(), 1u);
}

TEST_F(ContactPickerTest, SeveralNumbersAreOfferedInASheetWithCancelLast) {
  ASSERT_TRUE(picker->choosePerson(1));
  EXPECT_TRUE(screen->numbers.empty());
  auto sheet = Inspector().topSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title(), "请选择您需要使用的手机号码");
  // Of the three phones the 010 number is left out, so two offers plus the cancel button make
  // three, with cancel at index 2.
  ASSERT_EQ(sheet->numberOfButtons(), 3);
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), "13800138000（手机）");
  EXPECT_EQ(sheet->buttonTitleAtIndex(1), "13900139000（iPhone）");
  EXPECT_EQ(sheet->buttonTitleAtIndex(2), "取消");
  EXPECT_EQ(sheet->cancelButtonIndex(), 2);
  EXPECT_EQ(screen->candidatePhoneNumbers().size(), 2u);

  // The button is chosen by its labelled title, but the screen receives the number without the
  // label.
  ASSERT_TRUE(Inspector().chooseInSheet("13900139000（iPhone）").isOk());
  EXPECT_EQ(screen->numbers, std::vector<std::string>{"13900139000"});
  settle();
  EXPECT_FALSE(pickerShown());
}

TEST_F(ContactPickerTest, CancellingTheSheetKeepsThePickerAndCancellingThePickerCloses) {
  ASSERT_TRUE(picker->choosePerson(1));
  // Cancel sits at index 2, one past the two candidates, so it must not be taken for a number. It
  // closes the sheet alone; the user can still pick another person.
  ASSERT_TRUE(Inspector().chooseInSheet("取消").isOk());
  settle();
  EXPECT_TRUE(screen->numbers.empty());
  EXPECT_TRUE(pickerShown());
  picker->cancel();
  settle();
  EXPECT_FALSE(pickerShown());
  EXPECT_TRUE(screen->numbers.empty());
}

TEST_F(ContactPickerTest, AContactWithoutAMobileNumberGivesAnAlertAndThePickerStays) {
  // This person's only phone is a 010 number, which leaves no candidate: neither a sheet nor a
  // number results, and answering the alert returns to the open picker.
  ASSERT_TRUE(picker->choosePerson(2));
  auto alert = AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "选取失败");
  EXPECT_EQ(alert->message(), "此联系人没有可供使用的手机号码\n请重新选择");
  ASSERT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
  ASSERT_TRUE(Inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_TRUE(pickerShown());
  EXPECT_TRUE(screen->numbers.empty());
}

// --- keypads ------------------------------------------------------------------------------------

TEST_F(NVXViewControllerTest, DoneBarsForTheNumberAndDecimalKeypads) {
  using platform::ui::KeyboardType;
  // The two helpers share a signature, so one loop can hold both to the same bar and differ only
  // in the keyboard type.
  const std::pair<void (*)(platform::ui::TextField&), KeyboardType> cases[] = {
      {&NVXViewController::addDoneButtonForNumberPad, KeyboardType::NumberPad},
      {&NVXViewController::addDoneButtonForDecimalPad, KeyboardType::DecimalPad},
  };
  auto screen = pushed();
  for (const auto& [add, keyboard] : cases) {
    auto field = platform::ui::TextField::create(platform::ui::Rect{10, 10, 200, 30});
    screen->view()->addSubview(field);
    // The field starts with an input view of its own, so the null expected below shows that the
    // helper removes it.
    field->setInputView(platform::ui::View::create(platform::ui::Rect{0, 0, 320, 216}));
    add(*field);
    EXPECT_EQ(field->keyboardType(), keyboard);
    EXPECT_EQ(field->inputView(), nullptr);
    auto bar = std::dynamic_pointer_cast<platform::ui::Toolbar>(field->inputAccessoryView());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frame(), (platform::ui::Rect{0, 0, 320, 44}));
    EXPECT_EQ(bar->barStyle(), platform::ui::BarStyle::BlackTranslucent);
    ASSERT_EQ(bar->items().size(), 2u);
    EXPECT_EQ(bar->items()[0]->systemItem(), platform::ui::BarButtonSystemItem::FlexibleSpace);
    EXPECT_EQ(bar->items()[1]->systemItem(), platform::ui::BarButtonSystemItem::Done);

    // The field must have the focus first; otherwise finding it without focus after Done would
    // prove nothing.
    ASSERT_TRUE(field->becomeFirstResponder());
    bar->items()[1]->trigger();
    EXPECT_FALSE(field->isFirstResponder());
  }
}

// --- the token-expiry alert -------------------------------------------------------------------------

TEST_F(NVXViewControllerTest, TokenExpiryAlertPushesTheLoginScreenAndForgetsTheReader) {
  // The login screen is made by its registered class name, so registering this factory is what
  // puts the test version on the stack.
  ScreenRegistry::shared().add(LoginScreen::kClassName, [] { return std::make_shared<TestLoginScreen>(); });
  for (bool onStack : {true, false}) {
    SCOPED_TRACE(onStack ? "screen on the stack" : "screen outside a stack");
    User::currentUser().setPsamId("ABCDEF0123456789");
    // In both cases the login screen must land on the services' stack, even when the screen that
    // answers the alert is not on it.
    auto screen = onStack ? pushed() : std::make_shared<TestScreen>();
    auto alert = NVXResponseErrorHandler::makeReloginAlert("登录已过期");
    // The alert gets a weak reference to its delegate, so the local screen has to stay alive until
    // the alert has been answered.
    alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(screen));
    alert->show();
    ASSERT_TRUE(Inspector().answerAlert("重新登录").isOk());
    auto login = std::dynamic_pointer_cast<TestLoginScreen>(services->navigation->topViewController());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->boxTitle, "重新登录");
    EXPECT_TRUE(services->navigation->lastTransitionAnimated());
    // Checked before settling: the reader id is cleared when the alert is answered, not when the
    // push animation ends.
    EXPECT_EQ(User::currentUser().psamId(), "");
    settle();
    // Removes this pass's login screen, so that the next pass cannot find it on top and succeed
    // without a push of its own.
    services->navigation->popToRoot(false);
  }
}

// --- standing regressions -------------------------------------------------------------------------

// Every screen class known by name so far, and the base classes, is let go once popped.
TEST_F(NVXViewControllerTest, EveryScreenIsReleasedWhenPopped) {
  // The factories load the views and add buttons and a bar item with a callback, because a
  // reference cycle through such parts would not show on a bare screen.
  std::vector<std::pair<std::string, ScreenRegistry::Factory>> classes = {
      {"NVXViewController", [] { return NVXViewController::create(); }},
      {"NVXBaseViewController",
       [] {
         auto screen = NVXBaseViewController::create();
         screen->view();
         screen->addNextButton(platform::ui::Point{160, 300});
         screen->initNavRightBarItem("刷新", [](NVXBaseViewController&) {});
         return screen;
       }},
      {"NVXTableViewController",
       [] {
         auto table = NVXTableViewController::create();
         table->view();
         table->addGroupTableView();
         table->addNextButton(platform::ui::Point{160, 300});
         table->view()->addSubview(table->defaultGroupCellAccessoryPickTelButton());
         return table;
       }},
  };
  // The result is compared with an empty list instead of being tested for emptiness, so a failure
  // prints the entries that were returned.
  EXPECT_EQ(testing::screensNotReleased(*services->navigation, classes), std::vector<std::string>{});
  EXPECT_EQ(testing::screensNotReleased(*services->navigation), std::vector<std::string>{});
}

}  // namespace
}  // namespace nvx
