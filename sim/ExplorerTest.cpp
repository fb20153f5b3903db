// The screen explorer: its cut of a failing script to the lines the fault needs, the checks it
// makes after every step (each shown on a screen made to fail it), a walk that repeats itself for
// its seed, and every finding saved under sim/findings replayed through the simulator.
#include "sim/Explorer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/shell/AppServices.h"
#include "lottery/core/LoadingView.h"
#include "net/PaymentJournal.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"
#include "sim/testing/ClientOnStandinsTest.h"
#include "sim/testing/PayBillScript.h"

namespace nvx::sim {
namespace {

namespace fs = std::filesystem;

TEST(ShortestFailing, KeepsOnlyTheLinesTheFaultNeeds) {
  std::vector<std::string> lines;
  for (int i = 0; i < 60; ++i) lines.push_back("line " + std::to_string(i));
  const auto has = [](const std::vector<std::string>& tried, const std::string& line) {
    return std::find(tried.begin(), tried.end(), line) != tried.end();
  };
  struct Case {
    const char* name;
    std::function<bool(const std::vector<std::string>&)> fails;
    std::vector<std::string> shortest;
  };
  const std::vector<Case> cases = {
      {"one line", [&](const auto& t) { return has(t, "line 41"); }, {"line 41"}},
      {"two lines far apart", [&](const auto& t) { return has(t, "line 3") && has(t, "line 57"); }, {"line 3", "line 57"}},
      {"three neighbours", [&](const auto& t) { return has(t, "line 20") && has(t, "line 21") && has(t, "line 22"); },
       {"line 20", "line 21", "line 22"}},
      // A confirm twice after a return: the same line twice, and the return between them.
      {"a line twice", [&](const auto& t) {
         int confirms = 0;
         for (const auto& line : t) confirms += line == "line 10" || line == "line 30";
         return confirms == 2 && has(t, "line 12");
       }, {"line 10", "line 12", "line 30"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shortestFailing(lines, c.fails), c.shortest) << c.name;
  }
  // The budget of replays bounds the work, whatever is left.
  int calls = 0;
  shortestFailing(lines, [&](const auto& t) { ++calls; return has(t, "line 5") && has(t, "line 50"); }, 10);
  EXPECT_LE(calls, 10);
}

TEST(ExploreRandom, RepeatsItsNumbersForASeed) {
  ExploreRandom a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const auto x = a.next();
    EXPECT_EQ(x, b.next());
    differs = differs || x != c.next();
    const auto below = a.below(7);
    EXPECT_LT(below, 7u);
    EXPECT_EQ(below, b.below(7));
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.below(0), 0u);
}

// A screen of the test's own, showing what the check is to see.
class ShownScreen : public platform::ui::ViewController {
 public:
  explicit ShownScreen(std::function<void(platform::ui::View&)> fill) : fill_(std::move(fill)) {}
  std::string className() const override { return "ShownScreen"; }
  void viewDidLoad() override {
    if (fill_) fill_(*view());
  }

 private:
  std::function<void(platform::ui::View&)> fill_;
};

class ExploreChecksTest : public ClientOnStandinsTest {
 protected:
  void SetUp() override {
    ClientOnStandinsTest::SetUp();
    std::ostringstream out;
    Simulator simulator(out, &standins);
    std::istringstream launch("wait 3\nguide\n");
    ASSERT_EQ(simulator.run(launch), 0) << out.str();
  }

  // Shows a screen filled by fill on top of the home screen, settled.
  void show(std::function<void(platform::ui::View&)> fill) {
    auto nav = AppServices::current().navigationController();
    ASSERT_TRUE(nav);
    nav->push(std::make_shared<ShownScreen>(std::move(fill)), false);
    platform::RunLoop::main().advance(1);
  }

  static std::shared_ptr<platform::ui::Label> label(const std::string& text) {
    auto label = std::make_shared<platform::ui::Label>(platform::ui::Rect{10, 80, 300, 20});
    label->setText(text);
    return label;
  }
};

TEST_F(ExploreChecksTest, ASoundScreenPassesEveryCheck) {
  ExploreChecks checks(standins);
  EXPECT_FALSE(checks.afterStep("wait 1"));
  // Latin words a Chinese screen legitimately shows, and what the user typed shown back.
  checks.noteTyped("abcdef");
  show([](platform::ui::View& view) {
    view.addSubview(label("请打开Wi-Fi后使用VIP服务，卡号6222021234567890123"));
    view.addSubview(label("收款人：abcdef"));
    view.addSubview(label("网站：www.example.com，客户端iOS版"));
  });
  EXPECT_FALSE(checks.afterStep("type 收款人 = abcdef"));
}

TEST_F(ExploreChecksTest, EachFaultAUserWouldSeeIsFound) {
  struct Case {
    const char* kind;
    std::function<void(platform::ui::View&)> fill;
  };
  const std::vector<Case> cases = {
      {"raw-key", [](platform::ui::View& view) { view.addSubview(label("EnterPaymentAmount")); }},
      {"raw-key", [](platform::ui::View& view) { view.addSubview(label(platform::Strings::localized("NoSuchTextAnywhere"))); }},
      {"english", [](platform::ui::View& view) { view.addSubview(label("Network error, please retry")); }},
      {"english", [](platform::ui::View& view) { view.addSubview(label("网络错误.Please retry")); }},
      {"empty-page", [](platform::ui::View&) {}},
  };
  for (const auto& c : cases) {
    ExploreChecks checks(standins);
    show(c.fill);
    const auto finding = checks.afterStep("tap 下一步");
    ASSERT_TRUE(finding) << c.kind;
    EXPECT_EQ(finding->kind, c.kind);
    EXPECT_EQ(finding->screen, "ShownScreen");
    AppServices::current().navigationController()->popToRoot(false);
    platform::RunLoop::main().advance(1);
  }
}

TEST_F(ExploreChecksTest, ASpinnerIsFoundOnceItOutlivesTheClientsTimeOuts) {
  // The client's spinner, and the lottery's loading overlay, which blocks the screen the same way.
  const std::vector<std::pair<const char*, std::function<void(platform::ui::View&)>>> spinners = {
      {"hud", [](platform::ui::View& view) { platform::ui::Hud::showOn(view, false); }},
      {"lottery overlay", [](platform::ui::View& view) { lottery::LoadingView::loadingViewInView(view, "正在加载"); }},
  };
  for (const auto& [name, put] : spinners) {
    ExploreChecks checks(standins);
    show([&](platform::ui::View& view) {
      view.addSubview(label("正在加载"));
      put(view);
    });
    EXPECT_FALSE(checks.afterStep("tap 下一步")) << name;
    platform::RunLoop::main().advance(ExploreChecks::kSpinnerLimit - 10);
    EXPECT_FALSE(checks.afterStep("wait 3")) << name;
    platform::RunLoop::main().advance(20);
    const auto finding = checks.afterStep("wait 3");
    ASSERT_TRUE(finding) << name;
    EXPECT_EQ(finding->kind, "spinner") << name;
    AppServices::current().navigationController()->popToRoot(false);
    platform::RunLoop::main().advance(1);
  }
}

// A page a host shows as a view of its own (as the home screen shows the wallet tab) counts as
// seen while its view is visible in the window, though it never appears as a pushed screen does.
TEST_F(ExploreChecksTest, APageShownInsideItsHostCountsAsSeenWhileVisible) {
  class HostedPage : public ShownScreen {
   public:
    HostedPage() : ShownScreen([](platform::ui::View& view) { view.addSubview(label("钱包")); }) {}
    std::string className() const override { return "HostedPage"; }
  };
  ScreensSeen seen;
  auto page = std::make_shared<HostedPage>();
  show([&](platform::ui::View& view) {
    view.addSubview(label("首页"));
    auto pageView = page->view();
    pageView->setHidden(true);
    view.addSubview(pageView);
  });
  seen.note();
  EXPECT_TRUE(seen.names().count("ShownScreen"));
  EXPECT_FALSE(seen.names().count("HostedPage"));
  page->view()->setHidden(false);
  seen.note();
  EXPECT_TRUE(seen.names().count("HostedPage"));
}

// A wrong PIN refused outright, then the same swipe confirmed again with the PIN typed anew (as
// pay-bill-retry.txt does): a confirm of the user's, not a commit sent twice.
class CommitCheckTest : public ClientOnStandinsTest {
 protected:
  std::ostringstream out;
};

TEST_F(CommitCheckTest, ACommitConfirmedAgainAfterARefusalIsNoDouble) {
  std::string road = kToTheSwipeScreen;
  road.replace(road.find("press 123456"), std::string("press 123456").size(), "press 111111");
  std::istringstream in(road + "tap 确认付款\nwait for alert 确定\nalert 确定\nclear 请输入银行卡密码\npress 123456\n"
                               "tap 确认付款\nwait for tap 返回首页\n");
  std::vector<std::string> walk;
  for (std::string line; std::getline(in, line);) walk.push_back(line);
  Simulator simulator(out, &standins);
  const auto finding = ExploreChecks::replay(simulator, standins, walk);
  EXPECT_FALSE(finding) << finding->kind << " " << finding->detail << "\n" << out.str();
  EXPECT_EQ(simulator.failures(), 0) << out.str();
}

// A run ended as a kill ends it while the time-out page of a bill the server took is up (its reply
// lost after the server booked it): the journal holds the payment's record, and the next start on
// the same home must name it. The check finds a start that does not: a record removed, or changed
// to another payment, behind the client's back while it was not running.
class RestartCheckTest : public ClientOnStandinsTest {
 protected:
  static std::vector<std::string> lines() {
    std::vector<std::string> out;
    std::istringstream in(std::string(kToTheSwipeScreen) +
                          "refuse next commitTransaction lost\ntap 确认付款\nwait for tap 咨询客服\nrestart\n"
                          "wait 1\ntap 返回首页\nwait 1\n");
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  static std::vector<fs::path> commitRecords() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(PaymentJournal::folder(), ec)) {
      if (entry.path().filename().string().starts_with("commit-")) files.push_back(entry.path());
    }
    return files;
  }
  // The walk with the checks, whileOff done to the home while the client is not running.
  std::optional<Finding> replay(std::function<void(const fs::path& home)> whileOff) {
    Simulator simulator(out, &standins);
    simulator.setWhileOff(std::move(whileOff));
    size_t atRestart = 0;
    auto finding = ExploreChecks::replay(simulator, standins, lines(), [&](const std::string& line) {
      if (line == "restart") atRestart = commitRecords().size();
    });
    EXPECT_EQ(simulator.failures(), 0) << out.str();
    EXPECT_EQ(atRestart, 1u) << "the page of the lost reply keeps its record\n" << out.str();
    return finding;
  }
  std::ostringstream out;
};

TEST_F(RestartCheckTest, TheClientNamesThePaymentItsLastRunLeft) {
  const auto finding = replay({});
  EXPECT_FALSE(finding) << finding->kind << " " << finding->detail << "\n" << out.str();
  EXPECT_NE(out.str().find("* the client was ended and starts again on the same home"), std::string::npos);
  EXPECT_TRUE(commitRecords().empty()) << "the page named it and was left by its own way";
}

// What is done to the payment's record while the client is not running.
struct Planted {
  const char* name;   // the test's name
  std::function<void(const fs::path& record)> plant;
};

class RestartCheckFindsTest : public RestartCheckTest, public ::testing::WithParamInterface<Planted> {};

TEST_P(RestartCheckFindsTest, AStartThatDoesNotNameThePayment) {
  const auto finding = replay([&](const fs::path&) {
    const auto records = commitRecords();
    ASSERT_EQ(records.size(), 1u);
    GetParam().plant(records.front());
  });
  ASSERT_TRUE(finding) << out.str();
  EXPECT_EQ(finding->kind, "record-lost");
  EXPECT_NE(finding->detail.find("120.50"), std::string::npos) << finding->detail;
}

INSTANTIATE_TEST_SUITE_P(
    Planted, RestartCheckFindsTest,
    ::testing::Values(Planted{"Removed", [](const fs::path& record) { fs::remove(record); }},
                      Planted{"AnotherPaymentsSum",
                              [](const fs::path& record) {
                                std::ifstream in(record);
                                auto json = platform::Json::parse(in);
                                in.close();
                                json["amount"] = "123.45";
                                std::ofstream(record) << json.dump();
                              }}),
    [](const ::testing::TestParamInfo<Planted>& info) { return std::string(info.param.name); });

// The simulator beside this test program, and the findings folder of the checkout.
fs::path simulatorProgram() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path() / "nvx-sim";
}

fs::path findingsFolder() { return platform::Sandbox::resourcesNearExecutable().parent_path() / "sim" / "findings"; }

// Runs nvx-sim with the arguments; its exit status and what it printed.
std::pair<int, std::string> runSimulator(const std::string& arguments) {
  const fs::path out = platform::Sandbox::root() / "sim-out.txt";
  const std::string command = simulatorProgram().string() + " " + arguments + " > " + out.string() + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(out);
  std::string text(std::istreambuf_iterator<char>(in), {});
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), text};
}

TEST(ExplorerWalk, RepeatsItsRoadForItsSeed) {
  ASSERT_TRUE(fs::exists(simulatorProgram()));
  std::string traces[2];
  for (auto& trace : traces) {
    const fs::path file = platform::Sandbox::root() / "trace.txt";
    const fs::path reach = platform::Sandbox::root() / "reach.txt";
    const auto [status, out] =
        runSimulator("--explore-one --seed 7 --steps 60 --trace " + file.string() + " --reach " + reach.string());
    EXPECT_TRUE(status == 0 || status == 3) << out;
    std::ifstream in(file);
    trace.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_GT(std::count(trace.begin(), trace.end(), '\n'), 60) << trace;
  }
  EXPECT_EQ(traces[0], traces[1]);
}

// A walk that starts on a road performs the road whole first, as the road's file holds it, and
// tells which road it took and what that road promises to show; a road named that is not there is
// refused before anything is walked.
TEST(ExplorerWalk, AWalkOnARoadPerformsItWholeFirst) {
  ASSERT_TRUE(fs::exists(simulatorProgram()));
  const Road* road = findRoad("SZRentCarViewContrllerViewController");
  ASSERT_TRUE(road);
  ASSERT_FALSE(road->reaches.empty());
  const fs::path file = platform::Sandbox::root() / "trace.txt";
  const fs::path reach = platform::Sandbox::root() / "reach.txt";
  const auto [status, out] = runSimulator("--explore-one --seed 3 --steps 40 --road " + road->name + " --trace " +
                                          file.string() + " --reach " + reach.string());
  EXPECT_TRUE(status == 0 || status == 3) << out;
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("#")) lines.push_back(line);   // the script lines, not the comments
  }
  ASSERT_GT(lines.size(), road->lines.size());
  EXPECT_EQ(lines.front(), "seed 3");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 1 + static_cast<std::ptrdiff_t>(road->lines.size())),
            road->lines);
  std::ifstream reachIn(reach);
  const std::string reached(std::istreambuf_iterator<char>(reachIn), {});
  EXPECT_NE(reached.find("road " + road->name + "\n"), std::string::npos) << reached;
  for (const auto& name : road->reaches) {
    EXPECT_NE(reached.find("promised " + name + "\n"), std::string::npos) << name;
    EXPECT_NE(reached.find("reached " + name + "\n"), std::string::npos) << name;
  }
  EXPECT_EQ(runSimulator("--explore --road NoSuchRoad --seed 1 --steps 5").first, 2);
}

// Each closed screen is presented by a walk of its own, except one whose reason says it is not
// walked; what such a walk shows counts as walked, never as reached by what a user does.
TEST(ExplorerWalk, AClosedScreenIsPresentedAndCountsOnlyAsWalked) {
  ASSERT_TRUE(fs::exists(simulatorProgram()));
  std::set<std::string> closed;
  for (const auto& [name, reason] : unreachedReasons()) {
    if (reason.starts_with("closed: ")) closed.insert(name);
  }
  std::set<std::string> presented;
  for (const auto& walk : presentWalks()) presented.insert(walk.reaches.begin(), walk.reaches.end());
  EXPECT_EQ(presented, closed);
  EXPECT_FALSE(presented.count("PhoneCardViewController")) << "an empty page by design is not walked";

  const Road* walk = findRoad("present:ChargeViewController");
  ASSERT_TRUE(walk);
  const fs::path file = platform::Sandbox::root() / "trace.txt";
  const fs::path reach = platform::Sandbox::root() / "reach.txt";
  const auto [status, out] = runSimulator("--explore-one --seed 5 --steps 20 --road " + walk->name + " --trace " +
                                          file.string() + " --reach " + reach.string());
  EXPECT_EQ(status, 0) << out;
  std::ifstream reachIn(reach);
  const std::string shown(std::istreambuf_iterator<char>(reachIn), {});
  EXPECT_NE(shown.find("presented ChargeViewController\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("reached "), std::string::npos) << shown;
}

// Every saved finding replays through the simulator: one still open finds its fault again (its
// kind on its screen); once mended (its "# open" line removed) it finds nothing.
TEST(ExplorerFindings, EverySavedScriptReplaysAsItsStatusSays) {
  ASSERT_TRUE(fs::exists(simulatorProgram()));
  std::vector<fs::path> scripts;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(findingsFolder(), ec)) {
    if (entry.path().extension() == ".txt") scripts.push_back(entry.path());
  }
  std::sort(scripts.begin(), scripts.end());
  for (const auto& script : scripts) {
    const auto saved = readSavedFinding(script.string());
    ASSERT_TRUE(saved) << script << " does not begin \"# finding: <kind> on <screen>\"";
    const auto [status, out] = runSimulator("--check " + script.string());
    if (saved->open) {
      if (saved->kind == "crash" || saved->kind == "sanitizer") {
        EXPECT_NE(status, 0) << script.filename() << " no longer fails: mended? remove its \"# open\" line\n" << out;
      } else {
        EXPECT_NE(out.find("finding\t" + saved->kind + "\t" + saved->screen + "\t"), std::string::npos)
            << script.filename() << " no longer finds " << saved->kind << " on " << saved->screen
            << ": mended? remove its \"# open\" line\n" << out;
      }
    } else {
      EXPECT_EQ(status, 0) << script.filename() << " finds its fault again:\n" << out;
    }
  }
}

}  // namespace
}  // namespace nvx::sim
